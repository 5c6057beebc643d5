/*
 * Checks number formatting, arithmetic, currency conversion and time zone answers of
 * MathCurrencyEngine, mainly through tables of queries and expected results. A query goes either
 * to one evaluator directly or to evaluate, which tries currency, then time zones, then math.
 * Engines from engineAt have a fixed clock and the built-in rates, so the answers do not change
 * with the day; tests on rates bring their own table or replace it with updateRates. Two tests
 * share one engine between threads to check that readers get consistent answers.
 */
#include "EngineCases.hpp"

#include "core/Engines/DecimalText.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

using namespace qm;
using namespace engine_cases;

namespace {

// The two moments lie on either side of the summer clock change, so places that change their
// clocks give two answers: London is at UTC+0 in the first and UTC+1 in the second. Fixed offsets
// give the same answer in both.
const QDateTime winterNoon = utc("2026-01-15T12:00:00Z"); // a Thursday
const QDateTime summerNoon = utc("2026-07-15T12:00:00Z"); // a Wednesday

} // namespace

// Three ranges are covered. Below 0.000001 the text has an exponent and at most seven decimals,
// and from there on plain digits with at most eight decimals. Large numbers show at most 17
// significant digits and are filled up with zeros: 18446744073709551616 becomes
// 18446744073709552000. Zeros at the end of a fraction are dropped, and minus zero loses its sign.
// The range is chosen before rounding, so 9.999999999e-7 prints as "1E-6" while 1e-6 itself prints
// as "0.000001".
TEST(MathCurrencyEngineFormat, FormatNumber)
{
    struct Case {
        double value;
        std::string text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.5e-7, "1.5E-7"},
        {-1.5e-7, "-1.5E-7"},
        {1e-7, "1E-7"},
        {1.23456789e-8, "1.2345679E-8"},
        {9.999999999e-7, "1E-6"},
        {1.23456785e-9, "1.2345678E-9"}, // a half rounds to the even digit
        {1.23456775e-9, "1.2345678E-9"},
        {1e-300, "1E-300"},
        {1e-6, "0.000001"},
        {2.00000000001, "2"},
        {-3, "-3"},
        {0.99999999999, "1"},
        {999999999999999, "999999999999999"},
        {-999999999999999, "-999999999999999"},
        {999999999999999.5, "999999999999999.5"},
        {999999999999999.9, "999999999999999.9"},
        {1e15, "1000000000000000"},
        {-1e15, "-1000000000000000"},
        {1.5e15, "1500000000000000"},
        {1e15 + 0.5, "1000000000000000.5"},
        {-(1e15 + 0.5), "-1000000000000000.5"},
        {1e15 + 0.3, "1000000000000000.2"}, // the double is ...000.25
        // Plain digits, but no more significant ones than the double holds.
        {18446744073709551616.0, "18446744073709552000"},
        {1e20, "100000000000000000000"},
        {-1e20, "-100000000000000000000"},
        {12345678901234568, "12345678901234568"},
        {1e17, "100000000000000000"},
        {1e300, "1" + std::string(300, '0')},
        {-1e300, "-1" + std::string(300, '0')},
        {std::ldexp(1.0, 1000), "10715086071862673" + std::string(285, '0')},
        {1.7976931348623157e308, "17976931348623157" + std::string(292, '0')},
        {0.1 + 0.2, "0.3"},
        {3.141592653589793, "3.14159265"},
        {2.0 / 3.0, "0.66666667"},
        {-2.0 / 3.0, "-0.66666667"},
        {0.125, "0.125"},
        {1.000000005, "1"},
        {1.000000015, "1.00000002"},
        {0.000123456789, "0.00012346"},
        {-1234.5, "-1234.5"},
        {1234567.891, "1234567.891"},
        {123456789.123456789, "123456789.12345679"},
        {9.999999999, "10"},
        {1024, "1024"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathCurrencyEngine::formatNumber(c.value).toStdString(), c.text) << c.value;
    }
    // Values that are not finite still give a text here; it is evaluate that turns such results
    // into no answer.
    EXPECT_EQ(MathCurrencyEngine::formatNumber(std::numeric_limits<double>::quiet_NaN()), u"nan");
    EXPECT_EQ(MathCurrencyEngine::formatNumber(-std::numeric_limits<double>::infinity()), u"-inf");
}

// Rounding works on the exact value of the double, not on the digits in the source. 1.005 is
// stored slightly below that number and gives "1.00". 0.125 and 0.375 are stored exactly, so they
// are true halves and go to the even digit: "0.12" and "0.38". Unlike formatNumber, a small
// negative value keeps its sign as "-0.00".
TEST(MathCurrencyEngineFormat, TwoDecimalsLikePrintf)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{92, "92.00"},
                          {0.125, "0.12"},
                          {0.375, "0.38"},
                          {-0.001, "-0.00"},
                          {1.005, "1.00"},
                          {2.675, "2.67"},
                          {1e21, "1000000000000000000000.00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(DecimalText::printfFixed(c.value, 2).toStdString(), c.text) << c.value;
    }
}

// Whole numbers get ".0" so that they read as fractions. The text changes to an exponent at 1e16
// and below 0.0001, and no ".0" is added there.
TEST(MathCurrencyEngineFormat, AmountIsTheShortestRoundTripWithAFraction)
{
    struct Case {
        double amount;
        const char* text;
    };
    const Case cases[] = {
        {100, "100.0"},
        {12.5, "12.5"},
        {0, "0.0"},
        {-3, "-3.0"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {1000000, "1000000.0"},
        {123456789012345.0, "123456789012345.0"},
        {0.0001, "0.0001"},
        {1e16, "1e+16"},
        {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecimalText::shortestWithFraction(c.amount), QString::fromLatin1(c.text));
        if (!QString::fromLatin1(c.text).contains(QLatin1Char('e'))) {
            // The digits must lead back to the very same double, which is why 1.0 / 3 needs
            // sixteen of them.
            EXPECT_EQ(DecimalText::shortestWithFraction(c.amount).toDouble(), c.amount) << "reads back";
        }
    }
}

// A bare number is not treated as a calculation, but brackets, a minus sign, a function or a
// constant are enough to make it one. The expression in the result is the query without its outer
// spaces, with inner spacing and letter case kept.
TEST(MathCurrencyEngineMath, NeedsAnOperatorFunctionOrConstant)
{
    const auto engine = engineAt(winterNoon);
    struct Case {
        const char* query;
        std::optional<MathCurrencyResult> expected;
    };
    // Results that are not finite count as no answer: 10^400 is too large for a double, and
    // subtracting it from itself is not a number. The last row is tiny but finite, so it does give
    // a result.
    const Case cases[] = {
        {"5", std::nullopt},
        {"42", std::nullopt},
        {"pi", mathResult("pi", 3.141592653589793, "3.14159265")},
        {"e", mathResult("e", 2.718281828459045, "2.71828183")},
        {"  2 + 2 \n", mathResult("2 + 2", 4, "4")},
        {"0.1+0.2", mathResult("0.1+0.2", 0.1 + 0.2, "0.3")},
        {"2^10 / 3", mathResult("2^10 / 3", 1024.0 / 3, "341.33333333")},
        {"(7)", mathResult("(7)", 7, "7")},
        {"-5", mathResult("-5", -5, "-5")},
        {"sqrt(16)", mathResult("sqrt(16)", 4, "4")},
        {"MIN(3, 1)", mathResult("MIN(3, 1)", 1, "1")},
        {"1/3*1e-7", std::nullopt}, // no exponent form: "e-7" is left over
        {"2e", std::nullopt},
        {"sqrt 4", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {" \t\n", std::nullopt},
        {"1/0", std::nullopt},
        {"10^400", std::nullopt},
        {"10^400 - 10^400", std::nullopt},
        {"-10^400", std::nullopt},
        {"1/3/10000000", mathResult("1/3/10000000", 1.0 / 3 / 10000000, "3.3333333E-8")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine->evaluate(q(c.query)), c.expected) << c.query;
    }
    // With false the need for an operator is lifted and "5" is accepted. Trimming, the empty text
    // and the overflow rule work as before.
    EXPECT_EQ(engine->evaluateMath(u"5", false), mathResult("5", 5, "5"));
    EXPECT_EQ(engine->evaluateMath(u" 42 ", false), mathResult("42", 42, "42"));
    EXPECT_EQ(engine->evaluateMath(u"", false), std::nullopt);
    EXPECT_EQ(engine->evaluateMath(u"10^400", false), std::nullopt);
}

// The limit is 2048 characters as a reader sees them, not UTF-16 units, and it holds for evaluate
// and evaluateMath alike.
TEST(MathCurrencyEngineMath, LengthLimitCountsUserPerceivedCharacters)
{
    const auto engine = engineAt(winterNoon);
    // 2001 characters of sum, then spaces carrying a combining mark (one character,
    // two UTF-16 units each), then "+1".
    const QString head = QStringLiteral("1") + repeated("+1", 1000);
    // 2001 + 45 + 2 = 2048 characters, but 2001 + 90 + 2 = 2093 UTF-16 units, so counting units
    // would refuse this text. One more pair makes 2049 characters.
    const QString atLimit = head + repeated(" \u0301", 45) + QStringLiteral("+1");
    const QString overLimit = head + repeated(" \u0301", 46) + QStringLiteral("+1");
    const auto accepted = engine->evaluate(atLimit);
    ASSERT_TRUE(accepted);
    // 1 + 1000 + 1: the marked spaces count towards the length but not towards the sum.
    EXPECT_EQ(accepted->math()->value, 1002);
    EXPECT_EQ(engine->evaluate(overLimit), std::nullopt);
    EXPECT_EQ(engine->evaluateMath(overLimit, false), std::nullopt);
}

// Rates are given per US dollar, so an amount is divided by the source rate and multiplied by the
// target rate: 1234.5 EUR / 0.92 * 1 is 1341.85 USD. "RMB" is accepted on both sides and reported
// as CNY, while the yen sign means JPY. The sign of an amount may stand before the number but not
// after a currency symbol, so "$-5" is refused.
TEST(MathCurrencyEngineCurrency, CodeAndSymbolForms)
{
    const auto engine = engineAt(winterNoon);
    struct Case {
        const char* query;
        std::optional<MathCurrencyResult> expected;
    };
    const Case cases[] = {
        {"100 usd to eur", currencyResult(100, "USD", "EUR", 92, "92.00 EUR")},
        {"100 USD in EUR", currencyResult(100, "USD", "EUR", 92, "92.00 EUR")},
        {"100usd->eur", currencyResult(100, "USD", "EUR", 92, "92.00 EUR")},
        {"100 usd => eur", currencyResult(100, "USD", "EUR", 92, "92.00 EUR")},
        {"100 usd=eur", currencyResult(100, "USD", "EUR", 92, "92.00 EUR")},
        {"+100 usd to eur", currencyResult(100, "USD", "EUR", 92, "92.00 EUR")},
        {"-1,5 usd to eur", currencyResult(-1.5, "USD", "EUR", -1.5 * 0.92, "-1.38 EUR")},
        {"100 rmb in usd", currencyResult(100, "CNY", "USD", 100 / 7.24 * 1, "13.81 USD")},
        {"10 usd to RMB", currencyResult(10, "USD", "CNY", 10 / 1.0 * 7.24, "72.40 CNY")},
        {"1,234.5 eur to usd", currencyResult(1234.5, "EUR", "USD", 1234.5 / 0.92 * 1, "1341.85 USD")},
        {"¥1000 to usd", currencyResult(1000, "JPY", "USD", 1000 / 153.5 * 1, "6.51 USD")},
        {"€50 in jpy", currencyResult(50, "EUR", "JPY", 50 / 0.92 * 153.5, "8342.39 JPY")},
        {"£ 2 to usd", currencyResult(2, "GBP", "USD", 2 / 0.79 * 1, "2.53 USD")},
        {"$5 to rmb", currencyResult(5, "USD", "CNY", 5 / 1.0 * 7.24, "36.20 CNY")},
        // a recognised code form without a rate gives nothing at all
        {"100 xyz to usd", std::nullopt},
        {"100 usd to xyz", std::nullopt},
        // unusable amounts
        {"1,234,5 usd to eur", std::nullopt},
        {"1..2 usd to eur", std::nullopt},
        {"١٠٠ usd to eur", std::nullopt},
        {"$-5 to eur", std::nullopt},
        {"€ to usd", std::nullopt},
        {"100 usdd to eur", std::nullopt},
        {"100 dollars to eur", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine->evaluateCurrency(q(c.query)), c.expected) << c.query;
        // Runs each query through the whole engine as well, so a text refused as currency must not
        // come back as a time or a calculation.
        EXPECT_EQ(engine->evaluate(q(c.query)), c.expected) << c.query;
    }
}

// A single comma is the hard case. "1,234" is grouping, because one to three digits are followed
// by exactly three; "1,23" has too few after it, "1234,567" too many before it, and "0,500" starts
// with zero, so those commas are decimal. A single dot is a decimal point, while several dots must
// form proper groups. When both signs occur, the last one is the decimal sign: "1.234,56" and
// "1,234.56" are the same amount.
TEST(MathCurrencyEngineCurrency, Amounts)
{
    struct Case {
        const char* text;
        std::optional<double> amount;
    };
    const Case cases[] = {
        {"1,234", 1234},
        {"1,23", 1.23},
        {"0,500", 0.5},
        {"1234,567", 1234.567},
        {"1.234", 1.234},
        {"1.234.567", 1234567},
        {"1.234,56", 1234.56},
        {"1,234.56", 1234.56},
        {"-1,5", -1.5},
        {"1,234,567", 1234567},
        {"5.", 5},
        {".5", 0.5},
        {"42", 42},
        {"+7", 7},
        {" 3 ", 3},
        {"1.234.567,8", 1234567.8},
        {"1,234,5", {}},
        {"1..2", {}},
        {",5", {}},
        {"5,", {}},
        {"", {}},
        {"-", {}},
        {"1,2,3", {}},
        {"1.2.3", {}},
        {"٣", {}},
        {"1a", {}},
        {"1 000", {}},
        {".", {}},
        {"--1", {}},
        {"1,2.3.4", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathCurrencyEngine::parseCurrencyAmount(q(c.text)), c.amount) << c.text;
    }
    // 400 nines are well-formed digits but exceed the range of a double, so the amount is refused
    // and does not become infinity.
    EXPECT_EQ(MathCurrencyEngine::parseCurrencyAmount(QString(400, u'9')), std::nullopt);
}

// A rate has to be present, finite and above zero on both sides, and the converted amount has to
// be finite as well.
TEST(MathCurrencyEngineCurrency, UnusableRatesGiveNothing)
{
    // Swaps the rates only; the other fields of the cache stay as in the built-in table.
    const auto tableWith = [](QMap<QString, double> rates) {
        CurrencyCache cache = CurrencyCache::offlineFallback();
        cache.rates = std::move(rates);
        return cache;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The last row has two usable rates, but 100 / 1e-300 * 1e300 is beyond the largest double.
    const QMap<QString, double> tables[] = {
        {},
        {{"EUR", 0.92}},
        {{"USD", 0}, {"EUR", 0.92}},
        {{"USD", -1}, {"EUR", 0.92}},
        {{"USD", 1}, {"EUR", nan}},
        {{"USD", inf}, {"EUR", 0.92}},
        {{"USD", 1e-300}, {"EUR", 1e300}}, // converts to infinity
    };
    for (const auto& rates : tables) {
        MathCurrencyEngine engine(tableWith(rates));
        EXPECT_EQ(engine.evaluateCurrency(u"100 usd to eur"), std::nullopt) << rates.size();
    }
    // The base currency converts only through its own row.
    MathCurrencyEngine engine(tableWith({{"EUR", 0.92}, {"GBP", 0.79}}));
    // Neither side is USD, so the conversion works although the table has no row for it.
    EXPECT_TRUE(engine.evaluateCurrency(u"10 eur to gbp"));
}

// 3 + 243 + 10 = 256 characters are accepted, and one more space makes 257 and gives nothing.
// Spaces inside the query count towards the limit.
TEST(MathCurrencyEngineCurrency, LengthLimit)
{
    const auto engine = engineAt(winterNoon);
    // 3 + spaces + 10 characters
    EXPECT_TRUE(engine->evaluateCurrency(QStringLiteral("100") + QString(243, u' ') + QStringLiteral("usd to eur")));
    EXPECT_EQ(engine->evaluateCurrency(QStringLiteral("100") + QString(244, u' ') + QStringLiteral("usd to eur")),
              std::nullopt);
}

// A conversion is live only between currencies whose rates the service sent; the others
// of the table are the built-in ones laid under them.
TEST(MathCurrencyEngineCurrency, AConversionIsLiveOnlyBetweenCurrenciesTheServiceSent)
{
    MathCurrencyEngine engine(CurrencyCache::offlineFallback());
    EXPECT_FALSE(engine.evaluate(u"100 usd to eur")->currency()->isLiveRate) << "a stored table";
    CurrencyCache live = CurrencyCache::offlineFallback();
    // Differs from the built-in 0.92, so a converted amount tells which table was used: 50 for
    // this one, 92 for the other.
    live.rates[QStringLiteral("EUR")] = 0.5;
    live.updatedAt = utc("2026-02-01T00:00:00Z");
    // The second argument lists the currencies that count as sent by the service. The table still
    // holds a rate for JPY, which is not in the list.
    engine.updateRates(live, {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP")});
    EXPECT_EQ(engine.currentCurrencyCache(), live);
    EXPECT_EQ(engine.evaluate(u"100 usd to eur"), currencyResult(100, "USD", "EUR", 50, "50.00 EUR", true));
    struct Case {
        const char* query;
        bool live;
    };
    // One side missing from the list is enough to lose the flag, whichever side it is, and the
    // symbol form follows the same rule as the code form.
    for (const Case& c : {Case{"10 eur to gbp", true}, Case{"10 usd to jpy", false}, Case{"10 jpy to eur", false},
                          Case{"£10 in usd", true}, Case{"¥10 in usd", false}})
        EXPECT_EQ(engine.evaluate(QString::fromUtf8(c.query))->currency()->isLiveRate, c.live) << c.query;
    // Without a list no conversion is live any more, and the old rate for EUR is back.
    engine.updateRates(CurrencyCache::offlineFallback());
    EXPECT_EQ(engine.evaluate(u"100 usd to eur"), currencyResult(100, "USD", "EUR", 92, "92.00 EUR", false));
}

// The rates and the live flag have to change as one step. The writer switches between a table that
// gives 50 with the flag set and one that gives 92 without it, so a reader that caught the table
// of one and the flag of the other would see a pair that must not exist.
TEST(MathCurrencyEngineCurrency, ConcurrentReadersSeeTableAndFlagTogether)
{
    MathCurrencyEngine engine(CurrencyCache::offlineFallback());
    CurrencyCache live = CurrencyCache::offlineFallback();
    live.rates[QStringLiteral("EUR")] = 0.5;
    // Atomic because this thread sets it while the writer reads it.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            if (i % 2) {
                engine.updateRates(live, {QStringLiteral("USD"), QStringLiteral("EUR")});
            } else {
                engine.updateRates(CurrencyCache::offlineFallback());
            }
        }
    });
    int mismatches = 0;
    for (int i = 0; i < 3000; ++i) {
        const auto r = engine.evaluateCurrency(u"100 usd to eur");
        // Counts a missing result as well as a wrong pair. Comparing with 50 exactly is fine,
        // since 100 * 0.5 has no rounding. The loop counts instead of using a fatal assertion,
        // because returning with the writer still joinable would end the program.
        if (!r || !r->currency() || (r->currency()->converted == 50) != r->currency()->isLiveRate) {
            ++mismatches;
        }
    }
    // Must come before join, which would otherwise wait forever. The writer uses local variables
    // by reference, so it has to finish before they go away.
    stop = true;
    writer.join();
    EXPECT_EQ(mismatches, 0);
}

// The source clock time is moved to UTC and then to the target: 21:00 PST is 05:00 UTC, which is
// 14:00 in Tokyo, with no mention that the day has changed. An hour without am or pm is read on
// the 24-hour clock. With them it must lie between 1 and 12, so "12 am" is 00:00 and "0 am" is
// refused. The summary shows the source in capitals and the target as typed.
TEST(MathCurrencyEngineTimezone, TimeBetweenPlaces)
{
    struct Case {
        const QDateTime& now;
        const char* query;
        std::optional<MathCurrencyResult> expected;
    };
    const Case cases[] = {
        {winterNoon, "9pm pst to tokyo", zoneResult("21:00 PST = 14:00 tokyo", "14:00", "Asia/Tokyo")},
        {winterNoon, "12 am utc to utc", zoneResult("00:00 UTC = 00:00 utc", "00:00", "UTC")},
        {winterNoon, "12 pm utc to utc", zoneResult("12:00 UTC = 12:00 utc", "12:00", "UTC")},
        {winterNoon, "9:30 pm london to tokyo", zoneResult("21:30 LONDON = 06:30 tokyo", "06:30", "Asia/Tokyo")},
        {summerNoon, "9:30 pm london to tokyo", zoneResult("21:30 LONDON = 05:30 tokyo", "05:30", "Asia/Tokyo")},
        {winterNoon, "9:30 PM London -> New York",
         zoneResult("21:30 LONDON = 16:30 New York", "16:30", "America/New_York")},
        {winterNoon, "10 pst to est", zoneResult("10:00 PST = 13:00 est", "13:00", "GMT-0500")},
        // fixed offsets ignore the season; place names follow it
        {summerNoon, "9 am pst to utc", zoneResult("09:00 PST = 17:00 utc", "17:00", "UTC")},
        {summerNoon, "9 am pt to utc", zoneResult("09:00 PT = 16:00 utc", "16:00", "UTC")},
        {summerNoon, "9 cst in beijing", zoneResult("09:00 CST = 23:00 beijing", "23:00", "Asia/Shanghai")},
        {winterNoon, "0:05 utc to kolkata", zoneResult("00:05 UTC = 05:35 kolkata", "05:35", "Asia/Kolkata")},
        {winterNoon, "7 utc to  hst ", zoneResult("07:00 UTC = 21:00 hst", "21:00", "Pacific/Honolulu")},
        {winterNoon, "23:59 America/Denver to utc", zoneResult("23:59 AMERICA/DENVER = 06:59 utc", "06:59", "UTC")},
        // refusals
        {winterNoon, "13 pm london to tokyo", std::nullopt},
        {winterNoon, "0 am london to tokyo", std::nullopt},
        {winterNoon, "25:00 london to tokyo", std::nullopt},
        {winterNoon, "9:60 london to tokyo", std::nullopt},
        {winterNoon, "9 atlantis to tokyo", std::nullopt},
        {winterNoon, "9 london to atlantis", std::nullopt},
        {winterNoon, "٩ london to tokyo", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto engine = engineAt(c.now);
        EXPECT_EQ(engine->evaluateTimezone(q(c.query)), c.expected) << c.query;
        // The refused rows must find no other reading either: currency and math have to turn them
        // down too.
        EXPECT_EQ(engine->evaluate(q(c.query)), c.expected) << c.query;
    }
}

TEST(MathCurrencyEngineTimezone, DateIsTakenInTheSourceZone)
{
    // 06:00 UTC on 8 March 2026 is still 7 March in Los Angeles, before its clocks go
    // forward: 9 am there is Pacific Standard Time.
    const auto engine = engineAt(utc("2026-03-08T06:00:00Z"));
    // 9:00 at UTC-8 is 17:00 UTC, and London is still on UTC in early March. Using the UTC date, 8
    // March, would pick daylight time and give 16:00.
    EXPECT_EQ(engine->evaluate(u"9 am pt to london"), zoneResult("09:00 PT = 17:00 london", "17:00", "Europe/London"));
    // Taken a day later, 9 am is daylight time.
    const auto later = engineAt(utc("2026-03-08T12:00:00Z"));
    // The clock is six hours further on, and the date in Los Angeles is now 8 March as well, so
    // 9:00 is at UTC-7 and gives 16:00.
    EXPECT_EQ(later->evaluate(u"9 am pt to london"), zoneResult("09:00 PT = 16:00 london", "16:00", "Europe/London"));
}

TEST(MathCurrencyEngineTimezone, SkippedAndRepeatedClockTimesStillAnswer)
{
    // New York skips 02:00-03:00 on 8 March 2026: 02:30 is read on the old offset.
    const auto spring = engineAt(utc("2026-03-08T12:00:00Z"));
    // The old offset is UTC-5, so 02:30 becomes 07:30 UTC.
    EXPECT_EQ(spring->evaluate(u"2:30 am et to utc"), zoneResult("02:30 ET = 07:30 utc", "07:30", "UTC"));
    // 01:30 happens twice on 1 November 2026; either reading is an answer.
    const auto autumn = engineAt(utc("2026-11-01T12:00:00Z"));
    const auto repeated = autumn->evaluate(u"1:30 am et to utc");
    ASSERT_TRUE(repeated);
    // 01:30 is 05:30 UTC at UTC-4, before the clocks go back, and 06:30 UTC at UTC-5, after it.
    EXPECT_TRUE(repeated->timezone()->targetTime == u"05:30" || repeated->timezone()->targetTime == u"06:30");
}

// Shows the engine's fixed time at the place. The weekday is the local one: noon UTC on Thursday
// is already 01:00 on Friday in Auckland. The place appears as typed, and "est" stays at 07:00 in
// summer while "et" moves to 08:00.
TEST(MathCurrencyEngineTimezone, TimeAtOnePlace)
{
    struct Case {
        const QDateTime& now;
        const char* query;
        std::optional<MathCurrencyResult> expected;
    };
    const Case cases[] = {
        {winterNoon, "est time", zoneResult("est: 07:00 (Thu)", "07:00", "GMT-0500")},
        {summerNoon, "est time", zoneResult("est: 07:00 (Wed)", "07:00", "GMT-0500")},
        {winterNoon, "et time", zoneResult("et: 07:00 (Thu)", "07:00", "America/New_York")},
        {summerNoon, "et time", zoneResult("et: 08:00 (Wed)", "08:00", "America/New_York")},
        {winterNoon, "Paris time", zoneResult("Paris: 13:00 (Thu)", "13:00", "Europe/Paris")},
        {winterNoon, "time in sydney", zoneResult("sydney: 23:00 (Thu)", "23:00", "Australia/Sydney")},
        {winterNoon, "TIME IN Tokyo", zoneResult("Tokyo: 21:00 (Thu)", "21:00", "Asia/Tokyo")},
        {winterNoon, "hong kong time", zoneResult("hong kong: 20:00 (Thu)", "20:00", "Asia/Hong_Kong")},
        {winterNoon, "buenos aires time",
         zoneResult("buenos aires: 09:00 (Thu)", "09:00", "America/Argentina/Buenos_Aires")},
        {winterNoon, "America/Denver time", zoneResult("America/Denver: 05:00 (Thu)", "05:00", "America/Denver")},
        {winterNoon, "time in auckland", zoneResult("auckland: 01:00 (Fri)", "01:00", "Pacific/Auckland")},
        {winterNoon, "time in tokyo time", std::nullopt},
        {winterNoon, "atlantis time", std::nullopt},
        {winterNoon, "time in atlantis", std::nullopt},
        {winterNoon, "time", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto engine = engineAt(c.now);
        EXPECT_EQ(engine->evaluate(q(c.query)), c.expected) << c.query;
    }
}

// Some abbreviations stand for a fixed offset, such as "pst" for GMT-0800, but "cet" and "ist"
// lead to a place and follow its rules. Outer spaces and letter case do not matter. Texts that
// look like file paths must give no zone.
TEST(MathCurrencyEngineTimezone, ResolveTimeZone)
{
    struct Case {
        const char* place;
        const char* identifier; // nullptr: none
    };
    const Case cases[] = {
        {"pst", "GMT-0800"},
        {"PDT", "GMT-0700"},
        {" edt ", "GMT-0400"},
        {"cst", "GMT-0600"},
        {"utc", "UTC"},
        {"GMT", "GMT"},
        {"NYC", "America/New_York"},
        {"hong kong", "Asia/Hong_Kong"},
        {"cet", "Europe/Paris"},
        {"ist", "Asia/Kolkata"},
        {"Asia/Kolkata", "Asia/Kolkata"},
        {"mexico city", "America/Mexico_City"},
        {"atlantis", nullptr},
        {"", nullptr},
        {"../../etc/passwd", nullptr},
        {"/etc/localtime", nullptr},
    };
    for (const Case& c : cases) {
        const auto zone = MathCurrencyEngine::resolveTimeZone(q(c.place));
        if (c.identifier) {
            // Fatal because the zone is dereferenced on the next line.
            ASSERT_TRUE(zone) << c.place;
            EXPECT_EQ(zone->id().toStdString(), c.identifier) << c.place;
        } else {
            EXPECT_FALSE(zone) << c.place;
        }
    }
    const auto est = MathCurrencyEngine::resolveTimeZone(u"est");
    ASSERT_TRUE(est);
    // -18000 seconds is five hours behind UTC; the same value in July confirms that "est" has no
    // daylight time.
    EXPECT_EQ(est->offsetFromUtc(winterNoon), -18000);
    EXPECT_EQ(est->offsetFromUtc(summerNoon), -18000);
}

TEST(MathCurrencyEngine, OrderCurrencyThenTimezoneThenMath)
{
    const auto engine = engineAt(winterNoon);
    // A code form with no rates falls through to the time-zone forms.
    EXPECT_EQ(engine->evaluateCurrency(u"10 pst to est"), std::nullopt);
    // Three letters on both sides have the shape of a currency query, and since neither has a rate
    // the engine must go on to the time zones.
    EXPECT_TRUE(engine->evaluate(u"10 pst to est")->timezone());
    EXPECT_TRUE(engine->evaluate(u"100 usd to eur")->currency());
    EXPECT_TRUE(engine->evaluate(u"1+1")->math());
    EXPECT_EQ(engine->evaluate(u""), std::nullopt);
}

// The clock and the rates stay fixed, so an answer that differs from the first one can come only
// from threads disturbing each other inside the engine.
TEST(MathCurrencyEngine, ManyThreadsGetTheSameAnswers)
{
    const auto engine = engineAt(winterNoon);
    const QString queries[] = {
        QStringLiteral("2^10 / 3"),
        QStringLiteral("100 usd to eur"),
        QStringLiteral("9:30 pm london to tokyo"),
        QStringLiteral("time in sydney"),
        QStringLiteral("buenos aires time"),
        QStringLiteral("sqrt(-1)"),
    };
    // Filled on one thread before the others start and only read afterwards, so it needs no lock.
    std::vector<std::optional<MathCurrencyResult>> expected;
    for (const QString& query : queries) {
        expected.push_back(engine->evaluate(query));
    }
    std::atomic<int> differences{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The four threads share the engine and the tables by reference and make 4 * 200 * 6 =
        // 4800 evaluations.
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                for (std::size_t i = 0; i < std::size(queries); ++i) {
                    if (engine->evaluate(queries[i]) != expected[i]) {
                        // Atomic because several threads may count at once.
                        ++differences;
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        // All threads must end before the counter is read and before the variables they refer to
        // are destroyed.
        thread.join();
    }
    EXPECT_EQ(differences, 0);
}
