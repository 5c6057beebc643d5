#pragma once

// The switcher on the in-memory desktop: a coordinator on the fakes with the module's
// own runtime, one 1440 × 900 screen, both grants, and helpers to lay windows out.

#include "../coordinator/CoordinatorHarness.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/Modules/AltTab/AltTabModuleRuntime.hpp"
#include "app/Modules/AltTab/AltTabSwitcherView.hpp"

#include <QTest>

namespace qm::test {

struct AltTabDesk {
    static constexpr qint64 ownPid = 100;
    static constexpr std::uint32_t tabKey = 48;

    CoordinatorHarness h;
    FakeWindowThumbnails* thumbnails = nullptr;

    // Built and started unless told otherwise.
    explicit AltTabDesk(bool start = true, std::function<void(CoordinatorHarness&)> prepare = {})
    {
        h.prepare = [prepare](CoordinatorHarness& harness) {
            harness.windows->setOwnProcess(ownPid, QStringLiteral("Quillmoor"));
            harness.windows->setProcess(ownPid, 1);
            harness.screens->setScreens(
                {ScreenInfo{QStringLiteral("DP-1"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}});
            harness.probe->setAccessibility(PermissionStatus{true, {}});
            harness.probe->setScreenRecording(PermissionStatus{true, {}});
            if (prepare) {
                prepare(harness);
            }
        };
        h.make();
        thumbnails = static_cast<FakeWindowThumbnails*>(h.coordinator->platform().windowThumbnails.get());
        if (start) {
            h.coordinator->startEnabledModules();
        }
    }

    AltTabModuleRuntime& runtime()
    {
        return static_cast<AltTabModuleRuntime&>(h.coordinator->runtime(ModuleID::alttab));
    }
    FloatingPanelController& panel() { return *runtime().panelController(); }
    AltTabSwitcherView* view()
    {
        auto* p = static_cast<QuillmoorFloatingPanel*>(panel().panel());
        return p ? qobject_cast<AltTabSwitcherView*>(p->contentWidget()) : nullptr;
    }

    // A normal window of a running process, added on top of the stack; `frame` in X11
    // coordinates.
    WindowID addWindow(WindowID id, QString title, QRect frame = QRect(100, 100, 800, 600), qint64 pid = 0,
                       QString wmClass = QStringLiteral("QmEditor"))
    {
        if (pid == 0) {
            pid = 1000 + static_cast<qint64>(id);
        }
        if (!h.windows->processStartTime(pid)) {
            h.windows->setProcess(pid, 5000 + static_cast<std::uint64_t>(pid));
        }
        WindowDescription d;
        d.id = id;
        d.pid = pid;
        d.wmInstance = wmClass.toLower();
        d.wmClass = wmClass;
        d.title = std::move(title);
        d.role = WindowRole::standard;
        d.desktop = 0;
        h.windows->addWindow(d, frame);
        return id;
    }
    WindowDescription& description(WindowID id) { return h.windows->window(id)->description; }

    // A key press as the panel receives it while it holds the keyboard.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(panel().panel(), static_cast<Qt::Key>(key), modifiers);
    }
    void releaseAlt()
    {
        h.panelWindowing->setHeldModifiers(Qt::NoModifier);
        QTest::keyRelease(panel().panel(), Qt::Key_Alt, Qt::AltModifier);
    }
    // The module's hot key pressed with Alt down.
    bool pressHotkey(bool shift = false) { return hotkey(shift, &FakeHotkeyService::press); }
    // The keyboard repeating the hot key held down since its press.
    bool repeatHotkey(bool shift = false) { return hotkey(shift, &FakeHotkeyService::repeat); }
    bool hotkey(bool shift, bool (FakeHotkeyService::*key)(std::uint32_t, std::uint32_t))
    {
        h.panelWindowing->setHeldModifiers(shift ? Qt::AltModifier | Qt::ShiftModifier : Qt::AltModifier);
        const bool taken =
            (h.hotkeys->*key)(tabKey, HotkeyDescriptor::optionMask | (shift ? HotkeyDescriptor::shiftMask : 0));
        // Presses reach their handlers through the event loop.
        QCoreApplication::sendPostedEvents(&h.coordinator->hotkeyManager());
        return taken;
    }
    bool panelGone()
    {
        return waitUntil([&] { return !panel().panel() || !panel().panel()->isVisible(); });
    }
    QStringList windowTitles()
    {
        QStringList titles;
        for (const auto& e : runtime().windows()) {
            titles << e->windowTitle();
        }
        return titles;
    }
    std::vector<FakeWindowServer::Request> requestKinds(WindowID window)
    {
        std::vector<FakeWindowServer::Request> kinds;
        for (const auto& r : h.windows->requests()) {
            if (r.window == window) {
                kinds.push_back(r.kind);
            }
        }
        return kinds;
    }
};

} // namespace qm::test
