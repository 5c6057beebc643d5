// The tray icon the launcher puts up before Qt is loaded, held by a child of the program:
// it is in tint2, drawn, opens the popover and shows its name on hover; it goes with the
// program, a popover it opened closes on a click elsewhere, the program keeps a working
// icon when the holder goes, it comes back when the tray restarts, and it takes a tray's
// 32-bit visual.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "e2e/DesktopTools.hpp"
#include "e2e/QuillmoorProgram.hpp"
#include "e2e/X11TestClient.hpp"

#include "e2e/Xlib.hpp"
#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <csignal>

using namespace qm::e2e;

namespace {

const QSize popoverSize{356, 480};

// The colour a user sees a quarter of the way into the icon: the centre of a grid cell.
QColor cellCentre(const OtherClient& x, Window icon)
{
    const QRect area = x.rootGeometry(icon);
    XImage* image = XGetImage(x.display(), icon, area.width() / 4, area.height() / 4, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return {};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return QColor(static_cast<int>(pixel >> 16 & 0xff), static_cast<int>(pixel >> 8 & 0xff),
                  static_cast<int>(pixel & 0xff));
}

void clickOn(const OtherClient& x, const Program& program, Window icon)
{
    const QPoint centre = program.settledGeometry(x, icon).center();
    xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    xdotool({"click", "1"});
}

// A click on the icon opens the popover, the next one closes it.
void expectIconTogglesThePopover(const OtherClient& x, const Program& program, Window icon)
{
    clickOn(x, program, icon);
    EXPECT_TRUE(waitFor([&] { return program.viewableOfSize(x, popoverSize).has_value(); })) << "no popover";
    clickOn(x, program, icon);
    EXPECT_TRUE(waitFor([&] { return !program.viewableOfSize(x, popoverSize); })) << "the popover stays";
}

// The program's own icon among its icons in the tray (the modules' come and go beside it):
// the one showing the grid's light cell.
std::optional<Window> programIcon(const OtherClient& x, const Program& program)
{
    for (Window icon : program.trayIcons(x))
        if (cellCentre(x, icon).lightness() > 200)
            return icon;
    return std::nullopt;
}

// tint2 as the test desktop starts it, left running for the rest of the desktop's life.
bool startTrayHost()
{
    QProcess tint2;
    tint2.setProgram(QStringLiteral("tint2"));
    tint2.setArguments({QStringLiteral("-c"), QStringLiteral(QT_TESTCASE_SOURCEDIR "/e2e/desktop/tint2rc")});
    tint2.setStandardOutputFile(QProcess::nullDevice());
    tint2.setStandardErrorFile(QProcess::nullDevice());
    return tint2.startDetached();
}

// A tray of our own that offers a 32-bit visual, as trays under a compositor do: it takes
// the tray selection, announces itself and embeds every icon that asks, the modules' as
// well as the held one, in whichever order they come.
class ArgbTray {
public:
    ArgbTray() : display_(XOpenDisplay(nullptr))
    {
        if (!display_ || !XMatchVisualInfo(display_, DefaultScreen(display_), 32, TrueColor, &visual_))
            return;
        const Window root = DefaultRootWindow(display_);
        manager_ = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
        const auto id = static_cast<long>(visual_.visualid);
        XChangeProperty(display_, manager_, XInternAtom(display_, "_NET_SYSTEM_TRAY_VISUAL", False), XA_VISUALID, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
        const Atom selection = XInternAtom(display_, "_NET_SYSTEM_TRAY_S0", False);
        XSetSelectionOwner(display_, selection, manager_, CurrentTime);
        XEvent announce{};
        announce.xclient.type = ClientMessage;
        announce.xclient.window = root;
        announce.xclient.message_type = XInternAtom(display_, "MANAGER", False);
        announce.xclient.format = 32;
        announce.xclient.data.l[0] = CurrentTime;
        announce.xclient.data.l[1] = static_cast<long>(selection);
        announce.xclient.data.l[2] = static_cast<long>(manager_);
        XSendEvent(display_, root, False, StructureNotifyMask, &announce);
        XFlush(display_);
    }
    ~ArgbTray()
    {
        if (display_)
            XCloseDisplay(display_);
    }

    // The embedded icon made by the same X client as `sibling` (window ids carry their
    // client's id base); nothing before that client asks.
    std::optional<Window> embeddedFromClientOf(Window sibling)
    {
        while (display_ && manager_ && XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ClientMessage
                && event.xclient.message_type == XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", False)
                && event.xclient.data.l[1] == 0)
                embed(static_cast<Window>(event.xclient.data.l[2]));
        }
        const auto clientBits = ~static_cast<Window>(xcb_get_setup(XGetXCBConnection(display_))->resource_id_mask);
        for (Window icon : icons_)
            if ((icon & clientBits) == (sibling & clientBits))
                return icon;
        return std::nullopt;
    }

private:
    void embed(Window icon)
    {
        const int left = 100 + 30 * static_cast<int>(icons_.size());
        XSetWindowAttributes attributes{};
        attributes.colormap = XCreateColormap(display_, DefaultRootWindow(display_), visual_.visual, AllocNone);
        attributes.border_pixel = 0;
        attributes.background_pixel = 0;
        attributes.override_redirect = True;
        const Window frame =
            XCreateWindow(display_, DefaultRootWindow(display_), left, 100, 22, 22, 0, 32, InputOutput, visual_.visual,
                          CWColormap | CWBorderPixel | CWBackPixel | CWOverrideRedirect, &attributes);
        XReparentWindow(display_, icon, frame, 0, 0);
        XResizeWindow(display_, icon, 22, 22);
        XMapWindow(display_, icon);
        XMapWindow(display_, frame);
        XFlush(display_);
        icons_.push_back(icon);
    }

    Display* display_;
    XVisualInfo visual_{};
    Window manager_ = 0;
    std::vector<Window> icons_;
};

class HeldTrayIcon : public ::testing::Test {
protected:
    QTemporaryDir dir;
    OtherClient x;

    // Started, its icon in the tray and the first run's window out of the way.
    std::optional<Window> startedIcon(Program& program)
    {
        std::optional<Window> icon;
        if (!waitFor([&] { return (icon = program.trayIcon(x)).has_value(); }))
            return std::nullopt;
        std::optional<Window> welcome;
        if (waitFor([&] { return (welcome = program.windowNamed(x, "Welcome to Quillmoor")).has_value(); }, 3000))
            closeWindow(x, *welcome);
        return icon;
    }
};

TEST_F(HeldTrayIcon, IsInTheTrayDrawnAndOpensThePopover)
{
    ASSERT_TRUE(dir.isValid());
    Program program(dir.path());
    const auto icon = startedIcon(program);
    ASSERT_TRUE(icon) << "no tray icon in tint2";
    ASSERT_TRUE(holderOf(program.pid())) << "the icon is not held by the launcher's child";
    QColor seen;
    EXPECT_TRUE(waitFor([&] { return (seen = cellCentre(x, *icon)).lightness() > 200; }))
        << "the icon's cell is " << qPrintable(seen.name());
    expectIconTogglesThePopover(x, program, *icon);

    // Resting the pointer on it shows the program's name in a tooltip above it; leaving
    // takes the tooltip away.
    const QRect area = x.rootGeometry(*icon);
    const auto toolTip = [&]() -> std::optional<Window> {
        for (Window w : program.windows(x)) {
            const auto types = x.windowList(w, "_NET_WM_WINDOW_TYPE");
            if (x.isViewable(w) && !types.empty() && types.front() == x.atom("_NET_WM_WINDOW_TYPE_TOOLTIP"))
                return w;
        }
        return std::nullopt;
    };
    movePointerTo(area.center() + QPoint(1, 0));
    std::optional<Window> tip;
    ASSERT_TRUE(waitFor([&] { return (tip = toolTip()).has_value(); })) << "no tooltip";
    EXPECT_LT(x.rootGeometry(*tip).top(), area.top());
    movePointerTo(QPoint(area.left() - 300, area.top() - 300));
    EXPECT_TRUE(waitFor([&] { return !toolTip(); })) << "the tooltip stays";
    EXPECT_EQ(program.terminate(), 0);
}

// A press held on the icon opens the popover, which then closes on a click elsewhere as
// a popup does: the holder does not keep the pointer the press grabbed.
TEST_F(HeldTrayIcon, APressHeldOnTheIconOpensAPopoverThatAClickElsewhereCloses)
{
    ASSERT_TRUE(dir.isValid());
    Program program(dir.path());
    const auto icon = startedIcon(program);
    ASSERT_TRUE(icon) << "no tray icon in tint2";
    const QPoint centre = program.settledGeometry(x, *icon).center();
    xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    xdotool({"mousedown", "1"});
    EXPECT_TRUE(waitFor([&] { return program.viewableOfSize(x, popoverSize).has_value(); })) << "no popover";
    xdotool({"mouseup", "1"});
    xdotool({"mousemove", "200", "200"});
    xdotool({"click", "1"});
    EXPECT_TRUE(waitFor([&] { return !program.viewableOfSize(x, popoverSize); })) << "the popover stays";
}

TEST_F(HeldTrayIcon, GoesWithTheProgramAndTheNextStartPutsItUpAgain)
{
    ASSERT_TRUE(dir.isValid());
    qint64 pid = 0;
    qint64 holder = 0;
    {
        Program program(dir.path());
        ASSERT_TRUE(startedIcon(program));
        pid = program.pid();
        const auto held = holderOf(pid);
        ASSERT_TRUE(held);
        holder = *held;
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        ASSERT_TRUE(program.process().waitForFinished(qm::test::patienceMs));
    }
    EXPECT_TRUE(waitFor([&] { return !isAlive(holder); })) << "the holder outlived the program";
    EXPECT_TRUE(waitFor([&] { return trayIconsOf(x, pid).empty(); })) << "the icon outlived the program";

    Program again(dir.path());
    const auto icon = startedIcon(again);
    ASSERT_TRUE(icon) << "no tray icon on the next start";
    expectIconTogglesThePopover(x, again, *icon);
    EXPECT_EQ(again.terminate(), 0);
}

TEST_F(HeldTrayIcon, WithoutItsHolderTheProgramKeepsAWorkingIcon)
{
    ASSERT_TRUE(dir.isValid());
    Program program(dir.path());
    const auto held = startedIcon(program);
    ASSERT_TRUE(held);
    const auto holder = holderOf(program.pid());
    ASSERT_TRUE(holder);
    ::kill(static_cast<pid_t>(*holder), SIGKILL);

    std::optional<Window> icon;
    ASSERT_TRUE(waitFor([&] { return (icon = programIcon(x, program)).has_value() && *icon != *held; }))
        << "no icon of the program's own in the tray";
    expectIconTogglesThePopover(x, program, *icon);
    EXPECT_EQ(program.terminate(), 0);
}

TEST_F(HeldTrayIcon, ComesBackWhenTheTrayRestarts)
{
    ASSERT_TRUE(dir.isValid());
    Program program(dir.path());
    ASSERT_TRUE(startedIcon(program));
    const std::size_t docked = program.trayIcons(x).size();
    const auto tray = desktopProcess("tint2");
    ASSERT_TRUE(tray) << "no tint2 on this display";

    ::kill(static_cast<pid_t>(*tray), SIGTERM);
    ASSERT_TRUE(waitFor([&] { return !isAlive(*tray) && program.trayIcons(x).empty(); }));
    // Left running for the rest of the desktop's life, as the first one was.
    ASSERT_TRUE(startTrayHost());

    std::optional<Window> icon;
    EXPECT_TRUE(waitFor([&] { return program.trayIcons(x).size() == docked; }, 15000))
        << program.trayIcons(x).size() << " of our " << docked << " icons are back";
    ASSERT_TRUE(waitFor([&] { return (icon = programIcon(x, program)).has_value(); }));
    ASSERT_TRUE(holderOf(program.pid())) << "the holder ended with the tray";
    expectIconTogglesThePopover(x, program, *icon);
    EXPECT_EQ(program.terminate(), 0);
}

// Drawn with an alpha channel where the tray offers one: a clear corner, an opaque light
// cell; and back in tint2 once it returns.
TEST_F(HeldTrayIcon, TakesTheTraysArgbVisualWhenOffered)
{
    ASSERT_TRUE(dir.isValid());
    Program program(dir.path());
    const auto held = startedIcon(program);
    ASSERT_TRUE(held);
    const auto tray = desktopProcess("tint2");
    ASSERT_TRUE(tray);
    ::kill(static_cast<pid_t>(*tray), SIGTERM);
    ASSERT_TRUE(waitFor([&] { return !isAlive(*tray); }));
    {
        ArgbTray argb;
        std::optional<Window> icon;
        ASSERT_TRUE(waitFor([&] {
            return (icon = argb.embeddedFromClientOf(*held)).has_value() && x.isViewable(*icon);
        })) << "the icon did not dock in the new tray";
        const auto pids = x.windowList(*icon, "_NET_WM_PID");
        ASSERT_FALSE(pids.empty());
        EXPECT_EQ(static_cast<qint64>(pids.front()), program.pid());
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(x.display(), *icon, &attributes));
        EXPECT_EQ(attributes.depth, 32);
        const auto pixelAt = [&](int px, int py) -> unsigned long {
            XImage* image = XGetImage(x.display(), *icon, px, py, 1, 1, AllPlanes, ZPixmap);
            if (!image)
                return 0;
            const unsigned long pixel = XGetPixel(image, 0, 0);
            XDestroyImage(image);
            return pixel;
        };
        EXPECT_TRUE(waitFor([&] { return pixelAt(5, 5) >> 24 == 0xff && (pixelAt(5, 5) & 0xff) > 200; }))
            << std::hex << "cell " << pixelAt(5, 5);
        EXPECT_EQ(pixelAt(0, 0) >> 24, 0U) << "the corner is not clear";
    }
    ASSERT_TRUE(startTrayHost());
    EXPECT_TRUE(waitFor([&] { return programIcon(x, program).has_value(); }, 15000)) << "not back in tint2";
    EXPECT_EQ(program.terminate(), 0);
}

} // namespace
