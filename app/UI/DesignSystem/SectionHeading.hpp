#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

namespace qm {

class QuietLabel;

// The small heading of a control-centre card: a symbol and a caption in the secondary
// style, leading-aligned.
namespace SectionHeading {

// Adds the heading row to `column` and returns its caption label.
QuietLabel* add(QVBoxLayout* column, const QString& sfSymbol, QWidget* parent);

} // namespace SectionHeading
} // namespace qm
