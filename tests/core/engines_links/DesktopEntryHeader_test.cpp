/*
 * Checks how the main group of a desktop entry is read into a type, a name and a hidden flag, and
 * which entries count as launchable. Parsing is tested on text in memory, reading on paths that
 * must be refused.
 */
#include "core/Engines/DesktopEntryHeader.hpp"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// When parses is false the remaining fields are not looked at; an empty type or name means that
// the key was not found.
struct EntryCase {
    const char* label;
    const char* text;
    bool parses;
    const char* type;
    const char* name;
    bool hidden;
};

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

TEST(DesktopEntryHeader, ParsesTheMainGroupOnly)
{
    for (const EntryCase& c : entryCases) {
        SCOPED_TRACE(c.label);
        const auto entry = DesktopEntryHeader::parse(QByteArrayView(c.text));
        // Compares presence first, so a row that should fail but parses is reported too; rows
        // rightly without a result then stop at the continue.
        ASSERT_EQ(entry.has_value(), c.parses);
        if (!entry)
            continue;
        EXPECT_EQ(entry->type.toStdString(), c.type);
        EXPECT_EQ(entry->name.toStdString(), c.name);
        EXPECT_EQ(entry->hidden, c.hidden);
    }
}

TEST(DesktopEntryHeader, OnlyVisibleApplicationsAreLaunchable)
{
    EXPECT_TRUE(DesktopEntryHeader::parse("[Desktop Entry]\nType=Application")->isLaunchableApplication());
    EXPECT_FALSE(DesktopEntryHeader::parse("[Desktop Entry]\nType=Link")->isLaunchableApplication());
    EXPECT_FALSE(
        DesktopEntryHeader::parse("[Desktop Entry]\nType=Application\nHidden=true")->isLaunchableApplication());
    // A missing Type is not taken to mean Application.
    EXPECT_FALSE(DesktopEntryHeader::parse("[Desktop Entry]\nName=NoType")->isLaunchableApplication());
}

TEST(DesktopEntryHeader, ReadRefusesWhatIsNotARegularFile)
{
    EXPECT_FALSE(DesktopEntryHeader::read(QStringLiteral("/no/such/entry.desktop")));
    // The root folder exists but is a directory, so existence alone is not enough.
    EXPECT_FALSE(DesktopEntryHeader::read(QStringLiteral("/")));
}
