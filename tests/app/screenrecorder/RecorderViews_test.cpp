/*
 * Checks the recorder's own widgets: the floating pill, the segmented picker and the settings
 * page. The pill is shown directly with callbacks made up by the test, so placement, clock and
 * pause can be checked without a recording. Its shape and the picker's text direction are read
 * from rendered pixels, and the settings page is driven through its signals against the module and
 * the settings on disk.
 */
#include "app/App/FloatingPanelController.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/Modules/ScreenRecorder/RecorderSegmentedPicker.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecorderSettingsView.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "tests/app/screenrecorder/RecorderHarness.hpp"

namespace qm {
namespace {

using test::RecorderHarness;

TEST(RecordingPill, ShowsANewPillUnderThePointerAndTogglesPause)
{
    RecorderHarness h;
    // Replaces the harness's single screen, so it has to be assigned before started().
    h.prepare = [](test::CoordinatorHarness& self) {
        self.screens->setScreens(
            {ScreenInfo{QStringLiteral("left"), QRectF(0, 0, 1280, 800), QRectF(0, 30, 1280, 770)},
             ScreenInfo{QStringLiteral("right"), QRectF(1280, 0, 1920, 1080), QRectF(1280, 0, 1920, 1040)}});
        // The right screen spans x from 1280 to 3200, so the pointer is on it and the pill has to
        // appear there.
        self.screens->setCursorLocation(QPointF(2000, 500));
        self.probe->setScreenRecording({true, {}});
    };
    ScreenRecorderModuleRuntime& recorder = h.started();
    RecordingPillPanelController& pill = recorder.pill();
    bool paused = false;
    // The first callback supplies the elapsed seconds. The second flips the pause and returns the
    // new state, which the pill then shows.
    pill.show(
        h.coordinator->localization(), [] { return 65.7; }, [&] { return paused = !paused; }, {}, {});
    const FloatingPanelController* first = pill.panelController();
    // Centred on the right screen: 1280 + 960 is its middle, less half the width of 248 gives x =
    // 2116. The top is 20 below the upper edge.
    EXPECT_EQ(first->frame().topLeft(), QPointF(1280 + 960 - 124, 20));
    EXPECT_EQ(first->frame().size(), QSizeF(248, 42));
    EXPECT_FALSE(first->configuration().dismissOnEscape);
    EXPECT_FALSE(first->configuration().takesKeyboard);
    EXPECT_EQ(pill.currentFormattedElapsed(), QStringLiteral("00:00")); // until the first tick
    // 65.7 seconds read as 01:05, since the fraction is cut off and not rounded.
    EXPECT_TRUE(test::waitUntil([&] { return pill.currentFormattedElapsed() == QStringLiteral("01:05"); }));

    pill.view()->pauseButton()->click();
    EXPECT_TRUE(pill.isPaused());
    EXPECT_EQ(pill.view()->pauseButton()->symbolName(), QStringLiteral("play.fill"));
    EXPECT_EQ(pill.view()->pauseButton()->toolTip(), QStringLiteral("Resume"));
    pill.view()->pauseButton()->click();
    EXPECT_EQ(pill.view()->pauseButton()->toolTip(), QStringLiteral("Pause"));

    // Shown again without a dismissal in between, the pill must get a new panel and not reuse the
    // old one.
    pill.show(h.coordinator->localization(), [] { return 0.0; }, {}, {}, {});
    EXPECT_NE(pill.panelController(), first);
    EXPECT_FALSE(pill.isPaused());
    pill.dismiss();
    EXPECT_FALSE(pill.isVisible());
}

// Pause on a faint circle of 26, Stop white on an accent capsule padded 10 and 5.
TEST(RecordingPill, PauseIsACircleAndStopACapsule)
{
    RecorderHarness h;
    RecordingPillPanelController& pill = h.started().pill();
    pill.show(h.coordinator->localization(), [] { return 0.0; }, {}, {}, {});
    // The buttons have their final size and shape only once the view is on the screen.
    ASSERT_TRUE(test::waitUntil([&] { return pill.view()->isVisible(); }));
    // Only what the widget paints itself, on nothing.
    const auto picture = [](QWidget* widget) {
        QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, which would otherwise fill the
        // corners that have to stay transparent.
        widget->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    const auto transparent = [](const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) == 0; };

    QWidget* pause = pill.view()->pauseButton();
    EXPECT_EQ(pause->size(), QSize(26, 26));
    const QImage circle = picture(pause);
    // The circle's centre is (13, 13) and its radius 13. The point (1, 1) lies about 17 away,
    // while (13, 2) below is 11 away and so inside.
    EXPECT_TRUE(transparent(circle, 1, 1)) << "outside the circle";
    EXPECT_FALSE(transparent(circle, 13, 2)) << "inside the circle, above the symbol";

    QWidget* stop = pill.view()->stopButton();
    const QFontMetrics text(QuietAppearance::font(11.5, QFont::DemiBold));
    const int symbol = QuietSymbol::pixelSize(10);
    // The expected size is built from the same font and symbol metrics, so it holds whatever font
    // the machine has.
    EXPECT_EQ(stop->height(), 5 + std::max(text.height(), symbol) + 5);
    EXPECT_EQ(stop->width(), 10 + symbol + 4 + text.horizontalAdvance(QStringLiteral("Stop")) + 10);
    const QImage capsule = picture(stop);
    const int r = capsule.height() / 2;
    // With a height of 24, r is 12 and the round end's centre is (12, 12). The point (2, 3) is
    // about 13.5 away, outside the curve, where a square corner would have been filled.
    EXPECT_TRUE(transparent(capsule, 2, r - 9)) << "outside the round end";
    EXPECT_FALSE(transparent(capsule, 2, r)) << "the round end's middle";
    // Four pixels from the right edge is within the padding of 10, so this is the capsule's fill
    // and not the text.
    EXPECT_EQ(qAlpha(capsule.pixel(capsule.width() - 4, r)), 255) << "filled to the far end";
    pill.dismiss();
}

// A choice reads in the picker's direction: the number of "10 fps" stands first, on the
// right in Arabic. Where it is drawn is where two pickers that differ in it alone differ.
TEST(RecorderSegmentedPicker, TitlesRunInThePickersDirection)
{
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::ar}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        const LocalizationManager texts(language);
        // The two pictures differ only in the last digit of the number, 0 or 1, so differing
        // pixels mark where the number stands.
        const auto drawn = [&](int fps) {
            RecorderSegmentedPicker picker({texts.string(QStringLiteral("module.recorder.fps"),
                                                         {{QStringLiteral("count"), QString::number(fps)}})},
                                           160);
            picker.setLayoutDirection(texts.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
            return picker.grab().toImage();
        };
        const QImage ten = drawn(10);
        const QImage eleven = drawn(11);
        int firstDiffering = -1;
        // Columns are scanned from the left and the search ends at the first that differs in any
        // row.
        for (int x = 0; x < ten.width() && firstDiffering < 0; ++x) {
            for (int y = 0; y < ten.height(); ++y) {
                if (ten.pixel(x, y) != eleven.pixel(x, y)) {
                    firstDiffering = x;
                    break;
                }
            }
        }
        // Equal pictures would leave -1, which the comparison below would wrongly take for a place
        // on the left.
        ASSERT_GE(firstDiffering, 0);
        // Left half for English, right half for Arabic.
        EXPECT_EQ(firstDiffering > ten.width() / 2, texts.isRTL()) << firstDiffering << " of " << ten.width();
    }
}

TEST(RecorderSettingsPage, ControlsWriteTheRuntimeAndFollowIt)
{
    RecorderHarness h;
    ScreenRecorderModuleRuntime& recorder = h.started();
    auto page = recorder.makeSettingsView();
    auto& view = dynamic_cast<ScreenRecorderSettingsView&>(*page);
    EXPECT_EQ(view.recordButton()->text(), QStringLiteral("Start Recording"));
    EXPECT_EQ(view.fpsPicker()->selectedIndex(), 1);
    // Emitting the signal stands in for a click. The choice must reach the settings file as 24 and
    // come back as the picker's selection.
    emit view.fpsPicker()->segmentChosen(2);
    EXPECT_EQ(h.settingsOnDisk().recorderDefaultGIFFPS, 24);
    EXPECT_EQ(view.fpsPicker()->selectedIndex(), 2);
    emit view.formatPicker()->segmentChosen(1);
    EXPECT_EQ(h.settingsOnDisk().recorderDefaultFormat, QStringLiteral("mp4"));
    EXPECT_FALSE(view.grantButton()->isVisibleTo(&view));

    // No wait follows, so the button is read while the recording is still starting and has to
    // offer Stop even then.
    recorder.handleSelection(RecorderHarness::region());
    EXPECT_EQ(view.recordButton()->text(), QStringLiteral("Stop Recording")); // already while starting
    recorder.discardActiveRecording();
    EXPECT_EQ(view.recordButton()->text(), QStringLiteral("Start Recording"));

    h.probe->setScreenRecording({false, QStringLiteral("No X display.")});
    // Changing the probe alone tells nobody; the refresh makes the permission manager ask again,
    // and the open page then shows the grant button.
    h.coordinator->permissionManager().refreshStatus();
    EXPECT_TRUE(view.grantButton()->isVisibleTo(&view));
}

} // namespace
} // namespace qm
