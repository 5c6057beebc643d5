// The recorder as a user drives it on the test desktop: the hot key, a drag over the
// animated window, the pill's stop button, MP4 on the export sheet, and the real save
// dialog answered with the keyboard; the file is then read back with ffprobe and shown in
// its folder by a file manager on the session bus. With QM_SCREENSHOT_DIR set, the pill
// and the sheet in each of its states are saved there for a look by eye.

#include "BarcodeWindow.hpp"
#include "app/App/AppCoordinator.hpp"
#include "app/App/CaptureRegionSelector.hpp"
#include "app/App/SelectorOverlayWindow.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/ScreenRecorder/RecorderSegmentedPicker.hpp"
#include "app/Modules/ScreenRecorder/RecordingExportModel.hpp"
#include "app/Modules/ScreenRecorder/RecordingExportSheetController.hpp"
#include "app/Modules/ScreenRecorder/RecordingPillPanelController.hpp"
#include "app/Modules/ScreenRecorder/RecordingPillView.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecorderModuleRuntime.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecordingSession.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/Modules/Screenshot/AnnotationCanvasWindowController.hpp"
#include "app/Modules/Screenshot/PinnedImageManager.hpp"
#include "app/Modules/Screenshot/PinnedImagePanel.hpp"
#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/SpinningIndicator.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "e2e/DesktopTools.hpp"
#include "support/ProgramDependencies.hpp"
#include "support/TempDataHome.hpp"
#include "support/WhileModal.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "e2e/FileManagerOnTheBus.hpp"
#include "e2e/WaitFor.hpp"

// Xlib last: its macros clash with Qt names.
#include "e2e/X11TestClient.hpp"

namespace qm::e2e {
namespace {

// A recording's start and export take their time on a loaded machine.
bool waitForRecorder(const std::function<bool()>& done, int timeoutMs = test::patienceMs)
{
    return waitFor(done, timeoutMs);
}

bool clickAt(QPoint p) { return movePointerTo(p) && xdotool({QStringLiteral("click"), QStringLiteral("1")}); }

QPoint centreOf(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }

// ffprobe's view of the first video stream and the container, as key=value pairs.
QMap<QString, QString> ffprobe(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_name,profile,pix_fmt,width,height:format=duration"),
                 QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), path});
    QMap<QString, QString> fields;
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
        return fields;
    }
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0) {
            fields.insert(line.left(equals), line.mid(equals + 1).trimmed());
        }
    }
    return fields;
}

class RecorderFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        barcode = std::make_unique<StartedApplication>(QCoreApplication::applicationFilePath(),
                                                       QStringList{QStringLiteral("--barcode-window")});
        const auto window = barcode->waitForWindow(x);
        ASSERT_TRUE(window.has_value());
        ASSERT_TRUE(waitForRecorder([&] { return x.isViewable(*window) && x.rootGeometry(*window).width() > 0; }));
        frame = x.rootGeometry(*window);

        coordinator =
            std::make_unique<AppCoordinator>(test::programDependencies(home.path(QStringLiteral("Quillmoor"))));
        coordinator->startEnabledModules();
    }
    void TearDown() override
    {
        if (coordinator) {
            coordinator->shutdownAllModules();
        }
    }

    ScreenRecorderModuleRuntime& runtime()
    {
        return static_cast<ScreenRecorderModuleRuntime&>(coordinator->runtime(ModuleID::recorder));
    }
    bool viewable(const QWidget* widget) { return widget && x.isViewable(static_cast<Window>(widget->winId())); }

    // What the user saw of the save dialog, opened over the keep-above export sheet.
    struct SeenDialog {
        bool aboveSheet = false;
        bool nameFieldInSight = false;
        bool saveButtonInSight = false;
    };
    // Once the save dialog has the keyboard, notes what of it is in sight, types `path`
    // over the suggested name and accepts once the name field shows it, with the folder
    // completer's list closed first as a user would (while it is open, Return only closes
    // it). The dialog runs its own event loop, so this answers it from a timer.
    void answerSaveDialog(const QString& path, const QWidget& sheetWindow, SeenDialog& seen)
    {
        auto typed = std::make_shared<bool>(false);
        test::whileModal([this, path, &sheetWindow, &seen, typed](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog || dialog->windowTitle() != QStringLiteral("Export Recording") || !viewable(dialog)
                || x.focusWindow() != static_cast<Window>(dialog->winId())
                || !qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
                return false;
            }
            if (*typed) {
                const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                const QCompleter* completer = name ? name->completer() : nullptr;
                if (!name || name->text() != path)
                    return false;
                if (completer && completer->popup()->isVisible()) {
                    completer->popup()->hide();
                    return false;
                }
                xdotool({QStringLiteral("key"), QStringLiteral("Return")});
                return true;
            }
            const Window frame = x.topLevelOf(static_cast<Window>(dialog->winId()));
            const std::vector<Window> order = x.stackingOrder();
            const auto place = [&](Window window) { return std::find(order.begin(), order.end(), window); };
            seen.aboveSheet = place(frame) > place(x.topLevelOf(static_cast<Window>(sheetWindow.winId())));
            const auto inSight = [&](const QWidget* widget) {
                return widget && x.topmostAt(widget->mapToGlobal(widget->rect().center())) == frame;
            };
            const auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            seen.nameFieldInSight = inSight(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")));
            seen.saveButtonInSight = inSight(buttons ? buttons->button(QDialogButtonBox::Save) : nullptr);
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), path});
            *typed = true;
            return false;
        });
    }

    OtherClient x;
    std::unique_ptr<StartedApplication> barcode;
    QRect frame;
    test::TempDataHome home;
    std::unique_ptr<AppCoordinator> coordinator;
};

TEST_F(RecorderFlow, HotKeyDragStopAndExportMP4ThroughTheSaveDialog)
{
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
    ASSERT_TRUE(waitForRecorder([&] { return viewable(runtime().selector().grabWindow()); })) << "the selector appears";

    // An odd drag: the recording keeps the even size just below it.
    const QPoint from = frame.topLeft() + QPoint(20, 20);
    const QPoint to = from + QPoint(301, 161);
    ASSERT_TRUE(movePointerTo(from) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")})
                && movePointerTo((from + to) / 2) && movePointerTo(to)
                && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));

    RecordingPillPanelController& pill = runtime().pill();
    ASSERT_TRUE(waitForRecorder([&] { return pill.isVisible() && pill.view() && viewable(pill.view()->window()); }))
        << "the pill shows while recording";
    ASSERT_TRUE(waitForRecorder([&] {
        const ScreenRecordingSession* session = runtime().activeSession();
        return session && session->currentElapsedSeconds() >= 2.0;
    }));
    EXPECT_TRUE(saveScreen(QStringLiteral("recorder-pill.png")));
    ASSERT_TRUE(clickAt(centreOf(*pill.view()->stopButton())));

    RecordingExportSheetController& sheet = runtime().exportSheet();
    ASSERT_TRUE(waitForRecorder([&] { return sheet.model() && sheet.view() && viewable(sheet.view()->window()); },
                                2 * test::patienceMs))
        << "the export sheet appears";
    RecordingExportModel& model = *sheet.model();
    EXPECT_FALSE(runtime().isRecording());

    RecorderSegmentedPicker& format = *sheet.view()->formatPicker();
    const int mp4 = static_cast<int>(format.titles().indexOf(QStringLiteral("MP4")));
    ASSERT_GE(mp4, 0);
    // Clicked once the window manager has given the sheet the focus: before that a click
    // on a loaded desktop may go to the window manager while it takes the new window in.
    QWidget* sheetWindow = sheet.view()->window();
    ASSERT_TRUE(waitForRecorder([&] { return x.focusWindow() == static_cast<Window>(sheetWindow->winId()); }))
        << "the sheet takes the focus";
    // The segment's place is read again for each try: on a loaded desktop the sheet may
    // still be laid out anew after it took the focus.
    const auto mp4Chosen = [&] { return model.selectedFormat() == RecorderExportFormat::mp4; };
    ASSERT_TRUE(waitForRecorder(
        [&] {
            return mp4Chosen()
                || (clickAt(format.mapToGlobal(format.segmentRect(mp4).center())) && waitForRecorder(mp4Chosen, 2000));
        },
        test::patienceMs));

    const QString folder = home.path(QStringLiteral("exports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString movie = QDir(folder).filePath(QStringLiteral("flow.mp4"));
    SeenDialog seen;
    answerSaveDialog(movie, *sheet.view()->window(), seen);
    ASSERT_TRUE(clickAt(centreOf(*sheet.view()->exportButton())));
    ASSERT_TRUE(waitForRecorder([&] { return model.exportedPath().has_value() || model.errorMessage().has_value(); },
                                3 * test::patienceMs));
    ASSERT_EQ(model.exportedPath(), std::optional<QString>(movie))
        << model.errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("flow.mp4")}) << "no partial file left";
    EXPECT_TRUE(seen.aboveSheet) << "the save dialog in front of the sheet";
    EXPECT_TRUE(seen.nameFieldInSight);
    EXPECT_TRUE(seen.saveButtonInSight);

    const QMap<QString, QString> probe = ffprobe(movie);
    EXPECT_EQ(probe.value(QStringLiteral("codec_name")), QStringLiteral("h264"));
    EXPECT_EQ(probe.value(QStringLiteral("profile")), QStringLiteral("High"));
    EXPECT_EQ(probe.value(QStringLiteral("pix_fmt")), QStringLiteral("yuv420p"));
    EXPECT_EQ(probe.value(QStringLiteral("width")), QStringLiteral("300"));
    EXPECT_EQ(probe.value(QStringLiteral("height")), QStringLiteral("160"));
    const double seconds = probe.value(QStringLiteral("duration")).toDouble();
    EXPECT_NEAR(seconds, model.clip().durationSeconds, 0.2);
    // Stopped once two seconds had passed; a loaded desktop delays the click a little.
    EXPECT_GE(seconds, 1.8);
    EXPECT_LE(seconds, 3.5);

    FileManagerOnTheBus fileManager;
    ASSERT_TRUE(fileManager.isRegistered());
    QuietButton& show = *sheet.view()->showInFolderButton();
    ASSERT_TRUE(waitForRecorder([&] { return show.isVisible(); }));
    EXPECT_TRUE(saveScreen(QStringLiteral("recorder-sheet-exported.png")));
    ASSERT_TRUE(clickAt(centreOf(show)));
    ASSERT_TRUE(waitForRecorder([&] { return !fileManager.shownItems().isEmpty(); }));
    EXPECT_EQ(fileManager.shownItems(),
              QList<QStringList>{{QString::fromUtf8(QUrl::fromLocalFile(movie).toEncoded())}});
    EXPECT_FALSE(coordinator->toastManager().isWarning());
}

// The sheet while it encodes and after a failure, in GIF with every row, and in German
// with the exported file's actions: every part on screen inside the sheet.
TEST_F(RecorderFlow, TheSheetShowsEveryPartInEachState)
{
    const QString clipPath = home.path(QStringLiteral("never-read.mp4"));
    RecordingExportSheetController& sheet = runtime().exportSheet();
    const auto inside = [&](QWidget* part) {
        QWidget* view = sheet.view();
        return part->isVisible() && view->rect().contains(QRect(part->mapTo(view, QPoint(0, 0)), part->size()));
    };
    sheet.present(RecordedClipInfo{clipPath, 12.4, 372, {1918, 1078}}, RecorderExportFormat::gif, 15);
    ASSERT_TRUE(waitForRecorder([&] { return sheet.view() && viewable(sheet.view()->window()); }));
    sheet.model()->setExporting(true);
    EXPECT_TRUE(inside(sheet.view()->progressIndicator()));
    EXPECT_TRUE(sheet.view()->progressIndicator()->isSpinning());
    EXPECT_EQ(sheet.view()->outputSizeValue()->text(), QStringLiteral("1279 × 719 px"));
    EXPECT_TRUE(saveScreen(QStringLiteral("recorder-sheet-exporting.png")));
    sheet.model()->setExporting(false);
    sheet.model()->setErrorMessage(QStringLiteral("The export could not be written: the folder it was meant for "
                                                  "is gone, was renamed, or may not be written by you."));
    EXPECT_TRUE(inside(sheet.view()->errorLabel()));
    EXPECT_TRUE(inside(sheet.view()->exportButton()));
    EXPECT_EQ(sheet.view()->window()->height(), sheet.view()->height());
    EXPECT_TRUE(saveScreen(QStringLiteral("recorder-sheet-error.png")));

    coordinator->localization().setLanguage(AppLanguage::de, false);
    sheet.present(RecordedClipInfo{clipPath, 12.4, 372, {1918, 1078}}, RecorderExportFormat::mp4, 15);
    sheet.model()->setExportedPath(home.path(QStringLiteral("Aufnahme.mp4")));
    ASSERT_TRUE(waitForRecorder([&] { return sheet.view() && viewable(sheet.view()->window()); }));
    EXPECT_EQ(sheet.view()->showInFolderButton()->text(), QStringLiteral("Im Ordner anzeigen"));
    EXPECT_TRUE(inside(sheet.view()->showInFolderButton()));
    EXPECT_TRUE(inside(sheet.view()->doneButton()));
    EXPECT_TRUE(saveScreen(QStringLiteral("recorder-sheet-exported-german.png")));
    sheet.dismissAndCleanup(true);
}

// A name typed without its extension is asked about as the file that will be written:
// "movie" in a folder holding movie.gif, and the answer "No" leaves movie.gif as it was.
TEST_F(RecorderFlow, ANameTypedWithoutItsExtensionIsAskedAboutBeforeAFileIsReplaced)
{
    const QString folder = home.path(QStringLiteral("exports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString existing = QDir(folder).filePath(QStringLiteral("movie.gif"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
    file.close();
    RecordingExportSheetController& sheet = runtime().exportSheet();
    sheet.present(RecordedClipInfo{home.path(QStringLiteral("never-read.mp4")), 2, 60, {320, 180}},
                  RecorderExportFormat::gif, 15);
    ASSERT_TRUE(waitForRecorder([&] { return sheet.view() && viewable(sheet.view()->window()); }));

    SeenDialog seen;
    answerSaveDialog(QDir(folder).filePath(QStringLiteral("movie")), *sheet.view()->window(), seen);
    // Then the question: its text is noted and answered "No"; then the dialog is cancelled.
    QString question;
    test::whileModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            question = box->text();
            box->button(QMessageBox::No)->click();
            return false;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog && !question.isEmpty()) {
            dialog->reject();
            return true;
        }
        return false;
    });
    sheet.performExport();
    EXPECT_TRUE(question.contains(QStringLiteral("movie.gif"))) << question.toStdString();
    EXPECT_FALSE(sheet.model()->isExporting()) << "nothing is written after a No";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("movie.gif")});
    sheet.dismissAndCleanup(true);
}

// No taskbar or pager lists a floating panel or a pin: a managed one carries the skip
// states and a name, an unmanaged one is override-redirect, which none lists.
TEST_F(RecorderFlow, FloatingPanelsAndPinsStayOutOfTheTaskbarAndPager)
{
    RecordingExportSheetController& sheet = runtime().exportSheet();
    sheet.present(RecordedClipInfo{home.path(QStringLiteral("never-read.mp4")), 2, 60, {320, 180}},
                  RecorderExportFormat::gif, 15);
    runtime().pill().show(coordinator->localization(), [] { return 0.0; }, [] { return false; }, [] {}, [] {});
    auto& notes = static_cast<QuickNotesModuleRuntime&>(coordinator->runtime(ModuleID::quicknotes));
    notes.triggerPrimaryAction();
    auto& screenshot = static_cast<ScreenshotModuleRuntime&>(coordinator->runtime(ModuleID::screenshot));
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QUuid pinned = screenshot.pinManager().pin(picture, QSizeF(200, 120), QPointF(40, 300));
    AnnotationCanvasWindowController editor(picture, QSizeF(200, 120), *coordinator, screenshot.ocrService(),
                                            screenshot.pinManager(), [] {});
    editor.show();

    struct Shown {
        const char* kind;
        QWidget* window;
        bool managed;
    };
    const Shown shown[] = {
        {"export sheet", sheet.view()->window(), true},
        {"scratchpad", notes.panelController().panel(), true},
        {"pin", screenshot.pinManager().panel(pinned), true},
        {"annotation editor", editor.window(), true},
        {"recording pill", runtime().pill().view()->window(), false},
    };
    // Both skip states, as the window manager keeps them for the window.
    const auto skipped = [&](Window window) {
        const std::vector<Window> states = x.windowList(window, "_NET_WM_STATE");
        const auto has = [&](const char* state) {
            return std::find(states.begin(), states.end(), x.atom(state)) != states.end();
        };
        return has("_NET_WM_STATE_SKIP_TASKBAR") && has("_NET_WM_STATE_SKIP_PAGER");
    };
    // The name a taskbar or a window list would show.
    const auto name = [&](Window window) {
        XTextProperty text{};
        QString got;
        if (XGetWMName(x.display(), window, &text) && text.value) {
            got = QString::fromUtf8(reinterpret_cast<const char*>(text.value));
            XFree(text.value);
        }
        return got;
    };
    const auto managed = [&](Window window) {
        const std::vector<Window> clients = x.windowList(x.root(), "_NET_CLIENT_LIST");
        return std::find(clients.begin(), clients.end(), window) != clients.end();
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.kind);
        ASSERT_NE(s.window, nullptr);
        const auto id = static_cast<Window>(s.window->winId());
        ASSERT_TRUE(waitForRecorder([&] { return viewable(s.window); }));
        EXPECT_EQ(x.isOverrideRedirect(id), !s.managed);
        if (!s.managed) {
            continue;
        }
        ASSERT_TRUE(waitForRecorder([&] { return managed(id); })) << "taken in by the window manager";
        EXPECT_TRUE(waitForRecorder([&] { return skipped(id); }));
        EXPECT_FALSE(name(id).isEmpty());
    }
    EXPECT_EQ(name(static_cast<Window>(sheet.view()->window()->winId())), QStringLiteral("Export Recording"));
    // A panel shown again, also at once, is still kept out: the window manager forgets a
    // hidden window's states.
    const auto pad = static_cast<Window>(notes.panelController().panel()->winId());
    for (int showing = 0; showing < 3; ++showing) {
        SCOPED_TRACE(showing);
        notes.triggerPrimaryAction();
        ASSERT_TRUE(waitForRecorder([&] { return !viewable(notes.panelController().panel()); }));
        notes.triggerPrimaryAction();
        ASSERT_TRUE(waitForRecorder([&] { return viewable(notes.panelController().panel()) && managed(pad); }));
        EXPECT_TRUE(waitForRecorder([&] { return skipped(pad); }));
    }
    EXPECT_TRUE(saveScreen(QStringLiteral("panels-out-of-the-taskbar.png")));
    editor.close();
    sheet.dismissAndCleanup(true);
}

} // namespace
} // namespace qm::e2e
