#pragma once

#include "app/Modules/MenuBarManager/MenuBarManagerModuleRuntime.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"

namespace qm::test {

// A coordinator on the fakes whose tray-tidying runtime counts a delay "second" as 10 ms
// and retries docking every 5 ms. The fake tray is set up before the runtime is made.
struct MenuBarHarness {
    CoordinatorHarness h;
    MenuBarManagerModuleRuntime* runtime = nullptr;
    std::function<void(FakeTrayHider&)> setUpTray;

    MenuBarManagerModuleRuntime&
    make(std::unique_ptr<FakePreferenceStore> defaults = std::make_unique<FakePreferenceStore>())
    {
        h.prepare = [this](CoordinatorHarness& harness) {
            if (setUpTray)
                setUpTray(*harness.trayHider);
        };
        h.make(&makeModuleRuntime, std::move(defaults));
        MenuBarManagerModuleRuntime::Options options;
        options.second = std::chrono::milliseconds(10);
        options.dockRetryInterval = std::chrono::milliseconds(5);
        auto made = std::make_unique<MenuBarManagerModuleRuntime>(*h.coordinator, options);
        runtime = made.get();
        h.coordinator->registerRuntime(std::move(made));
        return *runtime;
    }

    FakeTrayHider& tray() const { return *h.trayHider; }
    std::optional<QString> toast() const { return h.coordinator->toastManager().currentMessage(); }
};

// A horizontal tray along y = 770: icons at 22-pixel steps from x = 1000, our chevron at
// slot 2 and our separator at slot 3; foreign icons at slots 0, 1 (the chevron's side)
// and 4, 5 (beyond the separator); our own main icon at slot 6, beyond it as well.
inline QRect slot(int index) { return QRect(1000 + 22 * index, 770, 22, 22); }

inline void standardTray(FakeTrayHider& tray)
{
    tray.chevronFrame = slot(2);
    tray.separatorFrame = slot(3);
    tray.addIcon(10, slot(0));
    tray.addIcon(11, slot(1));
    tray.addIcon(2, slot(2), true);
    tray.addIcon(3, slot(3), true);
    tray.addIcon(14, slot(4));
    tray.addIcon(15, slot(5));
    tray.addIcon(6, slot(6), true);
}

} // namespace qm::test
