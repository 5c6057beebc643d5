#include "app/UI/CommandPalette/MathResultCard.hpp"
#include "app/ui/support/DrawnText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

// In Arabic the line under a conversion is a sentence of ours: it reads from the right, its
// word for the rates' state left of "100.0 USD → EUR", which stays whole and in its order.
// A sum the user typed reads as typed.
TEST(MathResultCard, AConversionsLineReadsInTheUIsDirectionATypedSumInItsOwn)
{
    const LocalizationManager arabic(AppLanguage::ar);
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* card = new MathResultCard(&window);
    card->resize(400, card->sizeHint().height());

    const MathCurrencyResult offline{MathCurrencyResult::Currency{100, QStringLiteral("USD"), QStringLiteral("EUR"), 92,
                                                                  QStringLiteral("92.00 EUR"), false}};
    card->setDescription(MathResultDescription::describe(offline, arabic), QString());
    QList<DrawnText> drawn = textDrawnBy(*card);
    const DrawnText conversion = runHolding(drawn, QStringLiteral("USD"));
    const DrawnText state = runHolding(drawn, arabic.string(QStringLiteral("ui.math_result.offline")));
    ASSERT_FALSE(conversion.text.isEmpty());
    ASSERT_FALSE(state.text.isEmpty());
    EXPECT_LT(state.at.x(), conversion.at.x());
    EXPECT_LE(runHolding(drawn, QStringLiteral("100.0")).at.x(), conversion.at.x()) << "not \"USD → EUR 100.0\"";

    const MathCurrencyResult sum{MathCurrencyResult::Math{QStringLiteral("2+3*4"), 14, QStringLiteral("14")}};
    card->setDescription(MathResultDescription::describe(sum, arabic), QString());
    drawn = textDrawnBy(*card);
    EXPECT_EQ(runHolding(drawn, QStringLiteral("2+3")).text, QStringLiteral("2+3*4")) << "one run, as typed";
}
