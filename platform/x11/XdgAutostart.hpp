#pragma once

#include "platform/Autostart.hpp"

namespace qm {

// Launch at login as the XDG autostart entry $XDG_CONFIG_HOME/autostart/quillmoor.desktop.
class XdgAutostart final : public Autostart {
public:
    // Defaults: the autostart folder of the current environment and startingProgram() of
    // this executable.
    explicit XdgAutostart(QString autostartDirectory = {}, QString executable = {});

    std::optional<AutostartError> setEnabled(bool enabled) override;
    bool isEnabled() const override;

    QString entryPath() const;
    static QString defaultAutostartDirectory();
    // What a user starts to run `program`: the launcher beside it (quillmoor beside
    // quillmoor-app), else `program` itself.
    static QString startingProgram(const QString& program);

private:
    QString directory_;
    QString executable_;
};

} // namespace qm
