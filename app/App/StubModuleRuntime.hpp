#pragma once

#include "app/App/ModuleRuntimeProtocol.hpp"

#include <QPointer>

namespace qm {

class ModuleContext;

// Stands in where a factory makes no runtime (test harnesses that script a few modules;
// every module of the product has its own): a working tile, one palette row and a
// settings page; starting and stopping only flip the running flag.
class StubModuleRuntime : public ModuleRuntimeProtocol {
    Q_OBJECT

public:
    static constexpr double toastSeconds = 2.2;

    // The context outlives the runtime.
    StubModuleRuntime(ModuleID id, ModuleContext& context);

    ModuleID moduleID() const override { return moduleID_; }
    bool isRunning() const override { return isRunning_; }
    void start() override { isRunning_ = true; }
    void stop() override { isRunning_ = false; }
    // Shows the module's name in the app-wide toast.
    void triggerPrimaryAction() override;
    std::unique_ptr<QWidget> makeSettingsView() override;
    // One row, unless the lower-cased query is not part of "title subtitle id".
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;

    ModuleContext& context() const { return context_; }

private:
    const ModuleID moduleID_;
    bool isRunning_ = false;
    ModuleContext& context_;
};

} // namespace qm
