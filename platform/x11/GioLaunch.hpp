#pragma once

#include <string>
#include <vector>

// GIO's desktop-entry launching (GIO is loaded by the first launch), kept apart from
// Qt: GLib's headers use the word "signals", which Qt defines as a macro.
namespace qm::gio {

struct LaunchResult {
    enum class Status {
        launched,
        unusable, // GIO does not accept the entry (no usable Exec, TryExec not found)
        failed,   // no application handles the URI, or the program did not start
    };
    Status status = Status::launched;
    std::string message; // GLib's own words on a failure, when it gave any
    int pid = 0; // of a program started directly
};

// Starts the application of a desktop-entry file: Exec field codes expanded into an
// argument vector (no shell), Terminal=true in a terminal, DBusActivatable over D-Bus.
LaunchResult launchDesktopFile(const std::string& path);
// Starts a program file with `arguments` in `folder`: no shell, no descriptors of ours
// (beyond the standard three) left open in it, reaped without us (not our child).
LaunchResult startProgram(const std::string& path, const std::vector<std::string>& arguments,
                          const std::string& folder);
// Opens a URI (file:// included) in the application the desktop's MIME associations
// (mimeapps.list) name for its scheme or content type.
LaunchResult openURI(const std::string& uri);

} // namespace qm::gio
