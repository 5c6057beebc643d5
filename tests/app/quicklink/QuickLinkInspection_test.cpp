/*
 * Checks what is shown for a link: its icon, symbol, broken and parameterized marks, and subtitle.
 * The first test runs a table of links through inspectQuickLink, with a real folder and an
 * installed application prepared beforehand so that the resolver can find them. The second puts
 * QuickLinkInspector in front of the same lookup and changes the file underneath it, to show when
 * a remembered answer is used and when it is replaced.
 */
#include "QuickLinkTestSupport.hpp"

#include "app/Modules/QuickLink/QuickLinkInspection.hpp"
#include "core/Engines/QuickLinkResolver.hpp"

using namespace qm;
using namespace qm::test;

TEST_F(QuickLinkTest, InspectionPicksIconSymbolMarksAndSubtitle)
{
    make();
    const QString folder = h.home.path("Downloads");
    QDir().mkpath(folder);
    const QString app = installApp("org.example.Editor", "Editor");
    const QuickLinkResolver& resolver = h.coordinator->quickLinkResolver();

    // flag and iconName are inputs, as target is; the remaining fields are expectations. symbol is
    // expected even where fileIcon is true, so a link with a file icon still carries one.
    struct Case {
        const char* label;
        QString target;
        QString iconName;
        bool flag;
        bool fileIcon;
        const char* symbol;
        bool broken;
        bool parameterized;
        QString subtitle;
    };
    const Case cases[] = {
        {"flag on a plain address", "https://a.test", "", true, false, "link", false, true, "https://a.test"},
        {"placeholder without the flag", "https://a.test/?q={query}", "", false, false, "magnifyingglass", false, true,
         "https://a.test/?q={query}"},
        {"own icon of a web link", "https://a.test", "globe", false, false, "globe", false, false, "https://a.test"},
        {"refused scheme", "ssh://host", "globe", false, false, "exclamationmark.triangle", true, false, "ssh://host"},
        {"blank target", "   ", "", false, false, "exclamationmark.triangle", true, false, "   "},
        {"existing folder", folder, "globe", false, true, "doc", false, false, folder},
        {"missing file", h.home.path("gone.txt"), "", false, false, "exclamationmark.triangle", true, false,
         h.home.path("gone.txt")},
        {"installed application by name", "Editor.app", "", false, true, "app", false, false, app},
        {"missing application", "Nothing.app", "", false, false, "exclamationmark.triangle", true, false,
         h.home.dataHome() + "/applications/Nothing.desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QuickLinkItem item = makeLink("Link", c.target);
        item.iconName = c.iconName;
        item.isSearchTemplate = c.flag;
        const QuickLinkVisualMetadata m = inspectQuickLink(item, resolver);
        EXPECT_EQ(!m.fileIcon.isNull(), c.fileIcon);
        EXPECT_EQ(m.sfSymbol, QString::fromUtf8(c.symbol));
        EXPECT_EQ(m.isBroken, c.broken);
        EXPECT_EQ(m.isParameterized, c.parameterized);
        EXPECT_EQ(m.subtitle, c.subtitle);
    }
}

TEST_F(QuickLinkTest, TheInspectorLooksEachLinkUpOnceUntilCleared)
{
    make();
    const QString path = file("notes.txt");
    QuickLinkInspector inspector(h.coordinator->quickLinkResolver());
    QuickLinkItem item = makeLink("Notes", path);
    EXPECT_FALSE(inspector.metadata(item).isBroken);
    QFile::remove(path);
    EXPECT_FALSE(inspector.metadata(item).isBroken) << "answered from memory";
    // The file is already gone, but only a change to the link brings that to light; a new icon
    // name is enough, with the target left as it was.
    item.iconName = QStringLiteral("doc");
    EXPECT_TRUE(inspector.metadata(item).isBroken) << "an edited link is looked at again";
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();
    // The file exists again, yet the answer remembered for this edited link is still broken, so it
    // has to be dropped before the next lookup.
    inspector.clear();
    EXPECT_FALSE(inspector.metadata(item).isBroken);
}
