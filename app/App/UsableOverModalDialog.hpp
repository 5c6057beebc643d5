#pragma once

class QWidget;

namespace qm {

// A top-level window of ours brought up while an application-modal dialog of ours is open
// (a hot key pressed over a save dialog) belongs to that dialog, which would otherwise
// take every key and click meant for it; brought up again with none open, it belongs to
// none. Call before showing it.
void makeUsableOverModalDialog(QWidget& window);

} // namespace qm
