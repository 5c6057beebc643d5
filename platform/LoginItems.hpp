#pragma once

#include <QString>
#include <optional>

namespace qm {

struct LoginItemError {
    QString message;
};

// Starting the program when the user logs in.
class LoginItems {
public:
    virtual ~LoginItems() = default;

    // nullopt on success; the state on disk is then the requested one.
    virtual std::optional<LoginItemError> setEnabled(bool enabled) = 0;
    // Read back from the desktop each time, never from a cached flag.
    virtual bool isEnabled() const = 0;
};

} // namespace qm
