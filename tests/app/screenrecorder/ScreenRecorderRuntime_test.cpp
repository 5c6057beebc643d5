/*
 * Drives the screen recorder module against a fake capture source and real files, from stored
 * preferences through to the export sheet. A typical test makes a harness, starts the module,
 * begins a recording of a region and then reads what the user would see: palette row, control
 * tile, pill, toast or sheet. Starting a session and finishing a file both complete later than the
 * call that asks for them, so tests poll for such results with waitUntil. The harness holds the
 * state the steps share: the settings on disk, the capture script and the recordings folder.
 */
#include "app/Modules/ScreenRecorder/RecordingPillView.hpp"
#include "app/UI/ControlCenter/ControlTileModel.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "support/Patience.hpp"
#include "tests/app/screenrecorder/RecorderHarness.hpp"

#include <QFileInfo>
#include <QRegularExpression>

namespace qm {
namespace {

using test::RecorderHarness;
using test::waitUntil;

// Each case puts raw values on disk and checks what the module makes of them. Format names match
// by exact case, so "MP4" falls back to gif, and a frame rate outside the accepted ones becomes
// 15, as 30 and 5 do here. The file keeps its odd values, because loading must not write.
TEST(RecorderRuntime, PreferencesLoadOnlyTheAcceptedValuesAndNeverWriteBack)
{
    struct Case {
        const char* format;
        std::int64_t fps;
        RecorderExportFormat expectedFormat;
        int expectedFps;
    };
    const Case cases[] = {
        {"mp4", 24, RecorderExportFormat::mp4, 24},
        {"MP4", 10, RecorderExportFormat::gif, 10},
        {"gif", 30, RecorderExportFormat::gif, 15},
        {"webm", 5, RecorderExportFormat::gif, 15},
    };
    for (const Case& c : cases) {
        RecorderHarness h;
        h.writeSettings([&](AppSettings& s) {
            s.recorderDefaultFormat = QString::fromLatin1(c.format);
            s.recorderDefaultGIFFPS = c.fps;
        });
        // Taken before the module starts, so that a write during loading would show as a changed
        // stamp.
        const QDateTime stamped = h.settingsOnDisk().updatedAt;
        ScreenRecorderModuleRuntime& recorder = h.started();
        EXPECT_EQ(recorder.defaultFormat(), c.expectedFormat) << c.format;
        EXPECT_EQ(recorder.defaultGIFFPS(), c.expectedFps) << c.fps;
        EXPECT_EQ(h.settingsOnDisk().recorderDefaultFormat, QString::fromLatin1(c.format));
        EXPECT_EQ(h.settingsOnDisk().updatedAt, stamped);
    }
}

// A setter stores the format, the frame rate and the cursor flag together, from the module's own
// values. That is how the 30 on disk turns into 15: it was read as 15, and the next assignment of
// another field writes that back.
TEST(RecorderRuntime, EveryAssignmentRewritesAllThreeFields)
{
    RecorderHarness h;
    h.writeSettings([](AppSettings& s) { s.recorderDefaultGIFFPS = 30; });
    ScreenRecorderModuleRuntime& recorder = h.started();
    recorder.setIncludeCursor(true); // unchanged value: still written
    EXPECT_EQ(h.settingsOnDisk().recorderDefaultGIFFPS, 15);
    recorder.setDefaultFormat(RecorderExportFormat::mp4);
    recorder.setDefaultGIFFPS(24);
    const AppSettings s = h.settingsOnDisk();
    EXPECT_EQ(s.recorderDefaultFormat, QStringLiteral("mp4"));
    EXPECT_EQ(s.recorderDefaultGIFFPS, 24);
    EXPECT_TRUE(s.recorderIncludeCursor);
}

// The query is trimmed and matched without regard to case, so "  GIF \n" finds the row and an
// empty query lists it. The id "recorder.start" and the shortcut are no search text, which is why
// "start" and "ctrl" find nothing.
TEST(RecorderRuntime, PaletteSearchesTitleSubtitleAndKeywordsOnly)
{
    RecorderHarness h;
    ScreenRecorderModuleRuntime& recorder = h.started();
    struct Case {
        const char* query;
        int rows;
    };
    for (const Case& c : {Case{"", 1}, Case{"  GIF \n", 1}, Case{"start", 0}, Case{"recorder.start", 0},
                          Case{"window to record", 1}, Case{"ctrl", 0}}) {
        EXPECT_EQ(recorder.commandPaletteItems(QString::fromLatin1(c.query)).size(), c.rows) << c.query;
    }
    const CommandPaletteItem row = recorder.commandPaletteItems({}).front();
    EXPECT_EQ(row.id, QStringLiteral("recorder.start"));
    EXPECT_EQ(row.badge, QStringLiteral("⌃⌥R"));
    // An empty shortcut means none is assigned. The badge must then be absent altogether rather
    // than an empty string.
    h.writeSettings([](AppSettings& s) { s.hotkeys[QStringLiteral("recorder")] = QString(); });
    h.make();
    EXPECT_FALSE(h.recorder().commandPaletteItems({}).front().badge.has_value());
}

// Follows one recording from selection to deletion. The order matters: the tile is read during the
// recording and again after the stop, and the clip's path is copied before the sheet is dismissed,
// since the last check needs it afterwards.
TEST(RecorderRuntime, RecordingShowsPillTileAndStopRowThenStopOpensTheSheet)
{
    RecorderHarness h;
    ScreenRecorderModuleRuntime& recorder = h.started();
    ASSERT_TRUE(h.recordRegion());
    ASSERT_EQ(h.capture->requests().size(), 1);
    EXPECT_EQ(h.capture->requests().front().pixels, QRect(10, 20, 200, 120));
    EXPECT_TRUE(recorder.isRecording());
    ASSERT_TRUE(recorder.controlCenterState().has_value());
    EXPECT_TRUE(recorder.controlCenterState()->statusText->startsWith(QStringLiteral("Recording · ")));
    EXPECT_EQ(recorder.commandPaletteItems(QStringLiteral("stop")).front().id, QStringLiteral("recorder.stop"));
    // The tile shows the recording, with the pill's time, in place of the shortcut.
    const auto recorderTile = [&] {
        for (const ControlTileModel& tile : ControlCenterTiles::buildActionTiles(*h.coordinator))
            if (tile.moduleID == ModuleID::recorder)
                return tile;
        return ControlTileModel{};
    };
    EXPECT_EQ(recorderTile().subtitle, QStringLiteral("Recording · ") + recorder.pill().currentFormattedElapsed());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Recording · \\d\\d:\\d\\d$")).match(recorderTile().subtitle).hasMatch());
    EXPECT_TRUE(recorderTile().isActive);

    // During a recording the primary action stops it. The recording state, pill and tile change
    // before the call returns, while the sheet has to wait for the finished file and is polled
    // for.
    recorder.triggerPrimaryAction();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.pill().isVisible());
    EXPECT_EQ(recorderTile().subtitle, QStringLiteral("Ctrl+Alt+R"));
    EXPECT_FALSE(recorderTile().isActive);
    ASSERT_TRUE(waitUntil([&] { return h.sheetOpen(); }, qm::test::patienceMs));
    const RecordedClipInfo clip = recorder.exportSheet().model()->clip();
    EXPECT_EQ(clip.pixelSize, QSize(200, 120));
    EXPECT_EQ(QFileInfo(clip.rawVideoPath).absolutePath(), h.recordingsFolder());
    // In Qt's permission flags the low two hex digits hold the group's and the others' rights, so
    // a zero here means that only the owner can enter or list the folder.
    EXPECT_EQ(QFileInfo(h.recordingsFolder()).permissions() & 0x0077, 0);
    EXPECT_EQ(recorder.exportSheet().model()->selectedFormat(), recorder.defaultFormat());

    // Dismissing the sheet with false deletes the raw recording, which until then is the sheet's
    // to keep.
    recorder.exportSheet().dismissAndCleanup(false);
    EXPECT_FALSE(QFile::exists(clip.rawVideoPath));
}

// The row, the tile, the pill and the errors speak the UI language.
TEST(RecorderRuntime, SpeaksTheUILanguage)
{
    RecorderHarness h;
    ScreenRecorderModuleRuntime& recorder = h.started();
    LocalizationManager& texts = h.coordinator->localization();
    // The language changes after the module has started, so the texts below must be looked up when
    // asked for and not kept from the start.
    texts.setLanguage(AppLanguage::ar, false);
    EXPECT_EQ(recorder.commandPaletteItems({}).front().subtitle,
              QString::fromUtf8("حدّد منطقة أو نافذة لتسجيلها بصيغة MP4 أو GIF"));
    ASSERT_TRUE(h.recordRegion());
    EXPECT_TRUE(recorder.controlCenterState()->statusText->startsWith(QString::fromUtf8("جارٍ التسجيل · ")));
    EXPECT_EQ(recorder.pill().view()->stopButton()->text(), QString::fromUtf8("إيقاف"));
    EXPECT_EQ(recorder.pill().view()->pauseButton()->toolTip(), QString::fromUtf8("إيقاف مؤقت"));
    EXPECT_EQ(ScreenRecordingError::noFramesCaptured().description(texts),
              QString::fromUtf8("لم يُلتقط أي إطار فيديو."));
    // Ends the recording through the pill's own button, so that the test leaves none running.
    recorder.pill().view()->discardButton()->click();
}

// An error carries FFmpeg's or the file system's words and is worded when shown.
TEST(RecorderRuntime, ErrorsAreWordedWithWhatTheyCarry)
{
    using Kind = ScreenRecordingError::Kind;
    // Pairs an error with its full English sentence. The error holds a kind, a detail and a path,
    // and the cases cover which of these a sentence uses: a detail after a colon, a path without a
    // detail, a detail alone, or neither.
    struct Case {
        ScreenRecordingError error;
        const char* english;
    };
    const Case cases[] = {
        {ScreenRecordingError::of(Kind::ffmpegMissing, QStringLiteral("libavcodec.so.60: not found")),
         "Recording needs FFmpeg: libavcodec.so.60: not found"},
        {{Kind::fileNotWritable, QStringLiteral("Permission denied"), QStringLiteral("/tmp/a.mp4")},
         "/tmp/a.mp4 cannot be written: Permission denied"},
        {{Kind::fileNotPlaced, {}, QStringLiteral("/tmp/b.gif")}, "/tmp/b.gif could not be written."},
        {ScreenRecordingError::exportFailed(QStringLiteral("No space left on device")), "No space left on device"},
        {ScreenRecordingError::of(Kind::sourceGone), "The recorded window or screen is no longer available."},
    };
    const LocalizationManager english(AppLanguage::en);
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.description(english), QString::fromUtf8(c.english));
    }
    const LocalizationManager arabic(AppLanguage::ar);
    // The Arabic sentence wraps the path and the system's message in the Unicode isolates U+2068
    // and U+2069. Without them the left-to-right pieces could be reordered within the
    // right-to-left sentence.
    EXPECT_EQ(cases[1].error.description(arabic),
              QString::fromUtf8("تتعذّر الكتابة إلى \u2068/tmp/a.mp4\u2069: \u2068Permission denied\u2069"));
}

// A selection only begins the start of a session, which is ready later. A discard in between must
// be remembered until then, so that the late session is dropped, shows no pill and leaves no file.
TEST(RecorderRuntime, StopWhileStartingDropsTheLateSessionWithoutAPill)
{
    RecorderHarness h;
    ScreenRecorderModuleRuntime& recorder = h.started();
    bool settled = false;
    // Connected before the selection is handled, so that the signal cannot pass unseen.
    QObject::connect(&recorder, &ScreenRecorderModuleRuntime::sessionSettled, [&] { settled = true; });
    recorder.handleSelection(RecorderHarness::region());
    EXPECT_TRUE(recorder.isStartingSession());
    recorder.discardActiveRecording();
    EXPECT_FALSE(recorder.isRecording());
    ASSERT_TRUE(waitUntil([&] { return settled; }, qm::test::patienceMs));
    EXPECT_FALSE(recorder.pill().isVisible());
    EXPECT_TRUE(waitUntil([&] { return h.recordings().isEmpty(); }, qm::test::patienceMs));
}

// Unlike a stop, a discard offers nothing for export and says nothing: no sheet and no toast. The
// file may go a little later than the pill, so the folder is polled.
TEST(RecorderRuntime, DiscardFromThePillLeavesNothing)
{
    RecorderHarness h;
    ScreenRecorderModuleRuntime& recorder = h.started();
    ASSERT_TRUE(h.recordRegion());
    recorder.discardActiveRecording();
    EXPECT_FALSE(recorder.pill().isVisible());
    EXPECT_TRUE(waitUntil([&] { return h.recordings().isEmpty(); }, qm::test::patienceMs));
    EXPECT_FALSE(h.sheetOpen());
    EXPECT_FALSE(h.toast().has_value());
}

// What happens when the source ends by itself depends on whether frames were captured. With frames
// the recording is finished and goes to the sheet, with a toast to say so. Without them there is
// only a toast, and the file is removed.
TEST(RecorderRuntime, SourceThatEndsIsSalvagedOrReported)
{
    {
        RecorderHarness h;
        ScreenRecorderModuleRuntime& recorder = h.started();
        ASSERT_TRUE(h.recordRegion());
        h.capture->script()->gone = true;
        ASSERT_TRUE(waitUntil([&] { return h.sheetOpen(); }, qm::test::patienceMs));
        EXPECT_EQ(h.toast(), QStringLiteral("Capture source ended — recording salvaged"));
        EXPECT_FALSE(recorder.isRecording());
    }
    {
        RecorderHarness h;
        ScreenRecorderModuleRuntime& recorder = h.started();
        // Set before the selection, so that this recording never gets a frame. The pill still
        // appears, which shows that a session counts as started without one.
        h.capture->script()->unmapped = true;
        recorder.handleSelection(RecorderHarness::region());
        ASSERT_TRUE(waitUntil([&] { return recorder.pill().isVisible(); }, qm::test::patienceMs));
        h.capture->script()->gone = true;
        ASSERT_TRUE(waitUntil([&] { return !recorder.isRecording(); }, qm::test::patienceMs));
        EXPECT_TRUE(h.toast().has_value());
        EXPECT_FALSE(h.sheetOpen());
        EXPECT_TRUE(waitUntil([&] { return h.recordings().isEmpty(); }, qm::test::patienceMs));
    }
}

// The stop of the recording is still under way when the module itself stops. Its result then has
// no one to go to, so no sheet may open and the finished file must be deleted by the time
// sessionSettled is emitted.
TEST(RecorderRuntime, LateStopResultAfterTheModuleStoppedOpensNothingAndLeavesNoFile)
{
    RecorderHarness h;
    ScreenRecorderModuleRuntime& recorder = h.started();
    bool settled = false;
    ASSERT_TRUE(h.recordRegion());
    QObject::connect(&recorder, &ScreenRecorderModuleRuntime::sessionSettled, [&] { settled = true; });
    recorder.stopAndPresentExport();
    recorder.stop();
    ASSERT_TRUE(waitUntil([&] { return settled; }, qm::test::patienceMs));
    EXPECT_FALSE(h.sheetOpen());
    EXPECT_TRUE(h.recordings().isEmpty());
}

// A recording made from the settings page while the module is off reaches its sheet, and
// the module's start, which clears what a killed program left, keeps it.
TEST(RecorderRuntime, ARecordingMadeWhileTheModuleIsOffIsKeptAndExportedAlsoAcrossTheModulesStart)
{
    RecorderHarness h;
    h.make();
    // The module must stay off here, so the harness is only made, not started, and its capture
    // pointer is set by hand. The cast gives null if the platform holds another kind of capture.
    h.capture = dynamic_cast<FakeRecordingCapture*>(h.coordinator->platform().recordingCapture.get());
    ScreenRecorderModuleRuntime& recorder = h.recorder();
    ASSERT_FALSE(recorder.isRunning());

    ASSERT_TRUE(h.recordRegion());
    recorder.stopAndPresentExport();
    ASSERT_TRUE(waitUntil([&] { return h.sheetOpen(); }, qm::test::patienceMs))
        << "the sheet opens while the module is off";
    const QString clip = recorder.exportSheet().model()->clip().rawVideoPath;
    recorder.start();
    EXPECT_TRUE(QFile::exists(clip)) << "the sheet's clip stays";
    recorder.exportSheet().dismissAndCleanup(false);
    EXPECT_FALSE(QFile::exists(clip));
    recorder.stop();

    ASSERT_TRUE(h.recordRegion());
    // The first clip went with its sheet, so the one file counted here is the new recording. That
    // makes the same count after the start proof that the live file survived.
    ASSERT_EQ(h.recordings().size(), 1);
    recorder.start();
    EXPECT_EQ(h.recordings().size(), 1) << "the recording under way stays";
    EXPECT_TRUE(recorder.isRecording());
    recorder.stopAndPresentExport();
    ASSERT_TRUE(waitUntil([&] { return h.sheetOpen(); }, qm::test::patienceMs));
    EXPECT_TRUE(QFile::exists(recorder.exportSheet().model()->clip().rawVideoPath));
    recorder.exportSheet().dismissAndCleanup(false);
}

// The permission is checked before the selector opens. The toast gives the general explanation of
// what needs the permission, not the probe's own reason "No X display."
TEST(RecorderRuntime, RefusedPermissionExplainsAndOpensNoSelector)
{
    RecorderHarness h;
    ScreenRecorderModuleRuntime& recorder = h.started();
    h.probe->setScreenRecording({false, QStringLiteral("No X display.")});
    recorder.startRecordingFlow();
    EXPECT_EQ(h.toast(), QStringLiteral("Required for Quick Capture, Screen Recorder, and Window Thumbnails"));
    EXPECT_FALSE(recorder.selector().isActive());
}

// Opening the source fails within handleSelection, so the checks need no waiting: the runtime is
// idle again and the toast carries the source's own words.
TEST(RecorderRuntime, SourceThatCannotOpenIsSaidAndLeavesTheRuntimeIdle)
{
    RecorderHarness h;
    ScreenRecorderModuleRuntime& recorder = h.started();
    h.capture->setFailure(QStringLiteral("The window is gone."));
    recorder.handleSelection(RecorderHarness::region());
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(h.toast(), QStringLiteral("The window is gone."));
}

} // namespace
} // namespace qm
