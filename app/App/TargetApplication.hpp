#pragma once

#include "platform/WindowServer.hpp"

#include <QString>

namespace qm {

#include <optional>

// An application the tiler can act on: a process (pid and start time, so that a pid
// handed out again never stands for it) with the name its windows go by. A client that
// gives no process id (classic Xt programs, clients from another host) is known by its
// window alone: `window` is set, `process` is empty, the id is its WM_CLASS class.
struct TargetApplication {
    ProcessIdentity process;
    QString applicationID; // the desktop-entry id when known, else the WM_CLASS class
    QString name;          // for display
    std::optional<WindowID> window = std::nullopt;

    bool isWindowOnly() const { return window.has_value(); }
    bool operator==(const TargetApplication&) const = default;
};

} // namespace qm
