#include "app/App/FloatingPanelController.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/SelectorCanvasView.hpp"
#include "app/Modules/ScreenRecorder/H264Mp4Writer.hpp"
#include "app/Modules/ScreenRecorder/RecorderSegmentedPicker.hpp"
#include "app/Modules/ScreenRecorder/RecordingExportView.hpp"
#include "app/Modules/ScreenRecorder/RecordingTempFolder.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/SpinningIndicator.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/StagedExportRecord.hpp"
#include "platform/fake/FakeDesktopLauncher.hpp"
#include "support/FileContents.hpp"
#include "support/Patience.hpp"
#include "support/SanitizerBuild.hpp"
#include "tests/app/screenrecorder/RecorderHarness.hpp"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <iostream>
#include <limits>

extern "C" {
#include <libavutil/frame.h>
}

namespace qm {
namespace {

using test::RecorderHarness;
using test::waitUntil;

// A real one-second recording in the recordings folder.
RecordedClipInfo writeClip(const QString& folder, const QString& name, QSize size = {320, 180}, int frames = 30)
{
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name;
    H264WriterSettings settings;
    settings.size = size;
    settings.bitrate = 2'000'000;
    auto writer = std::move(std::get<std::unique_ptr<H264Mp4Writer>>(H264Mp4Writer::open(path, settings)));
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = size.width();
    frame->height = size.height();
    av_frame_get_buffer(frame, 0);
    for (int i = 0; i < frames; ++i) {
        av_frame_make_writable(frame);
        for (int plane = 0; plane < 3; ++plane) {
            std::memset(frame->data[plane], plane ? 128 : i * 7,
                        static_cast<std::size_t>(frame->linesize[plane]) * (plane ? size.height() / 2 : size.height()));
        }
        writer->write(frame, i * 20);
    }
    writer->finish();
    av_frame_free(&frame);
    return {path, frames / 30.0, frames, size};
}

struct SheetTest : ::testing::Test {
    void SetUp() override
    {
        h.started();
        clip = writeClip(h.recordingsFolder(), QStringLiteral("raw-A.mp4"));
    }
    RecordingExportSheetController& sheet() { return h.recorder().exportSheet(); }
    QString out(const char* name) const { return outDir.filePath(QString::fromLatin1(name)); }
    bool exportSettles()
    {
        // A sanitizer build on a loaded machine takes several times as long.
        return waitUntil([&] { return !sheet().hasActiveExport(); }, 30000);
    }

    RecorderHarness h;
    QTemporaryDir outDir;
    RecordedClipInfo clip;
};

TEST_F(SheetTest, ExportsThroughTheSaveDialogThenDoneDeletesOnlyTheClip)
{
    sheet().present(clip, RecorderExportFormat::gif, 12);
    ASSERT_NE(sheet().model(), nullptr);
    EXPECT_EQ(sheet().model()->gifFPS(), 12); // kept as given, no segment selected
    EXPECT_EQ(sheet().view()->fpsPicker()->selectedIndex(), std::nullopt);
    h.dialogs->saveAnswers.push_back(out("movie")); // the dialog gave no suffix
    sheet().performExport();
    ASSERT_EQ(h.dialogs->saveRequests.size(), 1);
    // The dialog adds it before it asks whether to replace a file of that name.
    EXPECT_EQ(h.dialogs->saveRequests.front().requiredSuffix, QStringLiteral("gif"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Quillmoor-Recording-\\d{8}-\\d{6}\\.gif$"))
                    .match(h.dialogs->saveRequests.front().suggestedName)
                    .hasMatch());
    EXPECT_TRUE(sheet().model()->isExporting());
    sheet().model()->setSelectedFormat(RecorderExportFormat::mp4); // does not change the running export
    EXPECT_EQ(sheet().view()->progressLabel()->text(), QStringLiteral("Encoding MP4…"));
    EXPECT_TRUE(sheet().view()->progressIndicator()->isVisible());
    EXPECT_TRUE(sheet().view()->progressIndicator()->isSpinning());
    sheet().dismissAndCleanup(false); // ignored while exporting
    ASSERT_NE(sheet().model(), nullptr);
    ASSERT_TRUE(exportSettles());
    EXPECT_FALSE(sheet().view()->progressIndicator()->isSpinning()) << "nothing turns once it is done";
    EXPECT_EQ(sheet().model()->exportedPath(), out("movie.gif"));
    EXPECT_EQ(h.toast(), QStringLiteral("Exported GIF"));
    EXPECT_TRUE(QFile::exists(out("movie.gif")));
    EXPECT_FALSE(QFile::exists(out("movie.gif.part")));
    EXPECT_TRUE(sheet().view()->doneButton()->isVisible() || !sheet().view()->isVisible());

    sheet().copyFile(*sheet().model()->exportedPath());
    ASSERT_FALSE(h.clipboard->writtenFileURLs().isEmpty());
    EXPECT_EQ(h.clipboard->writtenFileURLs().back(), QList<QUrl>{QUrl::fromLocalFile(out("movie.gif"))});

    sheet().dismissAndCleanup(false);
    EXPECT_FALSE(QFile::exists(clip.rawVideoPath));
    EXPECT_TRUE(QFile::exists(out("movie.gif")));
}

// Neither the close button nor the window manager's closes a sheet that is exporting: the
// outcome is shown in it once the export is done.
// Not the folder the program happened to be started in: the user's videos folder, as the
// XDG user-dirs file names it, or home while that folder is missing.
TEST_F(SheetTest, TheSaveDialogStartsInTheVideosFolder)
{
    const QString videos = h.home.path(QStringLiteral("My Videos"));
    QFile dirs(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_VIDEOS_DIR=\"" + QFile::encodeName(videos) + "\"\n");
    dirs.close();
    for (const bool made : {false, true}) {
        ASSERT_TRUE(!made || QDir().mkpath(videos));
        sheet().present(clip, RecorderExportFormat::mp4, 12);
        h.dialogs->saveRequests.clear();
        sheet().performExport(); // cancelled: no answer given
        ASSERT_EQ(h.dialogs->saveRequests.size(), 1);
        EXPECT_EQ(h.dialogs->saveRequests.front().directory, made ? videos : QDir::homePath()) << made;
        EXPECT_FALSE(sheet().model()->isExporting());
    }
}

TEST_F(SheetTest, ClosingWhileExportingKeepsTheSheetForTheOutcome)
{
    struct Case {
        const char* how;
        std::function<void(RecordingExportSheetController&)> close;
    };
    const Case cases[] = {
        {"close button", [](RecordingExportSheetController& s) { s.view()->closeButton()->click(); }},
        {"window manager", [](RecordingExportSheetController& s) { s.panelController()->panel()->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Its export runs for many turns of the event loop, in every build.
        const RecordedClipInfo recording = writeClip(h.recordingsFolder(), QStringLiteral("raw-D.mp4"));
        sheet().present(recording, RecorderExportFormat::gif, 24);
        h.dialogs->saveAnswers.push_back(out("kept.gif"));
        sheet().performExport();
        ASSERT_TRUE(sheet().model()->isExporting());
        c.close(sheet());
        QCoreApplication::processEvents();
        EXPECT_NE(sheet().model(), nullptr);
        EXPECT_TRUE(sheet().panelController()->isVisible());
        ASSERT_TRUE(exportSettles());
        EXPECT_TRUE(sheet().panelController()->isVisible());
        EXPECT_TRUE(sheet().view()->successCard()->isVisible());
        EXPECT_EQ(sheet().model()->exportedPath(), out("kept.gif"));

        // Once it is done the same close closes it, and the recording goes.
        c.close(sheet());
        EXPECT_TRUE(waitUntil([&] { return sheet().model() == nullptr; }));
        EXPECT_FALSE(QFile::exists(recording.rawVideoPath));
        EXPECT_TRUE(QFile::exists(out("kept.gif")));
    }
}

TEST_F(SheetTest, ShowInFolderAsksTheDesktopAndSaysWhenNothingCouldShowIt)
{
    sheet().present(clip, RecorderExportFormat::mp4, 15);
    h.dialogs->saveAnswers.push_back(out("shown.mp4"));
    sheet().performExport();
    ASSERT_TRUE(exportSettles());
    QuietButton* button = sheet().view()->showInFolderButton();
    EXPECT_EQ(button->text(), QStringLiteral("Show in Folder"));
    button->click();
    EXPECT_EQ(h.launcher->shownInFolder(), QStringList{out("shown.mp4")});
    EXPECT_EQ(h.toast(), QStringLiteral("Exported MP4")) << "no warning when it was shown";

    // The reason is worded in the UI language, whatever the desktop said.
    const LaunchError nothing{LaunchError::Reason::nothingShowsFolders, QStringLiteral("shown.mp4")};
    h.launcher->failNext(nothing);
    button->click();
    EXPECT_EQ(h.toast(), QStringLiteral("Nothing could show “shown.mp4”: no file manager answered and no application "
                                        "is set to open folders."));
    EXPECT_TRUE(h.coordinator->toastManager().isWarning());
    h.coordinator->localization().setLanguage(AppLanguage::de, false);
    h.launcher->failNext(nothing);
    button->click();
    EXPECT_EQ(h.toast(), QStringLiteral("„shown.mp4“ konnte nicht angezeigt werden: Kein Dateimanager hat geantwortet "
                                        "und keine Anwendung ist zum Öffnen von Ordnern festgelegt."));
}

// The file's actions, "Show in Folder" in the language of the interface, stay whole inside
// the success card in every language (on a second row where the first has no room).
TEST_F(SheetTest, TheExportedFilesActionsFitInEveryLanguage)
{
    sheet().present(clip, RecorderExportFormat::mp4, 15);
    h.dialogs->saveAnswers.push_back(out("fits.mp4"));
    sheet().performExport();
    ASSERT_TRUE(exportSettles());
    for (AppLanguage language : supportedLanguages()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        h.coordinator->localization().setLanguage(language, false);
        sheet().present(clip, RecorderExportFormat::mp4, 15);
        sheet().model()->setExportedPath(out("fits.mp4"));
        RecordingExportView& view = *sheet().view();
        view.layout()->activate();
        QWidget* card = view.successCard();
        card->layout()->activate();
        const QRect inside = card->rect().adjusted(0, 0, 0, -QuietCard::shadowExtent);
        QuietButton* show = view.showInFolderButton();
        EXPECT_EQ(show->text(), h.coordinator->localization().string(QStringLiteral("Finder")));
        EXPECT_GE(show->width(), show->sizeHint().width());

        EXPECT_TRUE(inside.contains(QRect(show->mapTo(card, QPoint(0, 0)), show->size())));
        EXPECT_TRUE(view.rect().contains(QRect(card->mapTo(&view, QPoint(0, 0)), card->size())));
    }
}

TEST_F(SheetTest, FailureShowsTheErrorInTheSheetWithoutAToast)
{
    sheet().present(clip, RecorderExportFormat::mp4, 15);
    sheet().model()->setScale(0.5);
    h.dialogs->saveAnswers.push_back(out("missing-folder/x.mp4"));
    sheet().performExport();
    ASSERT_TRUE(exportSettles());
    EXPECT_TRUE(sheet().model()->errorMessage().has_value());
    EXPECT_FALSE(sheet().model()->isExporting());
    EXPECT_FALSE(h.toast().has_value());
    // The recording itself as the destination is refused before anything runs.
    h.dialogs->saveAnswers.push_back(clip.rawVideoPath);
    sheet().performExport();
    EXPECT_FALSE(sheet().hasActiveExport());
    EXPECT_TRUE(sheet().model()->errorMessage()->contains(QStringLiteral("over itself")));
    EXPECT_TRUE(QFile::exists(clip.rawVideoPath));
}

TEST_F(SheetTest, ForcedCloseCancelsAndDeletesTheClipOnlyAfterTheExporterReturned)
{
    const RecordedClipInfo big = writeClip(h.recordingsFolder(), QStringLiteral("raw-B.mp4"), {640, 360}, 120);
    sheet().present(big, RecorderExportFormat::mp4, 15);
    sheet().model()->setQuality(RecorderQualityPreset::high);
    h.dialogs->saveAnswers.push_back(out("slow.mp4"));
    bool finished = false;
    QObject::connect(&sheet(), &RecordingExportSheetController::exportFinished, [&] { finished = true; });
    sheet().performExport();
    sheet().dismissAndCleanup(true);
    EXPECT_EQ(sheet().model(), nullptr);
    EXPECT_FALSE(sheet().hasActiveExport());
    ASSERT_TRUE(waitUntil([&] { return finished; }, qm::test::patienceMs));
    EXPECT_FALSE(QFile::exists(big.rawVideoPath));
    EXPECT_FALSE(QFile::exists(out("slow.mp4")));
    EXPECT_FALSE(QFile::exists(out("slow.mp4.part")));
    EXPECT_FALSE(h.toast().has_value());
}

TEST_F(SheetTest, AnAbandonedExportLeavesTheNewerSheetAlone)
{
    const RecordedClipInfo second = writeClip(h.recordingsFolder(), QStringLiteral("raw-C.mp4"));
    sheet().present(clip, RecorderExportFormat::gif, 15);
    h.dialogs->saveAnswers.push_back(out("first.gif"));
    int finished = 0;
    QObject::connect(&sheet(), &RecordingExportSheetController::exportFinished, [&] { ++finished; });
    sheet().performExport();
    sheet().present(second, RecorderExportFormat::mp4, 15); // closes the first sheet, forced
    EXPECT_FALSE(QFile::exists(clip.rawVideoPath) && finished > 0);
    sheet().model()->setScale(0.5);
    h.dialogs->saveAnswers.push_back(out("second.mp4"));
    sheet().performExport();
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }, qm::test::patienceMs));
    EXPECT_EQ(sheet().model()->exportedPath(), out("second.mp4"));
    EXPECT_EQ(sheet().model()->clip().rawVideoPath, second.rawVideoPath);
    EXPECT_TRUE(QFile::exists(second.rawVideoPath));
    EXPECT_FALSE(QFile::exists(clip.rawVideoPath));
}

// The sheet is 440 × 390 in every state, its panel too. With a failure of two lines under
// the four GIF rows (rows 12 apart) the parts between header and footer scroll: the
// failure is brought into sight, and every part lies whole, one below the other.
TEST_F(SheetTest, TheSheetKeepsItsSizeAndAFailureUnderTheGifRowsIsInSight)
{
    const QString failure = QStringLiteral("The export could not be written because the folder it was meant for is "
                                           "gone, was renamed or may not be written by you.");
    const struct {
        const char* name;
        RecorderExportFormat format;
        std::function<void(RecordingExportModel&)> state;
    } states[] = {
        {"MP4", RecorderExportFormat::mp4, {}},
        {"GIF", RecorderExportFormat::gif, {}},
        {"exporting", RecorderExportFormat::gif, [](RecordingExportModel& m) { m.setExporting(true); }},
        {"exported", RecorderExportFormat::gif,
         [](RecordingExportModel& m) { m.setExportedPath(QStringLiteral("/tmp/Quillmoor-Recording.gif")); }},
        {"a failure under the GIF rows", RecorderExportFormat::gif,
         [&](RecordingExportModel& m) { m.setErrorMessage(failure); }},
    };
    for (const auto& c : states) {
        SCOPED_TRACE(c.name);
        sheet().present(clip, c.format, 15);
        if (c.state)
            c.state(*sheet().model());
        RecordingExportView& view = *sheet().view();
        QCoreApplication::processEvents();
        EXPECT_EQ(view.size(), QSize(440, 390));
        EXPECT_EQ(sheet().panelController()->panel()->size(), view.size()) << "the panel as the sheet";
    }
    RecordingExportView& view = *sheet().view();
    EXPECT_EQ(view.optionsCard()->layout()->spacing(), 12);
    EXPECT_EQ(view.closeButton()->style().variant, QuietButtonStyle::Variant::ghost);
    EXPECT_EQ(view.closeButton()->size(), QSize(24 + 16, 24 + 8));
    const QWidget* viewport = view.middleArea()->viewport();
    const auto inSight = [&](const QWidget* part) {
        return viewport->rect().contains(QRect(part->mapTo(viewport, QPoint(0, 0)), part->size()));
    };
    EXPECT_TRUE(waitUntil([&] { return inSight(view.errorLabel()); })) << "the failure is in sight";
    // What lies between header and footer: whole, one below the other.
    const QWidget* body = view.middleArea()->widget();
    int bottom = 0;
    for (QWidget* part : {static_cast<QWidget*>(view.outputSizeValue()), view.optionsCard(),
                          static_cast<QWidget*>(view.errorLabel())}) {
        SCOPED_TRACE(part->metaObject()->className());
        const QRect r(part->mapTo(body, QPoint(0, 0)), part->size());
        EXPECT_TRUE(part->isVisible());
        EXPECT_GE(r.top(), bottom);
        EXPECT_GE(r.height(),
                  part->hasHeightForWidth() ? part->heightForWidth(r.width()) : part->minimumSizeHint().height());
        bottom = r.bottom();
    }
    // Header and footer stand whole in the sheet.
    for (QWidget* part : {static_cast<QWidget*>(view.closeButton()), static_cast<QWidget*>(view.exportButton())})
        EXPECT_TRUE(view.rect().contains(QRect(part->mapTo(&view, QPoint(0, 0)), part->size())));
}

TEST_F(SheetTest, TheSheetSpeaksTheUILanguage)
{
    h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    sheet().present(clip, RecorderExportFormat::gif, 15);
    RecordingExportView& view = *sheet().view();
    const auto plain = [](QString text) { return text.remove(QChar(0x2068)).remove(QChar(0x2069)); };
    EXPECT_EQ(plain(view.exportButton()->text()), QString::fromUtf8("تصدير GIF"));
    EXPECT_EQ(sheet().panelController()->panel()->windowTitle(), QString::fromUtf8("تصدير التسجيل"));
    EXPECT_EQ(plain(view.fpsPicker()->titles().front()), QString::fromUtf8("10 إطار/ث"));
    // The sign comes first in logical order, so that it shows on the right of the number.
    EXPECT_EQ(plain(view.scalePicker()->titles().front()), QStringLiteral("%50"));
    EXPECT_EQ(view.qualityPicker()->titles().at(1), QString::fromUtf8("متوازن"));
    sheet().performExport(); // the dialog is cancelled
    ASSERT_EQ(h.dialogs->saveRequests.size(), 1);
    EXPECT_EQ(h.dialogs->saveRequests.front().title, QString::fromUtf8("تصدير التسجيل"));
    EXPECT_EQ(h.dialogs->saveRequests.front().nameFilters, QStringList{QString::fromUtf8("صورة GIF (*.gif)")});
}

// In every language each choice shows whole, in sight without scrolling, and no picker
// runs into its row's name.
TEST_F(SheetTest, EveryChoiceIsWholeInEveryLanguage)
{
    for (const AppLanguage language : supportedLanguages()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        h.coordinator->localization().setLanguage(language, false);
        sheet().present(RecordedClipInfo{out("never-read.mp4"), 2, 60, {320, 180}}, RecorderExportFormat::gif, 15);
        RecordingExportView& view = *sheet().view();
        view.layout()->activate();
        QCoreApplication::processEvents();
        for (RecorderSegmentedPicker* picker :
             {view.formatPicker(), view.fpsPicker(), view.scalePicker(), view.qualityPicker()}) {
            const QFontMetrics metrics(picker->titleFont());
            for (int i = 0; i < picker->titles().size(); ++i) {
                EXPECT_LE(metrics.horizontalAdvance(picker->titles()[i]), picker->segmentRect(i).width())
                    << picker->titles()[i].toStdString();
            }
            // In sight in the fixed sheet, nothing scrolled.
            const QWidget* viewport = view.middleArea()->viewport();
            const QRect inSight(picker->mapTo(viewport, QPoint(0, 0)), picker->size());
            EXPECT_TRUE(viewport->rect().contains(inSight)) << picker->titles().join(u'|').toStdString();
            const auto* name = picker->parentWidget()->findChild<QuietLabel*>();
            ASSERT_NE(name, nullptr);
            EXPECT_FALSE(name->geometry().intersects(picker->geometry())) << name->text().toStdString();
            EXPECT_GE(name->width(), name->sizeHint().width()) << name->text().toStdString();
        }
    }
}

// The size of the file says its unit in the same word as the selection that made the
// recording, in every language (no fixed "px" beside "พิกเซล").
TEST_F(SheetTest, TheOutputSizeNamesThePixelAsTheSelectionDoes)
{
    const RecordedClipInfo wide{clip.rawVideoPath, 3725, 10, {1918, 1078}};
    for (AppLanguage language : supportedLanguages()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        LocalizationManager& texts = h.coordinator->localization();
        texts.setLanguage(language, false);
        sheet().present(wide, RecorderExportFormat::mp4, 15);
        RecordingExportView& view = *sheet().view();
        emit view.scalePicker()->segmentChosen(2);
        EXPECT_EQ(view.outputSizeValue()->text(), SelectorCanvasView::dimensionText(QRectF(0, 0, 1918, 1078), 1, texts));
    }
}

TEST_F(SheetTest, ViewFollowsTheModel)
{
    // A full-screen recording of 1920 × 1080 as the encoder keeps it.
    const RecordedClipInfo wide{clip.rawVideoPath, 3725, 10, {1918, 1078}};
    sheet().present(wide, RecorderExportFormat::gif, 15);
    RecordingExportView& view = *sheet().view();
    view.show();
    // The size of the file the choices write: a GIF keeps its shape inside 1280 on its longest side.
    struct Case {
        int format;
        int scale;
        const char* label;
    };
    const Case cases[] = {
        {0, 0, "959 × 539 px"}, {0, 1, "1279 × 719 px"}, {0, 2, "1279 × 719 px"},
        {1, 0, "958 × 538 px"}, {1, 1, "1438 × 808 px"}, {1, 2, "1918 × 1078 px"},
    };
    for (const Case& c : cases) {
        emit view.formatPicker()->segmentChosen(c.format);
        emit view.scalePicker()->segmentChosen(c.scale);
        EXPECT_EQ(view.outputSizeValue()->text(), QString::fromUtf8(c.label)) << c.format << " " << c.scale;
    }
    emit view.formatPicker()->segmentChosen(0);
    EXPECT_TRUE(view.frameRateRow()->isVisible());
    emit view.formatPicker()->segmentChosen(1);
    EXPECT_FALSE(view.frameRateRow()->isVisible());
    EXPECT_EQ(view.exportButton()->text(), QStringLiteral("Export MP4"));
    EXPECT_EQ(sheet().model()->formattedDuration(), QStringLiteral("62:05"));
}

// The module stopping (the program ending, by Quit or SIGTERM) while an export runs: once
// stop returns, no partial file is left in the user's folder and none is noted.
TEST_F(SheetTest, StoppingWhileExportingLeavesNoPartialFile)
{
    // Long enough that the export still runs when the module stops, in every build.
    const RecordedClipInfo recording =
        writeClip(h.recordingsFolder(), QStringLiteral("raw-long.mp4"), {640, 360}, 240);
    sheet().present(recording, RecorderExportFormat::gif, 24);
    h.dialogs->saveAnswers.push_back(out("stopped.gif"));
    sheet().performExport();
    const QString part = out("stopped.gif.part");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(part); }));
    ASSERT_TRUE(sheet().hasActiveExport());
    h.recorder().stop();
    EXPECT_FALSE(QFile::exists(part));
    EXPECT_FALSE(QFile::exists(out("stopped.gif"))) << "cancelled, not finished";
    EXPECT_TRUE(h.recorder().partialExports().notedPaths().isEmpty());
    EXPECT_FALSE(QFile::exists(h.recorder().partialExports().path()));
}

// The recorder's settings page records and exports while the module is off. Quit (and
// SIGTERM, by the same path) then ends the export as with the module on, at once: nothing
// half written in the user's folder, nothing noted, no raw recording left.
// Quit with an export encoding, the module on or off: nothing is left behind, and the
// ending does not wait for the export to stop (the process's end stops it). Best of three
// endings, so that a moment's load on the machine does not count.
TEST(RecorderModuleOff, QuitDuringAnExportLeavesNothingBehindAndDoesNotWaitForIt)
{
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "module on" : "module off");
        qint64 quickest = std::numeric_limits<qint64>::max();
        for (int round = 0; round < 3; ++round) {
            RecorderHarness h;
            if (!enabled) {
                h.writeSettings([](AppSettings& s) { s.enabledModules.erase(ModuleID::recorder); });
            }
            AppCoordinator& coordinator = h.make();
            QuillmoorAppDelegate delegate(coordinator);
            delegate.applicationDidFinishLaunching();
            ScreenRecorderModuleRuntime& recorder = h.recorder();
            ASSERT_EQ(recorder.isRunning(), enabled);

            const RecordedClipInfo recording =
                writeClip(h.recordingsFolder(), QStringLiteral("raw-long.mp4"), {640, 360}, 240);
            recorder.exportSheet().present(recording, RecorderExportFormat::gif, 24);
            QTemporaryDir outDir;
            const QString movie = outDir.filePath(QStringLiteral("quit.gif"));
            h.dialogs->saveAnswers.push_back(movie);
            recorder.exportSheet().performExport();
            ASSERT_TRUE(waitUntil([&] { return QFile::exists(movie + QStringLiteral(".part")); }));
            ASSERT_TRUE(recorder.exportSheet().hasActiveExport());

            QElapsedTimer clock;
            clock.start();
            delegate.applicationWillTerminate();
            quickest = std::min(quickest, clock.elapsed());
            EXPECT_EQ(QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList())
                << "nothing half written, nothing finished";
            EXPECT_TRUE(recorder.partialExports().notedPaths().isEmpty());
            EXPECT_FALSE(QFile::exists(recorder.partialExports().path()));
            EXPECT_EQ(h.recordings(), QStringList()) << "no raw recording";
        }
        std::cout << "[ figures  ] the end of the program with an export running: " << quickest << " ms\n";
        // The ending waits its moment (endingWait) for the cancelled export and no more; one
        // that waited for the export itself would take seconds. The bound lies between the
        // two, far enough from the moment that a busy machine's late wake-up stays under it.
        constexpr qint64 waitedForTheExport = 1000;
        EXPECT_LT(quickest, waitedForTheExport * test::sanitizerSlowdown);
    }
}

// A kill (a crash, a session that did not wait) during an export with the module off left
// a partial file in the user's folder and raw recordings in the runtime folder. The next
// start removes them with the module still off.
TEST(RecorderModuleOff, AStartAfterAKillRemovesWhatItLeft)
{
    RecorderHarness h;
    h.writeSettings([](AppSettings& s) { s.enabledModules.erase(ModuleID::recorder); });
    QTemporaryDir outDir;
    QString part;
    {
        StagedExportRecord killed(h.seed.filePath(ScreenRecorderModuleRuntime::partialExportsFilename));
        part = killed.createNoted(outDir.filePath(QStringLiteral("cut.mp4"))).path;
        ASSERT_FALSE(part.isEmpty());
        ASSERT_TRUE(test::writeFile(part, "half an MP4") == part);
    }
    ASSERT_EQ(RecordingTempFolder::ensure().index(), 0u);
    test::writeFile(h.recordingsFolder() + QStringLiteral("/raw-1.mp4"), QByteArray(4096, 'r'));
    test::writeFile(h.recordingsFolder() + QStringLiteral("/raw-2.mp4"), QByteArray(4096, 'r'));
    ASSERT_EQ(h.recordings().size(), 2);

    AppCoordinator& coordinator = h.make();
    QuillmoorAppDelegate delegate(coordinator);
    delegate.applicationDidFinishLaunching();
    ASSERT_FALSE(h.recorder().isRunning());
    EXPECT_FALSE(QFile::exists(part));
    EXPECT_EQ(QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(QFile::exists(h.seed.filePath(ScreenRecorderModuleRuntime::partialExportsFilename)));
    EXPECT_EQ(h.recordings(), QStringList());
    delegate.applicationWillTerminate();
}

} // namespace
} // namespace qm
