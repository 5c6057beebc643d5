// A capture chosen in the command palette, as the program runs it on the test desktop:
// the palette has left the screen before the still the selector shows is taken.

#include "app/App/AppCoordinator.hpp"
#include "app/App/AppShellIDs.hpp"
#include "app/App/CaptureRegionSelector.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/SelectorCanvasView.hpp"
#include "app/App/SelectorOverlayWindow.hpp"
#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "app/UI/CommandPaletteView.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "support/ProgramDependencies.hpp"
#include "support/TempDataHome.hpp"

#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "ScreenshotDesktop.hpp"
#include "support/QtPrinters.hpp"

// Xlib last: its macros clash with Qt names.
#include "e2e/X11TestClient.hpp"

namespace qm::e2e {
namespace {

// Opens the command palette with its hot key, picks a capture there by typing and pressing Down,
// and compares the selector's frozen backdrop with a snapshot of the bare desktop. The snapshot
// has to be taken first, since it is the only record of what lies under the palette. Return then
// runs the chosen row, and the pixels inside the palette's old frame decide the outcome: a single
// one left over from the palette makes the count nonzero.
TEST(PaletteCapture, ThePaletteIsOffTheScreenBeforeTheStillIsTaken)
{
    test::TempDataHome home;
    AppCoordinator coordinator(
        test::programDependencies(home.path(QStringLiteral("Quillmoor")),
                                  {.fileDialogs = std::make_unique<FakeFileDialogs>(), .onboarded = true}));
    QuillmoorAppDelegate delegate(coordinator);
    delegate.applicationDidFinishLaunching();
    // The keys sent below go through the X server, so the hot key must be registered before
    // alt+space is pressed; an earlier press would not open the palette.
    ASSERT_TRUE(waitFor(
        [&] { return coordinator.hotkeyManager().registeredShortcuts().contains(AppShellIDs::commandPaletteHotkey); }));
    OtherClient x;
    ScreenCapture& screen = *coordinator.platform().screenCapture;
    const CaptureDisplay display = screen.displays().value(0);
    // The bare desktop where the palette will be.
    const QImage before = screen.snapshot(display.id);
    ASSERT_FALSE(before.isNull());

    FloatingPanelController& palette = *delegate.commandPalettePanel();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("alt+space")}));
    // Being visible to Qt is not enough: the window must also be viewable on the X server and
    // fully opaque, so that the palette really covers the desktop before its frame is read.
    ASSERT_TRUE(waitFor([&] {
        return palette.isVisible() && x.isViewable(static_cast<Window>(palette.panel()->winId()))
            && palette.panel()->windowOpacity() == 1.0;
    }));
    const QRect frame = x.rootGeometry(static_cast<Window>(palette.panel()->winId()));
    auto* view = palette.panel()->findChild<CommandPaletteView*>();
    ASSERT_NE(view, nullptr);
    const QString query = QStringLiteral("Capture & OCR");
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), query}));
    auto* field = view->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(waitFor([&] { return field->text() == query; })) << "every letter has arrived";
    int row = -1;
    // The rows of the whole query, as the user sees them before moving to one.
    ASSERT_TRUE(waitFor([&] {
        // While matching runs, the rows may still belong to a shorter query, and an index taken
        // from them could point at another row later.
        if (view->isMatching())
            return false;
        const QList<CommandPaletteItem>& items = view->items();
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].id == QStringLiteral("screenshot.capture.ocr")) {
                row = i;
            }
        }
        return row >= 0;
    }));
    // Sends one Down per row still to go: from index 0 to row 2 that is two presses, and none if
    // the row is selected already.
    for (int i = view->selectedIndex(); i < row; ++i) {
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Down")}));
    }
    ASSERT_TRUE(waitFor([&] { return view->selectedIndex() == row; }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));

    CaptureRegionSelector& selector =
        static_cast<ScreenshotModuleRuntime&>(coordinator.runtime(ModuleID::screenshot)).selector();
    ASSERT_TRUE(waitFor([&] { return selector.grabWindow() != nullptr; })) << "the selector comes up";
    const QImage still = selector.overlays().first()->canvas()->setup().backdrop;
    ASSERT_EQ(still.size(), before.size());
    // Only positions inside the image can be read with pixel(), so any part of the frame beyond
    // the screen is cut off.
    const QRect area = frame.intersected(QRect(QPoint(0, 0), before.size()));
    int differing = 0;
    // The bounds are inclusive because QRect::bottom() and right() name the last pixel: top 0 and
    // height 10 give bottom 9.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int px = area.left(); px <= area.right(); ++px) {
            differing += still.pixel(px, y) != before.pixel(px, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels of the palette's place that are not the desktop's";
    EXPECT_FALSE(palette.panel()->isVisible());

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(waitFor([&] { return !selector.isActive(); }));
    delegate.applicationWillTerminate();
}

} // namespace
} // namespace qm::e2e
