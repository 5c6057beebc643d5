#pragma once

#include <QString>
#include <functional>

namespace qm {

// Why a permission is missing, for a text in the user's language.
enum class PermissionProblem {
    unspecified, // only the English reason says
    waylandSession,
    noX11Display,
    xwayland,
    noXTest,
    noWindowManager,
    screenUnreadable,
};

// One permission's state and, when it is missing, why, in plain English.
struct PermissionStatus {
    bool granted = false;
    QString reason; // empty when granted
    PermissionProblem problem = PermissionProblem::unspecified;
    bool operator==(const PermissionStatus&) const = default;
};

// What this desktop allows the program to do. "Accessibility" (other applications'
// windows, synthesised keys, system hot keys) needs an X11 session with XTest and an
// EWMH window manager; "Screen Recording" needs a readable root window. Nothing here
// shows anything to the user.
class PermissionProbe {
public:
    virtual ~PermissionProbe() = default;

    virtual PermissionStatus accessibility() const = 0;
    virtual PermissionStatus screenRecording() const = 0;

    // From now on `mayHaveChanged` runs on the main thread, after the event that may have
    // changed an answer (an empty function stops it). False when this desktop cannot
    // tell: then the answers have to be asked for again from time to time.
    virtual bool watchForChanges(std::function<void()> mayHaveChanged)
    {
        (void)mayHaveChanged;
        return false;
    }
};

} // namespace qm
