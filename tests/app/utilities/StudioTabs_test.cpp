/*
 * Drives the studio window and its four tabs (calculator, currency, world clock, eyedropper) by
 * keys and clicks. The fixture builds the view on the module's store and replaces copying, picking
 * and closing by recorders, so a test can see what the view asked for without touching the
 * clipboard or the screen. Control runs both ways: input on a tab changes the store, and a change
 * made in the store directly has to show on the tab. Seeds and server replies must be set before
 * the step that reads them, since the first call of view() also builds the store. Rows, menus and
 * rates may arrive later, and tests wait for those.
 */
#include "UtilitiesHarness.hpp"

#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/MicroUtilities/CalculatorTab.hpp"
#include "app/Modules/MicroUtilities/ColorSwatch.hpp"
#include "app/Modules/MicroUtilities/CurrencyMenu.hpp"
#include "app/Modules/MicroUtilities/CurrencyPicker.hpp"
#include "app/Modules/MicroUtilities/CurrencyTab.hpp"
#include "app/Modules/MicroUtilities/EyedropperTab.hpp"
#include "app/Modules/MicroUtilities/StudioTabButton.hpp"
#include "app/Modules/MicroUtilities/WorldClockRow.hpp"
#include "app/Modules/MicroUtilities/WorldClockTab.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "core/Engines/MathCurrencyEngine.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"
#include "support/PastedPastLimit.hpp"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using namespace qm;
using namespace qm::test;

namespace {

// A January day, when the northern zones used here are on standard time, which fixes their
// offsets. The 5 seconds show that seconds are printed.
const QDateTime winterNoonUtc(QDate(2026, 1, 15), QTime(12, 0, 5), Qt::UTC);

} // namespace

// The studio view on the module's store, its actions recorded.
class StudioViewTest : public UtilitiesTest {
protected:
    // Built at the first call and kept after that. Whatever make() reads, such as seedZones, has
    // to be set before a test first calls this.
    UtilityStudioView& view()
    {
        if (!view_) {
            make();
            StudioActions actions;
            // The recorders capture the fixture, which outlives the view that holds them.
            actions.copyOutput = [this](const QString& text) { copied << text; };
            actions.pickColor = [this] { ++picks; };
            actions.close = [this] { ++closes; };
            view_ = std::make_unique<UtilityStudioView>(store(), *h.coordinator, std::move(actions));
            view_->show();
        }
        return *view_;
    }
    // Edits as a user would, by keys and not by setText(). An empty text sends no key after the
    // Backspace, so the field is simply left empty.
    void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    QStringList copied;
    int picks = 0;
    int closes = 0;
    // Declared last and therefore destroyed first, before the recorders it calls and before the
    // base fixture with the store and coordinator it refers to.
    std::unique_ptr<UtilityStudioView> view_;
};

TEST_F(StudioViewTest, TabButtonsSwitchTheBodyAndEscapeClosesFromEveryTab)
{
    view();
    EXPECT_EQ(view().size(), QSize(460, 500));
    // Typing goes straight into the tab's field, where there is one.
    const std::map<UtilityStudioTab, QWidget*> keysGoTo = {
        {UtilityStudioTab::calculator, view().calculatorTab()->inputField()},
        {UtilityStudioTab::currency, view().currencyTab()->amountField()},
        {UtilityStudioTab::worldClock, &view()},
        {UtilityStudioTab::eyedropper, &view()},
    };
    for (UtilityStudioTab tab : UtilityStudioTabs::allCases) {
        QTest::mouseClick(view().tabButton(tab), Qt::LeftButton);
        EXPECT_EQ(store().selectedTab(), tab);
        EXPECT_TRUE(view().tabButton(tab)->isSelected());
        // Asks the window for its focus widget, which is known even if the window is not the
        // active one.
        QWidget* focused = view().window()->focusWidget();
        EXPECT_EQ(focused, keysGoTo.at(tab));
        // Sent to whatever has the focus, so a text field that swallowed Escape would leave the
        // count short.
        QTest::keyClick(focused ? focused : &view(), Qt::Key_Escape);
    }
    // One close for each of the four tabs. Closing is merely recorded, so the view stays up and
    // can be used further.
    EXPECT_EQ(closes, 4);
    QTest::mouseClick(view().closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 5);
    QTest::mouseClick(view().tabButton(UtilityStudioTab::eyedropper), Qt::LeftButton);
    EXPECT_EQ(view().currentBody(), static_cast<QWidget*>(view().eyedropperTab()));
}

TEST_F(StudioViewTest, RightToLeftPutsTheEyedropperFirstFromTheLeft)
{
    make();
    // Set before the view exists, so the view is built right to left from the start. view() runs
    // make() once more, and the language has to outlast that.
    h.coordinator->setLanguage(AppLanguage::ar);
    view();
    view().adjustSize();
    EXPECT_LT(view().tabButton(UtilityStudioTab::eyedropper)->x(), view().tabButton(UtilityStudioTab::calculator)->x());
    // The whole header is mirrored, not just the tabs: the close button sits in the left half.
    EXPECT_LT(view().closeButton()->x(), view().width() / 2);
}

TEST_F(StudioViewTest, TheCalculatorAnswersWhileTypingAndKeepsTwelveCommitsNewestFirst)
{
    CalculatorTab* calc = view().calculatorTab();
    EXPECT_TRUE(calc->showsPrompt());
    type(calc->inputField(), QStringLiteral("   "));
    EXPECT_TRUE(calc->showsPrompt());
    // Return on a blank line is no commit: it adds nothing to the history and copies nothing.
    QTest::keyClick(calc->inputField(), Qt::Key_Return);
    EXPECT_TRUE(store().mathHistory().isEmpty());
    EXPECT_TRUE(copied.isEmpty());

    type(calc->inputField(), QStringLiteral("42"));
    EXPECT_EQ(calc->shownAnswer(), u"42") << "a bare number is an answer here";
    type(calc->inputField(), QStringLiteral(" 2 + 3 "));
    // The store holds the line with its spaces; they are ignored only for the answer.
    EXPECT_EQ(store().mathInput(), u" 2 + 3 ");
    EXPECT_EQ(calc->shownAnswer(), u"5");
    QTest::keyClick(calc->inputField(), Qt::Key_Return);
    QTest::mouseClick(calc->copyButton(), Qt::LeftButton);
    // Return and the copy button both commit, so each copies the answer and adds an entry, even
    // when the two entries are equal.
    EXPECT_EQ(copied, (QStringList{"5", "5"}));
    ASSERT_EQ(store().mathHistory().size(), 2) << "no merging";
    EXPECT_EQ(store().mathHistory().front(), (MicroUtilitiesStore::MathHistoryEntry{" 2 + 3 ", "5"}))
        << "the line as typed";
    EXPECT_EQ(calc->inputField()->text(), u" 2 + 3 ");
    type(calc->inputField(), QStringLiteral("10^20"));
    // Past the range of a 64-bit integer, yet written out digit by digit with no exponent, and
    // copied in the same form.
    EXPECT_EQ(calc->shownAnswer(), u"100000000000000000000");
    copied.clear();
    QTest::mouseClick(calc->copyButton(), Qt::LeftButton);
    EXPECT_EQ(copied, QStringList{"100000000000000000000"});

    // Three entries are there already, so twelve more make 15 and the limit has to drop the three
    // oldest. What remains runs from 11*2 at the front to 0*2 at the back.
    for (int i = 0; i < 12; ++i) {
        type(calc->inputField(), QString::number(i) + QStringLiteral("*2"));
        calc->commit();
    }
    ASSERT_EQ(store().mathHistory().size(), CalculatorTab::historyLimit);
    EXPECT_EQ(store().mathHistory().front().expression, u"11*2");
    EXPECT_EQ(store().mathHistory().back().expression, u"0*2");

    // The rows are made after the store has changed, so row 3 may not exist right away.
    waitUntil([calc] { return calc->historyRowCount() == 12; });
    copied.clear();
    // Counted from the newest, row 3 is 8*2: the rows before it are 11*2, 10*2 and 9*2.
    QTest::mouseClick(calc->historyCopyButton(3), Qt::LeftButton);
    EXPECT_EQ(copied, QStringList{"16"});
    EXPECT_EQ(store().mathHistory().front().expression, u"11*2") << "copying leaves the order";
}

TEST_F(StudioViewTest, CalculatorSubtitlesNameTheConversionAndTheZone)
{
    CalculatorTab* calc = view().calculatorTab();
    type(calc->inputField(), QStringLiteral("100 USD to HKD"));
    // The fallback rate is 7.78, so 100 gives 778.00; the live reply below has 7.8 and gives
    // 780.00.
    EXPECT_EQ(calc->shownAnswer(), u"778.00 HKD");
    EXPECT_EQ(calc->shownSubtitle(), u"100.0 USD → HKD (Offline)");
    store().refreshFrankfurterRates();
    ASSERT_TRUE(refreshDone());
    // Nothing was typed in between: a new table alone must make the tab work out the line again.
    EXPECT_EQ(calc->shownAnswer(), u"780.00 HKD");
    EXPECT_EQ(calc->shownSubtitle(), u"100.0 USD → HKD (Live)");

    // Built by hand, so that the answer and the subtitle can be checked with no dependence on
    // today's date or the engine's parsing.
    const MathCurrencyResult zone{MathCurrencyResult::Timezone{QStringLiteral("09:00 LONDON = 18:00 tokyo"),
                                                               QStringLiteral("18:00"), QStringLiteral("Asia/Tokyo")}};
    EXPECT_EQ(CalculatorTab::answerText(zone), u"18:00");
    const LocalizationManager english(AppLanguage::en);
    EXPECT_EQ(CalculatorTab::evaluationSubtitle(zone, english), u"09:00 LONDON = 18:00 tokyo · Asia/Tokyo");
    // A whole amount normally ends in ".0", as in 100.0 above; at 1e16 the exponent form takes
    // over.
    const MathCurrencyResult large{MathCurrencyResult::Currency{1e16, "USD", "EUR", 9.2e15, "x", false}};
    EXPECT_EQ(CalculatorTab::evaluationSubtitle(large, english), u"1e+16 USD → EUR (Offline)");
    // The language changes the word in brackets, while the number and the codes stay as they are.
    EXPECT_EQ(CalculatorTab::evaluationSubtitle(large, LocalizationManager(AppLanguage::fr)),
              u"1e+16 USD → EUR (Hors ligne)");
}

TEST_F(StudioViewTest, TheCurrencyTabConvertsEveryTypedAmountAndCopiesTheNumberAlone)
{
    CurrencyTab* fx = view().currencyTab();
    // Shown without any typing: the store's starting amount of 100 is converted as soon as the tab
    // is there.
    EXPECT_EQ(fx->shownAmount(), u"778.00 HKD");
    EXPECT_EQ(fx->shownNote(), u"Offline Cached Rate");
    EXPECT_EQ(fx->sourceCaption(), u"Source: 127.0.0.1");

    struct Case {
        const char* typed;
        const char* shown;
        const char* note;
    };
    const char* notANumber = "The amount is not a number";
    // Commas are dropped as group separators and the point is the decimal sign. So 1,234.5 × 7.78
    // = 9604.41, while 1.234,5 is read as 1.2345 and gives 9.60. An empty field counts as zero,
    // spaces around a number are ignored, and 1e999 is too large for a double and is refused like
    // a word.
    const Case cases[] = {{"1,234.5", "9604.41 HKD", "Offline Cached Rate"},
                          {"1.234,5", "9.60 HKD", "Offline Cached Rate"},
                          {"abc", "—", notANumber},
                          {"", "0.00 HKD", "Offline Cached Rate"},
                          {"1e999", "—", notANumber},
                          {" 12 ", "93.36 HKD", "Offline Cached Rate"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(fx->amountField(), QString::fromLatin1(c.typed));
        EXPECT_EQ(fx->shownAmount(), QString::fromUtf8(c.shown));
        EXPECT_EQ(fx->shownNote(), QString::fromUtf8(c.note));
        // The dash stands for no result, and then there must be nothing to copy.
        EXPECT_EQ(fx->copyButton()->isEnabled(), QByteArray(c.shown) != "—");
    }
    type(fx->amountField(), QStringLiteral("100"));
    QTest::mouseClick(fx->copyButton(), Qt::LeftButton);
    // Without the currency code, so that the number can be pasted into a sheet or a form.
    EXPECT_EQ(copied, QStringList{"778.00"});

    QTest::mouseClick(fx->swapButton(), Qt::LeftButton);
    EXPECT_EQ(store().fromCurrency(), u"HKD");
    EXPECT_EQ(store().toCurrency(), u"USD");
    // The way back uses the inverse of the same rate: 100 / 7.78 = 12.853…, shown as 12.85.
    EXPECT_EQ(fx->shownAmount(), u"12.85 USD");
    QTest::mouseClick(fx->swapButton(), Qt::LeftButton);
    EXPECT_EQ(store().fromCurrency(), u"USD");

    // A code missing from the table. The amount itself is fine, so no note blames it, but there is
    // still no result to show or copy.
    store().setToCurrency(QStringLiteral("XYZ"));
    EXPECT_EQ(fx->shownAmount(), u"—");
    EXPECT_EQ(fx->shownNote(), QString());
    EXPECT_FALSE(fx->copyButton()->isEnabled());
}

TEST_F(StudioViewTest, TheRateNoteComesFirstAndTheRefreshButtonWaitsForTheRefresh)
{
    CurrencyTab* fx = view().currencyTab();
    // The reply is held back, so the button can be seen waiting before the refresh ends.
    server.setReply({503, "busy", 100});
    QTest::mouseClick(fx->refreshButton(), Qt::LeftButton);
    EXPECT_FALSE(fx->refreshButton()->isEnabled());
    EXPECT_EQ(fx->refreshButton()->text(), u"Refreshing…");
    ASSERT_TRUE(refreshDone());
    EXPECT_TRUE(fx->refreshButton()->isEnabled());
    // A failed refresh has to free the button as well, or the user could not try again.
    EXPECT_EQ(fx->refreshButton()->text(), u"Refresh Rates");
    EXPECT_EQ(fx->shownNote(), u"Offline cache (HTTP 503)");

    server.setJson(RateServer::sampleReply());
    store().refreshFrankfurterRates();
    ASSERT_TRUE(refreshDone());
    EXPECT_EQ(fx->shownNote(), u"Live · 2026-03-02");
    // With no note from the store, the text is chosen by the live flag alone.
    EXPECT_EQ(CurrencyTab::noteText(std::nullopt, true, LocalizationManager(AppLanguage::en)),
              u"Live Frankfurter ECB Rate");
}

TEST_F(StudioViewTest, AfterALiveRefreshOnlyAPairTheServiceSentReadsLive)
{
    CurrencyTab* fx = view().currencyTab();
    // JPY is left out on purpose: its rate then comes from the fallback table although the refresh
    // went well.
    server.setJson(R"({"amount":1.0,"base":"USD","date":"2026-12-16","rates":{"EUR":0.9,"HKD":7.8,"GBP":0.8}})");
    store().refreshFrankfurterRates();
    ASSERT_TRUE(refreshDone());
    struct Case {
        const char* from;
        const char* to;
        const char* note;
    };
    // EUR to GBP counts as live, since the reply has a rate for both sides. One side from the
    // fallback, whichever it is, makes the whole pair offline; the date of the reply stays in the
    // note.
    const Case cases[] = {
        {"USD", "HKD", "Live · 2026-12-16"},
        {"EUR", "GBP", "Live · 2026-12-16"},
        {"USD", "JPY", "Offline Cached Rate · 2026-12-16"},
        {"JPY", "EUR", "Offline Cached Rate · 2026-12-16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "→" + c.to);
        store().setFromCurrency(QString::fromLatin1(c.from));
        store().setToCurrency(QString::fromLatin1(c.to));
        EXPECT_EQ(fx->shownNote(), QString::fromUtf8(c.note));
    }
}

TEST_F(StudioViewTest, APastePastAFieldsLimitIsCutThereAndSaid)
{
    struct Case {
        const char* name;
        QLineEdit* field;
        qsizetype limit;
    };
    const Case cases[] = {
        {"calculator", view().calculatorTab()->inputField(), MathCurrencyEngine::maxMathQueryLength},
        {"amount", view().currencyTab()->amountField(), MathCurrencyEngine::maxCurrencyQueryLength},
        {"zone filter", view().worldClockTab()->filterField(), TextLimits::name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the message of the case before, so the one found below must come from this paste.
        h.coordinator->toastManager().dismiss();
        // Longer than each of the limits in the table, so every field has to cut.
        pasteOver(c.field, QString(40'001, u'1'));
        EXPECT_EQ(c.field->text().size(), c.limit);
        EXPECT_EQ(h.coordinator->toastManager().currentMessage(),
                  TextEntryLimit::cutMessage(c.limit, h.coordinator->localization()));
    }
}

TEST_F(StudioViewTest, CurrencyPickersListTheTableAndChooseInsideThePanel)
{
    CurrencyTab* fx = view().currencyTab();
    store().refreshFrankfurterRates();
    ASSERT_TRUE(refreshDone());
    // Compared after a refresh, because the picker has to take over codes that came with the new
    // table.
    EXPECT_EQ(fx->toPicker()->codes(), store().availableCurrencies());
    EXPECT_TRUE(fx->toPicker()->codes().contains(QStringLiteral("NZD")));

    QTest::mouseClick(fx->toPicker(), Qt::LeftButton);
    CurrencyMenu* menu = fx->toPicker()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->window(), fx->window()) << "no window of its own";
    // The list opens on the current choice, so a single Down leads from HKD to the code after it,
    // INR.
    EXPECT_EQ(menu->highlightedRow(), fx->toPicker()->codes().indexOf(QStringLiteral("HKD")));
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(store().toCurrency(), u"INR");
    // The keys went to the list alone; none of them got through to close the panel.
    EXPECT_EQ(closes, 0);

    QTest::mouseClick(fx->fromPicker(), Qt::LeftButton);
    menu = fx->fromPicker()->menu();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(closes, 0) << "Escape closes the list first";
    // The list goes away a little after the key, hence the wait. The picker must then report no
    // menu, so that the next click opens a new one.
    EXPECT_TRUE(waitUntil([fx] { return fx->fromPicker()->menu() == nullptr; }));
    QTest::mouseClick(fx->fromPicker(), Qt::LeftButton);
    menu = fx->fromPicker()->menu();
    ASSERT_NE(menu, nullptr);
    // The row is looked up by its code, so the test does not depend on where EUR stands in the
    // table.
    QTest::mouseClick(menu->row(fx->fromPicker()->codes().indexOf(QStringLiteral("EUR"))), Qt::LeftButton);
    EXPECT_EQ(store().fromCurrency(), u"EUR");
}

TEST(WorldClockRow, OffsetsAreAgainstTheLocalZoneWithOneDecimalOffTheHour)
{
    // Passed in as the local zone, so the expected offsets are those from London.
    const QTimeZone london("Europe/London");
    struct Case {
        const char* zone;
        const char* offset;
    };
    // Whole hours have no decimal and others have one: Kolkata at 5:30 gives 5.5, and Kathmandu at
    // 5:45 is 5.75 and rounds to 5.8.
    const Case cases[] = {
        {"Europe/London", "Local"},  {"Europe/Paris", "+1h"},       {"America/New_York", "-5h"},
        {"Asia/Kolkata", "+5.5h"},   {"America/St_Johns", "-3.5h"}, {"Asia/Tokyo", "+9h"},
        {"Asia/Kathmandu", "+5.8h"}, {"Nowhere/Atlantis", "Local"},
    };
    const LocalizationManager english(AppLanguage::en);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const QTimeZone zone = WorldClockRow::timeZone(QString::fromLatin1(c.zone));
        EXPECT_EQ(WorldClockRow::formatOffset(zone, winterNoonUtc, english, london), QLatin1String(c.offset));
    }
    const LocalizationManager russian(AppLanguage::ru);
    EXPECT_EQ(WorldClockRow::formatOffset(QTimeZone("Asia/Tokyo"), winterNoonUtc, russian, london), u"+9 ч");
    EXPECT_EQ(WorldClockRow::formatOffset(london, winterNoonUtc, russian, london), u"Местное");
    const QTimeZone tokyo("Asia/Tokyo");
    // 12:00:05 UTC is nine hours later in Tokyo and eight hours earlier in Los Angeles.
    EXPECT_EQ(WorldClockRow::formatTime(tokyo, winterNoonUtc), u"21:00:05");
    EXPECT_EQ(WorldClockRow::formatDate(tokyo, winterNoonUtc), u"Thu, Jan 15");
    EXPECT_EQ(WorldClockRow::formatTime(QTimeZone("America/Los_Angeles"), winterNoonUtc), u"04:00:05");
    // An unknown identifier falls back to the system's zone, so a row always has a valid zone to
    // show.
    EXPECT_EQ(WorldClockRow::timeZone(QStringLiteral("Nowhere/Atlantis")), QTimeZone::systemTimeZone());
}

TEST_F(StudioViewTest, TheWorldClockTicksCopiesRemovesAddsAndRestores)
{
    // Set before the first view(), which builds the store that reads it.
    seedZones = QList<WorldClockZone>{zone(QStringLiteral("Tokyo"), QStringLiteral("Asia/Tokyo"), 0),
                                      zone(QStringLiteral("Paris"), QStringLiteral("Europe/Paris"), 1)};
    WorldClockTab* clock = view().worldClockTab();
    // Fixes the time the rows show, so the texts can be compared exactly.
    store().setNow(winterNoonUtc);
    QTest::mouseClick(view().tabButton(UtilityStudioTab::worldClock), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return clock->rows().size() == 2; }));
    EXPECT_EQ(clock->rows()[0]->shownTime(), u"21:00:05");
    EXPECT_EQ(clock->rows()[0]->shownDetail(), u"Thu, Jan 15 · Asia/Tokyo");
    store().setNow(winterNoonUtc.addSecs(1));
    EXPECT_EQ(clock->rows()[0]->shownTime(), u"21:00:06");

    QTest::mouseClick(clock->rows()[0]->copyButton(), Qt::LeftButton);
    // Copies the city with the time as it stands at the click, after the tick.
    EXPECT_EQ(copied, QStringList{"Tokyo: 21:00:06"});
    QTest::mouseClick(clock->rows()[0]->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(store().zones().size(), 1);
    EXPECT_EQ(store().zones()[0].cityName, u"Paris");
    // Paris moves up from 1 to 0, since a removal renumbers what is left.
    EXPECT_EQ(store().zones()[0].sortOrder, 0);

    EXPECT_FALSE(clock->showsAddPanel());
    QTest::mouseClick(clock->addCityButton(), Qt::LeftButton);
    ASSERT_TRUE(clock->showsAddPanel());
    EXPECT_EQ(clock->candidateButtons().size(), 12);
    // The filter ignores case and also looks at the zone identifier: Dubai has no "asia" in its
    // name but belongs to Asia/Dubai.
    QTest::keyClicks(clock->filterField(), QStringLiteral("ASIA"));
    ASSERT_EQ(clock->candidateButtons().size(), 6);
    EXPECT_EQ(clock->candidateButtons()[0]->text(), u"Dubai");
    // Typed behind what is there, so the filter now reads "ASIAzzz". The next step uses setText()
    // to replace it.
    QTest::keyClicks(clock->filterField(), QStringLiteral("zzz"));
    EXPECT_TRUE(clock->candidateButtons().isEmpty());
    clock->filterField()->setText(QStringLiteral("paris"));
    ASSERT_EQ(clock->candidateButtons().size(), 1) << "pinned cities are offered too";
    QTest::mouseClick(clock->candidateButtons()[0], Qt::LeftButton);
    // Choosing a city ends the adding: the panel closes and the filter is emptied for the next
    // time.
    EXPECT_FALSE(clock->showsAddPanel());
    EXPECT_EQ(clock->filterField()->text(), QString());
    EXPECT_EQ(store().zones().size(), 2);
    EXPECT_EQ(store().zones()[1].sortOrder, 1);

    // Goes over a copy, as each removal changes the store's list.
    for (const WorldClockZone& z : QList<WorldClockZone>(store().zones())) {
        store().removeZone(z.id);
    }
    EXPECT_TRUE(clock->showsEmptyState());
    // The button of the empty state brings back the five default cities.
    QTest::mouseClick(clock->emptyState()->actionButton(), Qt::LeftButton);
    EXPECT_EQ(store().zones().size(), 5);
    EXPECT_FALSE(clock->showsEmptyState());
}

// A clock file at its limit holds thousands of cities: the tab makes a row for each city on
// screen, not one per city, ticks those, and scrolls to every city.
TEST_F(StudioViewTest, ManyClocksMakeOnlyTheRowsOnScreen)
{
    constexpr int count = 2000;
    QList<WorldClockZone> zones;
    for (int i = 0; i < count; ++i) {
        zones << zone(QStringLiteral("City %1").arg(i), QStringLiteral("Asia/Tokyo"), i);
    }
    seedZones = zones;
    WorldClockTab* clock = view().worldClockTab();
    // Counted before the clock tab is opened, as a hidden tab must not make thousands of rows
    // either.
    EXPECT_LT(view().findChildren<WorldClockRow*>().size(), 20) << "rows made for another tab";
    QTest::mouseClick(view().tabButton(UtilityStudioTab::worldClock), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !clock->rows().isEmpty(); }));
    EXPECT_LT(view().findChildren<WorldClockRow*>().size(), 20) << "rows made for " << count << " cities";
    EXPECT_EQ(clock->rows().first()->zone().cityName, u"City 0");
    store().setNow(winterNoonUtc);
    for (WorldClockRow* row : clock->rows()) {
        EXPECT_EQ(row->shownTime(), u"21:00:05") << row->zone().cityName.toStdString();
    }

    QScrollBar* bar = clock->list()->verticalScrollBar();
    // Jumps to the very end, so that rows already made are bound to cities far from their first
    // ones.
    bar->setValue(bar->maximum());
    WorldClockRow* last = clock->rows().last();
    EXPECT_EQ(last->zone().cityName, u"City 1999");
    // Each row is laid out for the city it shows now, before anything paints it.
    for (WorldClockRow* row : clock->rows()) {
        for (const QuietLabel* label : row->findChildren<QuietLabel*>()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
    EXPECT_EQ(last->shownTime(), u"21:00:05") << "a row bound to a city shows the time of now";
    // The row's place in the coordinates of the visible area. It must lie wholly inside, so the
    // last city is not cut off at the bottom.
    const QRect placed(last->mapTo(clock->list()->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(clock->list()->viewport()->rect().contains(placed));
    QTest::mouseClick(last->copyButton(), Qt::LeftButton);
    EXPECT_EQ(copied, QStringList{"City 1999: 21:00:05"});
    QTest::mouseClick(last->deleteButton(), Qt::LeftButton);
    // The click must remove City 1999, which the row shows now, and not the city the same row
    // stood for before the jump.
    ASSERT_EQ(store().zones().size(), count - 1);
    EXPECT_EQ(store().zones().last().cityName, u"City 1998");
    EXPECT_EQ(clock->rows().last()->zone().cityName, u"City 1998");
    EXPECT_LT(view().findChildren<WorldClockRow*>().size(), 20);

    // Tab goes on from the last row on screen to the next city, scrolled into view, and
    // Shift+Tab comes back; a control scrolled away gives up the focus.
    bar->setValue(0);
    const auto focused = [&] { return view().window()->focusWidget(); };
    // Finds the row on screen that holds a control, and gives null when the focus is outside the
    // rows.
    const auto rowOf = [&](const QWidget* control) -> WorldClockRow* {
        for (WorldClockRow* row : clock->rows()) {
            if (row->isAncestorOf(control)) {
                return row;
            }
        }
        return nullptr;
    };
    // True if no part of the row is cut off by the edge of the visible area.
    const auto wholeOnScreen = [&](const QWidget* row) {
        const QRect placed(row->mapTo(clock->list()->viewport(), QPoint(0, 0)), row->size());
        return clock->list()->viewport()->rect().contains(placed);
    };
    // From the button above the list, scrolled down, Tab goes to a city's control on screen.
    // (A control shows its row when the focus comes to it, which it does in the active window.)
    view().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view()));
    // Halfway down, where the first city has no row on screen. Tab must enter the list at a city
    // that can be seen.
    bar->setValue(bar->maximum() / 2);
    clock->addCityButton()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_NE(rowOf(focused()), nullptr) << "into a row, not onto the list, which shows no focus";
    EXPECT_TRUE(wholeOnScreen(rowOf(focused())));
    bar->setValue(0);
    WorldClockRow* bottom = clock->rows().last();
    // The name is kept because rows are used again for other cities once the list scrolls, so the
    // pointer alone would not identify the city later.
    const QString city = bottom->zone().cityName;
    bottom->copyButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), bottom->deleteButton());
    EXPECT_TRUE(wholeOnScreen(bottom)) << "the row reached shows whole";
    QTest::keyClick(focused(), Qt::Key_Tab);
    WorldClockRow* below = rowOf(focused());
    ASSERT_NE(below, nullptr) << "the focus stays in the list";
    EXPECT_EQ(focused(), below->copyButton());
    // mid(5) cuts off "City " and leaves the number. The next city is the one with that number
    // plus one.
    EXPECT_EQ(below->zone().cityName, QStringLiteral("City %1").arg(city.mid(5).toInt() + 1));
    EXPECT_TRUE(wholeOnScreen(below));
    QTest::keyClick(focused(), Qt::Key_Backtab);
    ASSERT_NE(rowOf(focused()), nullptr);
    // Compared by city and not by row pointer, since scrolling may have given the city another
    // row.
    EXPECT_EQ(rowOf(focused())->zone().cityName, city);
    EXPECT_EQ(focused(), rowOf(focused())->deleteButton());
    bar->setValue(bar->maximum());
    // The focused button's city is now far off screen. Had the button kept the focus, the next key
    // would act on whatever city its row shows now.
    EXPECT_EQ(rowOf(focused()), nullptr) << "no control stands for another city than it did";
}

TEST_F(StudioViewTest, TheEyedropperShowsTheSampleItsFormsAndRecallsARecentOne)
{
    EyedropperTab* tab = view().eyedropperTab();
    EXPECT_EQ(tab->shownTitle(), u"No color sampled yet");
    EXPECT_FALSE(tab->swatch()->color());
    EXPECT_FALSE(tab->showsFormats());
    EXPECT_FALSE(tab->showsRecent());
    QTest::mouseClick(tab->pickButton(), Qt::LeftButton);
    EXPECT_EQ(picks, 1);

    const QDateTime when(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    // Half transparent, to tell apart what is drawn, which uses the alpha, from the texts, which
    // leave it out.
    const SampledColorRecord orange(QUuid::createUuid(), 1, 0.5, 0, 0.5, when);
    const SampledColorRecord grey(QUuid::createUuid(), 0.5, 0.5, 0.5, 1, when);
    // The recent colours and the current sample are set separately, since the store does not
    // derive one from the other here.
    store().setRecentColors({grey, orange});
    store().setSampledColor(grey);
    EXPECT_EQ(tab->shownTitle(), u"#808080");
    EXPECT_EQ(tab->shownSubtitle(), u"rgb(128, 128, 128)");
    ASSERT_EQ(tab->recentSwatches().size(), 2);
    EXPECT_EQ(tab->recentSwatches()[1]->toolTip(), u"#FF8000");

    QTest::mouseClick(tab->recentSwatches()[1], Qt::LeftButton);
    // The very same record becomes the sample, id and time included, and no new one is made.
    EXPECT_EQ(store().sampledColor(), orange);
    EXPECT_EQ(store().recentColors(), (QList<SampledColorRecord>{grey, orange})) << "order kept";
    EXPECT_TRUE(copied.isEmpty()) << "recalling copies nothing";
    EXPECT_NEAR(tab->swatch()->paintedColor().alphaF(), 0.5, 0.01) << "alpha is drawn";
    // In the order of the format rows, so the same list serves for each row's text and, at the
    // end, for the order of the copies.
    const QStringList values = {"#FF8000", "rgb(255, 128, 0)", "hsl(30, 100%, 50%)",
                                "Color(red: 1.000, green: 0.500, blue: 0.000)"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(tab->formatValue(row), values[row]);
        QTest::mouseClick(tab->formatCopyButton(row), Qt::LeftButton);
    }
    EXPECT_EQ(copied, values);
}
