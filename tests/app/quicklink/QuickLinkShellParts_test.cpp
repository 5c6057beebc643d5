/*
 * Runs the Quick Link runtime directly on the coordinator harness: opening links of each kind of
 * target, rereading the stored links on a refresh, and offering palette rows. h.make() builds the
 * coordinator and has to come before links(). Stored lists are written through h.seed, either
 * before make() or after it when a refresh is meant to find the change. Opened targets are read
 * from the harness's launcher, and file access is counted by FileReads.
 */
#include "app/coordinator/CoordinatorHarness.hpp"

#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "core/Storage/IsoDate.hpp"
#include "support/FileReads.hpp"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace qm;
using qm::test::CoordinatorHarness;

namespace {

class QuickLinkRuntimeTest : public ::testing::Test {
protected:
    CoordinatorHarness h;
    // The coordinator hands out the module by its base type. Casting to a reference throws
    // std::bad_cast if the module is of another class, so a wrong runtime cannot go unnoticed.
    QuickLinkModuleRuntime& links()
    {
        return dynamic_cast<QuickLinkModuleRuntime&>(h.coordinator->runtime(ModuleID::quicklink));
    }
};

// Every call creates a new id, so two links with the same target are still different items. The
// template flag is off unless asked for, even when the target contains {query}.
QuickLinkItem link(QString target, bool search = false)
{
    QuickLinkItem item;
    item.id = QUuid::createUuid();
    item.title = QStringLiteral("Link");
    item.target = std::move(target);
    item.isSearchTemplate = search;
    item.updatedAt = IsoDate::nowUtc();
    return item;
}

TEST_F(QuickLinkRuntimeTest, LinksOpenThroughTheDesktopLauncher)
{
    AppCoordinator& c = h.make();
    links().launchQuickLink(link("https://example.org/docs"));
    links().launchQuickLink(link("https://duckduckgo.com/?q={query}", true), QStringLiteral("qt widgets"));
    ASSERT_EQ(h.launcher->openedURLs().size(), 2);
    EXPECT_EQ(h.launcher->openedURLs()[0], QUrl("https://example.org/docs"));
    // Looks at the encoded form, because the blank in the query has to reach the browser as %20.
    EXPECT_TRUE(h.launcher->openedURLs()[1].toEncoded().contains("q=qt%20widgets"));

    // The file is left empty, as its existence is all that is needed. The missing path next to it
    // must not reach the launcher, so one opened file is expected.
    QFile file(h.home.path("notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    links().launchQuickLink(link(file.fileName()));
    links().launchQuickLink(link(h.home.path("missing.txt")));
    EXPECT_EQ(h.launcher->openedFiles(), QStringList{file.fileName()});

    QDir().mkpath(h.home.path("apps"));
    QFile entry(h.home.path("apps/org.example.Editor.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // A small but complete desktop entry. An existing target of this kind is launched as an
    // application, not opened as a document; the missing one is left out.
    entry.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=true\n");
    entry.close();
    links().launchQuickLink(link(entry.fileName()));
    links().launchQuickLink(link(h.home.path("apps/org.example.Missing.desktop")));
    EXPECT_EQ(h.launcher->launchedApplications(), QStringList{entry.fileName()});

    links().launchQuickLink(link("javascript:alert(1)")); // refused scheme: nothing
    links().launchQuickLink(link(""));
    // Still the two URLs from the top of the test: neither the refused scheme nor the empty target
    // added one. The toast check also covers the two missing targets, as launchQuickLink() reports
    // none of these failures on screen.
    EXPECT_EQ(h.launcher->openedURLs().size(), 2);
    EXPECT_FALSE(c.toastManager().currentMessage());
}

TEST_F(QuickLinkRuntimeTest, TheRefreshReadsTheStoredLinksAgain)
{
    AppCoordinator& c = h.make();
    const QList<QuickLinkItem> stored = QuickLinkItem::defaultItems().mid(0, 1);
    // Saving yields a value that tests true on failure, hence ASSERT_FALSE. The list is written
    // after make(), so that the refresh has something new to find.
    ASSERT_FALSE(h.seed.saveQuickLinks(stored));
    QSignalSpy changed(&links(), &QuickLinkModuleRuntime::pinnedQuickLinksChanged);
    QSignalSpy rows(&links(), &ModuleRuntimeProtocol::commandPaletteItemsChanged);
    c.refreshControlCenterData();
    // The second refresh finds the same links and must not signal again, which is why both counts
    // below are 1 and not 2.
    c.refreshControlCenterData();
    EXPECT_EQ(links().pinnedQuickLinks(), stored);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(rows.count(), 1);
}

// Each opening of the palette or the control centre asks for the stored links: a full
// file is 8 MB, read again only once it changed.
TEST_F(QuickLinkRuntimeTest, TheRefreshReadsTheLinksFileOnlyWhenItChanged)
{
    const QString path = h.seed.filePath(PortableStorage::quickLinksFilename);
    const auto store = [&](const QList<QuickLinkItem>& items) {
        ASSERT_FALSE(h.seed.saveQuickLinks(items));
        // Written a while ago, as the user's files are.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // A stamp 60 seconds back lies well outside the last second, within which a file is read
        // on every refresh.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime));
    };
    store({link("https://first.example")});
    AppCoordinator& c = h.make();
    c.refreshControlCenterData();
    // Created after the first refresh, so that the read which fills the runtime is not counted.
    test::FileReads reads(path);
    for (int opening = 0; opening < 3; ++opening)
        c.refreshControlCenterData();
    EXPECT_EQ(reads.taken(), 0) << "the file is still the one read";
    ASSERT_EQ(links().pinnedQuickLinks().size(), 1);

    store({link("https://first.example"), link("https://second.example")});
    c.refreshControlCenterData();
    EXPECT_EQ(links().pinnedQuickLinks().size(), 2) << "a changed file is read again";
    test::FileReads later(path);
    c.refreshControlCenterData();
    EXPECT_EQ(later.taken(), 0);

    // A file changed within the last second could keep its stamp: it is read each time.
    ASSERT_FALSE(h.seed.saveQuickLinks({link("https://third.example")}));
    test::FileReads fresh(path);
    c.refreshControlCenterData();
    EXPECT_EQ(fresh.taken(), 1);
    EXPECT_EQ(links().pinnedQuickLinks().value(0).target, "https://third.example");
}

TEST_F(QuickLinkRuntimeTest, LeadingPaletteRowsHideSearchTemplatesOnceSomethingIsTyped)
{
    // One plain link, one template by its placeholder and one by its flag. For "exa" both
    // example.org and search.example match, so only the rule that hides templates explains the
    // single row.
    ASSERT_FALSE(h.seed.saveQuickLinks(
        {link("https://example.org"), link("https://ddg.gg/?q={query}"), link("https://search.example", true)}));
    h.make();
    EXPECT_EQ(links().commandPaletteLeadingItems(QString()).size(), 3);
    const auto typed = links().commandPaletteLeadingItems(QStringLiteral("exa"));
    ASSERT_EQ(typed.size(), 1);
    EXPECT_EQ(typed[0].subtitle, std::optional<QString>("https://example.org"));
}

TEST_F(QuickLinkRuntimeTest, ItsShortcutIsThePalettes)
{
    h.make();
    EXPECT_EQ(links().hotkeyID(), "global.commandPalette");
    // The runtime only asks for the palette through the coordinator's signal, so the signal is
    // counted and no window is needed.
    QSignalSpy toggles(h.coordinator.get(), &AppCoordinator::commandPaletteToggleRequested);
    links().hotkeyPressed();
    EXPECT_EQ(toggles.count(), 1);
}

} // namespace
