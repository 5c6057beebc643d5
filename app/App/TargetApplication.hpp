#pragma once

#include "platform/WindowServer.hpp"

#include <QString>

namespace qm {

// An application the tiler can act on: a process (pid and start time, so that a pid
// handed out again never stands for it) with the name its windows go by.
struct TargetApplication {
    ProcessIdentity process;
    QString applicationID; // the desktop-entry id when known, else the WM_CLASS class
    QString name;          // for display

    bool operator==(const TargetApplication&) const = default;
};

} // namespace qm
