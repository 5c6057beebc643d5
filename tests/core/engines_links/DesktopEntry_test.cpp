/*
 * Covers a desktop entry from its text to the command that starts it. parse reads the main group
 * into fields and undoes the value escapes; commandLine then splits the Exec value, removes its
 * quotes and fills in field codes, without a shell. localizedName reads a name straight from the
 * text for a list of languages. quoteExecArgument and escapeValue go the other way, and the last
 * test sends their output back through parse and commandLine.
 */
#include "core/Engines/DesktopEntry.hpp"

#include <gtest/gtest.h>
#include <optional>

using namespace qm;

namespace {

// The unnamed namespace matters: another test source has a type and a table with these names, and
// internal linkage lets both be linked into one program.
struct EntryCase {
    const char* label;
    const char* text;
    bool parses;
    const char* type;
    const char* name;
    bool hidden;
};

// Only the first main-group line for a key counts, and keys before or after that group are
// ignored, so "Tool" wins over the names in [Desktop Action new] and [Other]. A group without any
// known key still parses, with empty fields.
const EntryCase entryCases[] = {
    {"plain", "[Desktop Entry]\nType=Application\nName=Tool\n", true, "Application", "Tool", false},
    {"comments, blanks and spaces around =",
     "# made by hand\n\n[Desktop Entry]\n  Type = Application \nName =  Tool Box\n", true, "Application", "Tool Box",
     false},
    {"CRLF lines", "[Desktop Entry]\r\nType=Application\r\nName=Tool\r\n", true, "Application", "Tool", false},
    {"localised names are not the name", "[Desktop Entry]\nName[de]=Werkzeug\nName=Tool\nType=Application", true,
     "Application", "Tool", false},
    {"escapes in values", "[Desktop Entry]\nType=Application\nName=A\\sB\\\\C\\x", true, "Application", "A B\\C\\x",
     false},
    {"first occurrence wins", "[Desktop Entry]\nName=First\nName=Second\nType=Application", true, "Application",
     "First", false},
    {"keys of other groups are skipped",
     "[Desktop Action new]\nName=Action\n[Desktop Entry]\nName=Tool\n[Other]\nName=X", true, "", "Tool", false},
    {"hidden", "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n", true, "Application", "Gone", true},
    {"hidden only when exactly true", "[Desktop Entry]\nHidden=TRUE\n", true, "", "", false},
    {"lines without = are skipped", "[Desktop Entry]\nType\n=Application\nName=Tool", true, "", "Tool", false},
    {"no main group", "Type=Application\nName=Tool\n", false, "", "", false},
    {"group name is exact", "[desktop entry]\nType=Application\n", false, "", "", false},
    {"empty", "", false, "", "", false},
};

} // namespace

TEST(DesktopEntry, ParsesTheMainGroupOnly)
{
    for (const EntryCase& c : entryCases) {
        SCOPED_TRACE(c.label);
        const auto entry = DesktopEntry::parse(QByteArrayView(c.text));
        // Stops before the dereferences below when an expected entry is missing.
        ASSERT_EQ(entry.has_value(), c.parses);
        if (!entry)
            continue;
        EXPECT_EQ(entry->type.toStdString(), c.type);
        EXPECT_EQ(entry->name.toStdString(), c.name);
        EXPECT_EQ(entry->hidden, c.hidden);
    }
}

// The name in a language: the most particular of the languages asked for that the entry
// has, else Name=; only the main group's keys.
TEST(DesktopEntry, ANameInALanguageIsTheMostParticularTheEntryHas)
{
    // Ordered from most to least particular; this order decides and not the order of lines in the
    // file.
    const QStringList german = {QStringLiteral("de_AT"), QStringLiteral("de")};
    const struct {
        const char* label;
        const char* text;
        // Null means that no name is found at all, which differs from falling back to Name=. In
        // the country row Name[de] comes first in the file, yet "Ö" wins because de_AT is asked
        // for first; file order matters only between two lines with the same key.
        std::optional<const char*> name;
    } cases[] = {
        {"the language", "[Desktop Entry]\nName=Editor\nName[de]=Bearbeiter\nName[fr]=Éditeur", "Bearbeiter"},
        {"the country before the language", "[Desktop Entry]\nName[de]=B\nName[de_AT]=Ö\nName=E", "Ö"},
        {"none of them", "[Desktop Entry]\nName=Editor\nName[fr]=Éditeur", "Editor"},
        {"the first of the same key", "[Desktop Entry]\nName[de]=Erster\nName[de]=Zweiter\nName=E", "Erster"},
        {"Name= after the language", "[Desktop Entry]\nName[de]=Bearbeiter\nName=Editor", "Bearbeiter"},
        {"another group's", "[Desktop Action new]\nName[de]=Neu\n[Desktop Entry]\nName=Editor", "Editor"},
        {"no name", "[Desktop Entry]\nType=Application", std::nullopt},
        {"no main group", "Name[de]=Bearbeiter", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<QString> name = DesktopEntry::localizedName(QByteArrayView(c.text), german);
        // Both sides must agree on presence before either is dereferenced.
        ASSERT_EQ(name.has_value(), c.name.has_value());
        if (name) {
            EXPECT_EQ(*name, QString::fromUtf8(*c.name));
        }
    }
}

TEST(DesktopEntry, ReadsTheKeysThatFindShowAndStartAnApplication)
{
    // The id and the path are passed in, as the text does not contain them. The action group at
    // the end has an Exec of its own that must not replace the one of the main group.
    const auto entry = DesktopEntry::parse("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Terminal\n"
                                           "Exec=xterm -class Term\n"
                                           "TryExec=xterm\n"
                                           "Icon=utilities-terminal\n"
                                           "StartupWMClass=Term\n"
                                           "Path=/tmp/work\\sdir\n"
                                           "NoDisplay=true\n"
                                           "Terminal=true\n"
                                           "DBusActivatable=true\n"
                                           "X-GNOME-Autostart-enabled=false\n"
                                           "[Desktop Action new]\n"
                                           "Exec=other\n",
                                           "org.example.Term", "/x/org.example.Term.desktop");
    ASSERT_TRUE(entry);
    // The id with the .desktop suffix put back.
    EXPECT_EQ(entry->fileID(), "org.example.Term.desktop");
    EXPECT_EQ(entry->exec, "xterm -class Term");
    // Only the first word of Exec, where exec keeps the whole line.
    EXPECT_EQ(entry->program(), "xterm");
    EXPECT_EQ(entry->tryExec, "xterm");
    EXPECT_EQ(entry->icon, "utilities-terminal");
    EXPECT_EQ(entry->startupWMClass, "Term");
    // Path is a value like the others, so its \s becomes a space.
    EXPECT_EQ(entry->workingDirectory, "/tmp/work dir");
    EXPECT_TRUE(entry->noDisplay && entry->terminal && entry->dbusActivatable);
    EXPECT_FALSE(entry->autostartEnabled);
    EXPECT_TRUE(entry->isLaunchableApplication());

    // Defaults for missing keys: the flags are false, except autostart, which is on unless the
    // entry turns it off. Without Exec the program is empty.
    const auto plain = DesktopEntry::parse("[Desktop Entry]\nType=Application\n");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->noDisplay || plain->terminal || plain->dbusActivatable);
    EXPECT_TRUE(plain->autostartEnabled);
    EXPECT_EQ(plain->program(), "");
}

TEST(DesktopEntry, OnlyVisibleApplicationsAreLaunchable)
{
    EXPECT_TRUE(DesktopEntry::parse("[Desktop Entry]\nType=Application")->isLaunchableApplication());
    EXPECT_FALSE(DesktopEntry::parse("[Desktop Entry]\nType=Link")->isLaunchableApplication());
    EXPECT_FALSE(DesktopEntry::parse("[Desktop Entry]\nType=Application\nHidden=true")->isLaunchableApplication());
    EXPECT_FALSE(DesktopEntry::parse("[Desktop Entry]\nName=NoType")->isLaunchableApplication());
}

TEST(DesktopEntry, ReadRefusesWhatIsNotARegularFile)
{
    // The result is tested for presence only, so a missing file and a directory look the same to a
    // caller.
    EXPECT_FALSE(DesktopEntry::read(QStringLiteral("/no/such/entry.desktop")));
    EXPECT_FALSE(DesktopEntry::read(QStringLiteral("/")));
}

TEST(DesktopEntry, ExecLineBecomesProgramAndArgumentsWithoutAShell)
{
    struct Case {
        const char* exec;
        QStringList files;
        // Null means that there is no command to run: an unclosed quote, an empty line, or a line
        // with no program left after expansion.
        std::optional<QStringList> expected;
    };
    // %U and %F give one argument per file and vanish without files, while %f takes just the
    // first. %i becomes two arguments, --icon and the icon name; %c works inside a word. In the
    // row with %d to %m the codes expand to nothing, but their word stays as an empty argument.
    // The sh row holds \\$HOME in the file: parse makes it \$HOME, unquoting makes it $HOME, and
    // it reaches sh as plain text because nothing here expands it.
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
        // The entry itself parses even with an empty or broken Exec; only commandLine reports the
        // problem.
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->commandLine(c.files), c.expected) << c.exec;
    }
}

TEST(DesktopEntry, QuotedArgumentsReadBackUnchanged)
{
    // The samples hold what either layer treats specially: spaces, a double quote, a dollar sign,
    // a backtick, a backslash and a percent sign, which would otherwise start a field code.
    for (const QString& arg : {QStringLiteral("/usr/bin/quillmoor"), QStringLiteral("/home/me/My Apps/quillmoor"),
                               QStringLiteral("/tmp/we\"ird$`\\name"), QStringLiteral("/tmp/100%/q"), QString()}) {
        // Quoting comes first and escaping last, since reading undoes them in reverse: parse
        // removes the escapes, then commandLine the quotes. Swapping the two would leave
        // backslashes wrong after reading. The --x shows that the quoted argument ends where it
        // should.
        const QString line = DesktopEntry::escapeValue(DesktopEntry::quoteExecArgument(arg) + QStringLiteral(" --x"));
        const auto entry = DesktopEntry::parse("[Desktop Entry]\nExec=" + line.toUtf8() + "\n");
        ASSERT_TRUE(entry);
        const auto command = entry->commandLine();
        // An empty argument can be quoted, but as the first word it would be the program, so
        // commandLine returns nothing.
        if (arg.isEmpty()) {
            EXPECT_FALSE(command) << "an empty program is no program";
            continue;
        }
        ASSERT_TRUE(command) << arg.toStdString();
        EXPECT_EQ(*command, (QStringList{arg, "--x"})) << line.toStdString();
    }
}
