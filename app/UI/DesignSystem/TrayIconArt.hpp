#pragma once

#include <QIcon>
#include <QImage>

namespace qm::TrayIconArt {

// A symbol drawn for a tray whose colour we cannot know: the glyph in near white inside a
// dark outline, so it reads on black and on white panels alike.
QIcon outlined(const QIcon& symbol);
// A named symbol drawn so, mirrored where it reads along right-to-left text, as the
// program's views draw it (QuietSymbol).
QIcon outlinedSymbol(const QString& symbolName, Qt::LayoutDirection direction);
// One size of it.
QImage outlinedImage(const QIcon& symbol, int edge);

// The program's own tray glyph, a 2 × 2 grid of rounded squares, outlined the same way.
// Painted, not looked up in an icon theme: start-up shows it before anything else.
QIcon programIcon();
QImage programImage(int edge);

} // namespace qm::TrayIconArt
