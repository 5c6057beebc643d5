/*
 * Checks the look shared by the interface: colours, measures, the spring curve, font sizes and the
 * tray glyph. The colour tests rest on two palettes built once, one dark and one light, which
 * differ in their window and window text colours. Each colour function takes a palette and is
 * called with both, so one that ignores its argument fails wherever the two expected values
 * differ. The glyph test draws real images and reads their pixels instead of comparing them with
 * stored pictures.
 */
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietMetrics.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolIcons.hpp"
#include "app/UI/DesignSystem/TrayIconArt.hpp"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// Starts from the application's palette and replaces two roles. setColor without a group sets the
// active, inactive and disabled groups alike, so the result doesn't depend on the state a colour
// is read for.
QPalette paletteWithWindow(QColor window, QColor text)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

const QPalette darkPalette = paletteWithWindow(QColor(30, 30, 32), Qt::white);
const QPalette lightPalette = paletteWithWindow(QColor(239, 239, 239), Qt::black);

void expectRgba(const QColor& color, double r, double g, double b, double a)
{
    // QColor keeps 16 bits per channel, so a component comes back up to one step of 1/65535 off:
    // 0.784 is stored as 51379 and read as 0.783993. A colour given in 8 bits fails, as 200/255 is
    // 0.784314.
    constexpr double tolerance = 1.0 / 65535.0 + 1e-6;
    EXPECT_NEAR(color.redF(), r, tolerance);
    EXPECT_NEAR(color.greenF(), g, tolerance);
    EXPECT_NEAR(color.blueF(), b, tolerance);
    EXPECT_NEAR(color.alphaF(), a, tolerance);
}

} // namespace

TEST(QuietAppearance, WindowLightnessDecidesDarkOrLight)
{
    EXPECT_TRUE(QuietAppearance::isDark(darkPalette));
    EXPECT_FALSE(QuietAppearance::isDark(lightPalette));
    // 128 of 255 lies just above half, which pins the side a middle grey falls on: light.
    EXPECT_FALSE(QuietAppearance::isDark(paletteWithWindow(QColor(128, 128, 128), Qt::black)));
}

TEST(QuietPalette, SwitchedColoursTakeTheThreeDecimalComponentsOfTheirAppearance)
{
    struct Case {
        const char* name;
        QColor (*colour)(const QPalette&);
        double dark[4];
        double light[4];
    };
    const Case cases[] = {
        {"champagne", QuietPalette::champagne, {0.784, 0.663, 0.494, 1}, {0.647, 0.506, 0.314, 1}},
        {"slateBlue", QuietPalette::slateBlue, {0.49, 0.584, 0.698, 1}, {0.329, 0.443, 0.576, 1}},
        {"canvasBackground", QuietPalette::canvasBackground, {0.086, 0.09, 0.102, 1}, {0.969, 0.961, 0.941, 1}},
        {"cardSurface", QuietPalette::cardSurface, {1, 1, 1, 0.045}, {1, 1, 1, 0.72}},
        {"tileSurface", QuietPalette::tileSurface, {1, 1, 1, 0.055}, {1, 1, 1, 0.64}},
        {"hairlineBorder", QuietPalette::hairlineBorder, {1, 1, 1, 0.10}, {0, 0, 0, 0.08}},
        {"positive", QuietPalette::positive, {0.494, 0.624, 0.557, 1}, {0.255, 0.471, 0.369, 1}},
        {"warning", QuietPalette::warning, {0.82, 0.659, 0.431, 1}, {0.686, 0.471, 0.173, 1}},
        {"critical", QuietPalette::critical, {0.8, 0.451, 0.431, 1}, {0.69, 0.275, 0.255, 1}},
    };
    for (const Case& c : cases) {
        // expectRgba reports its own lines on failure; the trace adds which colour was being
        // checked.
        SCOPED_TRACE(c.name);
        expectRgba(c.colour(darkPalette), c.dark[0], c.dark[1], c.dark[2], c.dark[3]);
        expectRgba(c.colour(lightPalette), c.light[0], c.light[1], c.light[2], c.light[3]);
    }
}

TEST(QuietPalette, AccentIsChampagneInBothAppearances)
{
    EXPECT_EQ(QuietPalette::accent(darkPalette), QuietPalette::champagne(darkPalette));
    EXPECT_EQ(QuietPalette::accent(lightPalette), QuietPalette::champagne(lightPalette));
    // Without this, an accent and a champagne that both ignored the palette would pass the two
    // checks above.
    EXPECT_NE(QuietPalette::accent(darkPalette), QuietPalette::accent(lightPalette));
}

TEST(QuietAppearance, ColourFunctionsResolveAtDrawTime)
{
    // The opacity is fixed here but the palette is handed over at each call, so one tint follows a
    // change of appearance.
    const auto tint = QuietAppearance::colorOf(&QuietPalette::accent, 0.14);
    EXPECT_NEAR(tint(lightPalette).alphaF(), 0.14, 1e-4);
    // rgb() reports full opacity on both sides, so the 0.14 doesn't enter this comparison.
    EXPECT_EQ(tint(lightPalette).rgb(), QuietPalette::accent(lightPalette).rgb());
    EXPECT_EQ(tint(darkPalette).rgb(), QuietPalette::accent(darkPalette).rgb());
}

TEST(QuietPalette, HoverFillIsThePrimaryTextColourAtFivePercent)
{
    expectRgba(QuietPalette::hoverFill(darkPalette), 1, 1, 1, 0.05);
    expectRgba(QuietPalette::hoverFill(lightPalette), 0, 0, 0, 0.05);
}

TEST(QuietMetrics, ConstantsAndSpring)
{
    EXPECT_EQ(QuietMetrics::outerMargin, 20);
    EXPECT_EQ(QuietMetrics::cardPadding, 14);
    EXPECT_EQ(QuietMetrics::sectionSpacing, 14);
    EXPECT_EQ(QuietMetrics::itemSpacing, 10);
    EXPECT_EQ(QuietMetrics::cornerRadiusLarge, 14);
    EXPECT_EQ(QuietMetrics::cornerRadiusMedium, 10);
    EXPECT_EQ(QuietMetrics::cornerRadiusSmall, 8);

    const QEasingCurve spring = QuietMetrics::calmSpring();
    EXPECT_DOUBLE_EQ(spring.valueForProgress(0.0), 0.0);
    EXPECT_DOUBLE_EQ(spring.valueForProgress(1.0), 1.0);
    // Damping 0.86 overshoots by well under one percent, and is mostly there by half time.
    double peak = 0;
    // The samples include both ends.
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, spring.valueForProgress(i / 100.0));
    EXPECT_LT(peak, 1.01);
    EXPECT_GT(spring.valueForProgress(0.5), 0.95);
    // Response 0.26 s: a quarter of the way after a few hundredths of a second, settled by a third of a second.
    EXPECT_GT(QuietMetrics::springPosition(0.05), 0.25);
    // springPosition takes seconds, valueForProgress a share of the run from 0 to 1.
    EXPECT_NEAR(QuietMetrics::springPosition(0.5), 1.0, 0.001);
    EXPECT_GT(QuietMetrics::calmSpringDurationMs(), 200);
    EXPECT_LT(QuietMetrics::calmSpringDurationMs(), 500);
}

TEST(QuietAppearance, FontsArePixelSizedAndRoundedHalfAwayFromZero)
{
    // 12.5 is the telling case: rounding half to even would give 12, while 11.5 gives 12 either
    // way.
    EXPECT_EQ(QuietAppearance::font(12.5).pixelSize(), 13);
    EXPECT_EQ(QuietAppearance::font(11.5).pixelSize(), 12);
    EXPECT_EQ(QuietAppearance::font(13).pixelSize(), 13);
    EXPECT_EQ(QuietAppearance::font(10.4).pixelSize(), 10);
    EXPECT_EQ(QuietAppearance::font(14, QFont::DemiBold).weight(), QFont::DemiBold);
}

TEST(QuietAppearance, MixingStaysBetweenTheTwoColoursWhenASpringOvershoots)
{
    const QColor from(0, 0, 0, 0);
    const QColor to(255, 255, 255, 255);
    struct Case {
        double t;
        QColor expected;
    };
    // Progress outside 0 to 1 must give the nearer end: unclamped, 1.35 would ask for an alpha of
    // 344 out of 255.
    const Case cases[] = {{0.0, from}, {1.0, to}, {-0.2, from}, {1.35, to}};
    for (const Case& c : cases)
        EXPECT_EQ(QuietAppearance::mix(from, to, c.t).rgba(), c.expected.rgba()) << c.t;
    EXPECT_NEAR(QuietAppearance::mix(from, to, 0.5).alphaF(), 0.5, 0.01);
}

TEST(TrayIconArt, TheTrayGlyphReadsOnDarkAndOnLightPanels)
{
    const QIcon symbol = symbolIcon(QStringLiteral("square.grid.2x2"));
    for (int edge : {16, 22, 24})
        for (const QImage& art : {TrayIconArt::outlinedImage(symbol, edge), TrayIconArt::programImage(edge)}) {
            // Stops the test on a wrong size, since the loops below read pixels up to edge.
            ASSERT_EQ(art.size(), QSize(edge, edge));
            // Against either panel some opaque pixel stands well apart from it.
            float brightest = 0;
            float darkest = 1;
            for (int y = 0; y < edge; ++y)
                for (int x = 0; x < edge; ++x) {
                    const QColor c = art.pixelColor(x, y);
                    // Fainter pixels take on the panel's colour, so they prove nothing about
                    // contrast. With no opaque pixel at all, brightest stays 0 and darkest 1, and
                    // both checks below fail.
                    if (c.alphaF() < 0.9)
                        continue;
                    brightest = std::max(brightest, c.lightnessF());
                    darkest = std::min(darkest, c.lightnessF());
                }
            EXPECT_GT(brightest, 0.9) << edge << ": shows on a black panel";
            EXPECT_LT(darkest, 0.2) << edge << ": shows on a white panel";
        }
}
