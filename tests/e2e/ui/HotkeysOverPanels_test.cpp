// The hot keys while a window of ours holds the keyboard, on the test desktop with every
// module running and an xterm as the user's application: a panel's own key closes it,
// another module's key closes whatever holds the keyboard (a panel, the control centre, a
// tray menu) and runs that module, whose window then takes the keys, Alt+Space brings the
// palette, no key of a hot key (nor its repeats) reaches a field of the panel, and a panel
// brought up over an editor sheet or an open save dialog of ours takes its keys and clicks.

#include "app/App/AppCoordinator.hpp"
#include "app/App/CaptureRegionSelector.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/SelectorOverlayWindow.hpp"
#include "app/App/SettingsDestination.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/MenuBarManager/MenuBarManagerModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/MicroUtilities/ScreenColorSampler.hpp"
#include "app/Modules/ModuleFactories.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecorderModuleRuntime.hpp"
#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "app/Modules/Screenshot/VisionOCRService.hpp"
#include "app/Modules/Snippets/SnippetEditorSheet.hpp"
#include "app/Modules/Snippets/SnippetsSettingsView.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "platform/x11/QtFileDialogs.hpp"
#include "support/LinkAndWorkspaceRecords.hpp"
#include "support/TempDataHome.hpp"
#include "support/WhileModal.hpp"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "e2e/DesktopTools.hpp"
#include "e2e/RunningProgram.hpp"
#include "e2e/WaitFor.hpp"
// Xlib last: its macros clash with Qt names.
#include "e2e/ClipboardTestClients.hpp"
#include "e2e/X11TestClient.hpp"

namespace qm::e2e {
namespace {

// Reads every picture as the same line, at once.
class FixedReading final : public TextRecognizer {
public:
    RecognitionOutcome recognize(const QImage&) override { return QStringLiteral("a line of text"); }
};

// The program as it runs, in this process, with an xterm in front that has the focus.
class HotkeysOverPanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        AppCoordinator::Dependencies d = RunningProgram::dependencies(home.path(QStringLiteral("Quillmoor")));
        // The quick launcher opens only with a workspace to offer.
        ASSERT_FALSE(d.storage->saveWorkspaces({test::makeProfile(QStringLiteral("Desk"))}));
        d.runtimeFactory = [](ModuleID id, ModuleContext& context) -> std::unique_ptr<ModuleRuntimeProtocol> {
            if (id == ModuleID::screenshot)
                return std::make_unique<ScreenshotModuleRuntime>(context, std::make_unique<FixedReading>());
            return makeModuleRuntime(id, context);
        };
        program = std::make_unique<RunningProgram>(std::move(d));
        ASSERT_TRUE(waitFor([&] {
            const auto& held = program->coordinator->hotkeyManager().registeredShortcuts();
            return held.contains(AppShellIDs::commandPaletteHotkey) && held.contains(QStringLiteral("module.recorder"));
        }));

        terminal = std::make_unique<StartedApplication>(
            QStringLiteral("xterm"), QStringList{QStringLiteral("-geometry"), QStringLiteral("80x20+40+40")});
        const auto window = terminal->waitForWindow(x);
        ASSERT_TRUE(window);
        ASSERT_TRUE(waitFor([&] { return x.activeWindow() == *window; }));
    }

    template <typename Runtime> Runtime& runtime(ModuleID id)
    {
        return static_cast<Runtime&>(program->coordinator->runtime(id));
    }
    FloatingPanelController& palette() { return *program->delegate->commandPalettePanel(); }
    FloatingPanelController& clipboard()
    {
        return runtime<ClipboardModuleRuntime>(ModuleID::clipboard).panelController();
    }
    FloatingPanelController& tessel() { return *runtime<TesselModuleRuntime>(ModuleID::tessel).panelController(); }
    FloatingPanelController& studio()
    {
        return runtime<MicroUtilitiesModuleRuntime>(ModuleID::utilities).panelController();
    }
    CaptureRegionSelector& captureSelector()
    {
        return runtime<ScreenshotModuleRuntime>(ModuleID::screenshot).selector();
    }
    CaptureRegionSelector& recorderSelector()
    {
        return runtime<ScreenRecorderModuleRuntime>(ModuleID::recorder).selector();
    }

    // The panel is up and holds the keyboard.
    bool holdsKeyboard(FloatingPanelController& panel)
    {
        return waitFor([&] {
            return panel.isVisible() && program->coordinator->platform().panelWindowing->keyboardGrabWindow() == panel.panel();
        });
    }
    // A popup of ours (Qt grabs the keyboard for it) is up and holds the keyboard.
    bool holdsKeyboardAsPopup(QWidget* popup)
    {
        return waitFor([&] {
            return popup->isVisible() && QApplication::activePopupWidget() == popup
                && x.isViewable(static_cast<Window>(popup->winId())) && x.isKeyboardHeldElsewhere();
        });
    }
    // The selector covers the screen and holds the keyboard; Escape then ends it.
    bool selecting(CaptureRegionSelector& selector)
    {
        return waitFor([&] {
            QWidget* overlay = selector.grabWindow();
            return overlay && x.isViewable(static_cast<Window>(overlay->winId()));
        });
    }
    bool endSelection(CaptureRegionSelector& selector)
    {
        return key(QStringLiteral("Escape")) && waitFor([&] { return !selector.isActive(); });
    }
    static bool key(const QString& keys) { return xdotool({QStringLiteral("key"), keys}); }
    static bool type(const QString& text)
    {
        return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }

    // What every field of the panel holds now.
    static QStringList fieldTexts(const QWidget* window)
    {
        QStringList texts;
        if (!window)
            return texts;
        for (const QLineEdit* field : window->findChildren<QLineEdit*>())
            texts << field->text();
        return texts;
    }
    static QStringList fieldTexts(FloatingPanelController& panel) { return fieldTexts(panel.panel()); }

    test::TempDataHome home;
    std::unique_ptr<RunningProgram> program;
    OtherClient x;
    std::unique_ptr<StartedApplication> terminal;
};

TEST_F(HotkeysOverPanels, EveryHotkeyWorksWhileAWindowOfOursHoldsTheKeyboard)
{
    struct Other {
        QString key;
        std::function<bool()> ran; // the module's surface is up
        std::function<bool()> end;
    };
    const Other studioKey{
        QStringLiteral("ctrl+alt+u"), [&] { return holdsKeyboard(studio()); },
        [&] { return key(QStringLiteral("ctrl+alt+u")) && waitFor([&] { return !studio().isVisible(); }); }};
    const Other clipboardKey{QStringLiteral("super+shift+v"), [&] { return holdsKeyboard(clipboard()); },
                             [&] {
                                 return type(QStringLiteral("abc"))
                                     && waitFor([&] { return fieldTexts(clipboard()).contains(QStringLiteral("abc")); })
                                     && key(QStringLiteral("Escape"))
                                     && waitFor([&] { return !clipboard().isVisible(); });
                             }};
    const Other tesselKey{
        QStringLiteral("ctrl+alt+g"), [&] { return holdsKeyboard(tessel()); },
        [&] { return key(QStringLiteral("Escape")) && waitFor([&] { return !tessel().isVisible(); }); }};
    const Other quickCapture{QStringLiteral("super+shift+2"), [&] { return selecting(captureSelector()); },
                             [&] { return endSelection(captureSelector()); }};
    const Other recorder{QStringLiteral("ctrl+alt+r"), [&] { return selecting(recorderSelector()); },
                         [&] { return endSelection(recorderSelector()); }};
    auto& ocr = runtime<ScreenshotModuleRuntime>(ModuleID::screenshot).ocrService();
    // A window of ours that holds the keyboard while it is up: a panel, the control centre, a menu.
    struct Row {
        const char* window;
        std::function<bool()> open; // up, and holds the keyboard
        std::function<bool()> isUp;
        std::function<QStringList()> fields;
        QString ownKey; // none: it has no key of its own
        Other other;
    };
    const auto panel = [&](const char* name, std::function<FloatingPanelController&()> controller,
                           std::function<bool()> open, const QString& ownKey, const Other& other) {
        return Row{name,
                   [=, this] { return open() && holdsKeyboard(controller()); },
                   [=] { return controller().isVisible(); },
                   [=] { return fieldTexts(controller()); },
                   ownKey,
                   other};
    };
    const auto popup = [&](const char* name, QWidget* window, std::function<bool()> open, const Other& other) {
        return Row{name,
                   [=, this] { return open() && holdsKeyboardAsPopup(window); },
                   [=] { return window->isVisible(); },
                   [=] { return fieldTexts(window); },
                   QString(),
                   other};
    };
    const auto byKey = [&](const QString& keys) { return [keys] { return key(keys); }; };
    // As a click on the tray icon does (two clicks there would make a double click).
    const auto openControlCentre = [&] {
        program->delegate->toggleControlCenterPopover();
        return true;
    };
    // As a right click on the menu-bar module's tray icon does.
    auto& menuBar = runtime<MenuBarManagerModuleRuntime>(ModuleID::menubar);
    const auto openTrayMenu = [&] {
        menuBar.contextMenu()->popup(menuBar.toggleItem()->geometry().center());
        return true;
    };
    const Row rows[] = {
        panel(
            "clipboard", [&]() -> FloatingPanelController& { return clipboard(); },
            byKey(QStringLiteral("super+shift+v")), QStringLiteral("super+shift+v"), studioKey),
        panel(
            "workspace launcher",
            [&]() -> FloatingPanelController& {
                return runtime<WorkspacesModuleRuntime>(ModuleID::workspaces).panelController();
            },
            byKey(QStringLiteral("ctrl+alt+w")), QStringLiteral("ctrl+alt+w"), quickCapture),
        panel(
            "Tessel overlay", [&]() -> FloatingPanelController& { return tessel(); },
            byKey(QStringLiteral("ctrl+alt+g")), QStringLiteral("ctrl+alt+g"), recorder),
        panel(
            "utility studio", [&]() -> FloatingPanelController& { return studio(); },
            byKey(QStringLiteral("ctrl+alt+u")), QStringLiteral("ctrl+alt+u"), clipboardKey),
        panel(
            "recognised text", [&]() -> FloatingPanelController& { return *ocr.popoverController(); },
            [&] {
                QImage picture(200, 40, QImage::Format_RGB32);
                picture.fill(Qt::white);
                ocr.recognizeAndPresent(picture);
                // The panel is made for the first reading shown.
                return waitFor([&] { return ocr.popoverController() != nullptr; });
            },
            QString(), quickCapture),
        popup("control centre", program->delegate->controlCenterPopover(), openControlCentre, clipboardKey),
        popup("control centre", program->delegate->controlCenterPopover(), openControlCentre, tesselKey),
        popup("tray menu", menuBar.contextMenu(), openTrayMenu, tesselKey),
        popup("tray menu", menuBar.contextMenu(), openTrayMenu, clipboardKey),
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window);
        SCOPED_TRACE(row.other.key.toStdString());

        if (!row.ownKey.isEmpty()) {
            ASSERT_TRUE(row.open());
            const QStringList fields = row.fields();
            ASSERT_TRUE(key(row.ownKey));
            EXPECT_TRUE(waitFor([&] { return !row.isUp(); })) << "its own key closes it";
            EXPECT_EQ(row.fields(), fields) << "and never reaches a field of it";
        }

        ASSERT_TRUE(row.open());
        const QStringList fields = row.fields();
        ASSERT_TRUE(key(row.other.key));
        EXPECT_TRUE(row.other.ran()) << row.other.key.toStdString() << " runs its module";
        EXPECT_FALSE(row.isUp()) << "and closes the window";
        EXPECT_EQ(row.fields(), fields);
        ASSERT_TRUE(row.other.end()) << "what it brought up takes the keys";

        ASSERT_TRUE(row.open());
        ASSERT_TRUE(key(QStringLiteral("alt+space")));
        EXPECT_TRUE(holdsKeyboard(palette())) << "Alt+Space brings the palette";
        EXPECT_FALSE(row.isUp());
        EXPECT_EQ(fieldTexts(palette()), QStringList{QString()}) << "with its search empty";
        ASSERT_TRUE(type(QStringLiteral("2+3")));
        EXPECT_TRUE(waitFor([&] { return fieldTexts(palette()) == QStringList{QStringLiteral("2+3")}; }))
            << "which takes what is typed";
        ASSERT_TRUE(key(QStringLiteral("alt+space")));
        EXPECT_TRUE(waitFor([&] { return !palette().isVisible(); })) << "and takes it away again";
    }
}

// Counts the presses of one key that the X server sends us with no modifier held (the
// server's repeats of a key held on after its modifiers came up), before the program sees them.
class BarePressCounter final : public QAbstractNativeEventFilter {
public:
    explicit BarePressCounter(xcb_keycode_t key) : key_(key)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~BarePressCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    int count() const { return count_; }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (event->response_type & ~0x80) == XCB_KEY_PRESS) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            constexpr std::uint16_t modifiers =
                XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
            count_ += key->detail == key_ && (key->state & modifiers) == 0;
        }
        return false;
    }

private:
    xcb_keycode_t key_;
    int count_ = 0;
};

TEST_F(HotkeysOverPanels, APanelsKeyHeldDownOpensItOnceAndTypesNothingIntoItWhateverOrderTheKeysComeUpIn)
{
    struct Row {
        const char* name;
        QStringList modifiersLetGoFirst; // in this order, while V stays down; then V
    };
    const Row rows[] = {
        {"all at once", {}},
        {"Shift, Super, then V", {QStringLiteral("shift"), QStringLiteral("super")}},
        {"Super, Shift, then V", {QStringLiteral("super"), QStringLiteral("shift")}},
    };
    QSignalSpy repeats(program->coordinator->platform().hotkeys.get(), &HotkeyService::repeated);
    BarePressCounter barePresses(static_cast<xcb_keycode_t>(x.keycode(XK_v)));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        repeats.clear();
        ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("super+shift+v")}));
        const bool opened = holdsKeyboard(clipboard());
        const bool repeated = waitFor([&] { return repeats.count() >= 2; });
        for (const QString& modifier : row.modifiersLetGoFirst)
            ASSERT_TRUE(xdotool({QStringLiteral("keyup"), modifier}));
        // V alone, repeated by the server, as the user's slower finger holds it on.
        const int bareBefore = barePresses.count();
        const bool repeatedAlone =
            row.modifiersLetGoFirst.isEmpty() || waitFor([&] { return barePresses.count() >= bareBefore + 3; });
        ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("super+shift+v")}));
        ASSERT_TRUE(opened);
        ASSERT_TRUE(repeated) << "the desktop repeats a key held down";
        ASSERT_TRUE(repeatedAlone);
        EXPECT_TRUE(clipboard().isVisible()) << "one press, one toggle";
        // Escape comes after every V: once it has closed the panel, they have all been read.
        ASSERT_TRUE(key(QStringLiteral("Escape")));
        EXPECT_TRUE(waitFor([&] { return !clipboard().isVisible(); })) << "the panel takes the next key";
        EXPECT_EQ(fieldTexts(clipboard()), QStringList{QString()}) << "no V reached its search";
    }
}

// A panel brought up by its hot key over an editor sheet of the settings window.
TEST_F(HotkeysOverPanels, APanelBroughtUpOverAnOpenSheetTakesItsKeysAndTheSheetHasThemBackAfter)
{
    program->coordinator->openSettings(SettingsDestination::module(ModuleID::snippets));
    SnippetEditorSheet* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] {
        QWidget* settings = program->delegate->settingsWindow();
        auto* page = settings ? settings->findChild<SnippetsSettingsView*>() : nullptr;
        if (!page || !page->isVisible())
            return false;
        if (!page->editor())
            page->openEditor(SnippetsSettingsView::newSnippet(), true);
        sheet = page->editor();
        return sheet && x.focusWindow() == static_cast<Window>(sheet->winId()) && sheet->titleField()->hasFocus();
    }));
    ASSERT_TRUE(type(QStringLiteral("ab")));
    ASSERT_TRUE(waitFor([&] { return sheet->titleField()->text() == QStringLiteral("ab"); }));

    ASSERT_TRUE(key(QStringLiteral("super+shift+v")));
    ASSERT_TRUE(holdsKeyboard(clipboard()));
    ASSERT_TRUE(type(QStringLiteral("xyz")));
    EXPECT_TRUE(waitFor([&] { return fieldTexts(clipboard()) == QStringList{QStringLiteral("xyz")}; }))
        << "the panel takes what is typed";
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitFor([&] { return !clipboard().isVisible(); }));
    EXPECT_TRUE(sheet->isVisible()) << "Escape closed the panel alone";
    ASSERT_TRUE(type(QStringLiteral("cd")));
    EXPECT_TRUE(waitFor([&] { return sheet->titleField()->text() == QStringLiteral("abcd"); }))
        << "the sheet has the keys again";
    static_cast<QDialog*>(sheet)->reject();
}

// A panel brought up by its hot key while one of our save dialogs is open.
TEST_F(HotkeysOverPanels, PanelsBroughtUpOverAnOpenSaveDialogTakeTheirKeysAndTheDialogWorksAfter)
{
    SaveFileRequest request;
    request.title = QStringLiteral("Save");
    request.directory = home.path(QStringLiteral("Pictures"));
    ASSERT_TRUE(QDir().mkpath(request.directory));
    request.requiredSuffix = QStringLiteral("png");
    bool acting = false;
    bool searched = false;
    bool calculated = false;
    bool picked = false;
    test::whileModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (acting || !dialog || !x.isViewable(static_cast<Window>(dialog->winId()))
            || x.focusWindow() != static_cast<Window>(dialog->winId())) {
            return false;
        }
        acting = true;
        searched = key(QStringLiteral("super+shift+v")) && holdsKeyboard(clipboard()) && type(QStringLiteral("abc"))
            && waitFor([&] { return fieldTexts(clipboard()) == QStringList{QStringLiteral("abc")}; })
            && saveScreen(QStringLiteral("clipboard-over-save-dialog.png"));
        clipboard().dismiss();
        calculated = key(QStringLiteral("alt+space")) && holdsKeyboard(palette()) && type(QStringLiteral("2+3"))
            && waitFor([&] { return fieldTexts(palette()) == QStringList{QStringLiteral("2+3")}; })
            && saveScreen(QStringLiteral("palette-over-save-dialog.png")) && key(QStringLiteral("Return"))
            && waitFor([&] { return !palette().isVisible(); })
            && waitFor([] { return xclipPaste() == QByteArray("5"); });
        palette().dismiss();
        // The studio's colour sampler, begun over the dialog, takes the click that picks.
        auto& utilities = runtime<MicroUtilitiesModuleRuntime>(ModuleID::utilities);
        picked = key(QStringLiteral("ctrl+alt+u")) && holdsKeyboard(studio()) && (utilities.pickColor(), true)
            && waitFor([&] { return utilities.colorSampler().isGrabbed(); }) && movePointerTo({640, 600})
            && xdotool({QStringLiteral("click"), QStringLiteral("1")})
            && waitFor([&] { return utilities.store().sampledColor().has_value(); });
        utilities.colorSampler().cancel();
        waitFor([&] { return holdsKeyboard(studio()); });
        studio().dismiss();
        // The dialog has its keys again: a name typed and Return saves.
        key(QStringLiteral("ctrl+a"));
        type(QStringLiteral("kept"));
        key(QStringLiteral("Return"));
        if (!waitFor([&] { return !dialog->isVisible(); })) {
            dialog->reject();
        }
        return true;
    });
    const std::optional<QString> chosen = QtFileDialogs().chooseSaveLocation(request);
    EXPECT_TRUE(searched) << "the clipboard panel's search takes what is typed";
    EXPECT_TRUE(calculated) << "the palette takes a sum and Return copies its result";
    EXPECT_TRUE(picked) << "the colour sampler takes its click";
    EXPECT_EQ(chosen, QDir(request.directory).filePath(QStringLiteral("kept.png")));
}

} // namespace
} // namespace qm::e2e
