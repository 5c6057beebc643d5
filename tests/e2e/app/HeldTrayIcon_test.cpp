// The tray icon the launcher puts up before Qt is loaded, held by a child of the program:
// it is in tint2, drawn, and opens the popover; it goes with the program, the program
// keeps a working icon when the holder goes, and it comes back when the tray restarts.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "e2e/QuillmoorProgram.hpp"
#include "e2e/X11TestClient.hpp"

#include "e2e/Xlib.hpp"
#include <X11/Xutil.h>
#include <csignal>

using namespace qm::e2e;

namespace {

const QSize popoverSize{356, 480};

// The process's children, from their /proc/<pid>/stat.
QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        // "pid (comm) state ppid ...": the name may hold spaces, so from its closing bracket.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] != "Z" && fields[1].toLongLong() == parent)
            found << pid;
    }
    return found;
}

bool isAlive(qint64 pid)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    return !stat.isEmpty() && stat.mid(stat.lastIndexOf(')') + 2, 1) != "Z";
}

// The child that holds the program's icon: the launcher forked it, so it keeps its name.
std::optional<qint64> holderOf(qint64 program)
{
    for (qint64 child : childrenOf(program))
        if (readFile(QStringLiteral("/proc/%1/comm").arg(child)).trimmed() == "quillmoor")
            return child;
    return std::nullopt;
}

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

void clickOn(const OtherClient& x, Window icon)
{
    const QPoint centre = x.rootGeometry(icon).center();
    xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    xdotool({"click", "1"});
}

// A click on the icon opens the popover, the next one closes it.
void expectIconTogglesThePopover(const OtherClient& x, const Program& program, Window icon)
{
    clickOn(x, icon);
    EXPECT_TRUE(waitFor([&] { return program.viewableOfSize(x, popoverSize).has_value(); })) << "no popover";
    clickOn(x, icon);
    EXPECT_TRUE(waitFor([&] { return !program.viewableOfSize(x, popoverSize); })) << "the popover stays";
}

// The tray host of this desktop: the tint2 started with our display.
std::optional<qint64> trayHostPid()
{
    const QByteArray display = "DISPLAY=" + qgetenv("DISPLAY");
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && readFile(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed() == "tint2"
            && readFile(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0').contains(display))
            return pid;
    }
    return std::nullopt;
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
    EXPECT_EQ(program.terminate(), 0);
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
        ASSERT_TRUE(program.process().waitForFinished(5000));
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
    const auto tray = trayHostPid();
    ASSERT_TRUE(tray) << "no tint2 on this display";

    ::kill(static_cast<pid_t>(*tray), SIGTERM);
    ASSERT_TRUE(waitFor([&] { return !isAlive(*tray) && program.trayIcons(x).empty(); }));
    // Left running for the rest of the desktop's life, as the first one was.
    QProcess tint2;
    tint2.setProgram(QStringLiteral("tint2"));
    tint2.setArguments({QStringLiteral("-c"), QStringLiteral(QT_TESTCASE_SOURCEDIR "/e2e/desktop/tint2rc")});
    tint2.setStandardOutputFile(QProcess::nullDevice());
    tint2.setStandardErrorFile(QProcess::nullDevice());
    ASSERT_TRUE(tint2.startDetached());

    std::optional<Window> icon;
    EXPECT_TRUE(waitFor([&] { return program.trayIcons(x).size() == docked; }, 15000))
        << program.trayIcons(x).size() << " of our " << docked << " icons are back";
    ASSERT_TRUE(waitFor([&] { return (icon = programIcon(x, program)).has_value(); }));
    ASSERT_TRUE(holderOf(program.pid())) << "the holder ended with the tray";
    expectIconTogglesThePopover(x, program, *icon);
    EXPECT_EQ(program.terminate(), 0);
}

} // namespace
