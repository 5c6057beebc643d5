/*
 * Builds folders of desktop entries in a temporary tree and checks the index made from them.
 * Folders are given in order of precedence and read when the index is built; lookups by id or
 * name, the sorted chooser list and the matching of windows then work from memory until a refresh.
 * Tests outside the fixture cover the static helpers for generic runners, XDG folders and
 * acceptable names.
 */
#include "core/Engines/DesktopEntryIndex.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// GoogleTest creates a new fixture for each test, so each one starts with an empty root that is
// removed when the fixture goes. The user and system folders do not exist until the first write
// below them.
class DesktopEntryIndexTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a usable folder.
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    QString user() const { return root.filePath("user/applications"); }
    QString system() const { return root.filePath("system/applications"); }
    void write(const QString& path, const QByteArray& body) const
    {
        // Creates missing parents, including subfolders such as kde4 that become part of an id.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    }
    // The first occurrence of a key wins: `extra` comes before the defaults.
    void app(const QString& path, const QByteArray& name, const QByteArray& extra = {}) const
    {
        // With extra "Exec=sleep 5\n" the file has two Exec lines and the later Exec=true is
        // ignored, so a test can override a default without a helper of its own.
        write(path, "[Desktop Entry]\n" + extra + "Type=Application\nExec=true\nName=" + name + "\n");
    }

    QTemporaryDir root;
};

} // namespace

TEST_F(DesktopEntryIndexTest, TheFirstFolderHoldingAnIdWinsAndAHiddenEntryDeletesIt)
{
    app(user() + "/org.example.Editor.desktop", "Mine");
    app(system() + "/org.example.Editor.desktop", "System");
    app(system() + "/kde4/dolphin.desktop", "Dolphin");
    app(user() + "/Gone.desktop", "Gone", "Hidden=true\n");
    // A visible copy in the lower folder: the hidden one in the user folder must still win, so the
    // application counts as removed.
    app(system() + "/Gone.desktop", "Gone");
    write(system() + "/Site.desktop", "[Desktop Entry]\nType=Link\nName=Site\n");
    write(system() + "/broken.desktop", "no group at all\n");

    const DesktopEntryIndex index({user(), system()});
    // Four ids: the editor, kde4-dolphin, Gone and Site. The second copies of the editor and of
    // Gone add nothing, and broken.desktop has no main group.
    EXPECT_EQ(index.size(), 4);
    EXPECT_EQ(index.entry(u"org.example.Editor")->name, "Mine");
    // The id is accepted with or without its suffix, and the path shows which folder won.
    EXPECT_EQ(index.entry(u"org.example.Editor.desktop")->path, user() + "/org.example.Editor.desktop");
    // A subfolder becomes part of the id, with a dash in place of the slash: kde4/dolphin.desktop
    // is kde4-dolphin.
    EXPECT_EQ(index.entry(u"kde4-dolphin")->name, "Dolphin");
    EXPECT_TRUE(index.entry(u"Gone")->hidden);
    // entry returns hidden entries and links as they are, while findApplication gives only what
    // can be launched.
    EXPECT_FALSE(index.findApplication(u"Gone"));
    EXPECT_EQ(index.entry(u"Site")->type, "Link");
    EXPECT_FALSE(index.findApplication(u"Site"));
    EXPECT_FALSE(index.entry(u"broken"));
    EXPECT_FALSE(index.entry(u"missing"));
    EXPECT_FALSE(index.findApplication(u"../applications/org.example.Editor"));
    // "MINE" is no id here; it matches the name "Mine" regardless of case, and the result leads
    // back to the id.
    EXPECT_EQ(index.findApplication(u"MINE")->id, "org.example.Editor");
}

TEST_F(DesktopEntryIndexTest, ChoosersListVisibleApplicationsByName)
{
    app(user() + "/b.desktop", "beta");
    app(user() + "/a.desktop", "Alpha");
    app(user() + "/c.desktop", "Gamma", "NoDisplay=true\n");
    app(user() + "/d.desktop", "Delta", "TryExec=/nonexistent/program\n");
    app(user() + "/e.desktop", "Epsilon", "TryExec=true\n");
    app(user() + "/f.desktop", "Alpha");
    write(user() + "/g.desktop", "[Desktop Entry]\nType=Link\nName=Aardvark\n");

    QStringList ids;
    for (const DesktopEntry& entry : DesktopEntryIndex({user()}).applications())
        ids << entry.id;
    // Names sort without regard to case, so "beta" comes before "Epsilon", and the two called
    // "Alpha" are ordered a, f. Left out are c (NoDisplay), d (its TryExec program does not exist)
    // and g, a link that would otherwise come first.
    EXPECT_EQ(ids, (QStringList{"a", "f", "b", "e"}));
}

TEST_F(DesktopEntryIndexTest, WindowsBelongToTheirApplication)
{
    // Canonical paths, because the program found may be a symbolic link and the comparison is with
    // the file a process really runs.
    const QString sleep = QFileInfo(QStandardPaths::findExecutable("sleep")).canonicalFilePath();
    const QString env = QFileInfo(QStandardPaths::findExecutable("env")).canonicalFilePath();
    ASSERT_FALSE(sleep.isEmpty());
    // Also runs sleep, like Sleeper, so the executable case shows that an entry with a
    // StartupWMClass is not matched by its program.
    app(user() + "/org.example.Classy.desktop", "Classy", "StartupWMClass=ClassyWin\nExec=sleep 100\n");
    app(user() + "/Sleeper.desktop", "Sleeper", "Exec=sleep 5\n");
    app(user() + "/org.example.Runner.desktop", "Runner", "Exec=env FOO=1 tool\n");
    const DesktopEntryIndex index({user()});

    struct Case {
        const char* label;
        QString instance, klass, executable;
        // Turned into "none" before comparing, as a std::string cannot be built from a null
        // pointer.
        const char* expected; // nullptr: none
    };
    const Case cases[] = {
        {"StartupWMClass by class", "x", "ClassyWin", "", "org.example.Classy"},
        {"StartupWMClass by instance", "ClassyWin", "Other", "", "org.example.Classy"},
        {"the id as class, any case", "", "SLEEPER", "", "Sleeper"},
        {"the executable of an entry without StartupWMClass", "", "Unknown", sleep, "Sleeper"},
        {"a generic runner says nothing", "", "Unknown", env, nullptr},
        {"nothing matches", "a", "b", "/nonexistent", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto found = index.applicationForWindow(c.instance, c.klass, c.executable);
        EXPECT_EQ(found ? found->id.toStdString() : std::string("none"), c.expected ? c.expected : "none");
    }

    // One entry at a time: a StartupWMClass entry owns only windows of that class.
    const DesktopEntry classy = *index.entry(u"org.example.Classy");
    EXPECT_TRUE(DesktopEntryIndex::windowBelongsTo(classy, "i", "ClassyWin", ""));
    // Neither the entry's own id as class nor its own program helps once StartupWMClass is set and
    // differs.
    EXPECT_FALSE(DesktopEntryIndex::windowBelongsTo(classy, "org.example.Classy", "org.example.Classy", sleep));
    const DesktopEntry sleeper = *index.entry(u"Sleeper");
    EXPECT_TRUE(DesktopEntryIndex::windowBelongsTo(sleeper, "", "", sleep));
    EXPECT_TRUE(DesktopEntryIndex::windowBelongsTo(sleeper, "sleeper", "", ""));
    EXPECT_FALSE(DesktopEntryIndex::windowBelongsTo(sleeper, "", "", "/usr/bin/other"));
    // The program of Runner is env, which could start anything, so no executable is given for it.
    EXPECT_EQ(DesktopEntryIndex::executableOf(*index.entry(u"org.example.Runner")), "");
}

// A program that runs other programs, also installed under its version, says nothing of
// which application its process is; an ordinary program does.
TEST(DesktopEntryIndexRunners, ShellsAndInterpretersAreKnownAlsoByTheirVersion)
{
    // A version counts only at the end of the name: python3.11 is python, but the digits in
    // x11perf are part of its name. What is left must itself be a known runner, so php-fpm8.2 is
    // none, and "5" leaves no name at all. A bare program name works like a full path.
    const std::pair<const char*, bool> cases[] = {
        {"/usr/bin/python3.11", true},
        {"/usr/bin/perl5.36.0", true},
        {"/usr/bin/wish8.6", true},
        {"/usr/bin/lua5.4", true},
        {"/bin/bash", true},
        {"kioclient5", true},
        {"/usr/bin/xlogo", false},
        {"/usr/bin/x11perf", false},
        {"/usr/bin/php-fpm8.2", false},
        {"/usr/bin/xterm", false},
        {"5", false},
    };
    for (const auto& [program, runner] : cases)
        EXPECT_EQ(DesktopEntryIndex::isGenericRunner(QString::fromLatin1(program)), runner) << program;
}

TEST_F(DesktopEntryIndexTest, ARefreshSeesChangesAndLookupsWaitForABackgroundOne)
{
    // The folder does not exist yet at this point; that gives an empty index, and the later
    // refresh must pick the folder up once it is there.
    DesktopEntryIndex index({user()});
    EXPECT_FALSE(index.entry(u"Later"));
    app(user() + "/Later.desktop", "Later");
    EXPECT_FALSE(index.entry(u"Later")) << "read once, looked up from memory";
    index.refresh();
    EXPECT_TRUE(index.entry(u"Later"));

    app(user() + "/Background.desktop", "Background");
    index.refreshInBackground();
    // No wait in the test itself: the lookup has to wait for the refresh, or it would see the old
    // index and find nothing.
    EXPECT_EQ(index.findApplication(u"Background")->id, "Background");
    QFile::remove(user() + "/Later.desktop");
    index.refreshInBackground();
    // A second request straight after the first, perhaps while that one still runs; the lookup
    // below must still see the removal.
    index.refreshInBackground();
    EXPECT_FALSE(index.entry(u"Later"));
}

TEST(DesktopEntryIndexFolders, FollowXdg)
{
    // The environment belongs to the whole process, so the old values are kept and put back for
    // the tests that follow.
    const QByteArray savedHome = qgetenv("HOME"), savedData = qgetenv("XDG_DATA_HOME"),
                     savedDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", "/x/data/");
    // The relative folder is skipped, the slash after /c is dropped and the second /a is a
    // duplicate, which leaves two of the four. The data home comes before them.
    qputenv("XDG_DATA_DIRS", "/a:relative/b:/c/:/a");
    EXPECT_EQ(DesktopEntryIndex::defaultApplicationFolders(),
              QStringList({"/x/data/applications", "/a/applications", "/c/applications"}));

    qputenv("HOME", "/home/someone");
    // A relative data home is ignored in favour of .local/share under HOME, and unset data dirs
    // fall back to the two standard system folders. Only paths are built, so none of them needs to
    // exist.
    qputenv("XDG_DATA_HOME", "relative/data");
    qunsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(DesktopEntryIndex::defaultApplicationFolders(),
              QStringList({"/home/someone/.local/share/applications", "/usr/local/share/applications",
                           "/usr/share/applications"}));

    for (const auto& [name, value] :
         {std::pair{"HOME", savedHome}, std::pair{"XDG_DATA_HOME", savedData}, std::pair{"XDG_DATA_DIRS", savedDirs}}) {
        // qgetenv returns a null array for an unset variable and an empty one for a variable set
        // to nothing, so the two are restored differently. The checks above are expectations, not
        // assertions, so that this loop is reached even when they fail.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}

TEST(DesktopEntryIndexFolders, NamesCannotLeaveTheFolders)
{
    EXPECT_FALSE(DesktopEntryIndex::isAcceptableName(u"a/b"));
    EXPECT_FALSE(DesktopEntryIndex::isAcceptableName(u".."));
    EXPECT_FALSE(DesktopEntryIndex::isAcceptableName(u""));
    // The length is given so that the view holds all three characters; without it the view would
    // end at the NUL and test just "a".
    EXPECT_FALSE(DesktopEntryIndex::isAcceptableName(QStringView(u"a\0b", 3)));
    EXPECT_TRUE(DesktopEntryIndex::isAcceptableName(u"Tool Box"));
}
