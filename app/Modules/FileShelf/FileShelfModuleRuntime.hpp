#pragma once

#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/Modules/FileShelf/MouseShakeDetector.hpp"
#include "platform/KeyboardTap.hpp"

#include <memory>
#include <optional>

namespace qm {

class FileShelfPanelController;
class FileShelfStore;
class ModuleContext;

// The file-shelf module: a floating tray to stage files, images and text on and drag
// them out of again. Its hot key, tile and first palette row toggle the shelf; while it
// runs with shake-to-open on, it watches left-button drags in every application (the
// shared listener's pointer motion) and opens the shelf next to the pointer when the user
// shakes it sideways. Stopping forgets every staged item and deletes what the shelf
// wrote. Main thread only.
class FileShelfModuleRuntime final : public ModuleRuntimeProtocol {
    Q_OBJECT
public:
    // The context outlives the runtime.
    explicit FileShelfModuleRuntime(ModuleContext& context, QObject* parent = nullptr);
    ~FileShelfModuleRuntime() override;

    // --- the module contract
    ModuleID moduleID() const override { return ModuleID::fileshelf; }
    bool isRunning() const override { return isRunning_; }
    std::optional<ControlCenterModuleState> controlCenterState() const override;
    void start() override;
    void stop() override;
    // The program ends: only what the shelf wrote is deleted; the items and the views are
    // left to the process's end, whatever their number.
    void endForProgramExit() override;
    void reloadConfiguration() override;
    // Closes a visible shelf, else opens it at the right edge of the screen.
    void triggerPrimaryAction() override;
    std::unique_ptr<QWidget> makeSettingsView() override;
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;

    void openShelf(bool nearCursor);
    void toggleShelf(bool nearCursor);
    int stagedItemCount() const;
    void clearShelf();

    bool isShakeToOpenEnabled() const { return isShakeToOpenEnabled_; }
    // Every call, also with the value it already has, saves the setting and installs
    // the drag watch again (while running).
    void setShakeToOpenEnabled(bool enabled);
    bool isWatchingDrags() const { return dragWatch_ != nullptr; }

    // The module's shortcut text (stored or catalogue default); may be empty.
    QString shortcutText() const;

    // --- parts, for the views and tests
    FileShelfPanelController& panelController() const { return *panelController_; }
    FileShelfStore& store() const;
    ModuleContext& context() const { return context_; }
    const MouseShakeDetector& shakeDetector() const { return shakeDetector_; }

signals:
    void isRunningChanged(bool running);
    void shakeToOpenEnabledChanged(bool enabled);
    void isWatchingDragsChanged(bool watching);

private:
    void loadPreferences();
    void installDragWatch();
    void removeDragWatch();
    void handleButton(const TapButtonEvent& event);
    void handleMotion(const TapPointerMotion& motion);
    void setRunning(bool running);

    ModuleContext& context_;
    std::unique_ptr<FileShelfPanelController> panelController_;
    MouseShakeDetector shakeDetector_;
    std::unique_ptr<KeyboardTap::Subscription> dragWatch_;
    bool isRunning_ = false;
    bool isApplyingConfiguration_ = false;
    bool isShakeToOpenEnabled_ = true;
    bool openPending_ = false;
    bool programEnding_ = false;
};

} // namespace qm
