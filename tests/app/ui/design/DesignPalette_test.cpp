#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietMetrics.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QApplication>
#include <QFontInfo>
#include <QPalette>
#include <gtest/gtest.h>

using namespace qm;

namespace {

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
    EXPECT_FALSE(QuietAppearance::isDark(paletteWithWindow(QColor(128, 128, 128), Qt::black)));
}

TEST(QuietPalette, AccentIsChampagneAndHoverFillIsPrimaryAtFivePercentInBothAppearances)
{
    EXPECT_EQ(QuietPalette::accent().resolve(darkPalette), QuietPalette::champagne().resolve(darkPalette));
    EXPECT_EQ(QuietPalette::accent().resolve(lightPalette), QuietPalette::champagne().resolve(lightPalette));
    expectRgba(QuietPalette::hoverFill(darkPalette), 1, 1, 1, 0.05);
    expectRgba(QuietPalette::hoverFill(lightPalette), 0, 0, 0, 0.05);
    const QColor half = QuietAppearance::colorOf(QuietPalette::accent(), 0.14)(lightPalette);
    EXPECT_NEAR(half.alphaF(), 0.14, 1e-4);
    EXPECT_EQ(half.rgb(), QuietPalette::accent().light.rgb());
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
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, spring.valueForProgress(i / 100.0));
    EXPECT_LT(peak, 1.01);
    EXPECT_GT(spring.valueForProgress(0.5), 0.95);
    // Response 0.26 s: a quarter of the way after a few hundredths of a second, settled by a third of a second.
    EXPECT_GT(QuietMetrics::springPosition(0.05), 0.25);
    EXPECT_NEAR(QuietMetrics::springPosition(0.5), 1.0, 0.001);
    EXPECT_GT(QuietMetrics::calmSpringDurationMs(), 200);
    EXPECT_LT(QuietMetrics::calmSpringDurationMs(), 500);
}

TEST(QuietAppearance, FontsAreSizedInDevicePixelsFractionsIncluded)
{
    EXPECT_EQ(QuietAppearance::font(13).pixelSize(), 13);
    EXPECT_EQ(QuietAppearance::font(14, QFont::DemiBold).weight(), QFont::DemiBold);
    const QFontInfo whole(QuietAppearance::font(12));
    const QFontInfo half(QuietAppearance::font(12.5));
    const QFontInfo larger(QuietAppearance::font(13));
    EXPECT_GE(half.pointSizeF(), whole.pointSizeF());
    EXPECT_LE(half.pointSizeF(), larger.pointSizeF());
}
