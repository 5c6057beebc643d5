/*
 * Checks the fixed colours of QuietPalette against their exact dark and light components, and how
 * the appearance is told from a palette's window colour. The colour table names the appearance
 * outright, while the later tests build a QPalette with paletteWithWindow and let appearanceOf,
 * resolve or hoverFill work from it. One test swaps the application-wide palette, which the whole
 * process shares, and puts the old one back at the end.
 */
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QApplication>
#include <gtest/gtest.h>

using namespace qm;

namespace {

void expectRgba(const QColor& c, double r, double g, double b, double a, const char* what)
{
    // QColor keeps 16 bits a channel, so 0.784 comes back slightly rounded. The tolerance lets
    // that through but is far below one 8-bit step, about 0.0039.
    EXPECT_NEAR(c.redF(), r, 1e-4) << what;
    EXPECT_NEAR(c.greenF(), g, 1e-4) << what;
    EXPECT_NEAR(c.blueF(), b, 1e-4) << what;
    EXPECT_NEAR(c.alphaF(), a, 1e-4) << what;
}

QPalette paletteWithWindow(QColor window)
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    // The text contrasts with the window: a grey of 120 has a lightness of about 0.47 and gets
    // white, one of 239 gets black.
    p.setColor(QPalette::WindowText, window.lightnessF() < 0.5 ? Qt::white : Qt::black);
    return p;
}

} // namespace

TEST(QuietPalette, ExactComponentsInBothAppearances)
{
    struct Case {
        const char* name;
        const QuietColor& color;
        double dark[4];
        double light[4];
    };
    const Case cases[] = {
        {"champagne", QuietPalette::champagne(), {0.784, 0.663, 0.494, 1}, {0.647, 0.506, 0.314, 1}},
        {"slateBlue", QuietPalette::slateBlue(), {0.49, 0.584, 0.698, 1}, {0.329, 0.443, 0.576, 1}},
        {"canvasBackground", QuietPalette::canvasBackground(), {0.086, 0.09, 0.102, 1}, {0.969, 0.961, 0.941, 1}},
        {"cardSurface", QuietPalette::cardSurface(), {1, 1, 1, 0.045}, {1, 1, 1, 0.72}},
        {"tileSurface", QuietPalette::tileSurface(), {1, 1, 1, 0.055}, {1, 1, 1, 0.64}},
        {"hairlineBorder", QuietPalette::hairlineBorder(), {1, 1, 1, 0.10}, {0, 0, 0, 0.08}},
        {"positive", QuietPalette::positive(), {0.494, 0.624, 0.557, 1}, {0.255, 0.471, 0.369, 1}},
        {"warning", QuietPalette::warning(), {0.82, 0.659, 0.431, 1}, {0.686, 0.471, 0.173, 1}},
        {"critical", QuietPalette::critical(), {0.8, 0.451, 0.431, 1}, {0.69, 0.275, 0.255, 1}},
    };
    for (const auto& c : cases) {
        expectRgba(c.color.resolve(Appearance::dark), c.dark[0], c.dark[1], c.dark[2], c.dark[3], c.name);
        expectRgba(c.color.resolve(Appearance::light), c.light[0], c.light[1], c.light[2], c.light[3], c.name);
    }
}

TEST(QuietPalette, AccentIsTheChampagneColourItself)
{
    // The addresses are compared, so a separate colour with equal components would fail here.
    EXPECT_EQ(&QuietPalette::accent(), &QuietPalette::champagne());
    EXPECT_EQ(QuietPalette::accent().resolve(Appearance::dark), QuietPalette::champagne().resolve(Appearance::dark));
}

TEST(QuietPalette, AppearanceFollowsTheWindowColour)
{
    EXPECT_EQ(QuietPalette::appearanceOf(paletteWithWindow(QColor(30, 30, 32))), Appearance::dark);
    EXPECT_EQ(QuietPalette::appearanceOf(paletteWithWindow(QColor(239, 239, 239))), Appearance::light);
    // Just under the middle, 120 of 255, still has to count as dark.
    EXPECT_EQ(QuietPalette::appearanceOf(paletteWithWindow(QColor(120, 120, 120))), Appearance::dark);
    const QPalette dark = paletteWithWindow(QColor(20, 20, 20));
    EXPECT_EQ(QuietPalette::hairlineBorder().resolve(dark), QuietPalette::hairlineBorder().dark);

    // The EXPECT checks below do not end the test when they fail, so the saved palette is put back
    // either way.
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(dark);
    EXPECT_EQ(QuietPalette::currentAppearance(), Appearance::dark);
    QApplication::setPalette(paletteWithWindow(Qt::white));
    EXPECT_EQ(QuietPalette::currentAppearance(), Appearance::light);
    QApplication::setPalette(saved);
}

TEST(QuietPalette, HoverFillIsThePrimaryTextColourAtFivePercentInBothModes)
{
    // The two windows give white and then black text, so a hover fill with one fixed colour would
    // fail in one of the rounds.
    for (const QColor window : {QColor(20, 20, 20), QColor(240, 240, 240)}) {
        const QPalette p = paletteWithWindow(window);
        QColor expected = p.color(QPalette::WindowText);
        expected.setAlphaF(0.05f);
        EXPECT_EQ(QuietPalette::hoverFill(p), expected);
    }
}
