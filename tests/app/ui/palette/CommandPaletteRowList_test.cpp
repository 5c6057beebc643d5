// Palette rows made only when asked for: built rows and rows of a source keep their order
// across appends and matches, a match looks at texts and builds nothing, and a row is
// made each time it is asked for.

#include "app/App/CommandPaletteRowList.hpp"
#include "support/PaletteRowIds.hpp"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

using namespace qm;
using namespace qm::test;

namespace {

CommandPaletteItem built(const QString& id, const QString& title, std::optional<QString> subtitle = std::nullopt,
                         QStringList keywords = {})
{
    CommandPaletteItem row;
    row.id = id;
    row.title = title;
    row.subtitle = std::move(subtitle);
    row.keywords = std::move(keywords);
    return row;
}

// `count` rows "n<k>" titled by their number in words, every other one with a subtitle,
// of which the module's own filter keeps those below 11 for a typed query; `made` counts the
// rows built.
CommandPaletteRowList::Source numbers(qsizetype count, int& made)
{
    static const QStringList names = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    const auto title = [](qsizetype k) { return names.at(k % names.size()); };
    return CommandPaletteRowList::Source{
        .count = count,
        .keeps = [](qsizetype k, const PaletteMatcher&) { return k < 11; },
        .found = [title](qsizetype k, const PaletteMatcher& query) { return query.matches(title(k)); },
        .hasSubtitle = [](qsizetype k) { return k % 2 == 1; },
        .row =
            [&made, title](qsizetype k) {
                ++made;
                return built(QStringLiteral("n%1").arg(k), title(k),
                             k % 2 == 1 ? std::optional<QString>(QStringLiteral("odd")) : std::nullopt);
            },
    };
}

CommandPaletteRowList matching(const CommandPaletteRowList& rows, const char* query)
{
    return *rows.matching(PaletteMatcher(QString::fromUtf8(query)));
}

} // namespace

TEST(CommandPaletteRowList, BuiltRowsAndSourcesKeepTheirOrderAndAMatchBuildsNothing)
{
    int made = 0;
    CommandPaletteRowList rows(QList<CommandPaletteItem>{built("first", "Open the door", "the front one")});
    rows.append(numbers(12, made));
    rows.append(built("middle", "Alone", std::nullopt, {"three"}));
    rows.append(numbers(0, made)); // an empty source adds nothing
    rows.append(built("last", "Settings"));
    ASSERT_EQ(rows.size(), 15);
    EXPECT_EQ(made, 0) << "nothing made until asked for";

    EXPECT_EQ(rows.row(0).id, "first");
    EXPECT_EQ(rows.row(4).id, "n3");
    EXPECT_EQ(rows.row(13).id, "middle");
    EXPECT_EQ(rows.row(14).id, "last");
    EXPECT_TRUE(rows.hasSubtitle(0));
    EXPECT_FALSE(rows.hasSubtitle(1)) << "n0";
    EXPECT_TRUE(rows.hasSubtitle(2)) << "n1";
    EXPECT_FALSE(rows.hasSubtitle(14));
    EXPECT_EQ(made, 1) << "n3; the others were built";

    struct Case {
        const char* part;
        QStringList ids;
    };
    const Case cases[] = {
        {"three", {"n3", "middle"}}, // a keyword of a built row
        {"front", {"first"}},        // a subtitle
        {"o", {"first", "n0", "n1", "n2", "n4", "n10", "middle"}}, // not n11: the module drops it
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        made = 0;
        const CommandPaletteRowList kept = matching(rows, c.part);
        EXPECT_EQ(made, 0) << "matched by texts only";
        EXPECT_EQ(ids(kept.all()), c.ids);
        EXPECT_EQ(made, std::count_if(c.ids.cbegin(), c.ids.cend(), [](const QString& id) { return id.startsWith('n'); }));
    }

    // A match of a match, and a list appended to another, keep to the rows kept.
    const CommandPaletteRowList twice = matching(matching(rows, "o"), "n");
    EXPECT_EQ(ids(twice.all()), (QStringList{"first", "n1", "middle"}));
    CommandPaletteRowList joined(QList<CommandPaletteItem>{built("head", "Head")});
    joined.append(twice);
    joined.append(built("tail", "Tail"));
    EXPECT_EQ(ids(joined.all()), (QStringList{"head", "first", "n1", "middle", "tail"}));
    const std::vector<bool> subtitles = {false, true, true, false, false};
    for (qsizetype i = 0; i < joined.size(); ++i)
        EXPECT_EQ(joined.hasSubtitle(i), subtitles[static_cast<size_t>(i)]) << i;
    EXPECT_TRUE(CommandPaletteRowList().isEmpty());

    // What the module answers itself: its own filter, not the palette's match.
    EXPECT_EQ(rows.keptBy(PaletteMatcher(u"zzz")).size(), 3 + 11);
}

TEST(CommandPaletteRowList, AMatchToldToStopStopsWithinAFewHundredRowsAThread)
{
    // A newer key stops the match of the one before: it gives no answer and looks at no
    // more of a long list than a few hundred rows on each thread it runs on.
    std::atomic<qsizetype> looked = 0;
    CommandPaletteRowList rows;
    rows.append(CommandPaletteRowList::Source{
        .count = 100'000,
        .found =
            [&looked](qsizetype, const PaletteMatcher&) {
                ++looked;
                return true;
            },
        .hasSubtitle = [](qsizetype) { return false; },
        .row = [](qsizetype) { return CommandPaletteItem{}; },
    });
    const PaletteMatcher query(u"x");
    EXPECT_FALSE(rows.matching(query, [&looked] { return looked > 0; }));
    EXPECT_GT(looked, 0);
    EXPECT_LE(looked, 512 * QThread::idealThreadCount());
    looked = 0;
    const std::optional<CommandPaletteRowList> all = rows.matching(query, [] { return false; });
    ASSERT_TRUE(all);
    EXPECT_EQ(looked, 100'000);
    EXPECT_EQ(all->size(), 100'000);
}
