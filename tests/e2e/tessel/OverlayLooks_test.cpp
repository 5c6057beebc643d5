// The overlay and the preview as they appear on the screen, in light and dark. With
// QM_SCREENSHOT_DIR set, the root window is saved there as overlay-light.png and
// overlay-dark.png for a look by eye.

#include "app/App/FloatingPanelController.hpp"
#include "app/App/TargetAppTracker.hpp"
#include "app/Modules/Tessel/TesselInteractiveCanvas.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "app/Modules/Tessel/TesselPreviewWindowController.hpp"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QProcess>
#include <gtest/gtest.h>

#include "TesselDesktop.hpp"

// Xlib last: its macros clash with Qt names.
#include "TesselE2E.hpp"

namespace qm::e2e {
namespace {

// The parameter is true for the dark run and false for the light one.
class OverlayLooks : public ::testing::TestWithParam<bool> { };

// Walks one pass of the overlay: activate a target, open the panel with the primary action, hover
// a preset, compare the preview with the computed frame, then close with the same action.
TEST_P(OverlayLooks, TheOverlayAndThePreviewShowOverTheTarget)
{
    const bool dark = GetParam();
    const QPalette before = QApplication::palette();
    // Set before the coordinator and its windows exist, so they are built under this palette. It
    // applies to the whole application, which is why the previous one is put back at the end.
    QApplication::setPalette(dark ? paletteWithWindow(QColor(30, 30, 32), Qt::white)
                                  : paletteWithWindow(QColor(236, 236, 236), Qt::black));
    OtherClient x;
    TesselDesktop desk;
    // Stored before make(), which opens the same folder, because the hover below picks a preset by
    // its index.
    desk.seed.saveTesselPresets(TesselPresets::curatedDefaultPresets()).has_value();
    desk.make();
    desk.coordinator->startEnabledModules();
    TestWindow window(x, QStringLiteral("QmLooks"), QSize(500, 360));
    ASSERT_TRUE(window.isValid());
    activate(x, window.window());
    // The tracker has to have noticed the test window before the overlay opens, or there would be
    // no target application yet.
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().tracker()->lastExternalApplication().has_value(); }));

    desk.runtime().triggerPrimaryAction();
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().panelController()->isVisible() && desk.overlay(); }));
    QWidget* panel = desk.runtime().panelController()->panel();
    // Qt's own visible flag can be set before the X server has mapped the window, so the server is
    // asked as well.
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(static_cast<Window>(panel->winId())); }));
    // Override-redirect keeps the window manager from framing or placing the panel.
    EXPECT_TRUE(x.isOverrideRedirect(static_cast<Window>(panel->winId())));
    EXPECT_EQ(panel->geometry().size(), QSize(468, 404));

    // A hovered preset chip previews its range on the real screen.
    desk.overlay()->hoverPreset(desk.runtime().presets()[2]);
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().previewController()->isShown(); }));
    QWidget* preview = desk.runtime().previewController()->window();
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(static_cast<Window>(preview->winId())); }));
    EXPECT_TRUE(x.isOverrideRedirect(static_cast<Window>(preview->winId())));
    // The third preset starts 0.15 across and is 0.7 wide, leaving 0.15 on the right; 0.05 and 0.9
    // likewise leave 0.05 above and below.
    EXPECT_EQ(desk.runtime().previewController()->previewFrame(),
              desk.expectedX11(TesselFreeformSelection(0.15, 0.05, 0.7, 0.9), 0));
    ASSERT_TRUE(waitUntil([&] { return preview->windowOpacity() == 1.0; })); // faded in

    // Runs only after the fade has ended, so the picture shows the preview at full opacity. Unset
    // and empty both skip it.
    if (const QString dir = qEnvironmentVariable("QM_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        const QString file =
            QDir(dir).filePath(dark ? QStringLiteral("overlay-dark.png") : QStringLiteral("overlay-light.png"));
        EXPECT_EQ(
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}), 0);
    }
    desk.runtime().triggerPrimaryAction();
    EXPECT_TRUE(waitUntil([&] { return !preview->isVisible(); }));
    QApplication::setPalette(before);
}

// The generator's strings become the test name suffixes, Light for false and Dark for true.
INSTANTIATE_TEST_SUITE_P(LightAndDark, OverlayLooks, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Dark") : std::string("Light"); });

} // namespace
} // namespace qm::e2e
