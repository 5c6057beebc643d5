/*
 * Drives the settings page of the utilities module with simulated clicks, against a store, a local
 * rate server and zones saved on disk. The tests call make() first, then put the page or a
 * settings window on the result, click, and read back the page's text together with the store or
 * the saved copy. A refresh ends later than the click that starts it, so refreshDone() has to
 * stand between a refresh and the checks of its outcome.
 */
#include "UtilitiesHarness.hpp"

#include "app/Modules/MicroUtilities/MicroUtilitiesSettingsView.hpp"
#include "app/ui/support/LongSettingsList.hpp"

#include <QAbstractButton>
#include <QTest>

using namespace qm;
using namespace qm::test;

TEST_F(UtilitiesTest, TheSettingsPageFollowsTheRatesAndTheZones)
{
    make();
    MicroUtilitiesSettingsView page(runtime());
    page.show();
    EXPECT_EQ(page.shownRateStatus(), u"Offline fallback cache active");
    EXPECT_EQ(page.zonesHeading(), u"World Clock Zones (5)");

    server.setReply({RateServer::Reply{200, RateServer::sampleReply(), 100}});
    QTest::mouseClick(page.refreshButton(), Qt::LeftButton);
    EXPECT_FALSE(page.refreshButton()->isEnabled());
    EXPECT_EQ(page.refreshButton()->text(), u"Refreshing…");
    ASSERT_TRUE(refreshDone());
    EXPECT_EQ(page.shownRateStatus(), u"Live · 2026-03-02");
    EXPECT_TRUE(page.refreshButton()->isEnabled());
    // Live rates are still in use, so with the note cleared the page shows its general live text.
    // The failure below puts an HTTP note there instead.
    store().refreshFrankfurterRates();
    EXPECT_EQ(page.shownRateStatus(), u"Live rates loaded from Frankfurter API") << "the note is cleared meanwhile";
    ASSERT_TRUE(refreshDone());
    server.setJson("x", 500);
    store().refreshFrankfurterRates();
    ASSERT_TRUE(refreshDone());
    EXPECT_EQ(page.shownRateStatus(), u"Offline cache (HTTP 500)");

    // Row 0 is San Francisco, the first default city. The removal must reach the disk and renumber
    // the rest, so New York is saved with order 0.
    QTest::mouseClick(page.zoneDeleteButton(0), Qt::LeftButton);
    EXPECT_EQ(page.zonesHeading(), u"World Clock Zones (4)");
    EXPECT_EQ(h.onDisk().loadWorldClockZones().front().cityName, u"New York");
    EXPECT_EQ(h.onDisk().loadWorldClockZones().front().sortOrder, 0);
    QTest::mouseClick(page.resetButton(), Qt::LeftButton);
    EXPECT_EQ(page.zoneRowCount(), 5);
}

// As many cities as a full clock file holds, on the studio's page in the settings window:
// the page makes the rows in view, not one per city, and a row far down deletes its own.
TEST_F(UtilitiesTest, ManyCitiesMakeOnlyTheRowsInView)
{
    constexpr int count = 3000;
    QList<WorldClockZone> zones;
    for (int i = 0; i < count; ++i)
        zones << zone(QStringLiteral("City %1").arg(i), QStringLiteral("Asia/Tokyo"), i);
    // The seeds go in before make(), which builds the store from them.
    seedZones = zones;
    make();
    test::LongSettingsList window(*h.coordinator, ModuleID::utilities);
    window.expectOnlyTheRowsInView(count, [](int i) { return QStringLiteral("City %1").arg(i); });

    auto* view = window.view<MicroUtilitiesSettingsView>();
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->zoneDeleteButton(2500), Qt::LeftButton);
    window.settle();
    ASSERT_EQ(store().zones().size(), count - 1);
    // With City 2500 gone, index 2500 holds its successor; a row that deleted another city would
    // fail here.
    EXPECT_EQ(store().zones().at(2500).cityName, u"City 2501");
    EXPECT_EQ(view->zonesHeading(), QStringLiteral("World Clock Zones (%1)").arg(count - 1));
}

TEST_F(UtilitiesTest, TheSettingsPageOpensTheStudioOnTheCalculatorAndTogglesIt)
{
    make();
    MicroUtilitiesSettingsView page(runtime());
    // Starts on another tab, so that the calculator can come only from the click.
    store().setSelectedTab(UtilityStudioTab::currency);
    QTest::mouseClick(page.openStudioButton(), Qt::LeftButton);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(store().selectedTab(), UtilityStudioTab::calculator);
    QTest::mouseClick(page.openStudioButton(), Qt::LeftButton);
    EXPECT_FALSE(panel().isVisible());
}
