/*
 * Checks how a sampled colour is clamped and written out as text, and how the studio's tabs map to
 * titles and raw values. Colours go in as components from 0 to 1 and come out as hex, rgb, hsl and
 * a colour literal, so each case states one input and its four texts. Neither part needs the
 * module, a store or an event loop, so plain tests without a fixture are enough.
 */
#include "app/Modules/MicroUtilities/SampledColorRecord.hpp"
#include "app/Modules/MicroUtilities/UtilityStudioTab.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <gtest/gtest.h>
#include <limits>

using namespace qm;

namespace {

// Each call draws a new id, so two records made from the same components still differ. The fixed
// time keeps the date out of the comparison.
SampledColorRecord record(double r, double g, double b, double a = 1)
{
    return SampledColorRecord(QUuid::createUuid(), r, g, b, a, QDateTime(QDate(2026, 1, 1), QTime(), Qt::UTC));
}

} // namespace

TEST(SampledColorRecord, WritesHexRgbHslAndTheLiteralRoundingHalvesAwayFromZero)
{
    struct Case {
        double r, g, b;
        const char* hex;
        const char* rgb;
        const char* hsl;
        const char* literal;
    };
    // In the first case 0.5 × 255 = 127.5 rounds to 128, hex 80. The hue is 60 × (0.5 − 0) / (1 −
    // 0) = 30. For 1, 0, 0.5 the same sum gives −30, and a full turn added makes 330. With 0.75,
    // 0.25, 0.25 the saturation is 0.5 / 1.0, so 50%.
    const Case cases[] = {
        {1, 0.5, 0, "#FF8000", "rgb(255, 128, 0)", "hsl(30, 100%, 50%)",
         "Color(red: 1.000, green: 0.500, blue: 0.000)"},
        {0.5, 0.5, 0.5, "#808080", "rgb(128, 128, 128)", "hsl(0, 0%, 50%)",
         "Color(red: 0.500, green: 0.500, blue: 0.500)"},
        {0.2, 0.4, 0.6, "#336699", "rgb(51, 102, 153)", "hsl(210, 50%, 40%)",
         "Color(red: 0.200, green: 0.400, blue: 0.600)"},
        // Maximum in red with green below blue: the hue wraps past 300.
        {1, 0, 0.5, "#FF0080", "rgb(255, 0, 128)", "hsl(330, 100%, 50%)",
         "Color(red: 1.000, green: 0.000, blue: 0.500)"},
        {0, 0, 0, "#000000", "rgb(0, 0, 0)", "hsl(0, 0%, 0%)", "Color(red: 0.000, green: 0.000, blue: 0.000)"},
        {1, 1, 1, "#FFFFFF", "rgb(255, 255, 255)", "hsl(0, 0%, 100%)", "Color(red: 1.000, green: 1.000, blue: 1.000)"},
        // Lightness above one half divides by 2 − max − min.
        {1, 0.8, 0.8, "#FFCCCC", "rgb(255, 204, 204)", "hsl(0, 100%, 90%)",
         "Color(red: 1.000, green: 0.800, blue: 0.800)"},
        // Lightness of exactly one half divides by max + min.
        {0.75, 0.25, 0.25, "#BF4040", "rgb(191, 64, 64)", "hsl(0, 50%, 50%)",
         "Color(red: 0.750, green: 0.250, blue: 0.250)"},
        // A difference of at most 0.0001 is grey.
        {0.50005, 0.5, 0.5, "#808080", "rgb(128, 128, 128)", "hsl(0, 0%, 50%)",
         "Color(red: 0.500, green: 0.500, blue: 0.500)"},
        {0, 1, 0, "#00FF00", "rgb(0, 255, 0)", "hsl(120, 100%, 50%)", "Color(red: 0.000, green: 1.000, blue: 0.000)"},
        {0, 0, 1, "#0000FF", "rgb(0, 0, 255)", "hsl(240, 100%, 50%)", "Color(red: 0.000, green: 0.000, blue: 1.000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        // The four texts are taken from one record, and the trace names the case by its hex text.
        const SampledColorRecord sample = record(c.r, c.g, c.b);
        EXPECT_EQ(sample.hexString(), QLatin1String(c.hex));
        EXPECT_EQ(sample.rgbString(), QLatin1String(c.rgb));
        EXPECT_EQ(sample.hslString(), QLatin1String(c.hsl));
        EXPECT_EQ(sample.swiftUIColorString(), QLatin1String(c.literal));
    }
}

TEST(SampledColorRecord, ClampsComponentsAndLeavesTheAlphaOutOfEveryText)
{
    // Values past either end go to the nearer end, while NaN, which no comparison would catch,
    // becomes 0. Alpha follows the same range, so 7 becomes 1.
    const SampledColorRecord clamped = record(1.2, -0.1, std::numeric_limits<double>::quiet_NaN(), 7);
    EXPECT_EQ(clamped.red(), 1.0);
    EXPECT_EQ(clamped.green(), 0.0);
    EXPECT_EQ(clamped.blue(), 0.0);
    EXPECT_EQ(clamped.alpha(), 1.0);

    const SampledColorRecord translucent = record(1, 0.5, 0, 0.25);
    const SampledColorRecord opaque = record(1, 0.5, 0, 1);
    EXPECT_EQ(translucent.hexString(), opaque.hexString());
    EXPECT_EQ(translucent.rgbString(), opaque.rgbString());
    EXPECT_EQ(translucent.hslString(), opaque.hslString());
    EXPECT_EQ(translucent.swiftUIColorString(), opaque.swiftUIColorString());
    // A tolerance is needed because QColor keeps components in 16 bits, where 0.25 has no exact
    // value.
    EXPECT_NEAR(translucent.color().alphaF(), 0.25, 1e-4);
    EXPECT_NE(translucent, opaque) << "two samples of one pixel are two records";
}

TEST(UtilityStudioTab, TabsKnowTheirTextsAndOnlyTheExactRawValuesReadBack)
{
    // In the order of allCases, since the loop pairs the two by index. A new tab needs its title
    // here at the same place.
    const QStringList titles = {QStringLiteral("Calculator"), QStringLiteral("Currency"), QStringLiteral("World Clock"),
                                QStringLiteral("Eyedropper")};
    const LocalizationManager english(AppLanguage::en);
    for (std::size_t i = 0; i < UtilityStudioTabs::allCases.size(); ++i) {
        const UtilityStudioTab tab = UtilityStudioTabs::allCases[i];
        EXPECT_EQ(UtilityStudioTabs::title(tab, english), titles[static_cast<qsizetype>(i)]);
        // Written and read back, each tab must return to itself, or a stored tab could not be
        // restored.
        EXPECT_EQ(UtilityStudioTabs::fromRawValue(UtilityStudioTabs::rawValue(tab)), tab);
    }
    EXPECT_EQ(UtilityStudioTabs::rawValue(UtilityStudioTab::worldClock), u"worldClock");
    // Reading is case-sensitive, and a title such as "Calculator" is not accepted in place of the
    // raw value.
    EXPECT_EQ(UtilityStudioTabs::fromRawValue(QStringLiteral("worldclock")), std::nullopt);
    EXPECT_EQ(UtilityStudioTabs::fromRawValue(QStringLiteral("Calculator")), std::nullopt);
}
