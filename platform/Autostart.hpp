#pragma once

#include <QString>
#include <optional>

namespace qm {

// What went wrong, for the program to say in the UI language.
struct AutostartError {
    enum class Kind {
        cannotRemove,       // the entry at `path` stays
        programUnknown,     // the program's own path is unknown
        cannotCreateFolder, // the folder at `path`
        cannotWrite,        // the entry at `path`
    };
    Kind kind;
    QString path = {};
    QString reason = {}; // the system's words, when it gave any
};

// Starting the program when the user logs in.
class Autostart {
public:
    virtual ~Autostart() = default;

    // nullopt on success; the state on disk is then the requested one.
    virtual std::optional<AutostartError> setEnabled(bool enabled) = 0;
    // Read back from the desktop each time, never from a cached flag.
    virtual bool isEnabled() const = 0;
};

} // namespace qm
