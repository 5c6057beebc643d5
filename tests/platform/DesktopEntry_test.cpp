/*
 * Follows desktop entries from their text to a command: parsing keeps one group, the Exec line is
 * split and its field codes filled in, and the quoting helpers are checked by reading their output
 * back. A last test looks entries up by id in folders named by the XDG variables. That test alone
 * writes files and changes the environment; the others parse bytes in memory.
 */
#include "platform/DesktopEntry.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// ASSERT needs a function returning void, and a failure leaves only this helper, not the test that
// called it. The file is closed on return, so its contents are on disk before a lookup starts.
void writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

} // namespace

TEST(DesktopEntry, ReadsOnlyTheDesktopEntryGroup)
{
    const auto entry = DesktopEntry::parse("# comment\n"
                                           "[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Terminal\n"
                                           "Name[de]=Terminal DE\n"
                                           "Comment=Line\\none\\sand\\ttab\\\\\n"
                                           "NoDisplay=true\n"
                                           "Exec=xterm\n"
                                           "[Desktop Action new]\n"
                                           "Exec=other\n",
                                           "xterm");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name(), "Terminal");
    EXPECT_EQ(entry->value("Comment"), "Line\none and\ttab\\");
    // The later action group has an Exec of its own; "other" here would mean that groups run into
    // each other.
    EXPECT_EQ(entry->value("Exec"), "xterm");
    EXPECT_TRUE(entry->boolean("NoDisplay"));
    EXPECT_FALSE(entry->boolean("Hidden"));
    EXPECT_TRUE(entry->isApplication());
    // A key before a group header belongs to no group, so there is no entry to return.
    EXPECT_FALSE(DesktopEntry::parse("Name=x\n"));
}

TEST(DesktopEntry, ExecLineBecomesProgramAndArgumentsWithoutAShell)
{
    struct Case {
        const char* exec;
        QStringList files;
        std::optional<QStringList> expected;
    };
    // With %U each file becomes one argument, with %f only the first is used, and with no files %F
    // leaves no argument behind. The codes in "%d%D%n%N%v%m" expand to nothing but leave an empty
    // argument. %i yields two arguments, while %c is filled in within its own. In the sh case the
    // file holds \\$HOME: reading the value makes it \$HOME, and removing the quotes makes it
    // $HOME, which stays literal. "%U" without files leaves no program, hence no command.
    const Case cases[] = {
        {"xterm", {}, QStringList{"xterm"}},
        {"gedit %U", {"/a b", "/c"}, QStringList{"gedit", "/a b", "/c"}},
        {"gedit %F", {}, QStringList{"gedit"}},
        {"viewer %f --x", {"/one", "/two"}, QStringList{"viewer", "/one", "--x"}},
        {"app --icon-arg %i --name=%c", {}, QStringList{"app", "--icon-arg", "--icon", "app-icon", "--name=My App"}},
        {"\"/opt/My App/run\" --flag", {}, QStringList{"/opt/My App/run", "--flag"}},
        {"sh -c \"echo \\\\$HOME; rm -rf ~\"", {}, QStringList{"sh", "-c", "echo $HOME; rm -rf ~"}},
        {"printf 100%%", {}, QStringList{"printf", "100%"}},
        {"tool %d%D%n%N%v%m end", {}, QStringList{"tool", "", "end"}},
        {"\"unterminated", {}, std::nullopt},
        {"", {}, std::nullopt},
        {"%U", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const QByteArray file = "[Desktop Entry]\nName=My App\nIcon=app-icon\nExec=" + QByteArray(c.exec) + "\n";
        const auto entry = DesktopEntry::parse(file, "id", "/x/id.desktop");
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->commandLine(c.files), c.expected) << c.exec;
    }
}

TEST(DesktopEntry, QuotedArgumentsReadBackUnchanged)
{
    for (const QString& arg : {QStringLiteral("/usr/bin/quillmoor"), QStringLiteral("/home/me/My Apps/quillmoor"),
                               QStringLiteral("/tmp/we\"ird$`\\name"), QStringLiteral("/tmp/100%/q"), QString()}) {
        // Quoting comes first and escaping second, because reading undoes them the other way
        // round: the value's escapes first, then the quotes. One backslash in the name is
        // therefore doubled twice. The percent sign in "100%/q" has to come back as itself and not
        // be taken for a field code.
        const QString line = DesktopEntry::escapeValue(DesktopEntry::quoteExecArgument(arg) + QStringLiteral(" --x"));
        const auto entry = DesktopEntry::parse("[Desktop Entry]\nExec=" + line.toUtf8() + "\n");
        ASSERT_TRUE(entry);
        const auto command = entry->commandLine();
        if (arg.isEmpty()) {
            EXPECT_FALSE(command) << "an empty program is no program";
            continue;
        }
        ASSERT_TRUE(command) << arg.toStdString();
        EXPECT_EQ(*command, (QStringList{arg, "--x"})) << line.toStdString();
    }
}

TEST(DesktopEntry, FindsEntriesByIdInTheXdgFoldersInOrder)
{
    QTemporaryDir home;
    QTemporaryDir system;
    ASSERT_TRUE(home.isValid() && system.isValid());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_DIRS", (system.path() + ":/nonexistent").toUtf8());

    // Both folders hold the same id, and the one in the data home must win over the system's. The
    // dolphin entry lies in a subfolder, whose name joins the id with a hyphen:
    // kde4/dolphin.desktop is found as kde4-dolphin.
    writeFile(system.path() + "/applications/org.example.Editor.desktop", "[Desktop Entry]\nName=System\n");
    writeFile(home.path() + "/applications/org.example.Editor.desktop", "[Desktop Entry]\nName=Mine\n");
    writeFile(system.path() + "/applications/kde4/dolphin.desktop", "[Desktop Entry]\nName=Dolphin\n");

    EXPECT_EQ(applicationDirectories().first(), home.path() + "/applications");
    EXPECT_EQ(findDesktopEntryFile("org.example.Editor"), home.path() + "/applications/org.example.Editor.desktop");
    EXPECT_EQ(findDesktopEntryFile("org.example.Editor.desktop"),
              home.path() + "/applications/org.example.Editor.desktop");
    EXPECT_EQ(findDesktopEntryFile("kde4-dolphin"), system.path() + "/applications/kde4/dolphin.desktop");
    EXPECT_FALSE(findDesktopEntryFile("missing"));
    // Taken as a path, this would lead back to the entry in the home folder; as an id it must find
    // nothing.
    EXPECT_FALSE(findDesktopEntryFile("../applications/org.example.Editor"));
    EXPECT_FALSE(findDesktopEntryFile(""));

    // The variables belong to the whole process, and the temporary folders they name are deleted
    // when the test ends.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
}
