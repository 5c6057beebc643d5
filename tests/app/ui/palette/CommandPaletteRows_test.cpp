/*
 * Checks which rows the command palette builds for a query, in what order, and what their actions
 * do. The fixture stores three links and gives scripted modules fixed rows; its `rows` helper then
 * asks the active module searches, waits for their answers and builds the list from the same
 * coordinator. Most tests compare row ids, which carry the source as a prefix, while others read a
 * row's fields or run its action and look at the coordinator or the launcher.
 */
#include "app/App/CommandPaletteSearch.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/UI/CommandPalette/CommandPaletteRows.hpp"
#include "app/ui/support/UiHarness.hpp"
#include "support/PaletteRowIds.hpp"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// Only the stored links' rows.
QStringList linkIDs(const QList<CommandPaletteItem>& rows)
{
    QStringList result;
    // The module's own rows, such as "quicklink.launcher.open", share the "quicklink." prefix with
    // the stored links, so they are dropped by their longer prefixes. The order of the rest is
    // kept, which lets callers check it.
    for (const CommandPaletteItem& row : rows)
        if (row.id.startsWith(QLatin1String("quicklink.")) && !row.id.startsWith(QLatin1String("quicklink.launcher."))
            && !row.id.startsWith(QLatin1String("quicklink.runtime.")))
            result << row.id;
    return result;
}

QString linkID(const QuickLinkItem& item)
{
    // QUuid writes its hex digits in lower case and the ids are compared by case, so the
    // upper-casing has to match what the rows use.
    return QStringLiteral("quicklink.") + item.id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

class PaletteRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The utilities module is left out of this set on purpose: it gets a row below that must
        // not turn up in the expected lists.
        coordinator = &ui.make(
            std::set<ModuleID>{ModuleID::quicklink, ModuleID::clipboard, ModuleID::tessel, ModuleID::keepawake});
        // The three links differ in how a typed query treats them: Docs is plain and has a
        // category, Search has {query} in its target, and Flagged has a plain target but its last
        // argument set.
        docs = ui.quickLink(QStringLiteral("Docs"), QStringLiteral("https://docs.example.org"), QStringLiteral("Work"));
        search = ui.quickLink(QStringLiteral("Search"), QStringLiteral("https://duck.example/?q={query}"));
        flagged = ui.quickLink(QStringLiteral("Flagged"), QStringLiteral("https://flag.example"), QStringLiteral("Web"),
                               std::nullopt, true);
        ui.storeQuickLinks({docs, search, flagged});
        ScriptedRuntime& tessel = ui.runtime(ModuleID::tessel);
        // Only the end of an id is passed here: "overlay" comes out as "tessel.overlay" in the
        // lists below.
        tessel.rows = {tessel.row(QStringLiteral("overlay"), QStringLiteral("Tile Window"),
                                  QStringLiteral("Grid overlay"), {QStringLiteral("snap")}),
                       tessel.row(QStringLiteral("left"), QStringLiteral("Left Half"))};
        ScriptedRuntime& keepAwake = ui.runtime(ModuleID::keepawake);
        keepAwake.rows = {keepAwake.row(QStringLiteral("toggle"), QStringLiteral("Keep Awake"))};
        // A disabled module's rows never show.
        ScriptedRuntime& utilities = ui.runtime(ModuleID::utilities);
        utilities.rows = {utilities.row(QStringLiteral("open"), QStringLiteral("Utility Studio"))};
    }

    // With every module search answered.
    QList<CommandPaletteItem> rows(const QString& query)
    {
        const QString trimmed = query.trimmed();
        // Inside this loop `search` is the module search and hides the fixture's link of the same
        // name.
        for (CommandPaletteSearch* search : CommandPaletteRows::activeSearches(*coordinator, trimmed)) {
            search->request(trimmed);
            // An answer is looked up by the text it was requested for, so the request and the
            // lookup must both use the trimmed query.
            EXPECT_TRUE(waitUntil([&] { return search->results(trimmed).has_value(); }));
        }
        // The query goes in untrimmed, so the build's own handling of outer spaces is tested too.
        return CommandPaletteRows::build(*coordinator, query);
    }
    QuickLinkModuleRuntime* links()
    {
        // The pointer form of the cast gives null, not an exception, if the runtime is of another
        // type.
        return dynamic_cast<QuickLinkModuleRuntime*>(&coordinator->runtime(ModuleID::quicklink));
    }

    UiHarness ui;
    AppCoordinator* coordinator = nullptr;
    QuickLinkItem docs, search, flagged;
};

TEST_F(PaletteRows, EmptyQueryListsLinksThenModulesInCatalogueOrderThenSettings)
{
    // With a clip in the history, the expected list shows that an empty query brings up the
    // clipboard module's two commands but no row for the clip itself.
    ui.addClip(QStringLiteral("history exists"));
    // Stored links lead the list although their module comes after tessel in it; the module's own
    // launcher row stays at the module's place.
    const QStringList expected = {linkID(docs),
                                  linkID(search),
                                  linkID(flagged),
                                  QStringLiteral("tessel.overlay"),
                                  QStringLiteral("tessel.left"),
                                  QStringLiteral("quicklink.launcher.open"),
                                  QStringLiteral("clipboard.open.history"),
                                  QStringLiteral("clipboard.clear.unpinned"),
                                  QStringLiteral("keepawake.toggle"),
                                  QStringLiteral("app.open.settings")};
    EXPECT_EQ(ids(rows(QString())), expected);
    EXPECT_EQ(ids(rows(QStringLiteral("   "))), expected) << "only spaces is an empty query";
    EXPECT_EQ(ui.runtime(ModuleID::tessel).queries.last(), QString()) << "modules get the trimmed query";
}

TEST_F(PaletteRows, TypedQueryFiltersEverySourceAndHidesQueryTemplates)
{
    EXPECT_EQ(linkIDs(rows(QStringLiteral("docs"))), QStringList{linkID(docs)});
    EXPECT_EQ(linkIDs(rows(QStringLiteral("work"))), QStringList{linkID(docs)}) << "the category is a candidate";
    // This link's target holds no {query}, so only the flag set in SetUp can hide it.
    EXPECT_EQ(linkIDs(rows(QStringLiteral("flag"))), QStringList{}) << "a search template hides once typed";
    EXPECT_EQ(linkIDs(rows(QStringLiteral("search"))), QStringList{}) << "a {query} target hides once typed";
    EXPECT_TRUE(ids(rows(QStringLiteral("snap"))).contains(QStringLiteral("tessel.overlay"))) << "keywords match";
    EXPECT_EQ(ids(rows(QStringLiteral("grid ov"))), QStringList{QStringLiteral("tessel.overlay")})
        << "subtitle matches";
    EXPECT_EQ(ui.runtime(ModuleID::tessel).queries.last(), QStringLiteral("grid ov"));
    // Once trimmed, "lft" matches "Left Half" by its letters in order, L-e-f-t, without being a
    // piece of the title.
    EXPECT_EQ(ids(rows(QStringLiteral("  lft  "))), QStringList{QStringLiteral("tessel.left")});
}

TEST_F(PaletteRows, SettingsRowAnswersItsFourExtraWords)
{
    // "pref" is the start of "preferences", and "stg" takes letters of "settings" in order, so
    // shortened forms have to match as well as whole words.
    for (const char* word : {"settings", "preferences", "language", "backup", "pref", "stg"}) {
        SCOPED_TRACE(word);
        const auto found = rows(QString::fromLatin1(word));
        ASSERT_FALSE(found.isEmpty());
        // The settings row closes the list, so it is taken from the end even when other rows match
        // the word. The check before it matters because last() needs a list that is not empty.
        const CommandPaletteItem& row = found.last();
        EXPECT_EQ(row.id, QStringLiteral("app.open.settings"));
        EXPECT_EQ(row.title, QStringLiteral("Settings"));
        EXPECT_EQ(row.subtitle, QStringLiteral("Quillmoor"));
        EXPECT_EQ(row.sfSymbol, QStringLiteral("gearshape"));
        EXPECT_EQ(row.badge, QStringLiteral("⌃,")) << "Ctrl+, opens the settings from the palette";
        // The extra words find the row without being carried in its keywords.
        EXPECT_TRUE(row.keywords.isEmpty());
    }
    EXPECT_TRUE(ids(rows(QStringLiteral("zzz"))).isEmpty());
}

TEST_F(PaletteRows, SettingsRowOpensTheOverview)
{
    // Starting from another page makes the overview at the end the work of the action and not a
    // state already there.
    coordinator->setSelectedSettingsDestination(SettingsDestination::general());
    rows(QStringLiteral("backup")).last().action();
    EXPECT_EQ(coordinator->selectedSettingsDestination(), SettingsDestination::overview());
}

TEST_F(PaletteRows, ClipboardRowsAreAtMostFiveAndOnlyForTypedQueries)
{
    QList<ClipboardItem> added;
    // Seven clips go in against a limit of five, and the pinned one is the third, so its first
    // place below must come from the pin. Each has two lines, to show that the title joins them
    // with a space.
    for (int i = 0; i < 7; ++i)
        added << ui.addClip(QStringLiteral("note %1\nsecond line").arg(i), i == 2, 100 - i);
    const auto found = rows(QStringLiteral("note"));
    QList<CommandPaletteItem> clips;
    for (const CommandPaletteItem& row : found) {
        if (row.id.startsWith(QLatin1String("clip.")))
            clips << row;
    }
    ASSERT_EQ(clips.size(), 5);
    EXPECT_EQ(clips.first().title, QStringLiteral("note 2 second line")) << "pinned first, one line";
    EXPECT_EQ(clips.first().badge, QStringLiteral("Pinned"));
    EXPECT_FALSE(clips.at(1).badge.has_value());
    EXPECT_EQ(clips.at(1).subtitle, QStringLiteral("Clipboard History"));
    EXPECT_EQ(clips.at(1).sfSymbol, QStringLiteral("doc.on.clipboard"));
    EXPECT_EQ(clips.at(1).moduleID, ModuleID::clipboard);
    EXPECT_EQ(clips.first().id, QStringLiteral("clip.") + added.at(2).id.toString(QUuid::WithoutBraces).toUpper());

    coordinator->setModuleEnabled(false, ModuleID::clipboard);
    for (const CommandPaletteItem& row : rows(QStringLiteral("note")))
        EXPECT_FALSE(row.id.startsWith(QLatin1String("clip."))) << "clipboard module disabled";
}

TEST_F(PaletteRows, WithoutAHistoryDatabaseThereAreNoClipboardRows)
{
    // A second harness is needed because this case must be made without the history. The build is
    // called directly, since the fixture's `rows` would use the fixture's own coordinator.
    UiHarness bare;
    AppCoordinator& without = bare.make(std::set<ModuleID>{ModuleID::clipboard}, false);
    const auto found = CommandPaletteRows::build(without, QStringLiteral("settings"));
    EXPECT_EQ(ids(found), QStringList{QStringLiteral("app.open.settings")});
}

TEST_F(PaletteRows, QuickLinkRowsCarryTheirBadgeAndLaunchTheLink)
{
    // The last argument is an empty hot key that is set, unlike the links of SetUp, which have
    // none.
    auto withEmptyHotkey =
        ui.quickLink(QStringLiteral("Mail"), QStringLiteral("https://mail.example"), QStringLiteral("Web"), QString());
    auto withHotkey = ui.quickLink(QStringLiteral("Chat"), QStringLiteral("https://chat.example"),
                                   QStringLiteral("Web"), QStringLiteral("⌃⌥C"));
    const CommandPaletteItem empty = QuickLinkModuleRuntime::paletteRow(withEmptyHotkey, links());
    // The badge is optional, and an optional without a value never equals a string, so this passes
    // only if the badge is set and empty.
    EXPECT_EQ(empty.badge, QString()) << "a set hot key, even empty, wins over the category";
    EXPECT_EQ(QuickLinkModuleRuntime::paletteRow(withHotkey, links()).badge, QStringLiteral("⌃⌥C"));
    // Docs has no hot key, so its badge falls back to the category, which also serves as its one
    // keyword.
    const CommandPaletteItem row = QuickLinkModuleRuntime::paletteRow(docs, links());
    EXPECT_EQ(row.badge, QStringLiteral("Work"));
    EXPECT_EQ(row.subtitle, docs.target);
    EXPECT_EQ(row.keywords, QStringList{QStringLiteral("Work")});
    row.action();
    ASSERT_EQ(ui.launcher->openedURLs().size(), 1);
    EXPECT_EQ(ui.launcher->openedURLs().first(), QUrl(docs.target));
}

TEST_F(PaletteRows, QuickLinksNeedTheirModule)
{
    coordinator->setModuleEnabled(false, ModuleID::quicklink);
    // The bare prefix is tested, not `linkIDs`, because that helper skips the launcher row, which
    // must go with the module too.
    for (const CommandPaletteItem& row : rows(QString()))
        EXPECT_FALSE(row.id.startsWith(QLatin1String("quicklink."))) << row.id.toStdString();
}
