#pragma once

#include "app/App/CommandPaletteItem.hpp"
#include "app/App/ControlCenterModuleState.hpp"
#include "core/Modules/ModuleID.hpp"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace qm {

// The live object through which the shell drives one feature module. Runtimes are
// owned by the coordinator and used on the main thread only. A runtime is running
// exactly between start() and stop(); the coordinator only calls start() on a stopped
// runtime and stop() on a running one.
class ModuleRuntimeProtocol : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ModuleRuntimeProtocol() override = default;

    virtual ModuleID moduleID() const = 0;
    virtual bool isRunning() const = 0;
    // No state by default: the tile shows as not active.
    virtual std::optional<ControlCenterModuleState> controlCenterState() const { return std::nullopt; }

    virtual void start() = 0;
    virtual void stop() = 0;
    // Re-reads the module's preferences (after a backup import); nothing by default.
    virtual void reloadConfiguration() { }
    // The hot key's and the tile's action.
    virtual void triggerPrimaryAction() = 0;
    // The body of the module's settings page; the caller takes it.
    virtual std::unique_ptr<QWidget> makeSettingsView() = 0;
    // `query` arrives trimmed; the palette filters the rows again by its own match.
    virtual QList<CommandPaletteItem> commandPaletteItems(const QString& query) = 0;

signals:
    // Runtimes with tile state emit this when controlCenterState() changes.
    void controlCenterStateChanged();
};

} // namespace qm
