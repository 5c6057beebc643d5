#pragma once

#include "app/App/AppCoordinator.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/fake/FakeAutostart.hpp"
#include "platform/fake/FakeClipboard.hpp"
#include "platform/fake/FakeDesktopLauncher.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "platform/fake/FakeHotkeyService.hpp"
#include "platform/fake/FakePanelWindowing.hpp"
#include "platform/fake/FakePermissionProbe.hpp"
#include "platform/fake/FakePreferenceStore.hpp"
#include "platform/fake/FakeScreens.hpp"
#include "platform/fake/FakeWindowServer.hpp"
#include "support/TempDataHome.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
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
    FakeDesktopLauncher* launcher = nullptr;
    FakeAutostart* autostart = nullptr;
    FakePreferenceStore* preferences = nullptr;
    FakeFileDialogs* dialogs = nullptr;
    FakeScreens* screens = nullptr;
    FakePermissionProbe* probe = nullptr;
    FakePanelWindowing* panelWindowing = nullptr;
    FakeWindowServer* windows = nullptr;
    std::unique_ptr<AppCoordinator> coordinator;

    // Runs on the fakes before the coordinator takes them (screens, windows, permission).
    std::function<void(CoordinatorHarness&)> prepare;

    AppCoordinator& make(AppCoordinator::RuntimeFactory factory = {},
                         std::unique_ptr<FakePreferenceStore> defaults = std::make_unique<FakePreferenceStore>())
    {
        AppCoordinator::Dependencies d;
        d.storage = std::make_unique<PortableStorage>(base);
        auto hk = std::make_unique<FakeHotkeyService>();
        auto pb = std::make_unique<FakeClipboard>();
        auto ws = std::make_unique<FakeDesktopLauncher>();
        auto li = std::make_unique<FakeAutostart>();
        auto fd = std::make_unique<FakeFileDialogs>();
        hotkeys = hk.get();
        clipboard = pb.get();
        launcher = ws.get();
        autostart = li.get();
        preferences = defaults.get();
        dialogs = fd.get();
        d.platform.hotkeys = std::move(hk);
        d.platform.clipboard = std::move(pb);
        d.platform.launcher = std::move(ws);
        d.platform.autostart = std::move(li);
        d.platform.preferences = std::move(defaults);
        auto sc = std::make_unique<FakeScreens>();
        auto pp = std::make_unique<FakePermissionProbe>();
        auto pw = std::make_unique<FakePanelWindowing>();
        auto wn = std::make_unique<FakeWindowServer>();
        screens = sc.get();
        probe = pp.get();
        panelWindowing = pw.get();
        windows = wn.get();
        if (prepare)
            prepare(*this);
        d.platform.screens = std::move(sc);
        d.platform.permissionProbe = std::move(pp);
        d.platform.panelWindowing = std::move(pw);
        d.platform.windowServer = std::move(wn);
        d.fileDialogs = std::move(fd);
        d.preferredLanguages = [] { return QStringList{QStringLiteral("en-US")}; };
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

    AppSettings settingsOnDisk() const { return seed.loadAppSettings(); }

    void writeSettings(const std::function<void(AppSettings&)>& change)
    {
        AppSettings settings = seed.loadAppSettings();
        change(settings);
        (void)seed.saveAppSettings(settings);
    }
};

// Runs queued events until `done` holds or a second has passed.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 1000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Outside an event loop deleteLater() waits for this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace qm::test
