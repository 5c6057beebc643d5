#pragma once

#include "platform/LoginItems.hpp"

namespace qm {

// Launch at login as the XDG autostart entry $XDG_CONFIG_HOME/autostart/quillmoor.desktop.
class XdgAutostartLoginItems final : public LoginItems {
public:
    // Defaults: the autostart folder of the current environment and this executable.
    explicit XdgAutostartLoginItems(QString autostartDirectory = {}, QString executable = {});

    std::optional<LoginItemError> setEnabled(bool enabled) override;
    bool isEnabled() const override;

    QString entryPath() const;
    static QString defaultAutostartDirectory();

private:
    QString directory_;
    QString executable_;
};

} // namespace qm
