#pragma once

#include "app/App/AppCoordinator.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/ModuleFactories.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "platform/fake/FakePlatform.hpp"
#include "support/ProgramDependencies.hpp"
#include "support/TempDataHome.hpp"
#include "support/WaitUntil.hpp"

#include <QCoreApplication>
#include <QStringList>
#include <memory>

namespace qm::test {

// A runtime that writes every call into a shared log ("<module>:<call>").
class RecordingRuntime final : public ModuleRuntimeProtocol {
public:
    RecordingRuntime(ModuleID id, QStringList& log, std::function<void(RecordingRuntime&)> onReload = {})
        : id_(id), log_(log), onReload_(std::move(onReload))
    { }
    ModuleID moduleID() const override { return id_; }
    bool isRunning() const override { return running_; }
    void start() override
    {
        log(u"start");
        running_ = true;
    }
    void stop() override
    {
        log(u"stop");
        running_ = false;
    }
    void reloadConfiguration() override
    {
        log(u"reload");
        if (onReload_)
            onReload_(*this);
    }
    void triggerPrimaryAction() override { log(u"trigger"); }
    // Like the real quick-link module, it holds the palette's hot key.
    QString hotkeyID() const override
    {
        return id_ == ModuleID::quicklink ? AppShellIDs::commandPaletteHotkey : ModuleRuntimeProtocol::hotkeyID();
    }
    std::optional<HotkeyDescriptor> hotkeyForUnreadableText() const override
    {
        return id_ == ModuleID::quicklink ? std::optional(HotkeyDescriptor::defaultCommandPalette()) : std::nullopt;
    }
    std::unique_ptr<QWidget> makeSettingsView() override { return nullptr; }
    QList<CommandPaletteItem> commandPaletteItems(const QString&) override { return {}; }

private:
    void log(QStringView call) { log_ << rawValue(id_) + u':' + call.toString(); }

    ModuleID id_;
    QStringList& log_;
    std::function<void(RecordingRuntime&)> onReload_;
    bool running_ = false;
};

// Empty XDG folders, the in-memory platform and a coordinator built on them. The fakes
// stay reachable after the coordinator takes them.
struct CoordinatorHarness {
    TempDataHome home;
    QString base = home.path(QStringLiteral("Quillmoor"));
    PortableStorage seed{base}; // for files a test prepares before construction

    FakeHotkeyService* hotkeys = nullptr;
    FakeClipboard* clipboard = nullptr;
    FakeClipboard* primarySelection = nullptr;
    FakeDesktopLauncher* launcher = nullptr;
    FakeAutostart* autostart = nullptr;
    FakePreferenceStore* preferences = nullptr;
    FakeFileDialogs* dialogs = nullptr;
    FakeScreens* screens = nullptr;
    FakePermissionProbe* probe = nullptr;
    FakePanelWindowing* panelWindowing = nullptr;
    FakeWindowServer* windows = nullptr;
    FakeEventPoster* eventPoster = nullptr;
    FakeKeyboardTap* keyboardTap = nullptr;
    FakeSecureInputProbe* secureInput = nullptr;
    FakeScreenCapture* screenCapture = nullptr;
    FakePowerAssertions* powerAssertions = nullptr;
    FakeTrayHider* trayHider = nullptr;
    std::unique_ptr<AppCoordinator> coordinator;

    // Runs on the fakes before the coordinator takes them (screens, windows, permission).
    std::function<void(CoordinatorHarness&)> prepare;

    // The modules' own runtimes unless a test says otherwise.
    AppCoordinator& make(AppCoordinator::RuntimeFactory factory = &makeModuleRuntime,
                         std::unique_ptr<FakePreferenceStore> defaults = std::make_unique<FakePreferenceStore>())
    {
        FakePlatform fake = makeFakePlatform();
        fake.preferences = defaults.get();
        fake.services.preferences = std::move(defaults);
        auto fd = std::make_unique<FakeFileDialogs>();
        hotkeys = fake.hotkeys;
        clipboard = fake.clipboard;
        primarySelection = fake.primarySelection;
        launcher = fake.launcher;
        autostart = fake.autostart;
        preferences = fake.preferences;
        dialogs = fd.get();
        screens = fake.screens;
        probe = fake.permissionProbe;
        panelWindowing = fake.panelWindowing;
        windows = fake.windowServer;
        eventPoster = fake.eventPoster;
        keyboardTap = fake.keyboardTap;
        secureInput = fake.secureInput;
        screenCapture = fake.screenCapture;
        powerAssertions = fake.powerAssertions;
        trayHider = fake.trayHider;
        if (prepare)
            prepare(*this);
        AppCoordinator::Dependencies d =
            programDependencies(base, {.fileDialogs = std::move(fd), .platform = std::move(fake.services)});
        d.runtimeFactory = std::move(factory);
        coordinator.reset();
        coordinator = std::make_unique<AppCoordinator>(std::move(d));
        return *coordinator;
    }

    // The shortcut registered under an identifier, if any.
    std::optional<HotkeyDescriptor> registered(const QString& id) const
    {
        const auto& all = coordinator->hotkeyManager().registeredShortcuts();
        if (!all.contains(id))
            return std::nullopt;
        return all.value(id);
    }

    // The data folder as its files hold it, once what the program handed to their writer
    // is written.
    const PortableStorage& onDisk() const
    {
        if (coordinator)
            coordinator->storage().flushSaves();
        return seed;
    }
    AppSettings settingsOnDisk() const { return onDisk().loadAppSettings(); }

    // As another program would: after what the program handed to the writer is written.
    void writeSettings(const std::function<void(AppSettings&)>& change)
    {
        AppSettings settings = onDisk().loadAppSettings();
        change(settings);
        (void)seed.saveAppSettings(settings);
    }
};

} // namespace qm::test
