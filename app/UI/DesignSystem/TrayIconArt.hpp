#pragma once

#include <QIcon>
#include <QImage>

namespace qm::TrayIconArt {

// A symbol drawn for a tray whose colour we cannot know: the glyph in near white inside a
// dark outline, so it reads on black and on white panels alike.
QIcon outlined(const QIcon& symbol);
// One size of it.
QImage outlinedImage(const QIcon& symbol, int edge);

} // namespace qm::TrayIconArt
