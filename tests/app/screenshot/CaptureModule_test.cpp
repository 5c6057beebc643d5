// The module's parts on the fakes: the capture flows, the editor's finishing actions and
// keys, text recognition's delivery and the pins.

#include "app/App/CaptureRegionSelector.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/SelectorCanvasView.hpp"
#include "app/App/SelectorOverlayWindow.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/Screenshot/AnnotationCanvasArea.hpp"
#include "app/Modules/Screenshot/AnnotationCanvasWindowController.hpp"
#include "app/Modules/Screenshot/AnnotationDrawingView.hpp"
#include "app/Modules/Screenshot/AnnotationSessionModel.hpp"
#include "app/Modules/Screenshot/AnnotationToolbar.hpp"
#include "app/Modules/Screenshot/AnnotationWindowRootView.hpp"
#include "app/Modules/Screenshot/OCRResultPopoverView.hpp"
#include "app/Modules/Screenshot/PinnedImageManager.hpp"
#include "app/Modules/Screenshot/PinnedImagePanel.hpp"
#include "app/Modules/Screenshot/PngExport.hpp"
#include "app/Modules/Screenshot/RecognizedText.hpp"
#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "app/Modules/Screenshot/ScreenshotSettingsView.hpp"
#include "app/Modules/Screenshot/VisionOCRService.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"
#include "app/ui/support/DrawnText.hpp"
#include "app/ui/support/Ink.hpp"
#include "core/Engines/HotkeyDescriptor.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/fake/FakeScreenCapture.hpp"
#include "support/MouseEvents.hpp"
#include "support/PastedPastLimit.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSemaphore>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/QtPrinters.hpp"

namespace qm {
namespace {

using test::sendMouse;
using test::waitUntil;

// One id ties together the fake's display, its picture and its failure switches, so a test that
// fails this display hits the one the selection is made on.
constexpr std::uint32_t displayID = 7;

// Answers each picture with the text named by its width; the first call can be held
// until the test lets it go.
class ScriptedRecognizer final : public TextRecognizer {
public:
    ScriptedRecognizer(QMap<int, QString> texts, std::shared_ptr<QSemaphore> gate)
        : texts_(std::move(texts)), gate_(std::move(gate))
    { }
    RecognitionOutcome recognize(const QImage& image) override
    {
        // With a gate each call takes one permit and blocks until it gets it, so a test has to
        // release as many permits as it starts requests. Without a gate the answer comes at once.
        if (gate_) {
            gate_->acquire();
        }
        if (image.width() == failingWidth) {
            return RecognitionFailure{RecognitionFailure::Kind::failed};
        }
        // A width with no entry in the map yields an empty string, which is a successful
        // recognition that found nothing.
        return texts_.value(image.width());
    }
    // Reserved for the failing answer. It is checked before the map, so a text stored under 13
    // would never be returned.
    static constexpr int failingWidth = 13;

private:
    QMap<int, QString> texts_;
    std::shared_ptr<QSemaphore> gate_;
};

QImage plainStill(QSize size, QColor colour = Qt::white)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Plays press, one move and release in the canvas's own coordinates. The move names no changed
// button but reports the left one as held, which is how Qt describes a drag.
void drag(QWidget* canvas, QPointF from, QPointF to)
{
    sendMouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The event goes straight to the given widget and is handled before this returns, so the test
// depends on neither keyboard focus nor window activation.
void press(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(window, &event);
}

// A coordinator on the fakes with one 1280 × 800 screen at two pixels per point, and a
// module runtime of the test's own with a scripted recognizer.
class CaptureModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The screen and the granted permission are set up before make(), so the coordinator meets
        // them from the start. The available area is 40 shorter than the screen, as with a panel
        // along the bottom.
        harness.prepare = [](test::CoordinatorHarness& h) {
            h.screens->setScreens({ScreenInfo{QStringLiteral("S"), QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 760)}});
            h.probe->setScreenRecording(PermissionStatus{true, {}});
        };
        harness.make();
        // The coordinator hands out the platform interface. The cast gets back the fake behind it,
        // whose setters script the displays and their failures.
        capture = dynamic_cast<FakeScreenCapture*>(context().platform().screenCapture.get());
        // The same display in points and in pixels: 1280 × 800 at a scale of 2 is 2560 × 1600, the
        // size of the picture set below.
        capture->setDisplays(
            {CaptureDisplay{displayID, QStringLiteral("S"), QRect(0, 0, 1280, 800), QRect(0, 0, 2560, 1600), 2}});
        QImage picture = plainStill({2560, 1600}, QColor(10, 20, 30));
        capture->setPicture(displayID, picture);
        // Puts the pointer at a known place on the one screen, so its position does not depend on
        // what an earlier test left behind.
        QCursor::setPos(100, 100);
        makeRuntime({});
    }
    // The runtime works on the harness's coordinator, so it has to go while the harness is still
    // alive.
    void TearDown() override { runtime.reset(); }

    ModuleContext& context() { return *harness.coordinator; }
    void makeRuntime(QMap<int, QString> texts, std::shared_ptr<QSemaphore> gate = {})
    {
        // The old runtime is destroyed before the new one is built, so two of them never share the
        // context.
        runtime.reset();
        runtime = std::make_unique<ScreenshotModuleRuntime>(
            context(), std::make_unique<ScriptedRecognizer>(std::move(texts), std::move(gate)));
    }
    // Overlays may appear only after the event loop has run, so this waits for them. It returns
    // null on timeout, and with one screen the first overlay is the one wanted.
    SelectorCanvasView* presentedCanvas()
    {
        const bool shown = waitUntil([&] { return !runtime->selector().overlays().isEmpty(); });
        return shown ? runtime->selector().overlays().first()->canvas() : nullptr;
    }
    std::optional<QString> toast() const { return harness.coordinator->toastManager().currentMessage(); }
    bool toastIsWarning() const { return harness.coordinator->toastManager().isWarning(); }

    // Members are destroyed in reverse order, so the runtime declared below goes before the
    // harness it uses. The raw capture pointer belongs to the platform and is not deleted here.
    test::CoordinatorHarness harness;
    FakeScreenCapture* capture = nullptr;
    std::unique_ptr<ScreenshotModuleRuntime> runtime;
};

// ------------------------------------------------------------------ runtime and flows

TEST_F(CaptureModuleTest, PaletteRowsFilterOnTitleSubtitleAndKeywordsInTheirOrder)
{
    // Reduces the rows to their ids in the order returned, so each comparison checks both which
    // rows match and how they are sorted.
    const auto ids = [&](const QString& query) {
        QStringList out;
        for (const CommandPaletteItem& item : runtime->commandPaletteItems(query)) {
            out << item.id;
        }
        return out;
    };
    const QString region = QStringLiteral("screenshot.capture.region");
    const QString ocr = QStringLiteral("screenshot.capture.ocr");
    const QString pin = QStringLiteral("screenshot.capture.pin");
    // An empty query lists the three captures. Blanks around the query and its letter case do not
    // count, as the padded "VISION" shows, and a query without a match gives an empty list, not
    // the full one.
    const struct {
        const char* query;
        QStringList expected;
    } cases[] = {
        {"", {region, ocr, pin}},  {"  VISION\n", {ocr}},   {"screenshot", {region, ocr, pin}},
        {"float a region", {pin}}, {"nothing like it", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ids(QString::fromUtf8(c.query)), c.expected) << c.query;
    }
    // The badge writes the shortcut with Linux key names, not with the ⇧⌘ symbols that its
    // descriptor is parsed from in a later test.
    EXPECT_EQ(runtime->commandPaletteItems({}).first().badge, std::optional(QStringLiteral("Shift+Super+2")));
}

TEST_F(CaptureModuleTest, ADraggedRegionIsPinnedAtItsBottomLeftAndCountsInTheTileAndPalette)
{
    runtime->captureAndPin();
    SelectorCanvasView* canvas = presentedCanvas();
    ASSERT_NE(canvas, nullptr);
    // The drag covers 200 × 120 points. At two pixels per point that makes the 400 × 240 picture
    // expected below.
    drag(canvas, {100, 200}, {300, 320});
    ASSERT_TRUE(waitUntil([&] { return runtime->activePinCount() == 1; }));
    PinnedImagePanel* pin = runtime->pinManager().panels().first();
    EXPECT_EQ(pin->image().size(), QSize(400, 240)) << "the still's pixels, not points";
    // QRect counts its bottom as the last row inside, one less than the edge. Adding 1 gives the
    // edge itself, 320, where the drag ended.
    EXPECT_EQ(pin->geometry().bottomLeft() + QPoint(0, 1), QPoint(100, 320));
    ASSERT_TRUE(runtime->controlCenterState().has_value());
    EXPECT_EQ(runtime->controlCenterState()->statusText, std::optional(QStringLiteral("1 pinned")));
    // An open pin adds a row after the three captures, so last() is the row that reports the pins.
    EXPECT_EQ(runtime->commandPaletteItems({}).last().subtitle, std::optional(QStringLiteral("1 active floating pin")));

    runtime->closeAllPins();
    EXPECT_EQ(runtime->activePinCount(), 0);
    // With no pins left there is no state at all, rather than one that says zero.
    EXPECT_FALSE(runtime->controlCenterState().has_value());
}

TEST_F(CaptureModuleTest, WithoutAStillTheDisplayIsReadAfreshAndAFailedReadSaysSo)
{
    for (const bool readFails : {false, true}) {
        // With the snapshot failing there is no still to cut from, so the region has to be read
        // from the display after the drag.
        capture->setSnapshotFailing(displayID, true);
        capture->setCaptureFailing(displayID, readFails);
        // A toast left by an earlier round could satisfy the wait below, so each round starts
        // without one.
        harness.coordinator->toastManager().dismiss();
        runtime->captureRegion();
        SelectorCanvasView* canvas = presentedCanvas();
        ASSERT_NE(canvas, nullptr);
        drag(canvas, {10, 10}, {110, 60});
        if (readFails) {
            // The read can fail only after the drag has ended, so the toast is waited for and not
            // expected at once.
            ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("Screen capture failed"); }));
            EXPECT_TRUE(toastIsWarning());
            EXPECT_EQ(runtime->activeAnnotationController(), nullptr);
        } else {
            ASSERT_TRUE(waitUntil([&] { return runtime->activeAnnotationController() != nullptr; }));
            EXPECT_EQ(runtime->activeAnnotationController()->model().baseImage().size(), QSize(200, 100));
            // The drag of 100 × 50 points has to be requested at 200 × 100 pixels, or the fresh
            // read would be coarser than a still.
            EXPECT_EQ(capture->captureRequests().last().outputSize, QSize(200, 100));
            // Closes the editor so that the failing round, which comes second, starts without one
            // and can check that none was opened.
            runtime->activeAnnotationController()->close();
        }
    }
}

TEST_F(CaptureModuleTest, AShortcutTheDesktopHoldsIsReportedTheLinuxWay)
{
    for (const bool taken : {false, true}) {
        // Turning the module off here and on again below makes it register its shortcut anew in
        // each round, after the test has decided whether the shortcut is free.
        harness.coordinator->setModuleEnabled(false, ModuleID::screenshot);
        harness.coordinator->toastManager().dismiss();
        const auto shortcut = HotkeyDescriptor::parse(u"⇧⌘2");
        ASSERT_TRUE(shortcut);
        if (taken) {
            // The loop never takes this mark back, which is why the round with the free shortcut
            // comes first.
            harness.hotkeys->takenElsewhere(shortcut->keyCode, shortcut->modifiers);
        }
        harness.coordinator->setModuleEnabled(true, ModuleID::screenshot);
        // A refused shortcut costs the module its key but does not keep it from running, so
        // captures can still be started in other ways.
        ASSERT_TRUE(harness.coordinator->runtime(ModuleID::screenshot).isRunning());
        EXPECT_EQ(harness.registered(QStringLiteral("module.screenshot")).has_value(), !taken);
        EXPECT_EQ(toast(),
                  taken ? std::optional(QStringLiteral("Quick Capture shortcut conflict: Shift+Super+2"))
                        : std::nullopt);
    }
}

TEST_F(CaptureModuleTest, ScreenRecordingRefusedStartsNoSelectionAndExplainsWhy)
{
    // Replaces the permission granted in SetUp after the runtime exists, so the refusal has to be
    // noticed when the capture is asked for.
    harness.probe->setScreenRecording(PermissionStatus{false, QStringLiteral("No display")});
    runtime->captureRegion();
    EXPECT_TRUE(runtime->selector().overlays().isEmpty());
    EXPECT_EQ(toast(),
              std::optional(QStringLiteral("Required for Quick Capture, Screen Recorder, and Window Thumbnails")));
}

TEST_F(CaptureModuleTest, StoppingCancelsTheSelectionAndClosesEditorResultAndPins)
{
    // Builds up a pin, an open editor and a running selection side by side, so that a single
    // stop() has to deal with the three of them.
    runtime->start();
    runtime->captureAndPin();
    drag(presentedCanvas(), {10, 10}, {110, 110});
    ASSERT_TRUE(waitUntil([&] { return runtime->activePinCount() == 1; }));
    runtime->captureRegion();
    drag(presentedCanvas(), {10, 10}, {110, 110});
    ASSERT_TRUE(waitUntil([&] { return runtime->activeAnnotationController() != nullptr; }));
    runtime->captureRegion();
    // This selection is left without a drag, so it is still waiting for input when stop() arrives.
    ASSERT_NE(presentedCanvas(), nullptr);

    runtime->stop();
    EXPECT_FALSE(runtime->selector().isActive());
    EXPECT_EQ(runtime->activeAnnotationController(), nullptr);
    EXPECT_EQ(runtime->activePinCount(), 0);
}

TEST_F(CaptureModuleTest, TheSettingsPageFollowsThePinsAndThePermission)
{
    // The page is built before any pin exists and never rebuilt, so each change of its text below
    // has to come from following the runtime.
    ScreenshotSettingsView page(*runtime);
    EXPECT_EQ(page.pinCountText(), QStringLiteral("0"));
    EXPECT_FALSE(page.showsCloseAll());
    for (int i = 0; i < 3; ++i) {
        runtime->pinManager().pin(plainStill({40, 20}), QSizeF(40, 20));
    }
    EXPECT_EQ(page.pinCountText(), QStringLiteral("3"));
    ASSERT_TRUE(page.showsCloseAll());
    // Clicks the page's real button, so its connection to the runtime is tested along with the
    // count.
    page.button(QStringLiteral("Close All"))->click();
    EXPECT_EQ(runtime->activePinCount(), 0);
    EXPECT_FALSE(page.showsCloseAll());

    EXPECT_TRUE(page.showsPermissionGranted());
    harness.probe->setScreenRecording(PermissionStatus{false, QStringLiteral("No display")});
    // Makes the permission manager look at the changed probe. The page then has to show the new
    // state while it stays open.
    harness.coordinator->permissionManager().refreshStatus();
    EXPECT_FALSE(page.showsPermissionGranted());
    // Capturing without the permission explains it instead of starting a selection.
    page.button(QStringLiteral("Capture & Pin"))->click();
    EXPECT_TRUE(runtime->selector().overlays().isEmpty());
    EXPECT_EQ(toast(),
              std::optional(QStringLiteral("Required for Quick Capture, Screen Recorder, and Window Thumbnails")));
}

// The editor's size names the pixel as the selection that made the capture does, in every
// language (no "px" on the selection beside "พิกเซล" in the editor).
TEST_F(CaptureModuleTest, TheEditorNamesThePixelAsTheSelectionDoes)
{
    LocalizationManager& texts = harness.coordinator->localization();
    for (AppLanguage language : supportedLanguages()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        texts.setLanguage(language, false);
        // Built directly on a picture of 80 × 60 pixels that stands for 40 × 30 points, so text
        // made from points would show the wrong numbers.
        AnnotationCanvasWindowController editor(plainStill({80, 60}), QSizeF(40, 30), context(), runtime->ocrService(),
                                                runtime->pinManager(), [] {});
        editor.show();
        ASSERT_NE(editor.rootView(), nullptr);
        // The scale of 1 makes the selection's text take the 80 × 60 rectangle as it is, so both
        // sides describe the same pixels and can differ only in wording.
        EXPECT_EQ(editor.rootView()->sizeText(), SelectorCanvasView::dimensionText(QRectF(0, 0, 80, 60), 1, texts));
    }
}

// Its rows, tile, page, editor and recognition texts follow the UI language.
TEST_F(CaptureModuleTest, SpeaksTheUILanguage)
{
    LocalizationManager& texts = harness.coordinator->localization();
    texts.setLanguage(AppLanguage::ar, false);
    // Without the isolates that keep each filled-in value whole.
    const auto plain = [](QString text) { return text.remove(QChar(0x2068)).remove(QChar(0x2069)); };
    // One pin brings in the fourth palette row and asks for the singular wording, where Arabic
    // uses a word and no digit.
    runtime->pinManager().pin(plainStill({40, 20}), QSizeF(40, 20));
    EXPECT_EQ(plain(runtime->controlCenterState()->statusText.value()), QString::fromUtf8("صورة مثبّتة واحدة"));
    const QList<CommandPaletteItem> rows = runtime->commandPaletteItems({});
    // Three captures and the row for the pin. The size is asserted first because the lines below
    // index up to rows[3].
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1].title, QString::fromUtf8("التقاط والتعرّف على النص"));
    EXPECT_EQ(plain(rows[3].subtitle.value()), QString::fromUtf8("صورة مثبّتة عائمة واحدة"));
    ScreenshotSettingsView page(*runtime);
    EXPECT_NE(page.button(QString::fromUtf8("التقاط وتثبيت")), nullptr);

    AnnotationCanvasWindowController editor(plainStill({80, 60}), QSizeF(40, 30), context(), runtime->ocrService(),
                                            runtime->pinManager(), [] {});
    editor.show();
    EXPECT_EQ(editor.window()->windowTitle(), QString::fromUtf8("التقاط سريع"));
    EXPECT_NE(editor.rootView()->actionButton(QString::fromUtf8("نسخ")), nullptr);
    EXPECT_EQ(editor.rootView()->toolbar()->toolButton(AnnotationTool::mosaic)->toolTip(), QString::fromUtf8("إخفاء"));
    EXPECT_EQ(plain(editor.rootView()->sizeText()), QString::fromUtf8("80 × 60 بكسل"));

    // The text has 5 letters, a newline and 2 characters, so the newline counts towards the 8. Two
    // lines take the Arabic dual and 8 characters the plural, so this covers two different number
    // forms.
    EXPECT_EQ(plain(RecognizedText::countsLine(QString::fromUtf8("Total\n合计"), texts)),
              QString::fromUtf8("سطران · 8 أحرف · تم النسخ"));
    EXPECT_EQ(runtime->ocrService().failureText({RecognitionFailure::Kind::failed}),
              QString::fromUtf8("فشل التعرّف على النص."));
}

// ------------------------------------------------------------------ the editor

TEST(AnnotationEditorSizing, FitsTheVisibleFrameWithoutEnlarging)
{
    // The small capture and the very flat one both end 372 high, and the two widest captures both
    // end 1096 wide although their screens are 1440 and 1920 wide. Limits of the panel decide
    // there, not the size of the capture.
    const struct {
        QSizeF capture;
        QRectF visible;
        QSize panel;
    } cases[] = {
        {{800, 600}, {0, 0, 1440, 875}, {803, 702}},
        {{200, 100}, {0, 0, 1440, 875}, {660, 372}},
        {{3000, 200}, {0, 0, 1440, 900}, {1096, 372}},
        {{1800, 1000}, {0, 0, 1920, 1055}, {1096, 716}},
    };
    for (const auto& c : cases) {
        const auto sizing = AnnotationCanvasWindowController::sizing(c.capture, c.visible);
        EXPECT_EQ(sizing.panelSize, c.panel) << c.capture.width();
        const QPointF offset = QRectF(QPointF(sizing.topLeft), QSizeF(sizing.panelSize)).center() - c.visible.center();
        // The corner is a whole pixel, so each axis may be half a pixel off. A panel of 803 × 702
        // in 1440 × 875 would need its corner at (318.5, 86.5), and two halves add up to the
        // allowed 1.
        EXPECT_LE(offset.manhattanLength(), 1) << "centred " << c.capture.width();
    }
}

// Adds an open editor to the capture fixture. It is built by the test and not by the runtime, so
// the runtime's active controller stays empty and closing is seen through the counter.
class AnnotationEditorTest : public CaptureModuleTest {
protected:
    void SetUp() override
    {
        CaptureModuleTest::SetUp();
        // The capture is 80 × 60 pixels for 40 × 30 points. Shapes are committed in points, while
        // exports are checked in pixels.
        editor = std::make_unique<AnnotationCanvasWindowController>(plainStill({80, 60}, Qt::white), QSizeF(40, 30),
                                                                    context(), runtime->ocrService(),
                                                                    runtime->pinManager(), [this] { ++closes; });
        editor->show();
    }
    void TearDown() override
    {
        // The editor was given the runtime's recognition service and pin manager, so it has to go
        // before the base class destroys the runtime.
        editor.reset();
        CaptureModuleTest::TearDown();
    }
    // Covers the whole capture of 40 × 30 points, which gives the tests one committed shape and a
    // render that needs a canvas.
    void redact() { editor->model().commitShape(MosaicShape{{0, 0, 40, 30}}); }
    // A missing window counts as closed just as a hidden one does, so the tests need not know
    // which of the two closing leaves behind.
    bool open() const { return editor->window() && editor->window()->isVisible(); }

    std::unique_ptr<AnnotationCanvasWindowController> editor;
    // Raised by the editor's close callback. Expecting exactly 1 also catches an editor that
    // reports its closing twice.
    int closes = 0;
};

TEST_F(AnnotationEditorTest, WhileATextIsTypedOnlyEscapeActsAndOnlyOnTheText)
{
    redact();
    editor->model().setPendingTextPoint(QPointF(5, 5));
    editor->model().setPendingTextDraft(QStringLiteral("note"));
    // Undo, copy and save are pressed while the text is open. The mosaic must survive, and neither
    // the clipboard nor a save dialog may be touched.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Z, Qt::ControlModifier},
                                         {Qt::Key_C, Qt::ControlModifier},
                                         {Qt::Key_S, Qt::ControlModifier}}) {
        press(editor->window(), key, modifiers);
    }
    EXPECT_EQ(editor->model().shapes().size(), 1);
    EXPECT_TRUE(harness.clipboard->writtenImages().isEmpty());
    EXPECT_TRUE(harness.dialogs->saveRequests.isEmpty());

    // The first Escape gives up the text and leaves the editor open. The one at the end of the
    // test finds no text and closes the window.
    press(editor->window(), Qt::Key_Escape);
    EXPECT_FALSE(editor->model().pendingTextPoint().has_value());
    EXPECT_TRUE(open());
    EXPECT_EQ(closes, 0);

    press(editor->window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editor->model().shapes().isEmpty());
    // Shift has to be looked at before plain Ctrl+Z, or this would run undo on an empty history
    // and the mosaic would stay away.
    press(editor->window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->model().shapes().size(), 1) << "Ctrl+Shift+Z redoes, never undoes";

    press(editor->window(), Qt::Key_Escape);
    EXPECT_FALSE(open());
    EXPECT_EQ(closes, 1);
}

TEST_F(AnnotationEditorTest, ATextPastedPastItsLimitIsCutThereAndSaid)
{
    editor->model().setPendingTextPoint(QPointF(5, 5));
    // The paste goes into the real field on the canvas, so the limit is tested where a user meets
    // it and not on the model's setter.
    QLineEdit* field = editor->rootView()->canvasArea()->textField();
    test::pasteOver(field, QString(40'001, u'x'));
    EXPECT_EQ(field->text().size(), AnnotationSessionModel::textLimit);
    // Field and draft must hold the same cut text, as the draft is what a later commit turns into
    // a shape.
    EXPECT_EQ(editor->model().pendingTextDraft(), field->text());
    EXPECT_EQ(toast(), TextEntryLimit::cutMessage(AnnotationSessionModel::textLimit, context().localization()));
}

TEST_F(AnnotationEditorTest, CopyExportsTheAnnotatedRenderIncludingTypedTextAndCloses)
{
    redact();
    editor->model().setPendingTextPoint(QPointF(2, 2));
    // The text is still pending when copy is asked for. The count of 2 below, mosaic and text,
    // shows that it was committed on the way.
    editor->model().setPendingTextDraft(QStringLiteral("typed"));
    editor->performCopy();
    ASSERT_EQ(harness.clipboard->writtenImages().size(), 1);
    const QImage copied = harness.clipboard->writtenImages().first();
    // The clipboard gets the full 80 × 60 pixels, not the 40 × 30 points the shapes are placed in.
    EXPECT_EQ(copied.size(), QSize(80, 60));
    EXPECT_EQ(editor->model().shapes().size(), 2) << "the text was committed first";
    EXPECT_EQ(toast(), std::optional(QStringLiteral("Copied to Clipboard")));
    EXPECT_EQ(closes, 1);
}

TEST_F(AnnotationEditorTest, AFailedRenderExportsNothingAndKeepsTheEditorOpen)
{
    redact();
    // The mosaic needs a canvas, and this allocator returns none, so each of the four actions
    // meets a failed render.
    editor->model().setCanvasAllocator([](QSize) { return QImage(); });
    const QString target = harness.home.path(QStringLiteral("out.png"));
    // The save dialog has an answer ready, so if the file is missing in the end the failed render
    // is the reason and not a cancelled dialog.
    harness.dialogs->saveAnswers.push_back(target);
    const std::function<void()> actions[] = {[&] { editor->performCopy(); }, [&] { editor->performSave(); },
                                             [&] { editor->performPin(); }, [&] { editor->performOCR(); }};
    for (const auto& action : actions) {
        // The four actions give the same message. Clearing it first makes sure that each action
        // raised its own.
        harness.coordinator->toastManager().dismiss();
        action();
        EXPECT_EQ(toast(), QStringLiteral("Could not draw the annotations onto the capture"));
        EXPECT_TRUE(toastIsWarning());
    }
    EXPECT_TRUE(harness.clipboard->writtenImages().isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(runtime->activePinCount(), 0);
    // Request numbers start at 1, so 0 means that recognition was never started.
    EXPECT_EQ(runtime->ocrService().latestRequest(), 0u);
    EXPECT_TRUE(open());
    EXPECT_EQ(closes, 0);
}

TEST_F(AnnotationEditorTest, SaveClosesOnlyAfterTheFileIsWritten)
{
    // The corner at (5, 5) points is pixel (10, 10). The line of 3 points is 6 pixels wide and
    // centred on the edge, so that pixel is solid red in the saved file.
    editor->model().commitShape(RectangleShape{{5, 5, 20, 10}, Qt::red, 3});
    // Cancelled: nothing written, still open.
    editor->performSave();
    // No answer was queued, so the fake dialog counts as cancelled. The request is recorded all
    // the same, and the suggested name is read from it.
    ASSERT_EQ(harness.dialogs->saveRequests.size(), 1);
    EXPECT_TRUE(harness.dialogs->saveRequests.first().suggestedName.startsWith(QStringLiteral("Quillmoor-Capture-")));
    EXPECT_TRUE(open());

    // A folder that does not exist: the write fails and says so.
    harness.dialogs->saveAnswers.push_back(harness.home.path(QStringLiteral("missing/dir/out.png")));
    editor->performSave();
    EXPECT_EQ(toast(), std::optional(QStringLiteral("Failed to write PNG file")));
    EXPECT_TRUE(open());

    const QString target = harness.home.path(QStringLiteral("out"));
    harness.dialogs->saveAnswers.push_back(target);
    // The chosen name has no suffix, so the file is looked for under "out.png". This third attempt
    // is the first to write a file and therefore the one that closes the editor.
    editor->performSave();
    const QImage saved(target + QStringLiteral(".png"));
    EXPECT_EQ(saved.size(), QSize(80, 60));
    EXPECT_EQ(saved.pixelColor(10, 10), QColor(Qt::red)) << "the annotation is in the file, at full pixels";
    EXPECT_EQ(toast(), std::optional(QStringLiteral("Saved PNG")));
    EXPECT_EQ(closes, 1);
}

TEST_F(AnnotationEditorTest, PicturesAreSavedAsPngByNameFromDialogsThatBelongToTheirWindowAndStartInPictures)
{
    // The user's pictures folder, as the XDG user-dirs file names it.
    const QString pictures = harness.home.path(QStringLiteral("My Pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    // The harness supplies the configuration folder through the environment, so this entry is read
    // in place of the real user's.
    QFile dirs(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"" + QFile::encodeName(pictures) + "\"\n");
    // Closing writes out what is still buffered, so the entry is on disk before the first save
    // looks it up.
    dirs.close();
    const QUuid pinned = runtime->pinManager().pin(plain({30, 20}, Qt::blue), QSizeF(30, 20), std::nullopt);
    PinnedImagePanel* pin = runtime->pinManager().panel(pinned);
    // A name that already ends in png in any letter case stays as typed. Another ending is kept
    // and gets ".png" added, so "shot.jpg" becomes "shot.jpg.png" and the name never claims a
    // wrong format.
    const struct {
        const char* typed;
        const char* written;
        bool fromPin;
    } saves[] = {
        {"shot.jpg", "shot.jpg.png", false},
        {"plain", "plain.png", false},
        {"Upper.PNG", "Upper.PNG", true},
        {"notes.txt", "notes.txt.png", true},
    };
    for (const auto& save : saves) {
        harness.dialogs->saveRequests.clear();
        harness.dialogs->saveAnswers.push_back(QDir(pictures).filePath(QString::fromUtf8(save.typed)));
        // The dialog must belong to the window that asked for it, so the expected owner changes
        // with the row: the pin or the editor's window.
        QWidget* owner = save.fromPin ? static_cast<QWidget*>(pin) : editor->window();
        if (save.fromPin) {
            pin->saveImage();
        } else {
            editor->performSave();
        }
        ASSERT_EQ(harness.dialogs->saveRequests.size(), 1);
        const SaveFileRequest& request = harness.dialogs->saveRequests.first();
        EXPECT_EQ(request.owner, owner) << save.typed;
        EXPECT_EQ(request.directory, pictures);
        EXPECT_EQ(request.requiredSuffix, QStringLiteral("png"));
        QImageReader written(QDir(pictures).filePath(QString::fromUtf8(save.written)));
        // The format is read from the file itself, which shows that a name such as "notes.txt.png"
        // really holds a PNG.
        EXPECT_EQ(written.format(), QByteArray("png")) << save.typed;
        // Where typed and written names are equal the file must exist, so the check for a stray
        // copy applies only to the other rows.
        if (qstrcmp(save.typed, save.written) != 0) {
            EXPECT_FALSE(QFile::exists(QDir(pictures).filePath(QString::fromUtf8(save.typed))))
                << "no PNG under another name: " << save.typed;
        }
        // A successful save closes the editor, so the next row needs a new one. The pin stays open
        // and serves both of its rows.
        if (!save.fromPin) {
            editor = std::make_unique<AnnotationCanvasWindowController>(
                plain({80, 60}), QSizeF(40, 30), context(), runtime->ocrService(), runtime->pinManager(), [] {});
            editor->show();
        }
    }
}

TEST_F(AnnotationEditorTest, OneToolIsAlwaysChosenAndAClickOnTheChosenOneKeepsIt)
{
    AnnotationToolbar* toolbar = editor->rootView()->toolbar();
    // The list opens with the tool already chosen by default and repeats arrow and rectangle. A
    // button that merely toggles would switch itself off on those clicks and leave no tool chosen.
    const AnnotationTool clicks[] = {AnnotationTool::rectangle, AnnotationTool::arrow,     AnnotationTool::arrow,
                                     AnnotationTool::text,      AnnotationTool::rectangle, AnnotationTool::rectangle};
    for (const AnnotationTool clicked : clicks) {
        QTest::mouseClick(toolbar->toolButton(clicked), Qt::LeftButton);
        EXPECT_EQ(editor->model().selectedTool(), clicked);
        // Looks at the whole toolbar after each click, so a second button left checked is caught
        // as well as a missing one.
        for (const AnnotationTool tool : AnnotationTools::allCases()) {
            EXPECT_EQ(toolbar->toolButton(tool)->isChecked(), tool == clicked)
                << AnnotationTools::rawValue(tool).toStdString() << " after a click on "
                << AnnotationTools::rawValue(clicked).toStdString();
        }
    }
}

TEST_F(AnnotationEditorTest, PinClosesAtTheEditorsCornerAndRecognitionStaysOpen)
{
    // Pinning closes the editor, so its frame is read while the window is still there.
    const QRect frame = editor->window()->geometry();
    // Recognition works from the open editor and must not close it. Pinning afterwards is what
    // raises the counter to 1.
    editor->performOCR();
    EXPECT_EQ(runtime->ocrService().latestRequest(), 1u);
    EXPECT_TRUE(open());
    editor->performPin();
    ASSERT_EQ(runtime->activePinCount(), 1);
    const QRect pin = runtime->pinManager().panels().first()->geometry();
    // Left and bottom are the two edges compared, because a pin keeps its bottom-left corner while
    // its size may differ from the editor's.
    EXPECT_EQ(pin.left(), frame.left());
    EXPECT_EQ(pin.bottom(), frame.bottom());
    EXPECT_EQ(closes, 1);
}

TEST(AnnotationCanvas, ShowsWhatTheHistoryHoldsAfterEveryStep)
{
    AnnotationSessionModel model(plainStill({40, 30}), QSizeF(40, 30));
    AnnotationDrawingView view(model);
    view.resize(40, 30);
    view.show();
    // Paints the view anew for each question and reads one pixel. The view is 40 × 30 for a
    // capture of 40 × 30 points, so positions in the two agree.
    const auto shown = [&](QPoint at) { return view.grab().toImage().pixelColor(at); };
    const RectangleShape red{{5, 5, 10, 10}, Qt::red, 2};
    const RectangleShape blue{{20, 5, 10, 10}, Qt::blue, 2};
    // Follows the history: red, red and blue, red, nothing, red, then red and blue again. The last
    // commit comes while the first blue still waits for redo. The pixels asked for lie on the left
    // edges of the rectangles, at x = 5 and x = 20.
    const struct {
        std::function<void()> step;
        QColor atRed;
        QColor atBlue;
    } steps[] = {
        {[&] { model.commitShape(red); }, Qt::red, Qt::white}, {[&] { model.commitShape(blue); }, Qt::red, Qt::blue},
        {[&] { model.undo(); }, Qt::red, Qt::white},           {[&] { model.undo(); }, Qt::white, Qt::white},
        {[&] { model.redo(); }, Qt::red, Qt::white},           {[&] { model.commitShape(blue); }, Qt::red, Qt::blue},
    };
    int index = 0;
    for (const auto& s : steps) {
        s.step();
        EXPECT_EQ(shown({5, 10}), s.atRed) << "step " << index;
        EXPECT_EQ(shown({20, 10}), s.atBlue) << "step " << index;
        ++index;
    }
    // Three fits one first render and one for each of the two undos. Rendering the whole history
    // at each of the six steps would exceed it.
    EXPECT_LE(view.cachedRenders(), 3) << "commits and redos are painted on top";
}

TEST(AnnotationCanvas, ADragIsKeptFromThreeImagePointsAndAPenStrokeAlways)
{
    AnnotationSessionModel model(plainStill({200, 100}), QSizeF(100, 50));
    AnnotationDrawingView view(model);
    // Two view pixels make one image point, so the limit of 3 points is 6 in the view: 5.8 is 2.9
    // points and dropped, 6 is exactly 3 and kept.
    view.setDisplayScale(2);
    view.resize(200, 100);
    const struct {
        AnnotationTool tool;
        double viewDistance;
        bool kept;
    } cases[] = {
        {AnnotationTool::rectangle, 5.8, false}, {AnnotationTool::rectangle, 6, true},
        {AnnotationTool::arrow, 4, false},       {AnnotationTool::mosaic, 8, true},
        {AnnotationTool::freehand, 2, true},
    };
    for (const auto& c : cases) {
        const qsizetype before = model.shapes().size();
        model.setSelectedTool(c.tool);
        // The drag is level, so the kept rectangle has no height at all. The length of the drag
        // decides, not the area it spans.
        drag(&view, {20, 20}, {20 + c.viewDistance, 20});
        EXPECT_EQ(model.shapes().size() == before + 1, c.kept) << static_cast<int>(c.tool) << " " << c.viewDistance;
        // Whether the shape was kept or dropped, no draft may stay behind, or the next drag would
        // start with an old one.
        EXPECT_FALSE(model.activeDraft().has_value());
    }
    model.setSelectedTool(AnnotationTool::stamp);
    // A stamp needs no drag. The click at (50, 50) in the view becomes (25, 25) in image points,
    // and the shapes kept before it do not count as stamps, so it gets number 1.
    sendMouse(&view, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&view, QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(std::holds_alternative<StampShape>(model.shapes().last()));
    EXPECT_EQ(std::get<StampShape>(model.shapes().last()).number, 1);
    EXPECT_EQ(std::get<StampShape>(model.shapes().last()).center, QPointF(25, 25)) << "in image points";
}

TEST(PngExport, AFailedWriteLeavesTheFileThatWasThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.png"));
    {
        // The inner block closes the file, so "earlier" is on disk before the failing write is
        // tried on the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }
    // A null image cannot be encoded. The failure has to show before the old file is touched,
    // since its content is read back unchanged below.
    EXPECT_EQ(PngExport::write(QImage(), path)->failure, PngExport::Failure::encode);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("earlier"));
    // Date and time are padded to fixed widths, 09:30:05 becoming 093005, so names with the same
    // prefix sort by time.
    EXPECT_EQ(
        PngExport::suggestedName(QStringLiteral("Quillmoor-Capture-"), QDateTime(QDate(2024, 5, 1), QTime(9, 30, 5))),
        QStringLiteral("Quillmoor-Capture-2024-05-01-093005.png"));
}

// A saved picture is the user's: it follows the umask, as the recorder's exports do.
TEST(PngExport, ASavedPictureFollowsTheUsersUmask)
{
    QTemporaryDir dir;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // A new file starts from 0666 less the mask: 022 gives 0644 and 077 gives 0600. Trying both
    // rules out a fixed mode that happens to match one of them.
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        // umask() returns the old mask as it sets the new one. The mask holds for the whole
        // process, so it is put back at the end of each round.
        const mode_t previous = ::umask(mask);
        const QString path = dir.filePath(QStringLiteral("capture-%1.png").arg(mask, 0, 8));
        EXPECT_FALSE(PngExport::write(image, path).has_value());
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        // Masking with 0777 removes the file type bits that stat() reports along with the
        // permissions.
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
        ::umask(previous);
    }
}

// ------------------------------------------------------------------ text recognition

TEST_F(CaptureModuleTest, RecognisedTextGoesToTheClipboardThenTheToastThenThePanel)
{
    // The picture's width picks the answer: 40 gives two lines of text, 50 gives only blanks.
    makeRuntime({{40, QStringLiteral("Total\n合计")}, {50, QStringLiteral("  ")}});
    VisionOCRService& ocr = runtime->ocrService();
    QStringList order;
    // At each change of the toast this notes how many texts the clipboard holds and whether the
    // panel exists. One entry with the clipboard at 1 and the panel at 0 therefore proves the
    // order.
    QObject::connect(&harness.coordinator->toastManager(), &SoftWarningToastManager::currentMessageChanged, [&] {
        order << QStringLiteral("toast:%1 clipboard:%2 panel:%3")
                     .arg(toast().value_or(QString()))
                     .arg(harness.clipboard->writtenTexts().size())
                     .arg(ocr.resultView() != nullptr);
    });
    ocr.recognizeAndPresent(plainStill({40, 10}));
    ASSERT_TRUE(waitUntil([&] { return ocr.resultView() != nullptr; }));
    EXPECT_EQ(order, QStringList{QStringLiteral("toast:Copied to Clipboard clipboard:1 panel:0")});
    EXPECT_EQ(harness.clipboard->writtenTexts(), QStringList{QStringLiteral("Total\n合计")});
    EXPECT_TRUE(ocr.resultView()->countsText().startsWith(QStringLiteral("2 lines · 8 chars")));

    const struct {
        // Blank text is an ordinary outcome with a plain message, while a failed recognition is
        // shown as a warning.
        int width;
        QString message;
        bool warning;
    } outcomes[] = {
        {50, QStringLiteral("No text detected"), false},
        {ScriptedRecognizer::failingWidth, QStringLiteral("Text recognition failed."), true},
    };
    for (const auto& o : outcomes) {
        harness.coordinator->toastManager().dismiss();
        ocr.recognizeAndPresent(plainStill({o.width, 10}));
        ASSERT_TRUE(waitUntil([&] { return toast() == o.message; })) << o.width;
        EXPECT_EQ(toastIsWarning(), o.warning) << o.width;
    }
    // Still the one text from the first recognition: neither the blank nor the failed outcome may
    // overwrite the clipboard.
    EXPECT_EQ(harness.clipboard->writtenTexts().size(), 1);
}

TEST_F(CaptureModuleTest, WhenRecognitionsOverlapTheLatestRequestWins)
{
    // The gate starts without permits, so no recognition can finish until both requests have been
    // made. This makes the overlap certain and not a matter of timing.
    auto gate = std::make_shared<QSemaphore>();
    makeRuntime({{40, QStringLiteral("older")}, {60, QStringLiteral("newer")}}, gate);
    VisionOCRService& ocr = runtime->ocrService();
    QList<std::uint64_t> finished;
    QObject::connect(&ocr, &VisionOCRService::requestFinished, [&](std::uint64_t r) { finished << r; });
    ocr.recognizeAndPresent(plainStill({40, 10}));
    ocr.recognizeAndPresent(plainStill({60, 10}));
    gate->release(2);
    // Waits for both requests, the outdated one included. Otherwise the older answer could still
    // arrive after the checks and go unnoticed.
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(harness.clipboard->writtenTexts(), QStringList{QStringLiteral("newer")});
    ASSERT_NE(ocr.resultView(), nullptr);
    EXPECT_EQ(ocr.resultView()->text(), QStringLiteral("newer"));
}

// ------------------------------------------------------------------ pins

TEST(PinPlacement, KeepsTheBottomLeftCornerAndStaysWithinTheShareOfTheFrame)
{
    const QRectF frame(0, 0, 1000, 800);
    // A pin 100 high with its bottom at 500 starts at 400. The 2000 wide one shrinks to 650, 65%
    // of the frame, and its height by the same factor to 130, so it starts at 670. Without a
    // corner the pin is centred: (1000 - 200) / 2 = 400. The tiny one grows to 80 × 60, and 100 -
    // 60 = 40.
    const struct {
        QSizeF points;
        std::optional<QPointF> bottomLeft;
        QSize base;
        QPoint topLeft;
    } cases[] = {
        {{200, 100}, QPointF(50, 500), {200, 100}, {50, 400}},
        {{2000, 400}, QPointF(0, 800), {650, 130}, {0, 670}},
        {{200, 100}, std::nullopt, {200, 100}, {400, 350}},
        {{20, 10}, QPointF(5, 100), {80, 60}, {5, 40}},
    };
    for (const auto& c : cases) {
        const auto placement = PinnedImagePanel::placement(c.points, frame, c.bottomLeft);
        EXPECT_EQ(placement.baseSize, c.base) << c.points.width();
        EXPECT_EQ(placement.topLeft, c.topLeft) << c.points.width();
    }
}

TEST_F(CaptureModuleTest, PinsZoomAroundTheirCentreWithinBoundsAndKeepOpacityInRange)
{
    runtime->pinManager().pin(plainStill({400, 200}), QSizeF(200, 100), QPointF(100, 300));
    PinnedImagePanel* pin = runtime->pinManager().panels().first();
    const QPointF centre = QRectF(pin->geometry()).center();
    // An angle of 120 is one notch of an ordinary mouse wheel, and one notch enlarges the pin by
    // 6%.
    QWheelEvent up(QPointF(10, 10), pin->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(pin, &up);
    EXPECT_DOUBLE_EQ(pin->zoomScale(), 1.06);
    // The frame sits on whole pixels, so the centre may shift slightly with an odd size. One pixel
    // is allowed for that.
    EXPECT_NEAR(QRectF(pin->geometry()).center().x(), centre.x(), 1);
    EXPECT_NEAR(QRectF(pin->geometry()).center().y(), centre.y(), 1);
    // Far more steps than the range holds, first down and then up, so the zoom has to stop at its
    // limits.
    pin->scrollZoom(-200);
    EXPECT_DOUBLE_EQ(pin->zoomScale(), PinnedImagePanel::minimumZoom);
    pin->scrollZoom(500);
    EXPECT_DOUBLE_EQ(pin->zoomScale(), PinnedImagePanel::maximumZoom);
    // Values are held between 0.25 and 1: 0.1 is raised, 1.5 is lowered and 0.6 passes. The
    // tolerance is there because Qt stores the window's opacity in coarse steps.
    for (const auto& [asked, got] : {std::pair{0.1, 0.25}, {0.6, 0.6}, {1.5, 1.0}}) {
        pin->setOpacityLevel(asked);
        EXPECT_NEAR(pin->windowOpacity(), got, 0.01) << asked;
    }
    int countsSeen = -1;
    // The handler asks the runtime for its count while the signal is being delivered, so a signal
    // sent before the list was changed would show up as a mismatch.
    QObject::connect(&runtime->pinManager(), &PinnedImageManager::activeCountChanged, [&](int n) {
        countsSeen = runtime->activePinCount();
        EXPECT_EQ(n, countsSeen);
    });
    runtime->pinManager().pin(plainStill({40, 20}), QSizeF(40, 20));
    runtime->closeAllPins();
    EXPECT_EQ(countsSeen, 0) << "the list is empty before the pins close";
}

// Sizes with odd halves: rounding each step's corner on its own walked the pin away.
TEST_F(CaptureModuleTest, ZoomingAndResettingPutsAPinBackWhereItStood)
{
    runtime->pinManager().pin(plainStill({400, 100}), QSizeF(400, 100), QPointF(100, 300));
    PinnedImagePanel* pin = runtime->pinManager().panels().first();
    const QRect before = pin->geometry();
    // Five rounds, because an error of half a pixel can hide in one round but adds up over
    // several.
    for (int round = 0; round < 5; ++round) {
        pin->scrollZoom(1);
        pin->scrollZoom(1);
        pin->resetZoom();
        EXPECT_EQ(pin->geometry(), before) << "round " << round;
    }
    // Jumps between sizes without going through 1. At 0.31 the pin is 31 high and at 1.37 it is
    // 137, both odd, so its top cannot lie evenly around a centre on a whole pixel.
    for (double zoom : {0.31, 1.37, 2.5, 0.5}) {
        pin->applyZoom(zoom);
    }
    pin->applyZoom(1);
    EXPECT_EQ(pin->geometry(), before);
    // The window manager confirms a zoomed frame of an odd width, half a pixel off the
    // centre: taken from it, the centre would walk.
    pin->scrollZoom(1);
    pin->scrollZoom(1);
    // Makes sure the case is real: if the zoomed frame had the same centre as before, the check
    // below would prove nothing.
    ASSERT_NE(QRectF(pin->geometry()).center(), QRectF(before).center());
    // Reports the frame the pin already has, so nothing moved and the remembered centre must stay
    // as it was.
    harness.panelWindowing->placeByWindowManager(pin, pin->geometry());
    pin->resetZoom();
    EXPECT_EQ(pin->geometry(), before);
    // Qt's frame alone, as a resize notice read late leaves it (one zoom's size at the
    // next one's place), is no move.
    pin->scrollZoom(1);
    // Shifts Qt's idea of the position without any word from the window manager. The next zoom has
    // to ignore it and use the centre it remembers.
    pin->move(pin->pos() + QPoint(12, 3));
    pin->scrollZoom(1);
    pin->resetZoom();
    EXPECT_EQ(pin->geometry(), before);
    // A pin the window manager moved (a drag) zooms around where it now stands.
    harness.panelWindowing->placeByWindowManager(pin, before.translated(33, 17));
    // The pin stands at zoom 1 when it is moved, so zooming in and resetting must return exactly
    // the moved frame and not the first one.
    pin->scrollZoom(1);
    pin->resetZoom();
    EXPECT_EQ(pin->geometry(), before.translated(33, 17));
}

// In Arabic the pin's menu reads from the right: each label stands beside its icon as in
// English, and the opacity row's title on the side of the labels.
TEST_F(CaptureModuleTest, APinsMenuReadsFromTheSideOfItsLanguage)
{
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::ar}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        const bool rightToLeft = isRTL(language);
        harness.coordinator->localization().setLanguage(language, false);
        const QUuid id = runtime->pinManager().pin(plainStill({40, 30}), QSizeF(40, 30));
        const std::unique_ptr<QMenu> menu = runtime->pinManager().panel(id)->buildContextMenu();
        // popup() returns at once, where exec() would block the test until the menu closed.
        menu->popup(QPoint(300, 300));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
        const QImage drawn = menu->grab().toImage();
        for (QAction* action : menu->actions()) {
            // Entries without an icon, such as separators, have no gap between icon and label to
            // measure.
            if (action->icon().isNull())
                continue;
            SCOPED_TRACE(action->text().toStdString());
            // Inside the menu's frame, which the first and last items reach.
            const QRect row = menu->actionGeometry(action).adjusted(2, 2, -2, -2);
            // Gives the stretches of ink across the row from left to right. In English the first
            // one is the icon, in Arabic the last.
            const QList<std::pair<int, int>> spans = test::inkSpans(drawn, row);
            ASSERT_GE(spans.size(), 2);
            // The icon leads; the label's nearest ink follows a small gap after it.
            const int gap = rightToLeft ? spans.last().first - spans[spans.size() - 2].second
                                        : spans[1].first - spans.first().second;
            EXPECT_LE(gap, 14);
            const int iconCentre = (rightToLeft ? spans.last().first + spans.last().second
                                                : spans.first().first + spans.first().second)
                / 2;
            // The small gap alone would also fit an icon and label that are both on the wrong
            // side, so the icon's half of the menu is checked too.
            EXPECT_EQ(iconCentre > menu->width() / 2, rightToLeft);
        }
        const auto* opacity = menu->findChild<QSlider*>(QStringLiteral("opacity"));
        ASSERT_TRUE(opacity);
        const auto* title = opacity->parentWidget()->findChild<QLabel*>();
        ASSERT_TRUE(title);
        // Title and slider are brought into the menu's coordinates, since positions inside their
        // own parent could not be compared with the menu's width.
        const QRect titleBox(title->mapTo(menu.get(), QPoint(0, 0)), title->size());
        const QRect sliderBox(opacity->mapTo(menu.get(), QPoint(0, 0)), opacity->size());
        if (rightToLeft) {
            // The title has to start within 24 pixels of the side the language reads from, with
            // the slider wholly beyond it.
            EXPECT_GE(titleBox.right(), menu->width() - 24);
            EXPECT_LT(sliderBox.right(), titleBox.left());
        } else {
            EXPECT_LE(titleBox.left(), 24);
            EXPECT_GT(sliderBox.left(), titleBox.right());
        }
        menu->close();
        // Each language pins its own picture, so this one is closed before the next round.
        runtime->closeAllPins();
    }
}

// In German too the pin's menu writes its keys as every other surface does: "Ctrl+C",
// not Qt's translated "Strg+C".
TEST_F(CaptureModuleTest, APinsMenuWritesItsKeysAsEveryOtherSurface)
{
    // German is a language where Qt's own text for the key differs, so a menu that leaves the
    // wording to Qt would be caught here.
    harness.coordinator->localization().setLanguage(AppLanguage::de, false);
    const QUuid id = runtime->pinManager().pin(plainStill({40, 30}), QSizeF(40, 30));
    const std::unique_ptr<QMenu> menu = runtime->pinManager().panel(id)->buildContextMenu();
    menu->popup(QPoint(300, 300));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    QStringList drawn;
    // Collects the texts the menu really paints. The action's shortcut alone would not show how
    // the key is written on screen.
    for (const test::DrawnText& run : test::textDrawnBy(*menu))
        drawn << run.text;
    for (const char* keys : {"Ctrl+C", "Ctrl+S", "Ctrl+0", "Ctrl+W"})
        EXPECT_TRUE(drawn.contains(QString::fromLatin1(keys))) << keys << " in " << drawn.join(u" | ").toStdString();
    menu->close();
    runtime->closeAllPins();
}

// Copy and Close look at Ctrl alone, whatever else is held; Save and Reset Zoom want their
// keys as the menu shows them.
TEST_F(CaptureModuleTest, APinsKeysRunTheCommandsItsMenuShows)
{
    enum Command {
        none,
        copy,
        save,
        resetZoom,
        close
    };
    // The expected command is what the key must run and also what it must not exceed, since the
    // loop collects each command it can observe.
    struct Case {
        QKeyCombination keys;
        Command runs;
    };
    const Case cases[] = {
        {Qt::CTRL | Qt::Key_C, copy},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_C, copy},
        {Qt::CTRL | Qt::ALT | Qt::Key_C, copy},
        {Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::META | Qt::Key_C, copy},
        {Qt::Key_C, none},
        {Qt::SHIFT | Qt::Key_C, none},
        {Qt::META | Qt::Key_C, none},
        {Qt::CTRL | Qt::Key_W, close},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_W, close},
        {Qt::SHIFT | Qt::Key_W, none},
        {Qt::CTRL | Qt::Key_S, save},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_S, none},
        {Qt::CTRL | Qt::Key_0, resetZoom},
        {QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_0), resetZoom},
        {Qt::Key_0, none},
    };
    // The menu's own shortcuts are read first, so the keys it shows and the keys the pin obeys are
    // checked in one test.
    QList<QKeyCombination> menuKeys;
    {
        const QUuid id = runtime->pinManager().pin(plainStill({40, 30}), QSizeF(40, 30));
        const std::unique_ptr<QMenu> menu = runtime->pinManager().panel(id)->buildContextMenu();
        for (const QAction* action : menu->actions())
            if (!action->shortcut().isEmpty())
                menuKeys << action->shortcut()[0];
        // The loop takes an empty list of pins as the sign of Close, so the pin made for reading
        // the menu must be gone.
        runtime->closeAllPins();
    }
    EXPECT_EQ(menuKeys,
              (QList<QKeyCombination>{Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_S, Qt::CTRL | Qt::Key_0,
                                      Qt::CTRL | Qt::Key_W}));
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.keys).toString().toStdString());
        harness.dialogs->saveRequests.clear();
        // The fake clipboard keeps what it was given over the rounds, so a copy is seen as growth
        // from this number. The save requests are simply cleared.
        const qsizetype imagesBefore = harness.clipboard->writtenImages().size();
        const QUuid id = runtime->pinManager().pin(plainStill({40, 30}), QSizeF(40, 30));
        PinnedImagePanel* pin = runtime->pinManager().panel(id);
        // Zoomed to 2 beforehand, so that a return to 1 can be told from a key that did nothing.
        pin->applyZoom(2);
        press(pin, c.keys.key(), c.keys.keyboardModifiers());
        QList<Command> ran;
        if (harness.clipboard->writtenImages().size() > imagesBefore)
            ran << copy;
        if (!harness.dialogs->saveRequests.empty())
            ran << save;
        // The list is asked before the pin is touched, because after Close the pointer may no
        // longer be valid.
        if (runtime->pinManager().panels().isEmpty())
            ran << close;
        else if (pin->zoomScale() == 1)
            ran << resetZoom;
        // Comparing whole lists fails both when the command is missing and when a key runs a
        // second one beside it.
        EXPECT_EQ(ran, c.runs == none ? QList<Command>{} : QList<Command>{c.runs});
        runtime->closeAllPins();
    }
}

} // namespace
} // namespace qm
