#pragma once

#include <QString>

namespace qm {

// A window of ours that holds the keyboard while it is up (a floating panel, a selector's
// cover). A hot key pressed meanwhile reaches the program, never the window; the window
// hears of it first, so that whatever the hot key brings up has the keyboard and a
// screen free of it.
class KeyboardHolder {
public:
    // The hot key `hotkeyID` was pressed while this window held the keyboard and runs
    // next: let go of the keyboard (close), unless the hot key acts on this window itself.
    virtual void yieldKeyboard(const QString& hotkeyID) = 0;

protected:
    ~KeyboardHolder() = default;
};

} // namespace qm
