/*
 * Checks a permission manager that caches what a probe reports and signals when the cached state
 * changes. The cache is filled at construction and then by a refresh, which comes from a direct
 * call, a polling timer or the probe's own announcement. Polling is held by the objects that asked
 * for it and lasts until the last one stops or is destroyed. Tests change the fake probe first and
 * then watch whether and when the manager takes up the change.
 */
#include "app/App/PermissionManager.hpp"
#include "platform/fake/FakePermissionProbe.hpp"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;

namespace {

const PermissionStatus granted{true, {}};
const PermissionStatus missing{false, QStringLiteral("No EWMH window manager is running.")};

// One permission is granted and one missing from the start, so a mix-up of the two shows, and
// screenRecording has room to change.
struct PermissionFixture : ::testing::Test {
    FakePermissionProbe probe;
    void SetUp() override
    {
        probe.setAccessibility(granted);
        probe.setScreenRecording(missing);
    }
};

} // namespace

using Permissions = PermissionFixture;

TEST_F(Permissions, TheRealStateIsReadAtOnceAndChangesAreSignalledOnlyWhenReal)
{
    PermissionManager manager(probe);
    EXPECT_TRUE(manager.isAccessibilityGranted());
    EXPECT_FALSE(manager.isScreenRecordingGranted());
    EXPECT_EQ(manager.screenRecordingStatus().reason, missing.reason);

    QSignalSpy accessibility(&manager, &PermissionManager::isAccessibilityGrantedChanged);
    QSignalSpy screen(&manager, &PermissionManager::isScreenRecordingGrantedChanged);
    manager.refreshStatus();
    // The spies come after construction and the probe has not changed, so a refresh that signalled
    // regardless would be caught here.
    EXPECT_EQ(accessibility.count() + screen.count(), 0);

    probe.setScreenRecording(granted);
    manager.refreshStatus();
    EXPECT_EQ(screen.count(), 1);
    EXPECT_TRUE(manager.isScreenRecordingGranted());
}

TEST_F(Permissions, PollingPicksUpAGrantWithinOneInterval)
{
    PermissionManager manager(probe);
    QObject page;
    manager.startPolling(0.01, &page);
    EXPECT_TRUE(manager.isPolling());
    probe.setScreenRecording(granted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.isScreenRecordingGranted(); }, 1000));
    // Polling goes on with everything granted.
    const int before = probe.accessibilityQueries();
    // Two more queries are asked for, as one might be a lone late refresh. With 3 before, the wait
    // ends at 5.
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe.accessibilityQueries() > before + 1; }, 1000));
    manager.stopPolling(&page);
    EXPECT_FALSE(manager.isPolling());
}

TEST_F(Permissions, WhereTheDesktopAnnouncesChangesEachAnnouncementIsTheRefreshAndNoTimerRuns)
{
    probe.setAnnouncesChanges(true);
    PermissionManager manager(probe);
    QObject page;
    // Counted after construction, so the manager's initial read is not taken for the first
    // refresh.
    const int before = probe.accessibilityQueries();
    manager.startPolling(0.01, &page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.accessibilityQueries() > before; }, 1000)) << "the first at once";
    EXPECT_FALSE(manager.isTimerRunning());
    // Polling means that someone holds it, not that a timer is running.
    EXPECT_TRUE(manager.isPolling());

    probe.setScreenRecording(granted);
    probe.announceChange();
    // Checked without waiting: the refresh is done by the time announceChange() returns.
    EXPECT_TRUE(manager.isScreenRecordingGranted());

    manager.stopPolling(&page);
    probe.setScreenRecording(missing);
    probe.announceChange();
    EXPECT_TRUE(manager.isScreenRecordingGranted()) << "with no page showing it, nothing is read";
    EXPECT_FALSE(manager.isPolling());
}

TEST_F(Permissions, TheFirstRefreshComesAtOnce)
{
    PermissionManager manager(probe);
    const int before = probe.accessibilityQueries();
    // Started without a holder and stopped the same way. The long interval leaves the first
    // refresh as what the short wait can see.
    manager.startPolling(60);
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe.accessibilityQueries() > before; }, 500));
    manager.stopPolling();
}

TEST_F(Permissions, OneScreenLeavingNeverStopsAnothersPolling)
{
    PermissionManager manager(probe);
    QObject onboarding;
    QObject settingsPage;
    manager.startPolling(1.5, &onboarding);
    manager.startPolling(1.5, &settingsPage);
    manager.startPolling(1.5, &settingsPage);
    EXPECT_EQ(manager.pollingHolderCount(), 2) << "starting twice for one holder holds once";

    manager.stopPolling(&onboarding);
    EXPECT_TRUE(manager.isPolling()) << "the settings page is still on screen";
    manager.stopPolling(&onboarding);
    EXPECT_TRUE(manager.isPolling()) << "a second stop of the same holder is nothing";
    manager.stopPolling(&settingsPage);
    EXPECT_FALSE(manager.isPolling());
    manager.stopPolling(&settingsPage);
    EXPECT_FALSE(manager.isPolling());
}

TEST_F(Permissions, ADestroyedHolderLetsGoAndTerminationStopsAll)
{
    PermissionManager manager(probe);
    QObject kept;
    {
        // Destroyed at the end of the block without a stop, which takes the holders from two to
        // one.
        QObject page;
        manager.startPolling(1.5, &page);
        manager.startPolling(1.5, &kept);
    }
    EXPECT_EQ(manager.pollingHolderCount(), 1);
    EXPECT_TRUE(manager.isPolling());
    // Needs no holder and drops the ones still there, so kept does not have to stop for itself.
    manager.stopAllPolling();
    EXPECT_FALSE(manager.isPolling());
    EXPECT_EQ(manager.pollingHolderCount(), 0);
}

namespace {

// Answers the request and the later check differently, as the desktop may.
class ChangingProbe final : public PermissionProbe {
public:
    PermissionStatus accessibility() const override { return {true, {}}; }
    PermissionStatus screenRecording() const override
    {
        // Counting from 1, the first call answers no, the second yes and the third no. These are
        // the reads at construction, in the request and in the check after it, so an added read
        // would shift the answers and break the test.
        const bool answer = answers_ % 2 == 0;
        ++answers_;
        return answer ? PermissionStatus{true, {}} : PermissionStatus{false, "no"};
    }
    // Mutable because the const query has to count its calls.
    mutable int answers_ = 1;
};

} // namespace

TEST(PermissionRequests, TheRequestReturnsItsOwnAnswerAndTheFlagComesFromTheCheck)
{
    ChangingProbe probe; // construction reads "no"
    PermissionManager manager(probe);
    EXPECT_FALSE(manager.isScreenRecordingGranted());
    EXPECT_TRUE(manager.requestScreenRecordingPrompt()); // the request says yes ...
    EXPECT_FALSE(manager.isScreenRecordingGranted());    // ... the check after it says no
}

TEST_F(Permissions, OpeningTheSettingsExplainsWhatIsMissing)
{
    PermissionManager manager(probe);
    std::vector<std::pair<PermissionKind, QString>> shown;
    // Records each explanation in place of showing it, so the order and the reason can be
    // compared.
    manager.setExplanationPresenter(
        [&](PermissionKind kind, const PermissionStatus& status) { shown.emplace_back(kind, status.reason); });
    manager.openScreenRecordingSettings();
    // This permission is granted, yet the presenter is called as well; only its kind is compared
    // below.
    manager.openAccessibilitySettings();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::make_pair(PermissionKind::screenRecording, missing.reason));
    EXPECT_EQ(shown[1].first, PermissionKind::accessibility);
}
