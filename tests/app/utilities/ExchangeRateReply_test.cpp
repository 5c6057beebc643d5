#include "app/Modules/MicroUtilities/FrankfurterPayload.hpp"
#include "app/Modules/MicroUtilities/RatesServiceAddress.hpp"

#include <gtest/gtest.h>

using namespace qm;

TEST(RatesServiceAddress, HttpsAnywhereAndPlainHttpOnlyToThisMachine)
{
    struct Case {
        const char* address;
        const char* url; // empty: refused
    };
    const Case cases[] = {
        {"https://api.frankfurter.app", "https://api.frankfurter.app/latest?from=USD"},
        {"https://rates.example.org/v1/", "https://rates.example.org/v1/latest?from=USD"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/latest?from=USD"},
        {"http://localhost:9", "http://localhost:9/latest?from=USD"},
        {"http://[::1]:8000", "http://[::1]:8000/latest?from=USD"},
        {"https://mirror.example.org?from=EUR", "https://mirror.example.org/latest?from=USD"},
        {"http://rates.example.org", ""},
        {"http://192.168.1.5", ""},
        {"ftp://127.0.0.1", ""},
        {"file:///tmp/latest", ""},
        {"https://user:secret@example.org", ""},
        {"https://example.org/#latest", ""},
        {"not a url", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const auto url = RatesServiceAddress::latestRatesUrl(QString::fromLatin1(c.address));
        if (*c.url == '\0') {
            EXPECT_FALSE(url.has_value());
        } else {
            ASSERT_TRUE(url.has_value());
            EXPECT_EQ(url->toString(), QLatin1String(c.url));
        }
    }
    EXPECT_EQ(RatesServiceAddress::hostName(RatesServiceAddress::publicService), u"api.frankfurter.app");
}

TEST(RatesServiceAddress, TheEnvironmentChoosesTheServiceElseThePublicOne)
{
    const QByteArray saved = qgetenv(RatesServiceAddress::environmentVariable);
    qputenv(RatesServiceAddress::environmentVariable, "http://127.0.0.1:4321");
    EXPECT_EQ(RatesServiceAddress::configured(), u"http://127.0.0.1:4321");
    qputenv(RatesServiceAddress::environmentVariable, "  ");
    EXPECT_EQ(RatesServiceAddress::configured(), RatesServiceAddress::publicService);
    qunsetenv(RatesServiceAddress::environmentVariable);
    EXPECT_EQ(RatesServiceAddress::configured(), RatesServiceAddress::publicService);
    qputenv(RatesServiceAddress::environmentVariable, saved);
}

TEST(FrankfurterPayload, ReadsOnlyAWholeUsdReplyOfTheRightTypes)
{
    struct Case {
        const char* name;
        QByteArray body;
        bool decodes;
    };
    const Case cases[] = {
        {"the service's form", R"({"amount":1.0,"base":"USD","date":"2026-03-02","rates":{"EUR":0.9}})", true},
        {"an integer amount and extra keys", R"({"amount":1,"base":"USD","date":"d","rates":{},"x":[1]})", true},
        {"a lower-case base", R"({"amount":1,"base":"usd","date":"d","rates":{"eur":0.9}})", true},
        {"another base", R"({"amount":1,"base":"EUR","date":"d","rates":{"USD":1.1}})", false},
        {"no date", R"({"amount":1,"base":"USD","rates":{"EUR":0.9}})", false},
        {"no amount", R"({"base":"USD","date":"d","rates":{"EUR":0.9}})", false},
        {"a null base", R"({"amount":1,"base":null,"date":"d","rates":{}})", false},
        {"a rate as text", R"({"amount":1,"base":"USD","date":"d","rates":{"EUR":"0.9"}})", false},
        {"rates as a list", R"({"amount":1,"base":"USD","date":"d","rates":[0.9]})", false},
        {"a number as the date", R"({"amount":1,"base":"USD","date":20260302,"rates":{}})", false},
        {"not JSON", "<html>busy</html>", false},
        // JSON has no infinity: a rate too large for a double is no number at all.
        {"an overflowing rate", R"({"amount":1,"base":"USD","date":"d","rates":{"EUR":1e999}})", false},
        {"a list", "[1,2]", false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FrankfurterPayload::decode(c.body).has_value(), c.decodes);
    }
    const QByteArray padding(FrankfurterPayload::maxBodyBytes, ' ');
    EXPECT_FALSE(FrankfurterPayload::decode(R"({"amount":1,"base":"USD","date":"d","rates":{}})" + padding))
        << "over the cap";
}

TEST(FrankfurterPayload, MergesUsableRatesOverTheFallbackUnderUpperCaseCodes)
{
    const auto payload = FrankfurterPayload::decode(
        R"({"amount":1,"base":"usd","date":"2026-03-02","rates":{"eur":0.9,"NZD":1.7,"JPY":0,"GBP":-2,)"
        R"("CHF":-0.0,"KRW":1e308,"INR":5e-324,"usd":3,"EURO":5,"E1R":5,"":1}})");
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->base, u"USD");
    EXPECT_EQ(payload->date, u"2026-03-02");
    const QDateTime now(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
    const CurrencyCache merged = payload->mergedOverFallback(now);
    const CurrencyCache& fallback = CurrencyCache::offlineFallback();

    EXPECT_EQ(merged.baseCurrency, u"USD");
    EXPECT_EQ(merged.schemaVersion, 1);
    EXPECT_EQ(merged.updatedAt, now);
    EXPECT_EQ(merged.rates.value(QStringLiteral("USD")), 1.0) << "the base is 1 whatever the reply says";
    EXPECT_EQ(merged.rates.value(QStringLiteral("EUR")), 0.9);
    EXPECT_EQ(merged.rates.value(QStringLiteral("NZD")), 1.7);
    // Zero, negative, denormal rates and those whose inverse is denormal keep the built-in
    // value: no conversion divides by them or overflows through them.
    for (const char* code : {"JPY", "GBP", "CHF", "KRW", "INR"}) {
        EXPECT_EQ(merged.rates.value(QLatin1String(code)), fallback.rates.value(QLatin1String(code))) << code;
    }
    // Codes the engine could never read stay out.
    EXPECT_EQ(merged.rates.size(), fallback.rates.size() + 1);
    for (auto it = fallback.rates.cbegin(); it != fallback.rates.cend(); ++it) {
        EXPECT_TRUE(merged.rates.contains(it.key())) << it.key().toStdString();
    }
}
