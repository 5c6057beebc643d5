/*
 * Drives a real CommandPaletteView in an exposed window with key and mouse events, and checks what
 * it lists, highlights, copies and runs. Scripted module rows feed the list; row actions and
 * dismissals land in one shared log, so their order can be compared, while copies are read from
 * the harness's clipboard. Rows are matched off the UI thread and the clipboard history answers
 * separately, so a test waits for isMatching, and where history matters for isSearching, before it
 * reads the list. The later tests stop a match midway to fix the order in which keys and answers
 * arrive.
 */
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/UI/CommandPalette/MathResultCard.hpp"
#include "app/UI/CommandPalette/PaletteFooter.hpp"
#include "app/UI/CommandPaletteView.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "app/ui/support/UiHarness.hpp"

#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <semaphore>

using namespace qm;
using namespace qm::test;

// Each test gets its own harness, coordinator and view. The view is declared after ui and so is
// destroyed before it, since its dismissal callback writes to ui.log.
class PaletteView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keep Awake is left out on purpose: a later test switches it on merely to cause a change
        // the view observes.
        coordinator = &ui.make(std::set<ModuleID>{ModuleID::quicklink, ModuleID::tessel, ModuleID::clipboard});
        ScriptedRuntime& tessel = ui.runtime(ModuleID::tessel);
        // Every row holds "2+3" in order, so that query gets rows and a result.
        tessel.rows = {tessel.row(QStringLiteral("a"), QStringLiteral("Alpha 2+3 up")),
                       tessel.row(QStringLiteral("b"), QStringLiteral("Beta 2+3 up")),
                       tessel.row(QStringLiteral("c"), QStringLiteral("Gamma 2+3"))};
        // The callback only counts and logs. The view stays shown after a dismissal, which lets
        // one test run many cases on it.
        view = std::make_unique<CommandPaletteView>(*coordinator, [this] {
            ++dismissals;
            ui.log << QStringLiteral("dismiss");
        });
        view->show();
        // The checks of focus, row rectangles and clicks need a window that is really up. A
        // failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Types `text` over the query; no event is handled meanwhile.
    void enter(const QString& text)
    {
        // Clearing first keeps the text of an earlier case from being extended. The keys then
        // arrive one by one, so "2+3" passes through "2" and "2+", each a query of its own.
        view->queryField()->clear();
        QTest::keyClicks(view->queryField(), text);
    }
    // Types `text` and waits for its rows.
    void type(const QString& text)
    {
        // This waits for the matched rows only, not for the history. A timeout is recorded as a
        // failure inside settle but does not stop the calling test.
        enter(text);
        settle();
    }
    // The rows of the query as it stands are matched.
    void settle() { ASSERT_TRUE(waitUntil([&] { return !view->isMatching(); })); }
    // Keys go to the field, not to the list: the view sees them first through its event filter and
    // decides there whether to consume them.
    void press(Qt::Key key) { QTest::keyClick(view->queryField(), key); }

    UiHarness ui;
    // Not owned; it refers to the coordinator made by ui in SetUp.
    AppCoordinator* coordinator = nullptr;
    std::unique_ptr<CommandPaletteView> view;
    // Grows over the whole test, so a test with several cases sets it back to 0 itself.
    int dismissals = 0;
};

TEST_F(PaletteView, OpensEmptyWithTheCaretInTheFieldAndNoResult)
{
    EXPECT_TRUE(view->queryField()->text().isEmpty());
    EXPECT_TRUE(view->queryField()->hasFocus());
    EXPECT_EQ(view->selectedIndex(), 0);
    // isVisibleTo asks whether the widget would show if the view did, so the answer does not
    // depend on the state of the window on screen.
    EXPECT_FALSE(view->resultCard()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->rowList()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->emptyState()->isVisibleTo(view.get()));
    EXPECT_EQ(view->items().last().id, QStringLiteral("app.open.settings"));
    EXPECT_EQ(view->footer()->returnCaption(), QStringLiteral("Run"));
    EXPECT_FALSE(view->clearButton()->isVisibleTo(view.get()));
}

TEST_F(PaletteView, KeysAndReturn)
{
    // Each case types a query, presses keys, then Return once; the log tells what ran.
    struct Case {
        const char* name;
        const char* query;
        std::vector<Qt::Key> keys;
        QStringList log; // actions and dismissals, in order
        // Without a value, the case demands that nothing at all is written to the clipboard.
        std::optional<QString> copied;
    };
    // The result goes with the first row: Return copies while the selection is 0 and runs a row
    // otherwise. "2+3" finds rows a, b and c, so Up from 0 wraps to 2, which is c, and a further
    // Down wraps back to 0 and the copy. "up" finds only a and b. With neither rows nor a result
    // the palette does not even close. 2^64 is 18446744073709551616; the expected text keeps the
    // 17 digits that identify the double, 18446744073709552, and fills up with zeros.
    const std::vector<Case> cases = {
        {"result with rows: Return copies", "2+3", {}, {"dismiss"}, QStringLiteral("5")},
        {"after Down, Return runs the second row", "2+3", {Qt::Key_Down}, {"dismiss", "tessel.b:run"}, std::nullopt},
        {"Up from the first row wraps to the last", "2+3", {Qt::Key_Up}, {"dismiss", "tessel.c:run"}, std::nullopt},
        {"Down from the last row wraps to the first, which copies",
         "2+3",
         {Qt::Key_Up, Qt::Key_Down},
         {"dismiss"},
         QStringLiteral("5")},
        {"no result: Return runs the first row", "alpha", {}, {"dismiss", "tessel.a:run"}, std::nullopt},
        {"no result: Down then Return", "up", {Qt::Key_Down}, {"dismiss", "tessel.b:run"}, std::nullopt},
        {"nothing at all: Return does nothing", "zzzz", {}, {}, std::nullopt},
        {"arrows with no rows change nothing", "zzzz", {Qt::Key_Down, Qt::Key_Up}, {}, std::nullopt},
        {"result and no rows: Return copies", "7*6", {}, {"dismiss"}, QStringLiteral("42")},
        {"a huge result is copied in plain digits", "2^64", {}, {"dismiss"}, QStringLiteral("18446744073709552000")},
        {"spaces only: Return runs the first row", "   ", {}, {"dismiss", "tessel.a:run"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.log.clear();
        // Copies pile up over the cases, so each case compares with the count before it instead of
        // expecting an empty list.
        const qsizetype copiesBefore = ui.clipboard->writtenTexts().size();
        type(QString::fromUtf8(c.query));
        for (Qt::Key key : c.keys)
            press(key);
        press(Qt::Key_Return);
        EXPECT_EQ(ui.log, c.log);
        if (c.copied) {
            ASSERT_EQ(ui.clipboard->writtenTexts().size(), copiesBefore + 1);
            EXPECT_EQ(ui.clipboard->writtenTexts().last(), *c.copied);
        } else {
            EXPECT_EQ(ui.clipboard->writtenTexts().size(), copiesBefore);
        }
    }
}

TEST_F(PaletteView, ExactlyOneRowWithAResultAlwaysCopiesOnReturn)
{
    // Replaced before anything is typed, so the query is matched against this single row.
    ui.runtime(ModuleID::tessel).rows = {
        ui.runtime(ModuleID::tessel).row(QStringLiteral("only"), QStringLiteral("Only 2+3"))};
    type(QStringLiteral("2+3"));
    ASSERT_EQ(view->items().size(), 1);
    // With one row, (0 + 1) mod 1 is 0: Down cannot leave the first row, and so cannot leave the
    // result either.
    press(Qt::Key_Down);
    EXPECT_EQ(view->selectedIndex(), 0);
    press(Qt::Key_Return);
    EXPECT_EQ(ui.log, QStringList{QStringLiteral("dismiss")});
    EXPECT_EQ(ui.clipboard->writtenTexts().last(), QStringLiteral("5"));
}

TEST_F(PaletteView, CopyingShowsTheToastAndTheFooterSaysSo)
{
    type(QStringLiteral("2+3"));
    ASSERT_TRUE(view->mathResult().has_value());
    EXPECT_TRUE(view->resultCard()->isVisibleTo(view.get()));
    // The caption already reads this before Return is pressed: it names what Return would do for
    // the current selection, where a row without a result has "Run".
    EXPECT_EQ(view->footer()->returnCaption(), QStringLiteral("Copied to Clipboard"));
    press(Qt::Key_Return);
    EXPECT_EQ(coordinator->toastManager().currentMessage(), QStringLiteral("Copied to Clipboard"));
    EXPECT_EQ(coordinator->toastManager().currentSymbol(), QStringLiteral("checkmark.circle"));
}

TEST_F(PaletteView, TypingResetsTheSelectionAndArrowsWithoutRowsArePassedOn)
{
    type(QStringLiteral("up"));
    press(Qt::Key_Down);
    EXPECT_EQ(view->selectedIndex(), 1);
    // The selection is read before any wait: it must go back to 0 with the text change itself, not
    // when the new rows arrive.
    QTest::keyClicks(view->queryField(), QStringLiteral("x"));
    EXPECT_EQ(view->selectedIndex(), 0);
    settle();

    type(QStringLiteral("zzzz"));
    // No rows yet is not the same as no rows: until the history has answered, a key may still be
    // kept for rows to come.
    ASSERT_TRUE(waitUntil([&] { return !view->isSearching(); })) << "the history has answered";
    ASSERT_TRUE(view->items().isEmpty());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The filter is called directly because its return value is the point: false hands the event
    // on to the field, true ends it. The cast goes through QObject, where eventFilter is public.
    EXPECT_FALSE(static_cast<QObject*>(view.get())->eventFilter(view->queryField(), &down)) << "passed on";
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(static_cast<QObject*>(view.get())->eventFilter(view->queryField(), &ret)) << "consumed";
    EXPECT_TRUE(view->emptyState()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->rowList()->isVisibleTo(view.get()));
}

TEST_F(PaletteView, StaleSelectionIsBroughtBackByTheNextArrow)
{
    type(QStringLiteral("2"));
    press(Qt::Key_Up); // last of three
    EXPECT_EQ(view->selectedIndex(), 2);
    // Changing the scripted rows tells the view nothing by itself; the list is built again only
    // with the change made on the next line.
    ui.runtime(ModuleID::tessel).rows.removeLast();
    coordinator->setModuleEnabled(true, ModuleID::keepawake); // any observed change re-renders
    settle();
    ASSERT_EQ(view->items().size(), 2);
    // The stored selection stays 2 while only two rows are left, so the highlight is drawn on the
    // last one, index 1.
    EXPECT_EQ(view->highlightedIndex(), 1) << "drawn clamped";
    press(Qt::Key_Down);
    // The step starts from the stored 2, not from the drawn 1, which would have given (1 + 1) mod
    // 2 = 0.
    EXPECT_EQ(view->selectedIndex(), 1) << "(2 + 1) mod 2";
}

TEST_F(PaletteView, EscapeClosesWhateverTheState)
{
    // A query with a result is the telling case: Return would copy here, so the empty clipboard
    // shows that Escape closes without acting on the selection.
    type(QStringLiteral("2+3"));
    press(Qt::Key_Escape);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(ui.clipboard->writtenTexts().isEmpty());
}

TEST_F(PaletteView, TheSettingsRowsKeyOpensTheSettingsFromThePalette)
{
    bool opened = false;
    QObject::connect(coordinator, &AppCoordinator::settingsWindowRequested, [&] { opened = true; });
    // Starts from another page, so that finding the overview at the end proves the shortcut chose
    // it.
    coordinator->setSelectedSettingsDestination(SettingsDestination::general());
    type(QStringLiteral("settings"));
    // Taken by value, so it stays usable whatever the list does while the keys below are handled.
    const CommandPaletteItem settings = view->items().last();
    ASSERT_EQ(settings.id, QStringLiteral("app.open.settings"));
    ASSERT_TRUE(settings.badge);
    EXPECT_EQ(ShortcutText::forDisplay(*settings.badge), QStringLiteral("Ctrl+,"));

    // Meta is Qt's name for the Super key. The wrong chord goes first, while opened is still
    // false, so a match that ignored the modifier would show.
    QTest::keyClick(view->queryField(), Qt::Key_Comma, Qt::MetaModifier);
    EXPECT_FALSE(opened) << "Super+, is not it";
    QTest::keyClick(view->queryField(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(opened);
    // One dismissal for both chords together: the refused one did not close the palette either.
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(coordinator->selectedSettingsDestination(), SettingsDestination::overview());
}

TEST_F(PaletteView, ClickingARowClosesFirstThenRuns)
{
    type(QStringLiteral("beta"));
    // visualRect is in the viewport's coordinates, which is why the click is sent to the viewport
    // and not to the list.
    const QRect row = view->rowList()->visualRect(view->rowList()->model()->index(0, 0));
    QTest::mouseClick(view->rowList()->viewport(), Qt::LeftButton, {}, row.center());
    // Both entries come from the same log, so this also pins their order: the palette is gone
    // before the row's action starts.
    EXPECT_EQ(ui.log, (QStringList{QStringLiteral("dismiss"), QStringLiteral("tessel.b:run")}));
}

TEST_F(PaletteView, ClickingTheResultCopiesIt)
{
    type(QStringLiteral("6/4"));
    // Without a position, the click lands in the middle of the card.
    QTest::mouseClick(view->resultCard(), Qt::LeftButton);
    EXPECT_EQ(ui.clipboard->writtenTexts().last(), QStringLiteral("1.5"));
    EXPECT_EQ(dismissals, 1);
}

TEST_F(PaletteView, SpacesShowTheClearButton)
{
    type(QStringLiteral("  "));
    // The button goes by the raw text, the rows by what is left without the spaces: two spaces
    // give something to clear but nothing to search for.
    EXPECT_TRUE(view->clearButton()->isVisibleTo(view.get()));
    EXPECT_EQ(view->items().last().id, QStringLiteral("app.open.settings")) << "rows as for an empty query";
    view->clearButton()->click();
    EXPECT_TRUE(view->queryField()->text().isEmpty());
    EXPECT_FALSE(view->clearButton()->isVisibleTo(view.get()));
}

TEST_F(PaletteView, TheQueryStopsAtItsOwnLimitAndSaysSo)
{
    // This is the application's real clipboard, which paste() reads, not the harness's one that
    // records copies. The text has to be longer than the limit, or nothing would be cut.
    QApplication::clipboard()->setText(QString(40'000, u'q'));
    view->queryField()->paste();
    EXPECT_EQ(view->queryField()->text().size(), CommandPaletteView::queryLimit);
    EXPECT_EQ(coordinator->toastManager().currentMessage(),
              TextEntryLimit::cutMessage(CommandPaletteView::queryLimit, coordinator->localization()));
}

TEST_F(PaletteView, ArabicMirrorsThePalette)
{
    // The language changes while the palette is open, so the view must follow it without being
    // built again; going back to English checks the other direction.
    coordinator->setLanguage(AppLanguage::ar);
    EXPECT_EQ(view->layoutDirection(), Qt::RightToLeft);
    coordinator->setLanguage(AppLanguage::en);
    EXPECT_EQ(view->layoutDirection(), Qt::LeftToRight);
}

TEST_F(PaletteView, HistoryRowsJoinWhenTheirSearchAnswers)
{
    ui.addClip(QStringLiteral("alpha one"), false, 20);
    ui.addClip(QStringLiteral("alpha two"), true, 10);
    type(QStringLiteral("alpha"));
    // type() returned once the module rows were matched; the history rows are complete only after
    // this second wait.
    ASSERT_TRUE(waitUntil([&] { return !view->isSearching(); }));
    QStringList ids;
    for (const CommandPaletteItem& row : view->items())
        ids << row.id.section(QLatin1Char('.'), 0, 0);
    // Only the part of each id before the first dot is kept, so this checks the order of the
    // sources: module rows first, then the history.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("tessel"), QStringLiteral("clip"), QStringLiteral("clip")}));
    EXPECT_EQ(view->items().at(1).title, QStringLiteral("alpha two")) << "pinned first";
    EXPECT_EQ(view->items().at(1).badge, QStringLiteral("Pinned"));
}

TEST_F(PaletteView, ARowMovedToStaysSelectedWhenHistoryRowsArrive)
{
    ScriptedRuntime& tessel = ui.runtime(ModuleID::tessel);
    tessel.rows = {tessel.row(QStringLiteral("sync"), QStringLiteral("Sync settings"))};
    ui.addClip(QStringLiteral("old settings backup"));
    // In one go, so that no search of a shorter query answers meanwhile.
    view->queryField()->setText(QStringLiteral("settings"));
    // Rows are now the module's "Sync settings" and the settings row. The history row is still
    // missing as long as the search is open.
    settle();
    if (view->isSearching()) {
        ASSERT_EQ(view->items().size(), 2);
        press(Qt::Key_Down);
        ASSERT_EQ(view->items().at(view->highlightedIndex()).id, QStringLiteral("app.open.settings"));
    } else {
        // The order of the two answers is not in the test's hands. If the history came first,
        // there was no moment to move in, and the test has nothing to check.
        GTEST_SKIP() << "the search answered before the arrow";
    }
    ASSERT_TRUE(waitUntil([&] { return !view->isSearching(); }));
    ASSERT_EQ(view->items().size(), 3);
    // The history row slots in between, so the settings row moves from index 1 to 2. The highlight
    // follows the row's id; kept at index 1, Return would act on the clip instead.
    EXPECT_EQ(view->items().at(view->highlightedIndex()).id, QStringLiteral("app.open.settings"));
    press(Qt::Key_Return);
    EXPECT_EQ(coordinator->selectedSettingsDestination(), SettingsDestination::overview());
}

TEST_F(PaletteView, ReturnBeforeTheHistoryAnswersRunsTheRowThatBecomesFirst)
{
    ui.addClip(QStringLiteral("zebra crossing"), false, 20);
    ui.addClip(QStringLiteral("zebra settings backup"), false, 10);
    struct Case {
        const char* query;
        const char* pasted; // the history row that comes first
    };
    // No row comes before the history's (the settings row comes after them).
    const Case cases[] = {{"zebra", "zebra settings backup"},
                          {"zebra crossing", "zebra crossing"},
                          {"settings backup", "zebra settings backup"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        dismissals = 0;
        // enter() and not type(): waiting would handle events and let the history answer before
        // Return is pressed.
        enter(QString::fromUtf8(c.query));
        ASSERT_TRUE(view->isSearching()) << "no event has been handled since the last key";
        EXPECT_FALSE(view->emptyState()->isVisibleTo(view.get())) << "nothing is said before the answer";
        press(Qt::Key_Return);
        // The key is kept, not dropped: the same single Return leads to the one dismissal awaited
        // next.
        EXPECT_EQ(dismissals, 0) << "waits for the answer";
        ASSERT_TRUE(waitUntil([&] { return dismissals == 1; }));
        ASSERT_FALSE(ui.clipboard->writes().isEmpty());
        EXPECT_EQ(ui.clipboard->writes().last().text(), QString::fromUtf8(c.pasted));
    }

    // A row ahead of every history row runs once matched; a query nothing finds says so
    // once answered.
    ui.log.clear();
    // This row stands before any history row, so what the search brings cannot change which row is
    // first.
    enter(QStringLiteral("alpha"));
    ASSERT_TRUE(view->isSearching());
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !ui.log.isEmpty(); }));
    EXPECT_EQ(ui.log, (QStringList{QStringLiteral("dismiss"), QStringLiteral("tessel.a:run")}));
    enter(QStringLiteral("qqqq"));
    EXPECT_FALSE(view->emptyState()->isVisibleTo(view.get()));
    ASSERT_TRUE(waitUntil([&] { return !view->isSearching() && !view->isMatching(); }));
    EXPECT_TRUE(view->emptyState()->isVisibleTo(view.get()));
}

TEST_F(PaletteView, HistoryRowsStayWhileTheNextKeystrokeIsSearched)
{
    ui.addClip(QStringLiteral("alpha one"), false, 20);
    ui.addClip(QStringLiteral("alpha two"), false, 10);
    // Reads the history rows of the list as it stands now, in order, leaving out module rows and
    // the settings row.
    auto historyTitles = [&] {
        QStringList titles;
        for (const CommandPaletteItem& row : view->items())
            if (row.id.startsWith(QLatin1String("clip.")))
                titles << row.title;
        return titles;
    };
    type(QStringLiteral("alph"));
    ASSERT_TRUE(waitUntil([&] { return !view->isSearching(); }));
    ASSERT_EQ(historyTitles(), (QStringList{QStringLiteral("alpha two"), QStringLiteral("alpha one")}));
    // Every list shown after a key, whether its rows or its search answer first, holds the
    // history rows the query finds: the last answer's until the new one comes.
    QList<QStringList> shown;
    // The model is reset each time the list is replaced, so this records the lists in between too,
    // which a look at the end would miss.
    QObject::connect(view->rowList()->model(), &QAbstractItemModel::modelReset, view.get(),
                     [&] { shown << historyTitles(); });
    // Three kinds of step: a longer query that still finds both clips, a shorter one, and a longer
    // one that loses a clip. For the last, the old answer may not simply be kept: "alpha two" does
    // not hold "alpha o" and must be gone from the first list on.
    const std::pair<const char*, QStringList> queries[] = {
        {"alpha", {QStringLiteral("alpha two"), QStringLiteral("alpha one")}},
        {"alph", {QStringLiteral("alpha two"), QStringLiteral("alpha one")}},
        {"alpha o", {QStringLiteral("alpha one")}},
    };
    for (const auto& [query, titles] : queries) {
        SCOPED_TRACE(query);
        // Cleared before the text is set, so only lists drawn for this query are judged.
        shown.clear();
        view->queryField()->setText(QString::fromLatin1(query));
        ASSERT_TRUE(view->isSearching());
        ASSERT_TRUE(waitUntil([&] { return !view->isSearching() && !view->isMatching(); }));
        // Without a recorded list the loop below would pass without checking anything.
        ASSERT_FALSE(shown.isEmpty());
        for (const QStringList& listed : std::as_const(shown))
            EXPECT_EQ(listed, titles);
    }
}

// 2,000 rows: the even ones "abacus <k>", the odd ones "alpine <k>"; "a" finds them all,
// "ab" the even ones.
CommandPaletteRowList::Source twoKinds(const std::function<void(qsizetype k, const PaletteMatcher& query)>& looked)
{
    const auto title = [](qsizetype k) { return (k % 2 ? QStringLiteral("alpine %1") : QStringLiteral("abacus %1")).arg(k); };
    // The list is described by index, without building 2,000 items first. The closures hold copies
    // of title and looked, so they outlive this call. found runs on worker threads, so whatever
    // looked touches must stand being used from several at once.
    return CommandPaletteRowList::Source{
        .count = 2'000,
        .found =
            [looked, title](qsizetype k, const PaletteMatcher& query) {
                // Called before the comparison, so a hook that blocks stops the match at this very
                // row.
                looked(k, query);
                return query.matches(title(k));
            },
        .hasSubtitle = [](qsizetype) { return false; },
        .row =
            [title](qsizetype k) {
                CommandPaletteItem row;
                row.id = QStringLiteral("tessel.n%1").arg(k);
                row.title = title(k);
                return row;
            },
    };
}

TEST_F(PaletteView, AnEarlierKeysRowsNeverReplaceALaterKeys)
{
    // The held match occupies one thread for as long as "ab" is matched; with a single thread "ab"
    // would never get its turn.
    if (QThreadPool::globalInstance()->maxThreadCount() < 2)
        GTEST_SKIP() << "the two matches need two threads";
    // The match of "a" holds on its first row until "ab" has been typed and listed.
    std::latch release(1);
    // Does two jobs: exchange lets only the first look at row 0 for "a" wait, and the test reads
    // it to learn that the match is held.
    std::atomic<bool> holding = false;
    ScriptedRuntime& tessel = ui.runtime(ModuleID::tessel);
    tessel.rows.clear();
    tessel.source = twoKinds([&](qsizetype k, const PaletteMatcher& query) {
        if (k == 0 && query.lowered() == u"a" && !holding.exchange(true))
            release.wait();
    });
    QList<QStringList> shown;
    QObject::connect(view->rowList()->model(), &QAbstractItemModel::modelReset, view.get(), [&] {
        QStringList ids;
        for (int i = 0; i < view->rowCount(); ++i)
            ids << view->row(i).id;
        shown << ids;
    });
    // Odd numbers are the "alpine" rows, which "a" finds and "ab" does not. "tessel.n" has 8
    // characters, so mid(8) of "tessel.n7" is "7", which counts; ids of other rows fail the
    // prefix.
    const auto oddRows = [](const QStringList& ids) {
        return std::count_if(ids.cbegin(), ids.cend(), [](const QString& id) {
            return id.startsWith(QLatin1String("tessel.n")) && id.mid(8).toInt() % 2 == 1;
        });
    };

    enter(QStringLiteral("a"));
    // "b" must not come sooner: a match of "a" that had not started would have nothing to hold,
    // and no late answer would arise.
    ASSERT_TRUE(waitUntil([&] { return holding.load(); }));
    QTest::keyClicks(view->queryField(), QStringLiteral("b"));
    // "ab" is matched and listed while "a" is still held, so a newer key does not wait for an
    // older one.
    settle();
    ASSERT_EQ(view->rowCount(), 1'000);
    shown.clear();
    release.count_down();
    // The held match goes on and finds it was superseded: whatever is listed after it (a
    // list may be drawn again for other reasons) holds "ab"'s rows only.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10'000));
    // With the workers done, anything they queued for the UI thread is delivered here; only then
    // can a late list show up.
    QCoreApplication::processEvents();
    for (const QStringList& listed : std::as_const(shown))
        EXPECT_EQ(oddRows(listed), 0) << "rows of \"a\" listed after the newer key's rows";
    EXPECT_EQ(view->rowCount(), 1'000);
    QStringList ids;
    for (int i = 0; i < view->rowCount(); ++i)
        ids << view->row(i).id;
    EXPECT_EQ(oddRows(ids), 0) << "rows of \"a\" shown for \"ab\"";
}

TEST_F(PaletteView, NoRowIsLookedAtOnTheUIThread)
{
    // Typing, erasing and Return: the UI thread builds the rows it shows and looks through
    // none.
    std::atomic<int> onTheUIThread = 0, beside = 0;
    // Hides the fixture's member of the same name, hence this->ui below.
    QThread* ui = QThread::currentThread();
    ScriptedRuntime& tessel = this->ui.runtime(ModuleID::tessel);
    tessel.source = twoKinds([&](qsizetype, const PaletteMatcher&) {
        ++(QThread::currentThread() == ui ? onTheUIThread : beside);
    });
    type(QStringLiteral("ab"));
    // From "ab" back to "a" more rows are found than are listed, so the rows have to be looked
    // through again.
    QTest::keyClick(view->queryField(), Qt::Key_Backspace);
    settle();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !this->ui.log.isEmpty(); }));
    // Shows that the probe ran at all; otherwise the zero below would prove nothing.
    EXPECT_GT(beside, 0);
    EXPECT_EQ(onTheUIThread, 0);
}

TEST_F(PaletteView, KeysAndClicksBeforeTheRowsAreMatchedActOnTheRowsOfTheQuery)
{
    // Six rows "alpha 0" ... "alpha 5"; the match of "alpha" holds until the test lets it go.
    std::atomic<bool> armed = false, holding = false;
    // A semaphore and not a latch, since it is used once per case: one release lets one held match
    // go on.
    std::counting_semaphore<> go(0);
    ScriptedRuntime& tessel = ui.runtime(ModuleID::tessel);
    tessel.rows.clear();
    tessel.source = CommandPaletteRowList::Source{
        .count = 6,
        .found =
            [&](qsizetype k, const PaletteMatcher& query) {
                if (query.lowered() == u"alpha" && armed.exchange(false)) {
                    holding = true;
                    go.acquire();
                }
                return query.matches(QStringLiteral("alpha %1").arg(k));
            },
        .hasSubtitle = [](qsizetype) { return false; },
        .row =
            [&tessel](qsizetype k) {
                return tessel.row(QStringLiteral("n%1").arg(k), QStringLiteral("alpha %1").arg(k));
            },
    };
    const auto clickFirstRow = [&] {
        const QRect row = view->rowList()->visualRect(view->rowList()->model()->index(0, 0));
        QTest::mouseClick(view->rowList()->viewport(), Qt::LeftButton, {}, row.center());
    };
    struct Case {
        const char* name;
        std::function<void()> act; // while "alpha 1"'s one row is listed for "alpha"
        QStringList log;
    };
    // The listed row is n1, while "alpha" finds n0 to n5. Down twice from 0 gives n2 and Up wraps
    // to n5; on the one listed row each would have stayed at 0 and run n1. The click counts by its
    // place in the list, the first, and so runs n0.
    const Case cases[] = {
        {"Down twice, then Return",
         [&] {
             press(Qt::Key_Down);
             press(Qt::Key_Down);
             press(Qt::Key_Return);
         },
         {"dismiss", "tessel.n2:run"}},
        {"Up, then Return",
         [&] {
             press(Qt::Key_Up);
             press(Qt::Key_Return);
         },
         {"dismiss", "tessel.n5:run"}},
        {"a click on the row shown for the text before", clickFirstRow, {"dismiss", "tessel.n0:run"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(QStringLiteral("alpha 1"));
        ASSERT_TRUE(waitUntil([&] { return view->rowsAnswer(); }));
        ASSERT_EQ(view->rowCount(), 1);
        ui.log.clear();
        holding = false;
        armed = true;
        // Set in one change, so "alpha" is the next query and no shorter text is matched in
        // between.
        view->queryField()->setText(QStringLiteral("alpha"));
        ASSERT_TRUE(waitUntil([&] { return holding.load(); }));
        c.act();
        EXPECT_TRUE(ui.log.isEmpty()) << "acted on the rows of the text before";
        // Holds for the click as well as for the keys: each is kept until the rows of the new text
        // are there.
        EXPECT_TRUE(view->holdsKeys());
        // Once the match is through, the kept input is carried out on the new rows, in the order
        // it came.
        go.release();
        ASSERT_TRUE(waitUntil([&] { return !ui.log.isEmpty(); }));
        EXPECT_EQ(ui.log, c.log);
    }
}
