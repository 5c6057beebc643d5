#pragma once

#include <QString>
#include <optional>

namespace qm {

struct AutostartError {
    QString message;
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
