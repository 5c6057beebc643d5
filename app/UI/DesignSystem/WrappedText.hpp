#pragma once

#include <QStringList>

class QFont;

namespace qm::WrappedText {

// The lines of `text` in `font` broken to fit `width`: between words, inside a word
// only when it is wider than a line on its own.
QStringList lines(const QString& text, const QFont& font, qreal width,
                  Qt::LayoutDirection direction = Qt::LayoutDirectionAuto);

} // namespace qm::WrappedText
