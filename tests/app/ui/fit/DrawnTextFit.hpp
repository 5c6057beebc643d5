#pragma once

#include "app/UI/DesignSystem/WholeText.hpp"
#include "app/ui/support/DrawnText.hpp"

#include <QStringList>

namespace qm::test {

// Where a widget's drawn text may lie: its rect; in a scroll area's viewport, anywhere
// above or below it too (its content scrolls).
struct TextRoom {
    QRectF rect;
    bool scrollsVertically = false;
};

// The runs of `drawn` that do not show whole in `room`, read from the drawing itself: a
// run of letters laid out past a side of the room or of the clip it was drawn under (cut
// at an edge, laid out past the right), or standing below its bottom or above its top (a
// line beyond the height). Each entry says which and where; empty when all fits.
QStringList runsOutside(const QList<DrawnText>& drawn, const TextRoom& room);

// The letters of `text` that no run of `drawn` holds (elided, or a line left out), as
// many times as they are missing; spaces and marks that draw nothing are not asked for.
QString lettersNotDrawn(const QString& text, const QList<DrawnText>& drawn);

// The same for texts of the program's own that a painted widget or row declares: each
// one's letters drawn, all of them, within its box.
QStringList drawnWholeTextMisfits(const QList<DrawnText>& drawn, const QList<WholeText>& texts);

} // namespace qm::test
