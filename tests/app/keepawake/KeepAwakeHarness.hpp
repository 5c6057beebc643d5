#pragma once

#include "app/Modules/KeepAwake/KeepAwakeModuleRuntime.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"

namespace qm::test {

// A coordinator on the fakes whose keep-awake runtime reads a wall clock the test moves
// and ticks every few milliseconds; the module is enabled, so it runs.
struct KeepAwakeHarness {
    using Kind = FakePowerAssertions::Kind;

    CoordinatorHarness h;
    qint64 now = 1'700'000'000'000;
    KeepAwakeModuleRuntime* runtime = nullptr;

    KeepAwakeModuleRuntime& make()
    {
        h.make();
        KeepAwakeModuleRuntime::Options options;
        options.now = [this] { return now; };
        options.tickInterval = std::chrono::milliseconds(5);
        auto made = std::make_unique<KeepAwakeModuleRuntime>(*h.coordinator, options);
        runtime = made.get();
        h.coordinator->registerRuntime(std::move(made));
        return *runtime;
    }

    void advanceSeconds(double seconds) { now += static_cast<qint64>(seconds * 1000); }
    std::optional<QString> toast() const { return h.coordinator->toastManager().currentMessage(); }
    bool toastIsWarning() const { return h.coordinator->toastManager().isWarning(); }
    FakePowerAssertions& power() const { return *h.powerAssertions; }
};

} // namespace qm::test
