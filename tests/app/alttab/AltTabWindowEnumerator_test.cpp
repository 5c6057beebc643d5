/*
 * Checks how the windows of a fake server become the switcher's list, and how actions on an entry
 * go back to the server. A test describes windows, adds them from back to front, and lists them
 * through the enumerator, which filters them, orders them front first and names them from desktop
 * entries in a temporary folder. Icons come in a second step, readIcons(), on entries already
 * listed. Minimising, focusing and closing are then judged both by the entry's state and by the
 * server's.
 */
#include "app/Modules/AltTab/AltTabApplications.hpp"
#include "app/Modules/AltTab/AltTabWindowEnumerator.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/fake/FakeWindowServer.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace qm {
namespace {

// Apart from the pids that normal() gives out, which start above 2000, so a test window is our own
// only when a case says so.
constexpr qint64 ownPid = 100;

// The server, the folder and the texts can be changed during a test; the enumerator built from
// them is expected to follow at the next listing.
class Enumerator : public ::testing::Test {
protected:
    void SetUp() override
    {
        windows.setOwnProcess(ownPid, QStringLiteral("Quillmoor"));
        windows.setProcess(ownPid, 1);
    }

    // Describes a window that passes the filter, as a base for tests to alter. The pid follows
    // from the id, so window 3 belongs to process 2003, and that process is registered as running
    // in the fixture's server only. The window is not added yet.
    WindowDescription normal(WindowID id, QString title = QStringLiteral("Notes"))
    {
        WindowDescription d;
        d.id = id;
        d.pid = 2000 + static_cast<qint64>(id);
        d.wmInstance = QStringLiteral("qmeditor");
        d.wmClass = QStringLiteral("QmEditor");
        d.title = std::move(title);
        d.role = WindowRole::standard;
        d.desktop = 0;
        windows.setProcess(d.pid, 77);
        return d;
    }
    // Each window goes in front of those added before it, so the last one added is listed first.
    void add(const WindowDescription& d, QRect frame = QRect(0, 0, 800, 600)) { windows.addWindow(d, frame); }
    // Supplies the header and takes the remaining lines as the body. The id becomes the file name,
    // and that name without its suffix is what an entry reports as bundleID().
    void writeEntry(const QString& id, const QString& body)
    {
        QFile file(QDir(folder.path()).filePath(id + QStringLiteral(".desktop")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("[Desktop Entry]\nType=Application\n" + body).toUtf8());
    }
    // Gives the titles in list order, so that a whole listing can be compared in one line.
    QStringList titles(bool includeMinimized = true)
    {
        QStringList out;
        for (const auto& e : enumerator.listWindows(includeMinimized)) {
            out << e->windowTitle();
        }
        return out;
    }

    // Members are built in the order they are declared: the folder must exist before the
    // applications take its path, and the enumerator comes last because it needs the three others.
    // The folder is still empty then, so entries written later in a test have to be found too.
    FakeWindowServer windows;
    QTemporaryDir folder;
    AltTabApplications applications{QStringList{folder.path()}};
    LocalizationManager texts{AppLanguage::en};
    AltTabWindowEnumerator enumerator{windows, applications, texts};
};

// One deviation from an ordinary window and whether it is still listed. The name is printed when
// the case fails.
struct FilterCase {
    const char* name;
    // Runs before the window is added, and may alter its description, its frame or the server
    // around it.
    std::function<void(WindowDescription&, QRect&, FakeWindowServer&)> change;
    bool includeMinimized;
    bool listed;
};

TEST_F(Enumerator, ListsOtherApplicationsOrdinaryWindowsOnThisDesktopOrOutOfSightWhenWanted)
{
    using D = WindowDescription;
    using S = FakeWindowServer;
    // The limits are tested from both sides: 59 pixels in either direction is too small while 60
    // by 60 is listed, and an opacity of 0.05 is left out while 0.06 is kept. Minimised windows
    // and those on another desktop depend on the same flag; the cases left out for other reasons
    // are run with it set, so it cannot be the cause.
    const FilterCase cases[] = {
        {"an ordinary window", [](D&, QRect&, S&) {}, false, true},
        {"our own window", [](D& d, QRect&, S&) { d.pid = ownPid; }, true, false},
        {"a process that ended", [](D& d, QRect&, S& s) { s.endProcess(d.pid); }, true, false},
        {"a window without a pid", [](D& d, QRect&, S&) { d.pid = 0; }, true, true},
        {"a dialog", [](D& d, QRect&, S&) { d.role = WindowRole::dialog; }, true, true},
        {"a tool palette", [](D& d, QRect&, S&) { d.role = WindowRole::floating; }, true, false},
        {"a dock", [](D& d, QRect&, S&) { d.role = WindowRole::other; }, true, false},
        {"skips the taskbar", [](D& d, QRect&, S&) { d.skipTaskbar = true; }, true, false},
        {"another desktop, out of sight wanted", [](D& d, QRect&, S&) { d.desktop = 1; }, true, true},
        {"another desktop, not wanted", [](D& d, QRect&, S&) { d.desktop = 1; }, false, false},
        {"sticky on another desktop",
         [](D& d, QRect&, S&) {
             // Being sticky outweighs the desktop number: the window is listed even when windows
             // out of sight are not wanted.
             d.desktop = 1;
             d.sticky = true;
         },
         false, true},
        {"on every desktop", [](D& d, QRect&, S&) { d.desktop = D::allDesktops; }, false, true},
        {"no desktop said", [](D& d, QRect&, S&) { d.desktop.reset(); }, false, true},
        {"no desktops kept",
         [](D& d, QRect&, S& s) {
             // Without a current desktop there is nothing to compare the 3 with, so the window
             // counts as being here.
             d.desktop = 3;
             s.setCurrentDesktop(std::nullopt);
         },
         false, true},
        {"59 wide", [](D&, QRect& f, S&) { f.setWidth(59); }, true, false},
        {"59 high", [](D&, QRect& f, S&) { f.setHeight(59); }, true, false},
        {"60 by 60", [](D&, QRect& f, S&) { f.setSize(QSize(60, 60)); }, true, true},
        {"opacity 0", [](D& d, QRect&, S&) { d.opacity = 0.0; }, true, false},
        {"opacity 0.05", [](D& d, QRect&, S&) { d.opacity = 0.05; }, true, false},
        {"opacity 0.06", [](D& d, QRect&, S&) { d.opacity = 0.06; }, true, true},
        {"desktop furniture", [](D& d, QRect&, S&) { d.wmClass = QStringLiteral("Conky"); }, true, false},
        {"minimised, minimised wanted", [](D& d, QRect&, S&) { d.minimized = true; }, true, true},
        {"minimised, not wanted", [](D& d, QRect&, S&) { d.minimized = true; }, false, false},
    };
    for (const FilterCase& c : cases) {
        // A new server for each case, so that an ended process or a missing current desktop does
        // not carry over to the next.
        FakeWindowServer server;
        server.setOwnProcess(ownPid, QStringLiteral("Quillmoor"));
        server.setProcess(ownPid, 1);
        WindowDescription d = normal(7);
        // normal() registered the process with the fixture's server, not with this one. It must
        // happen before the change runs, or it would bring back the process that one case ends.
        server.setProcess(d.pid, 77);
        QRect frame(10, 10, 800, 600);
        c.change(d, frame, server);
        server.addWindow(d, frame);
        AltTabWindowEnumerator e(server, applications, texts);
        EXPECT_EQ(e.listWindows(c.includeMinimized).size(), c.listed ? 1 : 0) << c.name;
    }
}

TEST_F(Enumerator, ListsFrontToBackOnceEachWithTheFrameAndState)
{
    add(normal(1, QStringLiteral("Back")), QRect(0, 0, 300, 200));
    WindowDescription middle = normal(2, QStringLiteral("Middle"));
    middle.minimized = true;
    add(middle);
    add(normal(3, QStringLiteral("Front")), QRect(5, 6, 700, 500));
    // Puts window 3 into the stacking order a second time; the list must still hold three entries.
    windows.repeatInStacking(3);

    const AltTabWindowList list = enumerator.listWindows(true);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0]->windowTitle(), QStringLiteral("Front"));
    EXPECT_EQ(list[0]->bounds(), QRect(5, 6, 700, 500));
    // From normal(): 2000 + 3.
    EXPECT_EQ(list[0]->ownerPID(), 2003);
    EXPECT_FALSE(list[0]->isMinimized());
    EXPECT_TRUE(list[1]->isMinimized());
    EXPECT_EQ(list[2]->windowTitle(), QStringLiteral("Back"));
    EXPECT_EQ(titles(false), (QStringList{QStringLiteral("Front"), QStringLiteral("Back")}));
    // One round of requests for the whole list.
    EXPECT_EQ(windows.describeCalls(), 0);
}

TEST_F(Enumerator, NamesComeFromTheDesktopEntryElseTheClassElseAFixedWord)
{
    writeEntry(QStringLiteral("org.example.Editor"),
               QStringLiteral("Name=Quill Editor\nStartupWMClass=QmEditor\nIcon=") + folder.filePath("editor.png"));
    // The colours tell the sources apart: green comes from the file named in the desktop entry,
    // blue from the window itself.
    QImage png(64, 64, QImage::Format_ARGB32);
    png.fill(Qt::green);
    ASSERT_TRUE(png.save(folder.filePath(QStringLiteral("editor.png"))));

    // A title of spaces only counts as no title.
    add(normal(1, QStringLiteral("  ")));
    WindowDescription plain = normal(2, QStringLiteral("Shell"));
    plain.wmClass = QStringLiteral("QmShell");
    plain.wmInstance = QStringLiteral("qmshell");
    add(plain);
    WindowDescription nameless = normal(3, QString());
    // Both class names are emptied, as either could otherwise serve to identify the application.
    // With the title empty too, only the fixed word is left.
    nameless.wmClass.clear();
    nameless.wmInstance.clear();
    add(nameless);
    QImage own(32, 32, QImage::Format_ARGB32);
    own.fill(Qt::blue);
    windows.setIcon(2, own);

    const AltTabWindowList list = enumerator.listWindows(true);
    ASSERT_EQ(list.size(), 3);
    // Has to come before the icon checks, since listing alone reads none.
    enumerator.readIcons(list);
    EXPECT_EQ(list[0]->appName(), QStringLiteral("Application"));
    EXPECT_EQ(list[0]->windowTitle(), QStringLiteral("Application"));
    EXPECT_FALSE(list[0]->bundleID());
    EXPECT_TRUE(list[0]->appIcon().isNull());

    EXPECT_EQ(list[1]->appName(), QStringLiteral("QmShell"));
    // Without a matching desktop entry the class stands in for the id as well as for the name.
    EXPECT_EQ(list[1]->bundleID(), QStringLiteral("QmShell"));
    EXPECT_EQ(list[1]->appIcon().pixelColor(10, 10), QColor(Qt::blue)); // the window's own icon

    // An untitled window takes its application's name; the entry gives the icon.
    EXPECT_EQ(list[2]->appName(), QStringLiteral("Quill Editor"));
    EXPECT_EQ(list[2]->windowTitle(), QStringLiteral("Quill Editor"));
    EXPECT_EQ(list[2]->bundleID(), QStringLiteral("org.example.Editor"));
    EXPECT_EQ(list[2]->appIcon().pixelColor(10, 10), QColor(Qt::green));

    // The word is chosen when a list is made, so a new listing is needed to see the other
    // language.
    texts.setLanguage(AppLanguage::de, false);
    EXPECT_EQ(enumerator.listWindows(true)[0]->appName(), QStringLiteral("Anwendung")) << "in the UI language";
}

// Icons are read only for the entries asked for, each once, each from its own window's
// application however many applications one listing meets.
TEST_F(Enumerator, IconsAreReadWhenAskedForOnceEachFromEachWindowsOwnApplication)
{
    const QColor colours[] = {Qt::red, Qt::blue};
    // Two pictures for 64 applications: odd numbers get icon1, which is blue, and even ones icon0,
    // which is red. Neighbours in the list therefore differ, and an icon given to the wrong
    // neighbour would show.
    for (int c = 0; c < 2; ++c) {
        QImage png(16, 16, QImage::Format_ARGB32);
        png.fill(colours[c]);
        ASSERT_TRUE(png.save(folder.filePath(QStringLiteral("icon%1.png").arg(c))));
    }
    constexpr int count = 64;
    for (int i = 1; i <= count; ++i) {
        // The first arg() fills both places marked %1 and the second fills %2. For 5 this gives
        // App 5, QmApp5 and icon1.png.
        writeEntry(QStringLiteral("org.example.App%1").arg(i),
                   QStringLiteral("Name=App %1\nStartupWMClass=QmApp%1\nIcon=%2")
                       .arg(i)
                       .arg(folder.filePath(QStringLiteral("icon%1.png").arg(i % 2))));
        WindowDescription d = normal(static_cast<WindowID>(i));
        d.wmClass = QStringLiteral("QmApp%1").arg(i);
        d.wmInstance = d.wmClass.toLower();
        add(d);
    }
    const AltTabWindowList list = enumerator.listWindows(true);
    ASSERT_EQ(list.size(), count);
    EXPECT_EQ(windows.iconReads(), 0) << "a listing reads no icons";
    // The shortened list shares its entries with the full one, so these eight are already done
    // when the whole list is read: 8 + 56 = 64 reads, not 72.
    enumerator.readIcons(list.mid(0, 8));
    EXPECT_EQ(windows.iconReads(), 8);
    enumerator.readIcons(list);
    EXPECT_EQ(windows.iconReads(), count) << "each once";
    for (const auto& entry : list) {
        // The list runs from the last window added to the first, so the number is taken from the
        // entry and not from its position.
        const int i = static_cast<int>(entry->windowID());
        EXPECT_EQ(entry->appName(), QStringLiteral("App %1").arg(i));
        EXPECT_EQ(entry->appIcon().pixelColor(8, 8), colours[i % 2]) << i;
    }
}

TEST_F(Enumerator, ActionsReachExactlyTheEntrysWindowEvenWhenFramesAreEqual)
{
    // Two maximised windows of one application: same frame, same title.
    add(normal(1, QStringLiteral("Untitled")), QRect(0, 0, 1440, 870));
    add(normal(2, QStringLiteral("Untitled")), QRect(0, 0, 1440, 870));
    AltTabWindowList list = enumerator.listWindows(true);
    ASSERT_EQ(list.size(), 2);
    const auto second = list[1];
    // Window 2 was added later and lies in front, so the second entry is window 1. The actions
    // below depend on this, as nothing but the id tells the two apart.
    ASSERT_EQ(second->windowID(), 1u);

    // The entry is updated together with the server, so the list need not be read again to show
    // the new state.
    EXPECT_TRUE(enumerator.minimizeWindow(*second));
    EXPECT_TRUE(second->isMinimized());
    EXPECT_TRUE(windows.window(1)->description.minimized);
    EXPECT_FALSE(windows.window(2)->description.minimized);

    // Focusing a minimised window restores it first and then activates it, as the log below shows.
    EXPECT_TRUE(enumerator.focusWindow(*second));
    EXPECT_FALSE(second->isMinimized());
    EXPECT_EQ(windows.activeWindow(), WindowID(1));

    EXPECT_TRUE(enumerator.closeWindow(*second));
    EXPECT_EQ(windows.window(1), nullptr);
    EXPECT_NE(windows.window(2), nullptr);
    // The full log in order. Comparing all of it also shows that no request went to window 2.
    const std::vector<FakeWindowServer::LoggedRequest> expected = {
        {FakeWindowServer::Request::minimize, 1, {}, true},
        {FakeWindowServer::Request::restoreMinimized, 1, {}, true},
        {FakeWindowServer::Request::activate, 1, {}, true},
        {FakeWindowServer::Request::close, 1, {}, true},
    };
    EXPECT_EQ(windows.requests(), expected);
}

TEST_F(Enumerator, FocusingAWindowOnAnotherDesktopGoesToThatDesktop)
{
    WindowDescription away = normal(1, QStringLiteral("Away"));
    // The window is away from desktop 0, where the test starts, and is listed only because windows
    // out of sight are asked for.
    away.desktop = 2;
    add(away);
    add(normal(2, QStringLiteral("Here")));
    const AltTabWindowList list = enumerator.listWindows(true);
    ASSERT_EQ(list.size(), 2);
    // Entry 0 is the window added last, the one on the current desktop.
    EXPECT_TRUE(enumerator.focusWindow(*list[0]));
    EXPECT_EQ(windows.currentDesktop(), 0u) << "a window here moves no desktop";
    EXPECT_TRUE(enumerator.focusWindow(*list[1]));
    EXPECT_EQ(windows.currentDesktop(), 2u);
    EXPECT_EQ(windows.activeWindow(), WindowID(1));
}

TEST_F(Enumerator, RefusedActionsChangeNothing)
{
    add(normal(1));
    // The copied pointer keeps the entry alive after the temporary list is gone.
    const auto entry = enumerator.listWindows(true).front();
    windows.refuse(FakeWindowServer::Request::minimize);
    windows.refuse(FakeWindowServer::Request::close);
    EXPECT_FALSE(enumerator.minimizeWindow(*entry));
    // The entry may change only once the server has accepted the request; otherwise it would show
    // a window as minimised that is still open.
    EXPECT_FALSE(entry->isMinimized());
    EXPECT_FALSE(enumerator.closeWindow(*entry));
    EXPECT_TRUE(enumerator.exists(*entry));
}

} // namespace
} // namespace qm
