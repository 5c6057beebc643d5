// The palette over long lists of the user's: snippets, quick links, workspaces and Tessel
// presets by the thousand, with the program's own module runtimes. A key allocates for
// the rows the list shows, not for every row it lists, and its UI thread does not look
// through them; the rows listed are the ones the palette's match finds in each row's
// texts, as if every row had been built; a closed palette leaves its rows alone and holds
// nothing of the lists; a row's texts are cut to what a row can show, and a note page is
// found by all of it.

#include "app/Modules/Clipboard/ClipboardSearch.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsStore.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/UI/CommandPalette/CommandPaletteRows.hpp"
#include "app/App/PaletteMatcher.hpp"
#include "app/UI/CommandPaletteView.hpp"
#include "app/ui/support/UiHarness.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "core/Storage/TextLimits.hpp"
#include "support/AllocationCount.hpp"
#include "support/LinkAndWorkspaceRecords.hpp"
#include "support/PaletteRowIds.hpp"
#include "support/Patience.hpp"
#include "support/SanitizerBuild.hpp"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <time.h>

using namespace qm;
using namespace qm::test;

namespace {

// Words of several scripts, which the match walks each its own way.
const QStringList& mixedWords()
{
    static const QStringList all = {"meeting",  "invoice", "Café",    "straße", "поездка", "budget",  "review",
                                    "deploy",   "DRAFT",   "calendar", "notes",  "İstanbul", "e\u0301t\u00E9",
                                    "roadmap", "travel",  "日本語"};
    return all;
}

// ASCII words: their match allocates nothing (another script's text is lowered first).
const QStringList& asciiWords()
{
    static const QStringList all = {"meeting", "invoice", "Cafe",  "street", "travel", "budget", "review",
                                    "deploy",  "DRAFT",   "notes", "roadmap", "music"};
    return all;
}

const QStringList* vocabulary = &mixedWords();

const QStringList& words() { return *vocabulary; }

QString phrase(int i, int count)
{
    QStringList picked;
    for (int k = 0; k < count; ++k)
        picked << words().at((i * 7 + k * 3) % words().size());
    return picked.join(u' ');
}

TextSnippet snippet(int i)
{
    TextSnippet made;
    made.id = QUuid::createUuid();
    made.title = phrase(i, 3);
    made.trigger = QStringLiteral(";s%1").arg(i);
    // Some start with a token, one that may expand to nothing; some are switched off.
    made.expansion = i % 11 == 0 ? QStringLiteral("{{clipboard}}") : i % 13 == 0 ? QStringLiteral("{{date}} ") + phrase(i, 2)
                                                                                 : phrase(i + 1, 6);
    made.isEnabled = i % 17 != 0;
    made.updatedAt = QDateTime::currentDateTimeUtc();
    return made;
}

QuickLinkItem quickLink(int i)
{
    // Every tenth a search template, by its flag or by "{query}" in its address.
    const QString target = i % 20 == 5 ? QStringLiteral("https://find.example/?q={query}")
                                       : QStringLiteral("https://%1.example.org/%2").arg(i).arg(phrase(i, 2));
    return makeLink(phrase(i + 2, 2), target, words().at(i % words().size()), std::nullopt, i % 20 == 15);
}

WorkspaceProfile profile(int i)
{
    return makeProfile(phrase(i + 3, 2), {QStringLiteral("org.example.App%1").arg(i % 3)},
                       i % 2 ? QStringList{QStringLiteral("https://w.example")} : QStringList{});
}

TesselPreset preset(int i)
{
    TesselPreset made;
    made.id = QUuid::createUuid();
    made.name = phrase(i + 4, 1) + QStringLiteral(" %1").arg(i);
    made.colSpan = 1 + i % 2;
    made.rowSpan = 1;
    made.totalCols = 4;
    made.totalRows = 2;
    made.updatedAt = QDateTime::currentDateTimeUtc();
    return made;
}

// The program with `count` snippets, links and workspaces and as many presets, up to what
// the presets' file holds, their modules running as the program's own.
struct LongLists {
    static constexpr int mostPresets = 5'000;
    UiHarness ui;
    AppCoordinator* coordinator = nullptr;

    // With `history`, also the clipboard's, which the palette searches.
    explicit LongLists(int count, const QStringList& texts = mixedWords(), bool history = false)
    {
        vocabulary = &texts;
        QList<TextSnippet> snippets;
        QList<QuickLinkItem> links;
        QList<WorkspaceProfile> profiles;
        QList<TesselPreset> presets;
        for (int i = 0; i < count; ++i) {
            snippets << snippet(i);
            links << quickLink(i);
            profiles << profile(i);
            if (i < mostPresets)
                presets << preset(i);
        }
        EXPECT_FALSE(ui.seed.saveSnippets(snippets));
        EXPECT_FALSE(ui.seed.saveQuickLinks(links));
        EXPECT_FALSE(ui.seed.saveWorkspaces(profiles));
        EXPECT_FALSE(ui.seed.saveTesselPresets(presets));
        ui.programModules = true;
        std::set<ModuleID> modules{ModuleID::snippets, ModuleID::quicklink, ModuleID::workspaces, ModuleID::tessel};
        if (history)
            modules.insert(ModuleID::clipboard);
        coordinator = &ui.make(modules, history);
    }
};

// The rows as the palette listed them before it matched without building: every module's
// rows built, each kept when the match finds the query in its title, subtitle or keywords.
QStringList builtAndMatched(AppCoordinator& coordinator, const QString& query)
{
    const QString trimmed = query.trimmed();
    const auto listed = [&](const CommandPaletteItem& row) {
        QStringList texts{row.title, row.subtitle.value_or(QString())};
        texts += row.keywords;
        return fuzzyMatch(trimmed, texts);
    };
    QList<ModuleRuntimeProtocol*> runtimes;
    for (const ModuleDescriptor& descriptor : coordinator.moduleRegistry().descriptors())
        if (coordinator.moduleRegistry().isEnabled(descriptor.id))
            runtimes << &coordinator.runtime(descriptor.id);
    QStringList found;
    for (ModuleRuntimeProtocol* runtime : runtimes)
        for (const CommandPaletteItem& row : runtime->commandPaletteLeadingItems(trimmed))
            if (listed(row))
                found << row.id;
    for (ModuleRuntimeProtocol* runtime : runtimes)
        for (const CommandPaletteItem& row : runtime->commandPaletteItems(trimmed))
            if (listed(row))
                found << row.id;
    return found;
}

// CPU time of the calling thread, in milliseconds: what the UI thread itself spends,
// whatever else the machine runs.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// How many copies share a list's data: the reference count of the one member a QList has.
template <class T>
int holdersOf(const QList<T>& list)
{
    static_assert(sizeof(QList<T>) == sizeof(QArrayDataPointer<T>));
    auto& data = const_cast<QArrayDataPointer<T>&>(reinterpret_cast<const QArrayDataPointer<T>&>(list));
    return data.d_ptr() ? data.d_ptr()->ref_.loadRelaxed() : 0;
}

QStringList withoutSettings(QStringList rows)
{
    rows.removeAll(CommandPaletteRows::settingsRowID);
    return rows;
}

} // namespace

TEST(PaletteOverLongLists, AKeyAllocatesForTheRowsShownNotForEveryRowListed)
{
    if (!allocationsCounted())
        GTEST_SKIP() << "allocations are not counted under a sanitizer";
    struct Size {
        int records;
        long allocations = 0;
        qsizetype rows = 0;
    };
    Size sizes[] = {{500}, {5'000}}; // the larger fills the presets' file to near its limit
    for (Size& size : sizes) {
        SCOPED_TRACE(size.records);
        LongLists lists(size.records, asciiWords());
        CommandPaletteView view(*lists.coordinator, [] { });
        view.resize(620, 420);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.repaint();
        // What a module makes once for its list and the language (a title to translate, a
        // text to lower) is made by the first key; the next ones are counted, the match
        // beside the UI thread with them.
        QTest::keyClick(view.queryField(), Qt::Key_E);
        ASSERT_TRUE(waitUntil([&] { return !view.isMatching(); }));
        QTest::keyClick(view.queryField(), Qt::Key_Backspace);
        view.repaint();
        {
            // The key that finds the most: nearly every row holds an "e".
            AllocationCount count;
            QTest::keyClick(view.queryField(), Qt::Key_E);
            ASSERT_TRUE(waitUntil([&] { return !view.isMatching(); }));
            view.repaint();
            size.allocations = count.count();
        }
        size.rows = view.items().size();
    }
    const qsizetype moreRows = sizes[1].rows - sizes[0].rows;
    ASSERT_GT(sizes[1].rows, 6 * sizes[0].rows) << "the longer lists list several times the rows";
    // Building a row takes a dozen; an expansion that starts with a token is asked
    // whether it shows anything, which may take one.
    EXPECT_LT(sizes[1].allocations - sizes[0].allocations, moreRows / 10)
        << "allocations at " << sizes[0].records << " records: " << sizes[0].allocations << ", at "
        << sizes[1].records << ": " << sizes[1].allocations << " (" << moreRows << " rows more)";
}

TEST(PaletteOverLongLists, TheRowsListedAreThoseTheMatchFindsInEachBuiltRow)
{
    LongLists lists(400);
    AppCoordinator& coordinator = *lists.coordinator;
    const char* const queries[] = {"",     "e",         "  meet  ", "caf",    "CAFÉ", "strasse", "straße", "ПОЕЗ",
                                   "ist",  "stan",      "été",      "ete",    "s12",  ";s3",     "{query}", "search",
                                   "日本", "launch",    "preset",   "snippet", "zzz", "workspace: road",
                                   "2×1",  "https://1", "note"};
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        const QString q = QString::fromUtf8(query);
        EXPECT_EQ(withoutSettings(ids(CommandPaletteRows::build(coordinator, q))), builtAndMatched(coordinator, q));

        // Whether a row has a subtitle is known without building it: the list lays out
        // every row by it.
        const CommandPaletteRowList rows = CommandPaletteRows::gather(coordinator, q);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const std::optional<QString> subtitle = rows.row(i).subtitle;
            ASSERT_EQ(rows.hasSubtitle(i), subtitle.has_value() && !subtitle->isEmpty()) << rows.row(i).id.toStdString();
        }
    }
}

TEST(PaletteOverLongLists, AClosedPaletteLeavesItsRowsAloneUntilItShowsAgain)
{
    UiHarness ui;
    ui.make(std::set<ModuleID>{ModuleID::tessel});
    ScriptedRuntime& tessel = ui.runtime(ModuleID::tessel);
    tessel.rows = {tessel.row(QStringLiteral("a"), QStringLiteral("Alpha"))};
    CommandPaletteView view(*ui.coordinator, [] { });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::keyClicks(view.queryField(), QStringLiteral("al"));
    view.hide();

    tessel.queries.clear();
    tessel.rows << tessel.row(QStringLiteral("b"), QStringLiteral("Alps"));
    for (int change = 0; change < 3; ++change)
        emit tessel.commandPaletteItemsChanged(); // a note typed, a link stored
    EXPECT_TRUE(tessel.queries.isEmpty()) << "no module is asked for rows nobody sees";

    view.show();
    EXPECT_FALSE(tessel.queries.isEmpty());
    EXPECT_EQ(withoutSettings(ids(view.items())), (QStringList{"tessel.a", "tessel.b"})) << "shown, it is current";
}

TEST(PaletteOverLongLists, ARowsTextsAreCutToWhatARowCanShow)
{
    UiHarness ui;
    ui.make(std::set<ModuleID>{ModuleID::tessel});
    ScriptedRuntime& tessel = ui.runtime(ModuleID::tessel);
    // A megabyte of one line, and a title of three thousand characters.
    const QString longTitle = QStringLiteral("Title ") + QString(3000, u't');
    const QString longSubtitle = QString(TextLimits::longText, u's');
    tessel.rows = {tessel.row(QStringLiteral("long"), longTitle, longSubtitle),
                   tessel.row(QStringLiteral("short"), QStringLiteral("Short"), QStringLiteral("as it is"))};
    CommandPaletteView view(*ui.coordinator, [] { });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QList<CommandPaletteItem> rows = view.items();
    ASSERT_GE(rows.size(), 2);
    for (const QString& text : {rows[0].title, rows[0].subtitle.value_or(QString())}) {
        EXPECT_EQ(text.size(), CommandPaletteItem::shownLength + 1);
        EXPECT_TRUE(text.endsWith(QChar(0x2026)));
    }
    EXPECT_TRUE(longTitle.startsWith(rows[0].title.chopped(1)));
    EXPECT_EQ(rows[1].subtitle, std::optional<QString>("as it is"));
    view.repaint();
}

TEST(PaletteOverLongLists, AKeyReturnsToTheEventLoopWithoutLookingThroughTheLists)
{
    // Some 65,000 rows of four modules, which a match on the UI thread would take a frame or
    // so to look through at each key: nine keys in ten are handled within a quarter of it
    // (of the UI thread's own time); the match runs beside it.
    constexpr double quarterFrameMs = 4.0 * test::sanitizerSlowdown;
    LongLists lists(20'000, asciiWords());
    CommandPaletteView view(*lists.coordinator, [] { });
    view.resize(620, 420);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    std::vector<double> keys;
    for (QChar letter : QStringLiteral("meeting invoice")) {
        const double start = threadCpuMs();
        QTest::keyClicks(view.queryField(), QString(letter));
        keys.push_back(threadCpuMs() - start);
        ASSERT_TRUE(waitUntil([&] { return !view.isMatching(); }, qm::test::patienceMs));
    }
    ASSERT_GT(view.rowCount(), 1'000) << "the word finds rows of every list";
    std::sort(keys.begin(), keys.end());
    EXPECT_LE(keys[keys.size() * 9 / 10], quarterFrameMs) << "the slowest key took " << keys.back() << " ms";
}

TEST(PaletteOverLongLists, AClosedPaletteHoldsNothingOfTheUsersLists)
{
    LongLists lists(300, asciiWords(), true);
    AppCoordinator& coordinator = *lists.coordinator;
    lists.ui.addClip(QStringLiteral("meeting notes"));
    const auto& snippets = dynamic_cast<SnippetsModuleRuntime&>(coordinator.runtime(ModuleID::snippets));
    const auto& links = dynamic_cast<QuickLinkModuleRuntime&>(coordinator.runtime(ModuleID::quicklink));
    const auto& workspaces = dynamic_cast<WorkspacesModuleRuntime&>(coordinator.runtime(ModuleID::workspaces));
    const auto& tessel = dynamic_cast<TesselModuleRuntime&>(coordinator.runtime(ModuleID::tessel));
    // How many hold each list's data (the module's own copies among them).
    const auto holders = [&] {
        return std::vector<int>{holdersOf(snippets.store().snippets()), holdersOf(links.pinnedQuickLinks()),
                                holdersOf(workspaces.profiles()), holdersOf(tessel.presets())};
    };
    auto* history = dynamic_cast<ClipboardSearch*>(coordinator.runtime(ModuleID::clipboard).commandPaletteSearch());
    ASSERT_TRUE(history);
    const std::vector<int> closed = holders();
    CommandPaletteView view(coordinator, [] { });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::keyClicks(view.queryField(), QStringLiteral("meeting"));
    ASSERT_TRUE(waitUntil([&] { return !view.isMatching() && !view.isSearching(); }));
    const std::vector<int> open = holders();
    for (size_t i = 0; i < open.size(); ++i)
        ASSERT_GT(open[i], closed[i]) << "open, the palette reads list " << i;
    ASSERT_TRUE(history->matches(QStringLiteral("meeting")));

    view.hide();
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_TRUE(waitUntil([&]() -> bool { return holders() == closed; })) << "each list is held as before it opened";
    EXPECT_FALSE(history->matches(QStringLiteral("meeting"))) << "nor does the history's last answer stay";
}

TEST(PaletteOverLongLists, ANotePageIsFoundByAllOfItAndItsRowShowsItsStart)
{
    UiHarness ui;
    // Past what its row shows: the start of one line, 512 characters.
    const QString page = QString(2'000, u'a') + QStringLiteral("\nZanzibar ferry times");
    QList<QuickNotePage> pages = QuickNotePage::defaultPages();
    pages[2].content = page;
    ASSERT_FALSE(ui.seed.saveQuickNotes(pages));
    AppCoordinator& coordinator = ui.make(std::set<ModuleID>{ModuleID::quicknotes});
    // The module looks for the query as it stands, on one line.
    for (const char* query : {"zanzibar", "a zanzibar", "FERRY times"}) {
        SCOPED_TRACE(query);
        const QList<CommandPaletteItem> rows = CommandPaletteRows::build(coordinator, QString::fromLatin1(query));
        const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                        [](const CommandPaletteItem& row) { return row.id == "quicknotes.page.2"; });
        ASSERT_NE(found, rows.cend());
        EXPECT_EQ(found->subtitle, CommandPaletteItem::shown(page).replace(u'\n', u' '));
    }
    EXPECT_FALSE(ids(CommandPaletteRows::build(coordinator, QStringLiteral("zanzibar bus"))).contains("quicknotes.page.2"));
}
