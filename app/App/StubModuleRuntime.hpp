#pragma once

#include "app/App/ModuleRuntimeProtocol.hpp"

#include <QPointer>

namespace qm {

class AppCoordinator;

// Stands in for a module that has no runtime of its own: a working tile, one palette
// row and a settings page; starting and stopping only flip the running flag.
class StubModuleRuntime final : public ModuleRuntimeProtocol {
    Q_OBJECT

public:
    static constexpr double toastSeconds = 2.2;

    StubModuleRuntime(ModuleID id, AppCoordinator* coordinator);

    ModuleID moduleID() const override { return moduleID_; }
    bool isRunning() const override { return isRunning_; }
    void start() override { isRunning_ = true; }
    void stop() override { isRunning_ = false; }
    // Shows the module's name in the app-wide toast.
    void triggerPrimaryAction() override;
    std::unique_ptr<QWidget> makeSettingsView() override;
    // One row, unless the lower-cased query is not part of "title subtitle id".
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;

private:
    const ModuleID moduleID_;
    bool isRunning_ = false;
    QPointer<AppCoordinator> coordinator_;
};

} // namespace qm
