/*
 * Drives quick links with real key presses and mouse wheel clicks from xdotool and checks the
 * outcome on the desktop. Each test saves its links first, then makes the coordinator and starts
 * the modules, so that the hot keys are registered from the stored records. Opened addresses are
 * checked through the log of the fixture handler, started programs through their X windows. Since
 * input and programs run outside the test, nearly each step waits for its effect before the next
 * one.
 */
#include "FixtureDesktop.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/Modules/QuickLink/QuickLinkCategoryStrip.hpp"
#include "app/Modules/QuickLink/QuickLinkLauncherView.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "support/LinkAndWorkspaceRecords.hpp"

#include <QLineEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "app/App/SoftWarningToastManager.hpp"

// Xlib last: its macros clash with Qt names.
#include "e2e/tessel/TesselE2E.hpp"

#include "ClassWindows.hpp"

namespace qm::e2e {
namespace {

QuickLinkItem link(QString title, QString target, QString hotkey)
{
    return test::makeLink(std::move(title), std::move(target), QStringLiteral("Web"), std::move(hotkey));
}

class QuickLinksOnTheDesktop : public ::testing::Test {
protected:
    QuickLinkModuleRuntime& runtime()
    {
        return static_cast<QuickLinkModuleRuntime&>(desk.coordinator->runtime(ModuleID::quicklink));
    }
    // Null until the launcher is visible, and again once it is hidden, so the waits call it afresh
    // and do not keep the pointer.
    QuickLinkLauncherView* launcher()
    {
        auto* panel = static_cast<QuillmoorFloatingPanel*>(runtime().launcherController().panel());
        return panel && runtime().launcherController().isVisible()
            ? qobject_cast<QuickLinkLauncherView*>(panel->contentWidget())
            : nullptr;
    }
    // Allows ten seconds because the handler is a separate process that has to start first. The
    // log lasts for the whole process and is not cleared between tests, so each test looks for an
    // address of its own.
    bool logged(const QString& line)
    {
        return waitUntil([&] { return handlerLog().contains(line); }, 10000);
    }

    FixtureDesktop desk;
};

TEST_F(QuickLinksOnTheDesktop, ALinksHotKeyOpensItsAddressInTheDesktopsHandler)
{
    ASSERT_FALSE(desk.seed.saveQuickLinks({link("Docs", "https://docs.example.test/page?a=1", "⌃⌥L")}));
    desk.make().startEnabledModules();
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+l"}));
    EXPECT_TRUE(logged("https://docs.example.test/page?a=1")) << handlerLog().join(u'\n').toStdString();
}

TEST_F(QuickLinksOnTheDesktop, ATemplatesPromptOpensThePercentEncodedSearch)
{
    // The braces mark where the typed text goes; a link with this placeholder prompts before it
    // opens.
    ASSERT_FALSE(desk.seed.saveQuickLinks({link("Search", "https://search.example.test/?q={query}", "⌃⌥K")}));
    desk.make().startEnabledModules();
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+k"}));
    ASSERT_TRUE(waitUntil([&] { return launcher() != nullptr; }));
    OtherClient x;
    QWidget* panel = runtime().launcherController().panel();
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(static_cast<Window>(panel->winId())); }));
    EXPECT_EQ(panel->geometry().size(), QSize(580, 430));
    // xdotool types into whatever has the focus, so keys sent before the field has it would be
    // lost.
    ASSERT_TRUE(waitUntil([&] { return launcher()->filterField()->hasFocus(); }));

    // Only one link is saved, so Return takes it and leads to the prompt.
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return launcher() && launcher()->activeQueryItem().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return launcher()->queryField()->hasFocus(); }));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "qt widgets & more"}));
    // Typing arrives key by key; pressing Return before the whole text is there would search for
    // part of it.
    ASSERT_TRUE(waitUntil([&] { return launcher()->queryArgument() == QStringLiteral("qt widgets & more"); }));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    // Spaces become %20 and the ampersand %26; left as it is, the ampersand would end the q
    // parameter and start another.
    EXPECT_TRUE(logged("https://search.example.test/?q=qt%20widgets%20%26%20more"))
        << handlerLog().join(u'\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return !runtime().launcherController().isVisible(); }));
}

TEST_F(QuickLinksOnTheDesktop, AProgramWithoutADesktopEntryStartsDirectlyAndOnlyOnce)
{
    OtherClient x;
    // Declared after x so that it is destroyed first, while the connection it uses is still open.
    ClassKiller xlogos(x, "XLogo");
    ASSERT_FALSE(desk.seed.saveQuickLinks({link("Logo", "/usr/bin/xlogo", "⌃⌥J")}));
    desk.make().startEnabledModules();
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+j"}));
    ASSERT_TRUE(waitUntil([&] { return windowsOfClass(x, "XLogo").size() == 1; }, 10000))
        << desk.coordinator->toastManager().currentMessage().value_or(QString()).toStdString();
    EXPECT_FALSE(desk.coordinator->toastManager().currentMessage()) << "no failure said";
    const Window logo = windowsOfClass(x, "XLogo").front();

    // Another window takes the activation first; otherwise the logo could already be active and
    // the second press would prove nothing.
    TestWindow other(x, QStringLiteral("QmOther"));
    ASSERT_TRUE(other.isValid());
    activate(x, other.window());
    ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == other.window(); }));
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+j"}));
    EXPECT_TRUE(waitUntil([&] { return x.activeWindow() == logo; })) << "the running one comes to the front";
    // Still one window, so the second press raised the running program and did not start another.
    EXPECT_EQ(windowsOfClass(x, "XLogo").size(), 1u);
}

// Links in many categories: the mouse's own wheel over the chips moves them along, down
// towards the row's end and up back, and so does the wheel with Alt held.
TEST_F(QuickLinksOnTheDesktop, TheMouseWheelMovesTheCategoryChipsAlong)
{
    QList<QuickLinkItem> links;
    // Each link has its own category, and 60 chips are far wider than the panel, which gives the
    // row something to scroll.
    for (int i = 0; i < 60; ++i) {
        links << test::makeLink(QStringLiteral("Link %1").arg(i), QStringLiteral("https://%1.example.test").arg(i),
                                QStringLiteral("Folder %1").arg(i));
    }
    ASSERT_FALSE(desk.seed.saveQuickLinks(links));
    desk.make().startEnabledModules();
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(waitUntil([&] { return launcher() != nullptr; }));
    OtherClient x;
    QWidget* panel = runtime().launcherController().panel();
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(static_cast<Window>(panel->winId())); }));
    auto* strip = launcher()->findChild<QuickLinkCategoryStrip*>();
    ASSERT_NE(strip, nullptr);
    QScrollBar* bar = strip->horizontalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    // Wheel clicks go to the widget under the pointer, so it has to rest on the strip first.
    ASSERT_TRUE(movePointerTo(strip->mapToGlobal(strip->rect().center())));

    // X reports the wheel as buttons: 5 is down, 4 is up. Two steps down leave room for the step
    // back.
    ASSERT_TRUE(xdotool({"click", "--repeat", "2", "5"}));
    ASSERT_TRUE(waitUntil([&] { return bar->value() > 0; })) << "down: on along the row";
    int at = bar->value();
    ASSERT_TRUE(xdotool({"click", "4"}));
    ASSERT_TRUE(waitUntil([&] { return bar->value() < at; })) << "up: back";
    // Measured again after the step up, so the last check compares with the place where the Alt
    // scroll begins.
    at = bar->value();
    // One xdotool call presses and releases Alt, so the key does not stay down for later tests.
    ASSERT_TRUE(xdotool({"keydown", "alt", "click", "5", "keyup", "alt"}));
    EXPECT_TRUE(waitUntil([&] { return bar->value() > at; })) << "down with Alt held: on along the row";
}

} // namespace
} // namespace qm::e2e
