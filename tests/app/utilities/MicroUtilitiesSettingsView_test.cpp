#include "UtilitiesHarness.hpp"

#include "app/Modules/MicroUtilities/MicroUtilitiesSettingsView.hpp"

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
    store().refreshFrankfurterRates();
    EXPECT_EQ(page.shownRateStatus(), u"Live rates loaded from Frankfurter API") << "the note is cleared meanwhile";
    ASSERT_TRUE(refreshDone());
    server.setJson("x", 500);
    store().refreshFrankfurterRates();
    ASSERT_TRUE(refreshDone());
    EXPECT_EQ(page.shownRateStatus(), u"Offline cache (HTTP 500)");

    QTest::mouseClick(page.zoneDeleteButton(0), Qt::LeftButton);
    EXPECT_EQ(page.zonesHeading(), u"World Clock Zones (4)");
    EXPECT_EQ(h.seed.loadWorldClockZones().front().cityName, u"New York");
    EXPECT_EQ(h.seed.loadWorldClockZones().front().sortOrder, 0);
    QTest::mouseClick(page.resetButton(), Qt::LeftButton);
    EXPECT_EQ(page.zoneRowCount(), 5);
}

TEST_F(UtilitiesTest, TheSettingsPageOpensTheStudioOnTheCalculatorAndTogglesIt)
{
    make();
    MicroUtilitiesSettingsView page(runtime());
    store().setSelectedTab(UtilityStudioTab::currency);
    QTest::mouseClick(page.openStudioButton(), Qt::LeftButton);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(store().selectedTab(), UtilityStudioTab::calculator);
    QTest::mouseClick(page.openStudioButton(), Qt::LeftButton);
    EXPECT_FALSE(panel().isVisible());
}
