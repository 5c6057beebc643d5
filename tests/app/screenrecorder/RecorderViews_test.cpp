#include "app/App/FloatingPanelController.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/Modules/ScreenRecorder/RecorderSegmentedPicker.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecorderSettingsView.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "tests/app/screenrecorder/RecorderHarness.hpp"

namespace qm {
namespace {

using test::RecorderHarness;

TEST(RecordingPill, ShowsANewPillUnderThePointerAndTogglesPause)
{
    RecorderHarness h;
    h.prepare = [](test::CoordinatorHarness& self) {
        self.screens->setScreens(
            {ScreenInfo{QStringLiteral("left"), QRectF(0, 0, 1280, 800), QRectF(0, 30, 1280, 770)},
             ScreenInfo{QStringLiteral("right"), QRectF(1280, 0, 1920, 1080), QRectF(1280, 0, 1920, 1040)}});
        self.screens->setCursorLocation(QPointF(2000, 500));
        self.probe->setScreenRecording({true, {}});
    };
    ScreenRecorderModuleRuntime& recorder = h.started();
    RecordingPillPanelController& pill = recorder.pill();
    bool paused = false;
    pill.show(
        false, [] { return 65.7; }, [&] { return paused = !paused; }, {}, {});
    const FloatingPanelController* first = pill.panelController();
    EXPECT_EQ(first->frame().topLeft(), QPointF(1280 + 960 - 124, 20));
    EXPECT_EQ(first->frame().size(), QSizeF(248, 42));
    EXPECT_FALSE(first->configuration().dismissOnEscape);
    EXPECT_FALSE(first->configuration().takesKeyboard);
    EXPECT_EQ(pill.currentFormattedElapsed(), QStringLiteral("00:00")); // until the first tick
    EXPECT_TRUE(test::waitUntil([&] { return pill.currentFormattedElapsed() == QStringLiteral("01:05"); }));

    pill.view()->pauseButton()->click();
    EXPECT_TRUE(pill.isPaused());
    EXPECT_EQ(pill.view()->pauseButton()->symbolName(), QStringLiteral("play.fill"));
    EXPECT_EQ(pill.view()->pauseButton()->toolTip(), QStringLiteral("Resume"));
    pill.view()->pauseButton()->click();
    EXPECT_EQ(pill.view()->pauseButton()->toolTip(), QStringLiteral("Pause"));

    pill.show(false, [] { return 0.0; }, {}, {}, {});
    EXPECT_NE(pill.panelController(), first);
    EXPECT_FALSE(pill.isPaused());
    pill.dismiss();
    EXPECT_FALSE(pill.isVisible());
}

TEST(RecorderSettingsPage, ControlsWriteTheRuntimeAndFollowIt)
{
    RecorderHarness h;
    ScreenRecorderModuleRuntime& recorder = h.started();
    auto page = recorder.makeSettingsView();
    auto& view = dynamic_cast<ScreenRecorderSettingsView&>(*page);
    EXPECT_EQ(view.recordButton()->text(), QStringLiteral("Start Recording"));
    EXPECT_EQ(view.fpsPicker()->selectedIndex(), 1);
    emit view.fpsPicker()->segmentChosen(2);
    EXPECT_EQ(h.settingsOnDisk().recorderDefaultGIFFPS, 24);
    EXPECT_EQ(view.fpsPicker()->selectedIndex(), 2);
    emit view.formatPicker()->segmentChosen(1);
    EXPECT_EQ(h.settingsOnDisk().recorderDefaultFormat, QStringLiteral("mp4"));
    EXPECT_FALSE(view.grantButton()->isVisibleTo(&view));

    recorder.handleSelection(RecorderHarness::region());
    EXPECT_EQ(view.recordButton()->text(), QStringLiteral("Stop Recording")); // already while starting
    recorder.discardActiveRecording();
    EXPECT_EQ(view.recordButton()->text(), QStringLiteral("Start Recording"));

    h.probe->setScreenRecording({false, QStringLiteral("No X display.")});
    h.coordinator->permissionManager().refreshStatus();
    EXPECT_TRUE(view.grantButton()->isVisibleTo(&view));
}

} // namespace
} // namespace qm
