// The window switcher end to end on the test desktop: real windows of other
// processes, the real hot key and keyboard grab through xdotool, the window manager's
// own answers (_NET_ACTIVE_WINDOW, _NET_CLIENT_LIST, _NET_WM_STATE) and thumbnails read
// through XComposite.

#include "app/App/AppCoordinator.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/HotkeyRecorderView.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/AltTab/AltTabModuleRuntime.hpp"
#include "app/Modules/AltTab/AltTabSwitcherView.hpp"
#include "app/Modules/AltTab/AltTabWindowCard.hpp"
#include "app/UI/Settings/ModulePage.hpp"
#include "app/UI/Settings/StatusLine.hpp"
#include "support/ProgramDependencies.hpp"
#include "support/TempDataHome.hpp"

#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "../DesktopTools.hpp"

// Xlib last: its macros clash with Qt names.
#include "../tessel/TesselE2E.hpp"

namespace qm::e2e {
namespace {

struct SwitcherDesktop {
    test::TempDataHome home;
    QString base = home.path(QStringLiteral("Quillmoor"));
    std::unique_ptr<AppCoordinator> coordinator;

    AppCoordinator& make()
    {
        coordinator = std::make_unique<AppCoordinator>(test::programDependencies(base));
        coordinator->startEnabledModules();
        return *coordinator;
    }
    ~SwitcherDesktop()
    {
        if (coordinator) {
            coordinator->shutdownAllModules();
        }
    }
    AltTabModuleRuntime& runtime() { return static_cast<AltTabModuleRuntime&>(coordinator->runtime(ModuleID::alttab)); }
    FloatingPanelController& panel() { return *runtime().panelController(); }
    bool holdsKeyboard() { return coordinator->platform().panelWindowing->keyboardGrabWindow() == panel().panel(); }
};

// A window of another process, framed and shown by the window manager.
class SwitcherWindow {
public:
    SwitcherWindow(const OtherClient& x, const QString& title, QSize size = QSize(400, 300),
                   const QString& colour = QStringLiteral("#dddddd"), bool transparent = false)
        : x_(x)
    {
        QStringList arguments{QStringLiteral("--switcher-window"), title,
                              QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), colour};
        if (transparent) {
            arguments << QStringLiteral("transparent");
        }
        app_ = std::make_unique<StartedApplication>(QCoreApplication::applicationFilePath(), arguments);
        if (const auto w = app_->waitForWindow(x)) {
            window_ = *w;
            waitUntil([&] { return x.windowList(window_, "_NET_FRAME_EXTENTS").size() == 4 && x.isViewable(window_); });
        }
    }
    ~SwitcherWindow()
    {
        app_.reset();
        if (window_ != 0) {
            waitUntil([&] { return !isManaged(); });
        }
    }
    SwitcherWindow(const SwitcherWindow&) = delete;
    SwitcherWindow& operator=(const SwitcherWindow&) = delete;

    Window window() const { return window_; }
    bool isManaged() const
    {
        const auto clients = x_.windowList(x_.root(), "_NET_CLIENT_LIST");
        return std::find(clients.begin(), clients.end(), window_) != clients.end();
    }
    // Resizes the client so that the frame around it is `width` wide.
    bool setFrameWidth(int width)
    {
        const auto e = x_.windowList(window_, "_NET_FRAME_EXTENTS");
        const int client = width - static_cast<int>(e[0] + e[1]);
        xdotool({QStringLiteral("windowsize"), QString::number(window_), QString::number(client),
                 QString::number(x_.rootGeometry(window_).height())});
        return waitUntil([&] { return outerFrame(x_, window_).width() == width; });
    }

private:
    const OtherClient& x_;
    std::unique_ptr<StartedApplication> app_;
    Window window_ = 0;
};

std::optional<Window> activeAccordingToXdotool()
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    if (!p.waitForFinished(5000) || p.exitCode() != 0) {
        return std::nullopt;
    }
    bool ok = false;
    const auto id = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toULong(&ok);
    return ok ? std::optional<Window>(id) : std::nullopt;
}

class Switcher : public ::testing::Test {
protected:
    void focus(const SwitcherWindow& w)
    {
        activate(x, w.window());
        ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == w.window(); }));
    }
    // Alt goes down and Tab is pressed; the switcher holds the keyboard afterwards.
    void altTab()
    {
        hold("alt");
        key("Tab");
        ASSERT_TRUE(waitUntil([&] { return desk.panel().isVisible() && desk.holdsKeyboard(); }));
    }
    void key(const char* name) { ASSERT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(name)})); }
    // The key goes down and stays down (the server repeats it) until let go.
    void hold(const char* name)
    {
        ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QString::fromLatin1(name)}));
        held_.prepend(QString::fromLatin1(name));
    }
    void letGo(const char* name)
    {
        ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QString::fromLatin1(name)}));
        held_.removeOne(QString::fromLatin1(name));
    }
    void releaseAlt() { letGo("alt"); }
    // Alt stays down, `keys` are pressed: the switcher is up and holds the keyboard.
    void switchBy(const char* keys)
    {
        hold("alt");
        key(keys);
        ASSERT_TRUE(waitUntil([&] { return desk.panel().isVisible() && desk.holdsKeyboard(); }));
    }
    // Alt comes up: the switcher goes, to the window selected.
    void release()
    {
        releaseAlt();
        ASSERT_TRUE(waitUntil([&] { return !desk.panel().isVisible(); }));
    }
    // The windows the switcher listed when it last opened, in its order.
    std::vector<Window> listed()
    {
        std::vector<Window> ids;
        for (const auto& e : desk.runtime().windows())
            ids.push_back(static_cast<Window>(e->windowID()));
        return ids;
    }
    // `upper` is stacked above `lower` (_NET_CLIENT_LIST_STACKING).
    bool isAbove(Window upper, Window lower)
    {
        const auto stacking = x.windowList(x.root(), "_NET_CLIENT_LIST_STACKING"); // bottom to top
        const auto at = [&](Window w) { return std::find(stacking.begin(), stacking.end(), w) - stacking.begin(); };
        return at(upper) > at(lower);
    }
    // xclock asks for no keyboard input: switched to, it is raised but the focus stays. Its
    // window, once framed.
    std::optional<Window> startClock()
    {
        clockProgram_.emplace(QStringLiteral("/usr/bin/xclock"));
        const auto clock = clockProgram_->waitForWindowOfClass(x, QStringLiteral("XClock"));
        if (!clock || !waitUntil([&] { return x.windowList(*clock, "_NET_FRAME_EXTENTS").size() == 4; }))
            return std::nullopt;
        return clock;
    }
    // From `first`, with `second` and the clock behind it, Alt+Shift+Tab goes to the clock:
    // it is raised, and the focus stays on `first`.
    void switchToClock(const SwitcherWindow& first, const SwitcherWindow& second, Window clock)
    {
        focus(first);
        switchBy("shift+Tab");
        ASSERT_EQ(listed(), (std::vector<Window>{first.window(), second.window(), clock}));
        ASSERT_EQ(desk.runtime().selectedIndex(), 2);
        release();
        ASSERT_TRUE(waitUntil([&] { return isAbove(clock, first.window()); }));
        EXPECT_EQ(x.activeWindow(), first.window());
    }
    // A left click on a part of `window` that no other window covers (once the switcher's
    // fade-out has ended).
    void clickOn(Window window)
    {
        const QRect area = x.rootGeometry(window);
        const Window frame = x.topLevelOf(window);
        std::optional<QPoint> uncovered;
        const bool found = waitUntil([&] {
            for (int step = 1; step < 64 && !uncovered; ++step) {
                const QPoint point(area.x() + area.width() * (step % 8) / 8, area.y() + area.height() * (step / 8) / 8);
                if (x.topmostAt(point) == frame)
                    uncovered = point;
            }
            return uncovered.has_value();
        });
        ASSERT_TRUE(found) << "the window is covered";
        ASSERT_TRUE(movePointerTo(*uncovered));
        ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    }
    QStringList titles()
    {
        QStringList out;
        for (const auto& e : desk.runtime().windows()) {
            out << e->windowTitle();
        }
        return out;
    }
    void TearDown() override
    {
        for (const QString& name : std::as_const(held_)) {
            xdotool({QStringLiteral("keyup"), name});
        }
    }

    OtherClient x;
    SwitcherDesktop desk;
    QStringList held_;
    std::optional<StartedApplication> clockProgram_;
};

TEST_F(Switcher, AltTabTabAndReleaseActivatesTheThirdOfTheListedWindows)
{
    desk.make();
    SwitcherWindow hidden(x, QStringLiteral("Hidden"));
    SwitcherWindow narrow(x, QStringLiteral("Narrow"), QSize(200, 200));
    SwitcherWindow slim(x, QStringLiteral("Slim"), QSize(200, 200));
    SwitcherWindow ghost(x, QStringLiteral("Ghost"), QSize(300, 200), QStringLiteral("#dddddd"), true);
    SwitcherWindow third(x, QStringLiteral("Third"));
    SwitcherWindow second(x, QStringLiteral("Second"));
    SwitcherWindow first(x, QStringLiteral("First"));
    for (const SwitcherWindow* w : {&hidden, &narrow, &slim, &ghost, &third, &second, &first}) {
        ASSERT_NE(w->window(), 0u);
    }
    ASSERT_TRUE(xdotool({QStringLiteral("windowminimize"), QString::number(hidden.window())}));
    ASSERT_TRUE(waitUntil([&] { return hasState(x, hidden.window(), "_NET_WM_STATE_HIDDEN"); }));
    ASSERT_TRUE(narrow.setFrameWidth(59));
    ASSERT_TRUE(slim.setFrameWidth(60));
    focus(first);

    altTab();
    const QStringList listed = titles();
    EXPECT_EQ(listed.mid(0, 3),
              (QStringList{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}))
        << listed.join(u',').toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("Slim")));
    EXPECT_TRUE(listed.contains(QStringLiteral("Hidden")));
    EXPECT_FALSE(listed.contains(QStringLiteral("Narrow")));
    EXPECT_FALSE(listed.contains(QStringLiteral("Ghost")));
    EXPECT_EQ(desk.runtime().selectedIndex(), 1);
    // The user's window keeps the focus while the switcher shows.
    EXPECT_EQ(x.activeWindow(), first.window());
    saveScreen(QStringLiteral("alttab-switcher.png"));

    key("Tab");
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().selectedIndex() == 2; }));
    releaseAlt();
    ASSERT_TRUE(waitUntil([&] { return !desk.panel().isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return activeAccordingToXdotool() == third.window(); }));
}

TEST_F(Switcher, HoldingAltTabDownOpensTheSwitcherAndStepsOnWhileTheKeyRepeats)
{
    desk.make();
    SwitcherWindow third(x, QStringLiteral("Third"));
    SwitcherWindow second(x, QStringLiteral("Second"));
    SwitcherWindow first(x, QStringLiteral("First"));
    focus(first);

    hold("alt");
    hold("Tab");
    ASSERT_TRUE(waitUntil([&] { return desk.panel().isVisible() && desk.holdsKeyboard(); }));
    QSignalSpy steps(&desk.runtime(), &AltTabModuleRuntime::selectedIndexChanged);
    const bool steppedOn = waitUntil([&] { return steps.count() >= 2; });
    letGo("Tab");
    EXPECT_TRUE(steppedOn) << "held down, Alt+Tab goes on stepping through the windows";
    EXPECT_TRUE(desk.panel().isVisible());
    releaseAlt();
    EXPECT_TRUE(waitUntil([&] { return !desk.panel().isVisible(); }));
}

TEST_F(Switcher, TheOrderFollowsTheUsersSwitchesAlsoOntoAWindowThatTakesNoFocus)
{
    desk.make();
    const auto clock = startClock();
    ASSERT_TRUE(clock);
    SwitcherWindow second(x, QStringLiteral("Second"));
    SwitcherWindow first(x, QStringLiteral("First"));
    ASSERT_NO_FATAL_FAILURE(switchToClock(first, second, *clock));

    // The clock was the last switched to, the window used before it comes next.
    switchBy("Tab");
    EXPECT_EQ(listed(), (std::vector<Window>{*clock, first.window(), second.window()}));
    EXPECT_EQ(desk.runtime().selectedIndex(), 1);
    release();
    // Window managers differ on raising a window that has the focus already: one that
    // does not leaves the clock on top. The switch to the first window counts all the same.
    ASSERT_TRUE(xdotool({QStringLiteral("windowraise"), QString::number(*clock)}));
    ASSERT_TRUE(waitUntil([&] { return isAbove(*clock, first.window()); }));

    switchBy("Tab");
    EXPECT_EQ(listed(), (std::vector<Window>{first.window(), *clock, second.window()}));
    // Tab twice: the window used before both.
    key("Tab");
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().selectedIndex() == 2; }));
    release();
    EXPECT_TRUE(waitUntil([&] { return x.activeWindow() == second.window(); }));
    switchBy("Tab");
    EXPECT_EQ(listed(), (std::vector<Window>{second.window(), first.window(), *clock}));
    release();
}

// A click that raises a window is a use of it as a switch is, also when the focus stays
// where it was: on the window that has it, or on one that takes none.
TEST_F(Switcher, AClickThatRaisesAWindowCountsAsItsUse)
{
    desk.make();
    const auto clock = startClock();
    ASSERT_TRUE(clock);
    SwitcherWindow second(x, QStringLiteral("Second"));
    // Lower than the clock: the clock stays in sight, to be clicked, with this one above it.
    SwitcherWindow first(x, QStringLiteral("First"), QSize(300, 100));
    ASSERT_NO_FATAL_FAILURE(switchToClock(first, second, *clock));

    // The first window still has the focus; a click raises it.
    clickOn(first.window());
    ASSERT_TRUE(waitUntil([&] { return isAbove(first.window(), *clock); }));
    EXPECT_EQ(x.activeWindow(), first.window());
    switchBy("Tab");
    EXPECT_EQ(listed(), (std::vector<Window>{first.window(), *clock, second.window()}));
    EXPECT_EQ(desk.runtime().selectedIndex(), 1) << "Alt+Tab goes back to the clock";
    key("Escape");
    release();

    // A click raises the clock, which takes no focus.
    clickOn(*clock);
    ASSERT_TRUE(waitUntil([&] { return isAbove(*clock, first.window()); }));
    switchBy("Tab");
    EXPECT_EQ(listed(), (std::vector<Window>{*clock, first.window(), second.window()}));
    release();
    EXPECT_TRUE(waitUntil([&] { return isAbove(first.window(), *clock); })) << "Alt+Tab goes back to the first window";
}

TEST_F(Switcher, MMinimisesAndQClosesTheSelectedWindowWhileTheSwitcherStays)
{
    desk.make();
    SwitcherWindow back(x, QStringLiteral("Back"));
    SwitcherWindow front(x, QStringLiteral("Front"));
    focus(front);
    altTab();
    ASSERT_EQ(titles().value(1), QStringLiteral("Back"));

    key("m");
    EXPECT_TRUE(waitUntil([&] { return hasState(x, back.window(), "_NET_WM_STATE_HIDDEN"); }));
    EXPECT_TRUE(desk.runtime().windows()[1]->isMinimized());
    EXPECT_TRUE(desk.panel().isVisible());

    key("q");
    EXPECT_TRUE(waitUntil([&] { return !back.isManaged(); }));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Front")});
    EXPECT_TRUE(front.isManaged());
    EXPECT_TRUE(desk.panel().isVisible());
    releaseAlt();
    EXPECT_TRUE(waitUntil([&] { return !desk.panel().isVisible(); }));
}

TEST_F(Switcher, ClosingTheSecondOfTwoMaximisedWindowsClosesThatOne)
{
    desk.make();
    SwitcherWindow older(x, QStringLiteral("Untitled"));
    SwitcherWindow newer(x, QStringLiteral("Untitled"));
    maximize(x, older.window());
    maximize(x, newer.window());
    ASSERT_TRUE(waitUntil([&] { return outerFrame(x, older.window()) == outerFrame(x, newer.window()); }));
    focus(newer);
    altTab();
    ASSERT_EQ(desk.runtime().windows()[1]->windowID(), older.window());
    key("q");
    EXPECT_TRUE(waitUntil([&] { return !older.isManaged(); }));
    EXPECT_TRUE(newer.isManaged());
}

TEST_F(Switcher, ThumbnailsShowTheWindowsOwnPixelsEvenWhenCovered)
{
    desk.make();
    SwitcherWindow red(x, QStringLiteral("Red"), QSize(400, 300), QStringLiteral("#ff0000"));
    SwitcherWindow blue(x, QStringLiteral("Blue"), QSize(400, 300), QStringLiteral("#0000ff"));
    // The blue window covers the red one completely.
    for (const SwitcherWindow* w : {&red, &blue}) {
        ASSERT_TRUE(xdotool({QStringLiteral("windowmove"), QString::number(w->window()), QStringLiteral("100"),
                             QStringLiteral("100")}));
    }
    ASSERT_TRUE(waitUntil([&] { return outerFrame(x, red.window()) == outerFrame(x, blue.window()); }));
    focus(blue);

    desk.runtime().openSwitcher(true);
    ASSERT_TRUE(desk.panel().isVisible());
    const auto redEntry = desk.runtime().windows().value(1);
    ASSERT_TRUE(redEntry && redEntry->windowID() == red.window());
    ASSERT_TRUE(waitUntil([&] { return !redEntry->thumbnail().isNull(); }));
    const QImage picture = redEntry->thumbnail();
    // 400 × 300 plus decorations: less wide than 1.6, so 300 high.
    EXPECT_EQ(picture.height(), 300);
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    EXPECT_GT(middle.red(), 200) << middle.name().toStdString();
    EXPECT_LT(middle.blue(), 60) << middle.name().toStdString();
    auto* panel = static_cast<QuillmoorFloatingPanel*>(desk.panel().panel());
    auto* view = qobject_cast<AltTabSwitcherView*>(panel->contentWidget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->cards()[1]->wellContent(), AltTabWindowCard::WellContent::thumbnail);
    desk.runtime().dismissSwitcher();
    EXPECT_TRUE(waitUntil([&] { return redEntry->thumbnail().isNull(); })) << "let go once the switcher has gone";
}

// A second virtual desktop for one test; the desktop is one again afterwards.
class SecondDesktop {
public:
    explicit SecondDesktop(const OtherClient& x) : x_(x)
    {
        xdotool({QStringLiteral("set_num_desktops"), QStringLiteral("2")});
        waitUntil([&] { return count() == 2; });
    }
    ~SecondDesktop()
    {
        xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")});
        xdotool({QStringLiteral("set_num_desktops"), QStringLiteral("1")});
        waitUntil([&] { return count() == 1; });
    }
    SecondDesktop(const SecondDesktop&) = delete;
    SecondDesktop& operator=(const SecondDesktop&) = delete;

    std::size_t count() const
    {
        const auto n = x_.windowList(x_.root(), "_NET_NUMBER_OF_DESKTOPS");
        return n.empty() ? 0 : n.front();
    }
    std::optional<unsigned long> current() const
    {
        const auto c = x_.windowList(x_.root(), "_NET_CURRENT_DESKTOP");
        return c.empty() ? std::nullopt : std::optional(c.front());
    }

private:
    const OtherClient& x_;
};

TEST_F(Switcher, AWindowOnAnotherDesktopIsListedAndChoosingItGoesToThatDesktop)
{
    SecondDesktop desktops(x);
    ASSERT_EQ(desktops.count(), 2u);
    desk.make();
    SwitcherWindow away(x, QStringLiteral("Away"));
    SwitcherWindow here(x, QStringLiteral("Here"));
    ASSERT_TRUE(
        xdotool({QStringLiteral("set_desktop_for_window"), QString::number(away.window()), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&] { return x.windowList(away.window(), "_NET_WM_DESKTOP") == std::vector<Window>{1}; }));
    ASSERT_TRUE(waitUntil([&] { return !x.isViewable(away.window()); }));
    focus(here);

    altTab();
    const qsizetype index = titles().indexOf(QStringLiteral("Away"));
    ASSERT_GE(index, 1) << titles().join(u',').toStdString();
    for (qsizetype i = 1; i < index; ++i) {
        key("Tab");
    }
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().selectedIndex() == index; }));
    releaseAlt();
    EXPECT_TRUE(waitUntil([&] { return desktops.current() == 1u; }));
    EXPECT_TRUE(waitUntil([&] { return x.activeWindow() == away.window(); }));

    // Off, only this desktop's windows are offered.
    desk.runtime().setIncludeMinimizedWindows(false);
    desk.runtime().openSwitcher(true);
    EXPECT_FALSE(titles().contains(QStringLiteral("Here")));
    EXPECT_TRUE(titles().contains(QStringLiteral("Away")));
    desk.runtime().dismissSwitcher();
}

TEST_F(Switcher, AnAltTabTheWindowManagerHoldsIsReportedOnceAndGoesOnceItIsFreed)
{
    // Another client (as a window manager would) holds Alt+Tab before we start.
    ASSERT_EQ(x.grabKey(XK_Tab, Mod1Mask), 0);
    desk.make();
    EXPECT_EQ(desk.coordinator->toastManager().currentMessage(),
              QStringLiteral("Window Switcher shortcut conflict: Alt+Tab"));
    ModulePage page(*desk.coordinator, ModuleID::alttab);
    ASSERT_FALSE(page.shortcutWarning()->isHidden());
    EXPECT_TRUE(page.shortcutWarning()->message().startsWith(QStringLiteral("Alt+Tab is not active")))
        << page.shortcutWarning()->message().toStdString();
    EXPECT_FALSE(page.recorder()->conflictLabel()) << "said once";

    // The fix the README gives: free it in the window manager, turn the module off and on.
    x.ungrabKey(XK_Tab, Mod1Mask);
    desk.coordinator->setModuleEnabled(false, ModuleID::alttab);
    desk.coordinator->setModuleEnabled(true, ModuleID::alttab);
    EXPECT_TRUE(desk.coordinator->hotkeyManager().registeredShortcuts().contains(QStringLiteral("module.alttab")));
    EXPECT_TRUE(page.shortcutWarning()->isHidden());
}

} // namespace
} // namespace qm::e2e
