/*
 * Checks the shared widgets of the design system by what they measure, report and paint. Plain
 * values such as paddings, fills and size hints are read straight from the objects, while focus
 * rings, glass and disabled looks are judged by grabbing images and comparing pixels. Tests that
 * need focus, layout or animation first show a host window and wait for it, since those settle
 * only once events are handled. Widgets given a parent are freed with it, so the hosts on the
 * stack own what is made with new.
 */
#include "app/App/HotkeyRecorderButton.hpp"
#include "app/Modules/KeepAwake/KeepAwakePresetChip.hpp"
#include "app/UI/ControlCenter/CompactActionTile.hpp"
#include "app/UI/ControlCenter/QuickControlTile.hpp"
#include "app/UI/DesignSystem/GlassBackground.hpp"
#include "app/UI/DesignSystem/HoverRowButton.hpp"
#include "app/UI/DesignSystem/KeyboardFocusRing.hpp"
#include "app/UI/DesignSystem/PaintCache.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietButtonStyle.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/UI/DesignSystem/QuietToggleRow.hpp"
#include "app/UI/DesignSystem/SymbolIcons.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "support/Patience.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace qm;
using Variant = QuietButtonStyle::Variant;

TEST(QuietButtonStyle, PaddingShapeAndBorderPerVariant)
{
    struct Case {
        Variant variant;
        int horizontal;
        int vertical;
        bool capsule;
        bool bordered;
    };
    // Columns are the variant, horizontal and vertical padding, capsule shape and border. Subtle
    // is the one capsule and ghost the one without a border; both are tighter than the two full
    // buttons.
    const Case cases[] = {
        {Variant::primary, 14, 7, false, true},
        {Variant::secondary, 14, 7, false, true},
        {Variant::subtle, 10, 5, true, true},
        {Variant::ghost, 8, 4, false, false},
    };
    const QPalette palette = QApplication::palette();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        const QuietButtonStyle style{c.variant};
        EXPECT_EQ(style.horizontalPadding(), c.horizontal);
        EXPECT_EQ(style.verticalPadding(), c.vertical);
        EXPECT_EQ(style.isCapsule(), c.capsule);
        // The border is an optional value, so only its presence is checked here, not its colour.
        EXPECT_EQ(style.border(palette).has_value(), c.bordered);
        EXPECT_NE(style.fill(palette, false), style.fill(palette, true)) << "hover changes the fill";
    }
}

TEST(QuietButtonStyle, FillsFollowTheTable)
{
    const QPalette palette = QApplication::palette();
    const QColor accent = QuietPalette::accent(palette);
    EXPECT_FLOAT_EQ(QuietButtonStyle{Variant::primary}.fill(palette, false).alphaF(), 1.0f);
    // Alpha is compared with a tolerance because QColor keeps each channel as a 16-bit integer, so
    // 0.92 comes back rounded to the nearest 1/65535.
    EXPECT_NEAR(QuietButtonStyle{Variant::primary}.fill(palette, true).alphaF(), 0.92, 1e-4);
    // rgb() leaves the alpha out, so this says hovering keeps the accent's hue and only makes it
    // slightly see-through.
    EXPECT_EQ(QuietButtonStyle{Variant::primary}.fill(palette, true).rgb(), accent.rgb());
    EXPECT_NEAR(QuietButtonStyle{Variant::secondary}.fill(palette, false).alphaF(), 0.045, 1e-4);
    EXPECT_NEAR(QuietButtonStyle{Variant::secondary}.fill(palette, true).alphaF(), 0.08, 1e-4);
    EXPECT_NEAR(QuietButtonStyle{Variant::subtle}.fill(palette, false).alphaF(), 0.11, 1e-4);
    EXPECT_NEAR(QuietButtonStyle{Variant::subtle}.fill(palette, true).alphaF(), 0.18, 1e-4);
    EXPECT_EQ(QuietButtonStyle{Variant::ghost}.fill(palette, false).alpha(), 0);
    EXPECT_EQ(QuietButtonStyle{Variant::ghost}.fill(palette, true), QuietPalette::hoverFill(palette));
    EXPECT_EQ(QuietButtonStyle{Variant::primary}.textColor(palette), QColor(Qt::white));
    EXPECT_EQ(QuietButtonStyle{Variant::ghost}.textColor(palette), QuietAppearance::secondary(palette));
}

TEST(QuietButton, SizeIsTheLabelPlusThePadding)
{
    QuietButton button(Variant::subtle, QStringLiteral("Enable All"));
    const QFontMetrics metrics(QuietButtonStyle::font());
    // The padding counts on both sides: subtle has 10 across and 5 down, which adds 20 to the
    // text's width and 10 to the font's height.
    EXPECT_EQ(button.sizeHint(),
              QSize(metrics.horizontalAdvance(QStringLiteral("Enable All")) + 20, metrics.height() + 10));

    QuietButton gear(Variant::ghost);
    gear.setSymbol(QStringLiteral("gearshape"), 13.5);
    // A fixed label frame takes the place of the measured content. With the ghost padding of 8 and
    // 4 on each side, 26 by 26 grows to 42 by 34.
    gear.setLabelFrame(QSize(26, 26));
    EXPECT_EQ(gear.sizeHint(), QSize(26 + 16, 26 + 8));
}

// Every control Tab reaches shows that the focus is on it: a ring of the accent colour
// around it, a gap away from its edge, that shows whatever the control's own colour (a
// switch that is on, a primary button), light or dark; a click gives the focus without one.
TEST(KeyboardFocusRing, EveryControlTabReachesShowsARingAClickDoesNot)
{
    struct Case {
        const char* what;
        // A factory and not a ready widget, because each control is built anew in a fresh window
        // for every look.
        std::function<QWidget*(QWidget* parent)> make;
    };
    const Case cases[] = {
        {"button", [](QWidget* p) { return new QuietButton(Variant::secondary, QStringLiteral("Add"), p); }},
        {"borderless button", [](QWidget* p) { return new QuietButton(Variant::ghost, QStringLiteral("Add"), p); }},
        {"primary button", [](QWidget* p) { return new QuietButton(Variant::primary, QStringLiteral("Add"), p); }},
        {"switch that is off", [](QWidget* p) { return new QuietSwitch(p); }},
        {"switch that is on",
         [](QWidget* p) {
             auto* on = new QuietSwitch(p);
             // Images are compared for exact equality further down, so the switch has to be at
             // rest in its on position before the first one is taken.
             on->setCheckedAtOnce(true);
             return on;
         }},
        {"symbol button",
         [](QWidget* p) {
             return new PlainSymbolButton(QStringLiteral("minus.circle.fill"), 13, &QuietAppearance::secondary, p);
         }},
        {"shortcut recorder",
         [](QWidget* p) {
             auto* button = new HotkeyRecorderButton(p);
             button->setText(QStringLiteral("Ctrl+Alt+K"));
             return button;
         }},
        {"row of a list",
         [](QWidget* p) {
             auto* row = new HoverRowButton(p);
             // The row has no content to give it a size, so a minimum provides a top edge wide
             // enough to sample at its middle.
             row->setMinimumSize(120, 24);
             return row;
         }},
        {"chosen preset chip",
         [](QWidget* p) {
             auto* chip = new KeepAwakePresetChip(QStringLiteral("1 h"), p);
             chip->setSelected(true);
             return chip;
         }},
        {"control centre tile that is on",
         [](QWidget* p) {
             return new QuickControlTile({ModuleID::keepawake, QStringLiteral("Keep Awake"), QStringLiteral("On"),
                                          QStringLiteral("cup.and.saucer.fill"), true},
                                         p);
         }},
        {"control centre action tile",
         [](QWidget* p) {
             return new CompactActionTile(
                 {ModuleID::screenshot, QStringLiteral("Capture"), {}, QStringLiteral("camera.viewfinder"), false}, p);
         }},
    };
    QPalette dark = QApplication::palette();
    // Only the window and its text colour are changed, as the palette's other roles stay those of
    // the application.
    dark.setColor(QPalette::Window, QColor(36, 36, 38));
    dark.setColor(QPalette::WindowText, QColor(236, 236, 238));
    const struct {
        const char* name;
        QPalette palette;
    } looks[] = {{"light", QApplication::palette()}, {"dark", dark}};
    // Sums the differences of the three channels, from 0 for equal colours to 765 for black
    // against white. The dark look's window against its text gives 200 + 200 + 200 = 600. The
    // thresholds of 40 and 60 below are on this scale.
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (const auto& look : looks) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(look.name) + " " + c.what);
            QWidget window;
            window.setPalette(look.palette);
            window.setAutoFillBackground(true);
            // Gives Tab a place to start from. Qt's default tab order follows the order in which
            // children are created, so this button has to exist before the control does.
            auto* before = new QuietButton(Variant::secondary, QStringLiteral("Before"), &window);
            QWidget* control = c.make(&window);
            auto* row = new QHBoxLayout(&window);
            row->setContentsMargins(12, 12, 12, 12);
            row->setSpacing(12);
            row->addWidget(before);
            row->addWidget(control);
            window.show();
            window.activateWindow();
            // A widget reports hasFocus() only while its window is the active one, so being merely
            // exposed would not be enough.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            const auto* ring = control->findChild<KeyboardFocusRing*>();
            ASSERT_NE(ring, nullptr);
            // Takes in 8 pixels on each side, where the ring is drawn. That is less than the
            // margins and spacing of 12, so the area stays inside the window and ends short of the
            // neighbouring button.
            const QRect around = control->geometry().adjusted(-8, -8, 8, 8);
            const auto drawn = [&] { return window.grab(around).toImage(); };
            // The look without focus, which every later state without a ring has to match exactly.
            const QImage plain = drawn();

            // The reason passed here stands in for a real click; the ring depends on it, not on
            // focus alone.
            control->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(control->hasFocus());
            EXPECT_FALSE(ring->isShown());
            EXPECT_EQ(drawn(), plain) << "a click draws no ring";

            // Moves the focus away first, so that the key press below is a true Tab arriving at
            // the control with the tab reason.
            before->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(before, Qt::Key_Tab);
            ASSERT_TRUE(control->hasFocus());
            EXPECT_TRUE(ring->isShown());
            const QImage ringed = drawn();
            // Above the middle of the control's top edge: the ring, a gap, the control.
            const QColor accent = QuietPalette::accent(look.palette);
            const int x = ringed.width() / 2;
            // The control's top edge in the image's own rows: the grabbed area starts 8 above the
            // control, so this is 8, and rows 0 to 7 lie outside it.
            const int top = control->geometry().top() - around.top();
            int ringRow = 0;
            // Finds the row outside the control whose colour is closest to the accent, and takes
            // that as the ring. The comparison is strict, so among equal rows the outermost is
            // kept, which leaves the gap below it still to be scanned.
            for (int y = 0; y < top; ++y) {
                if (distance(ringed.pixelColor(x, y), accent) < distance(ringed.pixelColor(x, ringRow), accent))
                    ringRow = y;
            }
            const QColor onRing = ringed.pixelColor(x, ringRow);
            const QColor outside = ringed.pixelColor(x, 0);
            // Row 0 serves as the background. The ring has to be nearer to the accent than the
            // background is by more than 60, so a faint tint would not pass.
            EXPECT_LT(distance(onRing, accent), distance(outside, accent) - 60) << "the ring is of the accent colour";
            EXPECT_GT(distance(onRing, outside), 60) << "seen against what is around";
            bool parted = false;
            // Starts just inside the ring and goes one row past the control's top edge. A single
            // row that differs clearly from the ring is enough, whether it belongs to the gap or
            // to the control.
            for (int y = ringRow + 1; y <= top + 1; ++y)
                parted = parted || distance(ringed.pixelColor(x, y), onRing) > 60;
            EXPECT_TRUE(parted) << "a gap parts the ring from the control";
            // What is around shows in the gap: a ring against a control filled with the accent
            // (a switch that is on) would read as the control's own edge.
            bool gapShowsAround = false;
            // Stricter than the scan above: some row between the ring and the control's edge has
            // to be close to the background itself, within 40. A control in another colour that
            // touches the ring would pass the first check but not this one.
            for (int y = ringRow + 1; y <= top; ++y)
                gapShowsAround = gapShowsAround || distance(ringed.pixelColor(x, y), outside) < 40;
            EXPECT_TRUE(gapShowsAround) << "the gap shows what is around the control";
            // The same pixel in the picture without focus is plain background, so the colour found
            // there came from the ring and not from the control.
            EXPECT_EQ(plain.pixelColor(x, ringRow), outside) << "outside the control";

            // Backtab sends the focus back to the button before, and the control's surroundings
            // must then match the first picture pixel for pixel.
            QTest::keyClick(control, Qt::Key_Backtab);
            EXPECT_FALSE(ring->isShown());
            EXPECT_EQ(drawn(), plain) << "gone with the focus";
        }
    }
}

TEST(QuietButton, PressScalesTheButtonAndReleaseSpringsBack)
{
    QWidget host;
    auto* button = new QuietButton(Variant::primary, QStringLiteral("Get Started"), &host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    int clicks = 0;
    QObject::connect(button, &QuietButton::clicked, [&] { ++clicks; });

    QTest::mousePress(button, Qt::LeftButton);
    // The scale is polled because it gets to its end value over time. Comparing with == is sound
    // only because the animation is expected to land exactly on pressedScale, and on 1.0 after the
    // release.
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->currentScale() == QuietButtonStyle::pressedScale; },
                                qm::test::patienceMs));
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->currentScale() == 1.0; }, qm::test::patienceMs));
    // Press and release together make one click; the scaling must neither swallow it nor add
    // another.
    EXPECT_EQ(clicks, 1);
}

TEST(QuietCard, SpansItsContainerWithContentAtTheLeadingEdge)
{
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(0, 0, 0, 0);
    auto* card = new QuietCard(14, 10, &host);
    auto* label = new QuietLabel(QStringLiteral("Hi"), card);
    // The label is aligned to the leading edge, not stretched, so its x shows the card's padding
    // of 14 while the card itself fills all 500 pixels.
    card->vertical(12)->addWidget(label, 0, Qt::AlignLeading);
    column->addWidget(card);
    host.resize(500, 200);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(card->width(), 500);
    EXPECT_EQ(label->x(), 14);

    host.setLayoutDirection(Qt::RightToLeft);
    // Mirrored, the padding is on the right. QRect::right() is the last pixel inside, hence 500 -
    // 14 - 1 = 485. The layout is redone when events are handled, so the value is awaited.
    QTRY_COMPARE(label->geometry().right(), 500 - 14 - 1);
}

TEST(QuietToggleRow, EmptySubtitleShowsNoSecondLineAndSwitchWritesThrough)
{
    // An empty string and no value at all must look the same: neither may leave room for a blank
    // second line.
    QuietToggleRow withEmpty(QStringLiteral("sunrise"), QStringLiteral("Launch at Login"), QString());
    EXPECT_FALSE(withEmpty.showsSubtitle());
    QuietToggleRow without(QStringLiteral("sunrise"), QStringLiteral("Launch at Login"), std::nullopt);
    EXPECT_FALSE(without.showsSubtitle());
    QuietToggleRow with(QStringLiteral("display"), QStringLiteral("Display"), QStringLiteral("Keep the screen on"));
    EXPECT_TRUE(with.showsSubtitle());

    // Connected before setOn(), so that an echo of the model's update would be counted.
    QSignalSpy spy(&with, &QuietToggleRow::toggled);
    with.setOn(true);
    EXPECT_TRUE(with.isOn());
    EXPECT_EQ(spy.count(), 0) << "model updates do not echo back";
    // The row is already on from setOn(true), so this click turns it off, and the one signal it
    // sends carries false.
    with.toggle()->click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
}

TEST(QuietEmptyState, ButtonNeedsBothTitleAndAction)
{
    // Counts runs of either callback. The state with an action but no title builds no button, so
    // the final count of 1 can only come from the last one.
    int runs = 0;
    QuietEmptyState titleOnly(QStringLiteral("magnifyingglass"), QStringLiteral("T"), QStringLiteral("S"),
                              QStringLiteral("Enable All"), {});
    EXPECT_EQ(titleOnly.actionButton(), nullptr);
    QuietEmptyState actionOnly(QStringLiteral("magnifyingglass"), QStringLiteral("T"), QStringLiteral("S"),
                               std::nullopt, [&] { ++runs; });
    EXPECT_EQ(actionOnly.actionButton(), nullptr);
    QuietEmptyState both(QStringLiteral("magnifyingglass"), QStringLiteral("T"), QStringLiteral("S"),
                         QStringLiteral("Enable All"), [&] { ++runs; });
    ASSERT_NE(both.actionButton(), nullptr);
    EXPECT_EQ(both.actionButton()->style().variant, Variant::secondary);
    both.actionButton()->click();
    EXPECT_EQ(runs, 1);
}

TEST(QuietLabel, FollowsTheWindowPaletteWithoutBeingRebuilt)
{
    QWidget window;
    // The colour is handed over as a function of the palette and not as a fixed value, which lets
    // the label work it out again when the palette changes.
    auto* label = new QuietLabel(QStringLiteral("Run"), 11, QFont::Medium, &QuietAppearance::secondary, &window);
    QPalette light = window.palette();
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    light.setColor(QPalette::WindowText, Qt::black);
    // Set on the window alone; Qt passes the palette down to the child label.
    window.setPalette(light);
    // rgb() ignores alpha, so a secondary colour that is the text colour made fainter still
    // compares equal to plain black here, and to white below.
    EXPECT_EQ(label->currentColor().rgb(), QColor(Qt::black).rgb());
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(20, 20, 20));
    dark.setColor(QPalette::WindowText, Qt::white);
    window.setPalette(dark);
    EXPECT_EQ(label->currentColor().rgb(), QColor(Qt::white).rgb());
}

TEST(QuietLabel, OneLineIsElidedNotWrapped)
{
    QuietLabel label(QStringLiteral("A fairly long line of text that cannot fit"));
    EXPECT_EQ(label.sizeHint().height(), label.fontMetrics().height());
    // A smaller minimum than the preferred width lets a layout squeeze the label, which is what
    // makes eliding possible.
    EXPECT_LT(label.minimumSizeHint().width(), label.sizeHint().width());
}

// A label keeps what it laid out, but never past a change of what it lays out.
TEST(QuietLabel, AWrappedLabelLaysOutAgainWhenItsTextCapOrFontChanges)
{
    QuietLabel label(QStringLiteral("one"), 12, QFont::Normal, {});
    label.setWordWrap(true);
    const int line = label.fontMetrics().lineSpacing();
    const int oneWord = label.sizeHint().width();
    // Each measurement also gives the label something to keep. The changes that follow therefore
    // test that a kept layout is dropped, not merely that a first layout is right.
    EXPECT_EQ(label.heightForWidth(100), line);
    label.setText(QStringLiteral("one two three four five six seven eight nine ten"));
    EXPECT_GT(label.sizeHint().width(), oneWord);
    // Ten words need more than two lines at this width. That makes the cap of 2 below a real
    // limit, one that has to bring the height down to exactly 2 * line.
    EXPECT_GT(label.heightForWidth(100), 2 * line);
    label.setWordWrap(true, 2);
    EXPECT_EQ(label.heightForWidth(100), 2 * line);
    const int small = label.sizeHint().width();
    // The text stays the same, so only the larger font can widen the hint.
    label.setFont(QuietAppearance::font(24));
    EXPECT_GT(label.sizeHint().width(), small);
}

TEST(GlassBackground, SettersKeepTheOtherFieldsAndOpaqueWindowsGetAnOpaqueFill)
{
    GlassBackground glass(GlassBackground::Material::hudWindow, GlassBackground::BlendingMode::behindWindow,
                          GlassBackground::State::active);
    // One field of the three given to the constructor is changed; the blending mode and state read
    // below must still be the ones passed in.
    glass.setMaterial(GlassBackground::Material::popover);
    EXPECT_EQ(glass.material(), GlassBackground::Material::popover);
    EXPECT_EQ(glass.blendingMode(), GlassBackground::BlendingMode::behindWindow);
    EXPECT_EQ(glass.state(), GlassBackground::State::active);
    EXPECT_EQ(glass.fillColor().alpha(), 255);

    GlassBackground translucent;
    // With this attribute Qt lets what is behind the window show through, so the fill may be
    // partly transparent. Without it the alpha has to be the full 255, as above.
    translucent.setAttribute(Qt::WA_TranslucentBackground);
    EXPECT_LT(translucent.fillColor().alpha(), 255);
}

// A drawing asked for again is kept and copied; a new size or key is drawn afresh.
TEST(PaintCache, KeepsADrawingFromItsSecondTimeUntilItsSizeOrKeyChanges)
{
    PaintCache<QColor> cache;
    int drawings = 0;
    QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
    // Clears the target on every call, so the pixels checked afterwards come from this call alone,
    // whether the cache drew or copied.
    auto draw = [&](QSize size, QColor colour) {
        target.fill(Qt::transparent);
        QPainter painter(&target);
        // The callback paints from its own origin at 0,0, and the cache puts the result at 5,5.
        // The counter goes up only when the callback really runs.
        cache.draw(painter, QPoint(5, 5), size, colour, [&](QPainter& picture) {
            ++drawings;
            picture.fillRect(QRect(QPoint(0, 0), size), colour);
        });
    };
    struct Step {
        QSize size;
        QColor colour;
        int drawings;
    };
    // The last column is the running total of callback runs. Red at 20 is drawn once, drawn again
    // and kept, then copied, so the total reads 1, 2, 2. Blue is a new key and makes it 3. The
    // size of 30 starts over with 4, is kept at 5 and copied at 5.
    const Step steps[] = {
        {{20, 20}, Qt::red, 1},  {{20, 20}, Qt::red, 2},  {{20, 20}, Qt::red, 2},   {{20, 20}, Qt::blue, 3},
        {{30, 30}, Qt::blue, 4}, {{30, 30}, Qt::blue, 5}, {{30, 30}, Qt::blue, 5},
    };
    for (const Step& step : steps) {
        draw(step.size, step.colour);
        EXPECT_EQ(drawings, step.drawings);
        // A picture 20 wide placed at 5 covers pixels 5 to 24, so 24 is its last corner and 25,
        // checked next, is already outside. At 30 these are 34 and 35, still within the target of
        // 40.
        EXPECT_EQ(target.pixelColor(4 + step.size.width(), 4 + step.size.height()), step.colour);
        EXPECT_EQ(target.pixelColor(5 + step.size.width(), 5), QColor(Qt::transparent)) << "at its place";
    }
    // Size and key are the same as in the last step, which was a copy. Only a cache that forgot
    // its picture runs the callback again and gets to 6.
    cache.clear();
    draw({30, 30}, Qt::blue);
    EXPECT_EQ(drawings, 6);
}

TEST(GlassBackground, ANewAppearanceOrCornerIsDrawnAtOnce)
{
    GlassBackground glass;
    glass.resize(120, 80);
    // Drawn twice: the second time from the kept picture.
    auto look = [&] {
        (void)glass.grab();
        return glass.grab().toImage();
    };
    const QImage first = look();
    // The corner changes right after a picture was kept, so a stale copy would show up as an image
    // equal to the first.
    glass.setCornerRadius(16);
    const QImage rounded = look();
    EXPECT_NE(rounded, first);
    QPalette dark = glass.palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 32));
    dark.setColor(QPalette::WindowText, Qt::white);
    glass.setPalette(dark);
    EXPECT_NE(look(), rounded) << "the dark glass is drawn";
    // Goes back to the starting palette and a square corner. The picture must equal the very first
    // one, so nothing of the rounded or dark look may linger in what is kept.
    glass.setPalette(QPalette());
    glass.setCornerRadius(0);
    EXPECT_EQ(look(), first);
}

TEST(SymbolIcons, EveryKnownSymbolHasAThemedIconAndUnknownNamesAFallback)
{
    (void)symbolIcon(QStringLiteral("square.grid.2x2")); // sets up the theme search once
    for (const QString& name : knownSymbolNames()) {
        bool found = false;
        // A symbol maps to several candidate names, and one that the current icon theme has is
        // enough. The result therefore depends on the theme in use on the machine.
        for (const QString& icon : symbolIconNames(name))
            found = found || QIcon::hasThemeIcon(icon);
        EXPECT_TRUE(found) << name.toStdString();
    }
    // An unknown name has no candidates, yet symbolIcon() still returns an icon that can be
    // painted, so a caller need not check for null.
    EXPECT_TRUE(symbolIconNames(QStringLiteral("no.such.symbol")).isEmpty());
    EXPECT_FALSE(symbolIcon(QStringLiteral("no.such.symbol")).isNull());
}

TEST(SymbolIcons, TheDocumentsSymbolsAreAllKnown)
{
    // Symbols the shell views name; a missing entry would show the neutral icon.
    const char* used[] = {"square.grid.2x2",
                          "magnifyingglass",
                          "gearshape",
                          "power",
                          "sparkles.rectangle.stack",
                          "hand.raised",
                          "figure.stand",
                          "rectangle.dashed.badge.record",
                          "checkmark.circle.fill",
                          "globe",
                          "sunrise",
                          "externaldrive.badge.timemachine",
                          "exclamationmark.triangle",
                          "checkmark.circle",
                          "info.circle",
                          "arrow.up.right",
                          "envelope",
                          "chevron.right",
                          "keyboard",
                          "function",
                          "dollarsign.arrow.circlepath",
                          "clock",
                          "doc.on.clipboard",
                          "xmark.circle.fill",
                          "circle",
                          "pencil",
                          "return",
                          "link",
                          "doc.text",
                          "photo",
                          "folder",
                          "paintpalette",
                          "pin.fill",
                          "cup.and.saucer.fill",
                          "menubar.rectangle",
                          "tray.and.arrow.down",
                          "note.text"};
    // Tests membership only; that each known name leads to a themed icon is the concern of the
    // test before this one.
    const QStringList known = knownSymbolNames();
    for (const char* name : used)
        EXPECT_TRUE(known.contains(QLatin1String(name))) << name;
}

TEST(GlassBackground, GlassInsideGlassPaintsNothingOfItsOwn)
{
    GlassBackground panel;
    auto* content =
        new GlassBackground(GlassBackground::Material::hudWindow, GlassBackground::BlendingMode::behindWindow,
                            GlassBackground::State::active, &panel);
    // A plain widget sits between the two inner glasses, so looking at the direct parent alone
    // would miss the glass further up. The whole chain of ancestors counts.
    auto* plain = new QWidget(content);
    auto* deeper = new GlassBackground(GlassBackground::Material::popover, GlassBackground::BlendingMode::behindWindow,
                                       GlassBackground::State::active, plain);
    EXPECT_TRUE(panel.paintsMaterial());
    EXPECT_FALSE(content->paintsMaterial());
    EXPECT_FALSE(deeper->paintsMaterial());
}

TEST(QuietSwitch, TheKnobFollowsEveryChangeClickedOrSet)
{
    QuietSwitch toggle;
    toggle.click();
    EXPECT_TRUE(toggle.isChecked());
    // The target is read, not the current position, so there is no animation to wait for and the
    // switch need not be shown.
    EXPECT_EQ(toggle.knobTarget(), 1.0) << "a click moves the knob at once";
    toggle.click();
    EXPECT_EQ(toggle.knobTarget(), 0.0);
    toggle.setChecked(true);
    EXPECT_EQ(toggle.knobTarget(), 1.0);
    // A change the model refuses springs back when the owner sets it again.
    {
        // While blocked, the switch sends no signals, as when an owner sets a value without
        // wanting to hear it back. A knob driven by the toggled signal would stay at 1.0 here.
        const QSignalBlocker blocker(&toggle);
        toggle.setChecked(false);
    }
    EXPECT_EQ(toggle.knobTarget(), 0.0);
}

TEST(DesignControls, EveryControlDrawsItsDisabledState)
{
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
    };
    const Case cases[] = {
        {"primary button", [](QWidget* p) { return new QuietButton(Variant::primary, QStringLiteral("Save"), p); }},
        {"secondary button",
         [](QWidget* p) { return new QuietButton(Variant::secondary, QStringLiteral("Search & Open"), p); }},
        {"symbol button",
         [](QWidget* p) { return new PlainSymbolButton(QStringLiteral("trash"), 13, &QuietAppearance::secondary, p); }},
        {"switch",
         [](QWidget* p) {
             auto* toggle = new QuietSwitch(p);
             // Switched on, so that the disabled look is compared with the accent-filled state.
             toggle->setChecked(true);
             return toggle;
         }},
        {"toggle row",
         [](QWidget* p) { return new QuietToggleRow(QStringLiteral("bolt"), QStringLiteral("Title"), {}, true, p); }},
        {"row button",
         [](QWidget* p) {
             auto* row = new HoverRowButton(p);
             // The row has no content of its own; an icon and a label give the disabled state
             // something to change.
             row->row()->addWidget(new SymbolView(QStringLiteral("link"), 12, &QuietAppearance::primary, row));
             row->row()->addWidget(new QuietLabel(QStringLiteral("Docs"), 12, QFont::Medium, {}, row));
             return row;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QWidget* control = c.make(&window);
        layout->addWidget(control);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Taken from the control alone, not the window, so a difference below can only lie in the
        // control's own drawing.
        const QImage enabled = control->grab().toImage();
        control->setEnabled(false);
        EXPECT_NE(control->grab().toImage(), enabled) << "drawn like a control that works";
        control->setEnabled(true);
        // Enabling it again has to bring back the same pixels, so no trace of the disabled look
        // may remain in anything a control keeps.
        EXPECT_EQ(control->grab().toImage(), enabled);
    }
}
