/*
 * Builds the coordinator on fakes for tests of the utilities module and points its rate address at
 * a local server through an environment variable. SetUp only stores a preparation step and sets
 * the variable; the coordinator comes with make(), so a test fills seedZones before that call. The
 * accessors reach the store, panel, view and engine through h.coordinator and need make() first.
 */
#pragma once

#include "app/App/FloatingPanelController.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/MicroUtilities/UtilityStudioView.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"
#include "core/Engines/MathCurrencyEngine.hpp"
#include "support/RateServer.hpp"

#include <gtest/gtest.h>

namespace qm::test {

// The coordinator on the fakes with one screen and the utility studio's runtime built on
// a local rate server; the module is not started unless a test starts it.
class UtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.prepare = [this](CoordinatorHarness& harness) {
            harness.screens->setScreens({ScreenInfo{QStringLiteral("DP-1"), screenFrame, screenFrame}});
            if (seedZones) {
                (void)harness.seed.saveWorldClockZones(*seedZones);
            }
        };
        // The variable belongs to the process, so each SetUp replaces the address left by the test
        // before.
        qputenv("QUILLMOOR_RATES_URL", server.address().toUtf8());
    }

    MicroUtilitiesModuleRuntime& make()
    {
        h.make();
        return runtime();
    }
    MicroUtilitiesModuleRuntime& runtime()
    {
        return static_cast<MicroUtilitiesModuleRuntime&>(h.coordinator->runtime(ModuleID::utilities));
    }
    MicroUtilitiesStore& store() { return runtime().store(); }
    FloatingPanelController& panel() { return runtime().panelController(); }
    UtilityStudioView* studio() { return panel().panel() ? panel().panel()->findChild<UtilityStudioView*>() : nullptr; }
    MathCurrencyEngine& engine() { return h.coordinator->mathEngine(); }
    // Waits for the refresh in flight to end.
    bool refreshDone(int ms = 5000)
    {
        // A refresh not yet begun counts as ended, so start it first; false means ms ran out.
        return waitUntil([this] { return !store().isRefreshingRates(); }, ms);
    }

    static WorldClockZone zone(const QString& city, const QString& identifier, std::int64_t sortOrder)
    {
        WorldClockZone z;
        z.id = QUuid::createUuid();
        z.cityName = city;
        z.timeZoneIdentifier = identifier;
        z.sortOrder = sortOrder;
        z.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        return z;
    }

    const QRectF screenFrame{0, 0, 1440, 900};
    // Declared before h, so it outlives the coordinator.
    RateServer server;
    CoordinatorHarness h;
    // Unset leaves the stored zones alone, while an empty list is saved as one.
    std::optional<QList<WorldClockZone>> seedZones;
};

} // namespace qm::test
