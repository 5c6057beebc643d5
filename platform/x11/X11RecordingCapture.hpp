#pragma once

#include "platform/RecordingCapture.hpp"

namespace qm {

// Recording sources on X11: each opens its own xcb connection to Qt's display, reads
// through MIT-SHM (a region of the root window, or a window whose top-level frame is
// redirected with XComposite so that covered parts still read), and draws the XFixes
// cursor image when asked. X errors arrive as checked replies, never through Xlib's
// handler that would end the process.
class X11RecordingCapture final : public RecordingCapture {
public:
    RecordingSourceResult openRegion(const QRect& pixels, bool showsCursor) override;
    RecordingSourceResult openWindow(WindowID window, bool showsCursor) override;
};

} // namespace qm
