// Tray tidying in the real program under tint2: another application's icon docked
// beyond our separator is hidden by a collapse (ours are not), taking its slot along,
// also when it docks while collapsed, and shown by an expand; a crash while collapsed is
// undone by the next start; starting collapsed hides it as soon as our icons are in the
// tray.

#include "core/Storage/AppSettings.hpp"
#include "core/Storage/PortableStorage.hpp"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "e2e/QuillmoorProgram.hpp"
#include "e2e/X11TestClient.hpp"

#include <csignal>

using namespace qm;
using namespace qm::e2e;

namespace {

// The foreign icon: its own process, ended by pid.
class ForeignIcon {
public:
    // With `pid`, the icon carries it as the one the launcher's child holds for the program.
    explicit ForeignIcon(const QString& name, qint64 pid = 0) : name_(name)
    {
        process_.setProgram(QCoreApplication::applicationFilePath());
        process_.setArguments({QStringLiteral("--tray-icon"), name});
        if (pid > 0)
            process_.setArguments(process_.arguments() << QString::number(pid));
        process_.start();
        process_.waitForStarted(5000);
    }
    ~ForeignIcon()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }

    // Its window, once the tray has embedded it (`docked`), else wherever it is.
    std::optional<Window> window(const OtherClient& x, bool docked = true) const
    {
        std::optional<Window> found;
        std::function<void(Window, Window)> walk = [&](Window parent, Window root) {
            Window r = 0, up = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (found || !XQueryTree(x.display(), parent, &r, &up, &children, &count))
                return;
            for (unsigned i = 0; i < count && !found; ++i) {
                char* name = nullptr;
                if ((parent != root || !docked) && XFetchName(x.display(), children[i], &name) && name) {
                    if (QString::fromLocal8Bit(name) == name_)
                        found = children[i];
                    XFree(name);
                }
                walk(children[i], root);
            }
            if (children)
                XFree(children);
        };
        walk(x.root(), x.root());
        return found;
    }

private:
    QString name_;
    QProcess process_;
};

class TrayTidying : public ::testing::Test {
protected:
    QTemporaryDir dir;
    OtherClient x;

    QString home() const { return dir.path(); }
    QString record() const { return home() + QStringLiteral("/runtime/quillmoor/hidden-tray-icons-") + display(); }
    static QString display()
    {
        QString name = qEnvironmentVariable("DISPLAY");
        for (QChar& c : name)
            if (!c.isLetterOrNumber() && c != QLatin1Char('.'))
                c = QLatin1Char('_');
        return name + QStringLiteral(".json");
    }
    void setSettings(const std::function<void(AppSettings&)>& change)
    {
        PortableStorage storage(home() + QStringLiteral("/data/Quillmoor"));
        AppSettings settings = storage.loadAppSettings();
        change(settings);
        ASSERT_FALSE(storage.saveAppSettings(settings));
    }
    // Our icons (the shell's, the chevron and the separator at least), all in the tray
    // and all shown.
    bool ourIconsShown(const Program& program) const
    {
        const std::vector<Window> icons = program.trayIcons(x);
        return icons.size() >= 3 && std::all_of(icons.begin(), icons.end(), [&](Window w) { return x.isViewable(w); });
    }
    // Hidden by us and out of the tray: the XEmbed "mapped" flag cleared, unmapped at the root.
    bool isTakenOut(Window icon) const
    {
        const auto info = x.windowList(icon, "_XEMBED_INFO");
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x.display(), icon, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        return info.size() == 2 && (info[1] & 1) == 0 && parent == root && !x.isViewable(icon);
    }
    // Where the tray starts: the left edge of its leftmost icon (the panel keeps the tray
    // at its right end, so the edge moves right as the tray loses slots).
    static int trayStart(const OtherClient& x, const Program& program)
    {
        const std::vector<Window> icons = program.trayIcons(x);
        return icons.empty() ? -1 : x.rootGeometry(icons.front()).x();
    }
    static void toggle()
    {
        // The module's default shortcut, ⌃⌥M.
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+m")});
    }
};

TEST_F(TrayTidying, ACollapseHidesTheForeignIconBeyondTheSeparatorAndAnExpandShowsIt)
{
    ASSERT_TRUE(dir.isValid());
    Program program(home());
    ASSERT_TRUE(waitFor([&] { return ourIconsShown(program); })) << "the shell's icon, chevron and separator";
    // Sorted by name after our unnamed icons: beyond the separator, away from the chevron.
    ForeignIcon foreign(QStringLiteral("zz-foreign"));
    std::optional<Window> icon;
    ASSERT_TRUE(waitFor([&] { return (icon = foreign.window(x)) && x.isViewable(*icon); }));
    const std::vector<Window> ours = program.trayIcons(x);
    ASSERT_LT(x.rootGeometry(ours.back()).x(), x.rootGeometry(*icon).x());

    toggle();
    EXPECT_TRUE(waitFor([&] { return !x.isViewable(*icon); })) << "collapse hides it";
    EXPECT_TRUE(ourIconsShown(program)) << "ours are never hidden";
    EXPECT_TRUE(QFileInfo::exists(record())) << "recorded while hidden";

    toggle();
    EXPECT_TRUE(waitFor([&] { return x.isViewable(*icon); })) << "expand shows it";
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(record()); })) << "and forgets the record";
    EXPECT_EQ(program.terminate(), 0);
}

// The program's own icon, held by a process of its own (the launcher's child), is never
// hidden either, wherever the tray puts it.
TEST_F(TrayTidying, AnIconHeldForTheProgramIsOursAndStaysShown)
{
    ASSERT_TRUE(dir.isValid());
    Program program(home());
    ASSERT_TRUE(waitFor([&] { return ourIconsShown(program); }));
    ForeignIcon held(QStringLiteral("zz-held"), program.pid());
    ForeignIcon foreign(QStringLiteral("zz-foreign"));
    std::optional<Window> heldIcon;
    std::optional<Window> foreignIcon;
    ASSERT_TRUE(waitFor([&] {
        return (heldIcon = held.window(x)) && (foreignIcon = foreign.window(x)) && x.isViewable(*heldIcon)
            && x.isViewable(*foreignIcon);
    }));

    toggle();
    EXPECT_TRUE(waitFor([&] { return !x.isViewable(*foreignIcon); })) << "collapse hides the foreign one";
    EXPECT_TRUE(x.isViewable(*heldIcon)) << "the program's held icon was hidden";
    EXPECT_FALSE(isTakenOut(*heldIcon));
    toggle();
    EXPECT_TRUE(waitFor([&] { return x.isViewable(*foreignIcon); }));
    EXPECT_EQ(program.terminate(), 0);
}

TEST_F(TrayTidying, HiddenIconsLeaveNoSlotAndOnesDockedWhileCollapsedAreHiddenToo)
{
    ASSERT_TRUE(dir.isValid());
    Program program(home());
    ASSERT_TRUE(waitFor([&] { return ourIconsShown(program); }));
    ForeignIcon early(QStringLiteral("zz-early"));
    std::optional<Window> first;
    ASSERT_TRUE(waitFor([&] { return (first = early.window(x)) && x.isViewable(*first); }));
    const int expandedStart = trayStart(x, program);

    toggle();
    ASSERT_TRUE(waitFor([&] { return isTakenOut(*first); }));
    EXPECT_TRUE(waitFor([&] { return trayStart(x, program) >= expandedStart + 22; })) << "its slot went with it";
    EXPECT_TRUE(ourIconsShown(program));

    ForeignIcon late(QStringLiteral("zz-late"));
    std::optional<Window> second;
    ASSERT_TRUE(waitFor([&] { return (second = late.window(x, false)).has_value(); }));
    EXPECT_TRUE(waitFor([&] { return isTakenOut(*second); })) << "an icon docked while collapsed";
    EXPECT_TRUE(waitFor([&] { return trayStart(x, program) >= expandedStart + 22; }));

    toggle();
    EXPECT_TRUE(waitFor([&] { return x.isViewable(*first) && x.isViewable(*second); })) << "both back in the tray";
    EXPECT_TRUE(waitFor([&] { return early.window(x) == first && late.window(x) == second; }));
    EXPECT_EQ(program.terminate(), 0);
}

TEST_F(TrayTidying, ACrashWhileCollapsedIsUndoneAtTheNextStart)
{
    ASSERT_TRUE(dir.isValid());
    ForeignIcon foreign(QStringLiteral("zz-foreign"));
    std::optional<Window> icon;
    {
        Program crashed(home());
        ASSERT_TRUE(waitFor([&] { return ourIconsShown(crashed); }));
        ASSERT_TRUE(waitFor([&] { return (icon = foreign.window(x)) && x.isViewable(*icon); }));
        toggle();
        ASSERT_TRUE(waitFor([&] { return !x.isViewable(*icon); }));
        ::kill(static_cast<pid_t>(crashed.pid()), SIGKILL);
        crashed.process().waitForFinished(5000);
    }
    QTest::qWait(300);
    ASSERT_FALSE(x.isViewable(*icon)) << "the crash left it hidden";
    ASSERT_TRUE(QFileInfo::exists(record()));

    Program next(home());
    EXPECT_TRUE(waitFor([&] { return x.isViewable(*icon); })) << "the next start shows it again";
    EXPECT_TRUE(waitFor([&] { return ourIconsShown(next); }));
    EXPECT_FALSE(QFileInfo::exists(record()));
    EXPECT_EQ(next.terminate(), 0);
}

TEST_F(TrayTidying, StartingCollapsedHidesTheForeignIconOnceOurIconsAreInTheTray)
{
    ASSERT_TRUE(dir.isValid());
    setSettings([](AppSettings& s) { s.menuBarStartCollapsed = true; });
    ForeignIcon foreign(QStringLiteral("zz-foreign"));
    std::optional<Window> icon;
    ASSERT_TRUE(waitFor([&] { return (icon = foreign.window(x)) && x.isViewable(*icon); }));

    Program program(home());
    EXPECT_TRUE(waitFor([&] { return !x.isViewable(*icon); }));
    EXPECT_TRUE(waitFor([&] { return ourIconsShown(program); })) << "the chevron is never stranded";
    // SIGTERM ends the module, which shows the icon again.
    EXPECT_EQ(program.terminate(), 0);
    EXPECT_TRUE(waitFor([&] { return x.isViewable(*icon); }));
}

} // namespace
