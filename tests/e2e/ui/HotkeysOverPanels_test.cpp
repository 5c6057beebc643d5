// The hot keys while one of our panels holds the keyboard, on the test desktop with every
// module running and an xterm as the user's application: a panel's own key closes it,
// another module's key closes it and runs that module, Alt+Space brings the palette, and
// no key of a hot key reaches a field of the panel.

#include "app/App/AppCoordinator.hpp"
#include "app/App/CaptureRegionSelector.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/SelectorOverlayWindow.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/ModuleFactories.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecorderModuleRuntime.hpp"
#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "app/Modules/Screenshot/VisionOCRService.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "platform/x11/X11Platform.hpp"
#include "support/LinkAndWorkspaceRecords.hpp"
#include "support/TempDataHome.hpp"

#include <QLineEdit>
#include <gtest/gtest.h>

#include "e2e/WaitFor.hpp"
// Xlib last: its macros clash with Qt names.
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
        AppCoordinator::Dependencies d;
        d.storage = std::make_unique<PortableStorage>(home.path(QStringLiteral("Quillmoor")));
        // The quick launcher opens only with a workspace to offer.
        ASSERT_FALSE(d.storage->saveWorkspaces({test::makeProfile(QStringLiteral("Desk"))}));
        d.platform = makeX11Platform();
        d.fileDialogs = std::make_unique<FakeFileDialogs>();
        d.preferredLanguages = [] { return QStringList{QStringLiteral("en-US")}; };
        d.runtimeFactory = [](ModuleID id, ModuleContext& context) -> std::unique_ptr<ModuleRuntimeProtocol> {
            if (id == ModuleID::screenshot)
                return std::make_unique<ScreenshotModuleRuntime>(context, std::make_unique<FixedReading>());
            return makeModuleRuntime(id, context);
        };
        d.platform.preferences->setValue(AppCoordinator::onboardingCompletedKey, true);
        coordinator = std::make_unique<AppCoordinator>(std::move(d));
        delegate = std::make_unique<QuillmoorAppDelegate>(*coordinator);
        delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(waitFor([&] {
            const auto& held = coordinator->hotkeyManager().registeredShortcuts();
            return held.contains(AppShellIDs::commandPaletteHotkey) && held.contains(QStringLiteral("module.recorder"));
        }));

        terminal = std::make_unique<StartedApplication>(
            QStringLiteral("xterm"), QStringList{QStringLiteral("-geometry"), QStringLiteral("80x20+40+40")});
        const auto window = terminal->waitForWindow(x);
        ASSERT_TRUE(window);
        ASSERT_TRUE(waitFor([&] { return x.activeWindow() == *window; }));
    }
    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
    }

    template <typename Runtime> Runtime& runtime(ModuleID id)
    {
        return static_cast<Runtime&>(coordinator->runtime(id));
    }
    FloatingPanelController& palette() { return *delegate->commandPalettePanel(); }
    FloatingPanelController& clipboard()
    {
        return runtime<ClipboardModuleRuntime>(ModuleID::clipboard).panelController();
    }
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
            return panel.isVisible() && coordinator->platform().panelWindowing->keyboardGrabWindow() == panel.panel();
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

    // What every field of the panel holds now.
    static QStringList fieldTexts(FloatingPanelController& panel)
    {
        QStringList texts;
        if (!panel.panel())
            return texts;
        for (const QLineEdit* field : panel.panel()->findChildren<QLineEdit*>())
            texts << field->text();
        return texts;
    }

    test::TempDataHome home;
    std::unique_ptr<AppCoordinator> coordinator;
    std::unique_ptr<QuillmoorAppDelegate> delegate;
    OtherClient x;
    std::unique_ptr<StartedApplication> terminal;
};

TEST_F(HotkeysOverPanels, EveryHotkeyWorksWhilePanelsHoldTheKeyboard)
{
    struct Other {
        QString key;
        std::function<bool()> ran; // the module's surface is up
        std::function<bool()> end;
    };
    const Other studioKey{
        QStringLiteral("ctrl+alt+u"), [&] { return holdsKeyboard(studio()); },
        [&] { return key(QStringLiteral("ctrl+alt+u")) && waitFor([&] { return !studio().isVisible(); }); }};
    const Other clipboardKey{
        QStringLiteral("super+shift+v"), [&] { return holdsKeyboard(clipboard()); },
        [&] { return key(QStringLiteral("super+shift+v")) && waitFor([&] { return !clipboard().isVisible(); }); }};
    const Other quickCapture{QStringLiteral("super+shift+2"), [&] { return selecting(captureSelector()); },
                             [&] { return endSelection(captureSelector()); }};
    const Other recorder{QStringLiteral("ctrl+alt+r"), [&] { return selecting(recorderSelector()); },
                         [&] { return endSelection(recorderSelector()); }};
    auto& ocr = runtime<ScreenshotModuleRuntime>(ModuleID::screenshot).ocrService();
    struct Row {
        const char* panel;
        std::function<FloatingPanelController&()> controller;
        std::function<bool()> open;
        QString ownKey; // none: it has no key of its own
        Other other;
    };
    const auto byKey = [&](const QString& keys) { return [keys] { return key(keys); }; };
    const Row rows[] = {
        {"clipboard", [&]() -> FloatingPanelController& { return clipboard(); }, byKey(QStringLiteral("super+shift+v")),
         QStringLiteral("super+shift+v"), studioKey},
        {"workspace launcher",
         [&]() -> FloatingPanelController& {
             return runtime<WorkspacesModuleRuntime>(ModuleID::workspaces).panelController();
         },
         byKey(QStringLiteral("ctrl+alt+w")), QStringLiteral("ctrl+alt+w"), quickCapture},
        {"Tessel overlay",
         [&]() -> FloatingPanelController& {
             return *runtime<TesselModuleRuntime>(ModuleID::tessel).panelController();
         },
         byKey(QStringLiteral("ctrl+alt+g")), QStringLiteral("ctrl+alt+g"), recorder},
        {"utility studio", [&]() -> FloatingPanelController& { return studio(); }, byKey(QStringLiteral("ctrl+alt+u")),
         QStringLiteral("ctrl+alt+u"), clipboardKey},
        {"recognised text", [&]() -> FloatingPanelController& { return *ocr.popoverController(); },
         [&] {
             QImage picture(200, 40, QImage::Format_RGB32);
             picture.fill(Qt::white);
             ocr.recognizeAndPresent(picture);
             // The panel is made for the first reading shown.
             return waitFor([&] { return ocr.popoverController() != nullptr; });
         },
         QString(), quickCapture},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.panel);
        const auto opened = [&] { return row.open() && holdsKeyboard(row.controller()); };

        if (!row.ownKey.isEmpty()) {
            ASSERT_TRUE(opened());
            const QStringList fields = fieldTexts(row.controller());
            ASSERT_TRUE(key(row.ownKey));
            EXPECT_TRUE(waitFor([&] { return !row.controller().isVisible(); })) << "its own key closes it";
            EXPECT_EQ(fieldTexts(row.controller()), fields) << "and never reaches a field of it";
        }

        ASSERT_TRUE(opened());
        const QStringList fields = fieldTexts(row.controller());
        ASSERT_TRUE(key(row.other.key));
        EXPECT_TRUE(row.other.ran()) << row.other.key.toStdString() << " runs its module";
        EXPECT_FALSE(row.controller().isVisible()) << "and closes the panel";
        EXPECT_EQ(fieldTexts(row.controller()), fields);
        ASSERT_TRUE(row.other.end());

        ASSERT_TRUE(opened());
        ASSERT_TRUE(key(QStringLiteral("alt+space")));
        EXPECT_TRUE(holdsKeyboard(palette())) << "Alt+Space brings the palette";
        EXPECT_FALSE(row.controller().isVisible());
        EXPECT_EQ(fieldTexts(palette()), QStringList{QString()}) << "with its search empty";
        ASSERT_TRUE(key(QStringLiteral("alt+space")));
        EXPECT_TRUE(waitFor([&] { return !palette().isVisible(); })) << "and takes it away again";
    }
}

} // namespace
} // namespace qm::e2e
