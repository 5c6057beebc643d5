/*
 * Checks how arithmetic, currency and time zone results become the texts, symbol and copied value
 * of the palette's result, and how the currency line changes with the language.
 */
#include "app/UI/CommandPalette/MathResultDescription.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <gtest/gtest.h>

using namespace qm;

TEST(MathResultDescription, EachCaseShowsTheEngineTextsAndCopiesTheRightOne)
{
    const LocalizationManager english(AppLanguage::en);
    MathCurrencyResult math{MathCurrencyResult::Math{QStringLiteral("2+3"), 5, QStringLiteral("5")}};
    // The fields are main text, second line, symbol and copied text; the closing flag, given for
    // the live rate below, is left out here.
    EXPECT_EQ(MathResultDescription::describe(math, english),
              (MathResultDescription{QStringLiteral("5"), QStringLiteral("2+3"), QStringLiteral("function"),
                                     QStringLiteral("5")}));

    MathCurrencyResult live{MathCurrencyResult::Currency{100, QStringLiteral("USD"), QStringLiteral("EUR"), 92,
                                                         QStringLiteral("92.00 EUR"), true}};
    // The amount is written with a decimal even when whole: 100 becomes "100.0".
    EXPECT_EQ(MathResultDescription::describe(live, english),
              (MathResultDescription{QStringLiteral("92.00 EUR"), QStringLiteral("100.0 USD → EUR (Live)"),
                                     QStringLiteral("dollarsign.arrow.circlepath"), QStringLiteral("92.00 EUR"),
                                     true}));

    MathCurrencyResult offline{MathCurrencyResult::Currency{12.5, QStringLiteral("GBP"), QStringLiteral("JPY"), 2300,
                                                            QStringLiteral("2,300 JPY"), false}};
    EXPECT_EQ(MathResultDescription::describe(offline, english).secondary, QStringLiteral("12.5 GBP → JPY (Offline)"));
    // Only the word for the state of the rate is translated; amount, codes and arrow stay as they
    // are.
    EXPECT_EQ(MathResultDescription::describe(live, LocalizationManager(AppLanguage::fr)).secondary,
              QStringLiteral("100.0 USD → EUR (En direct)"));
    EXPECT_EQ(MathResultDescription::describe(offline, LocalizationManager(AppLanguage::ru)).secondary,
              QStringLiteral("12.5 GBP → JPY (Офлайн)"));

    MathCurrencyResult zone{MathCurrencyResult::Timezone{QStringLiteral("21:00 PST = 14:00 tokyo"),
                                                         QStringLiteral("14:00"), QStringLiteral("Asia/Tokyo")}};
    // Main text and copied text differ here: the whole equation is shown, but only the converted
    // time, "14:00", is copied.
    EXPECT_EQ(MathResultDescription::describe(zone, english),
              (MathResultDescription{QStringLiteral("21:00 PST = 14:00 tokyo"), QStringLiteral("Asia/Tokyo"),
                                     QStringLiteral("clock"), QStringLiteral("14:00")}));
}
