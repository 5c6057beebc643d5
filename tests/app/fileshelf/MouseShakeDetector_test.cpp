#include "app/Modules/FileShelf/MouseShakeDetector.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace qm {
namespace {

struct Step {
    double x;
    double y;
    double t;
};

// Feeds the steps; the index of the first one that completes a shake.
std::optional<std::size_t> firstShake(MouseShakeDetector& detector, const std::vector<Step>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (detector.recordDrag(QPointF(steps[i].x, steps[i].y), steps[i].t)) {
            return i;
        }
    }
    return std::nullopt;
}

// Horizontal strokes of `stroke` points every `interval` seconds from x = 500.
std::vector<Step> strokes(int count, double stroke, double interval, double start = 100.0)
{
    std::vector<Step> steps{{500, 300, start}};
    double x = 500;
    for (int i = 0; i < count; ++i) {
        x += (i % 2 == 0) ? stroke : -stroke;
        steps.push_back({x, 300, start + interval * (i + 1)});
    }
    return steps;
}

struct ShakeCase {
    std::string name;
    std::vector<Step> steps;
    std::optional<std::size_t> shakeAt;
};

TEST(MouseShakeDetector, RecognisesFourQuickReversalsAndNothingLess)
{
    const std::vector<ShakeCase> cases = {
        {"five strokes of 40 points: four reversals", strokes(5, 40, 0.05), 5},
        {"four strokes: three reversals never do", strokes(4, 40, 0.05), std::nullopt},
        {"strokes of exactly 18 points count", strokes(5, 18, 0.05), 5},
        {"too slow: reversals more than 0.45 s apart", strokes(5, 40, 0.2), std::nullopt},
        {"four reversals within 0.45 s", strokes(5, 40, 0.14), 5},
        {"slow creeping of 2.5 points per event never counts",
         [] {
             std::vector<Step> steps{{500, 300, 100}};
             double x = 500;
             for (int i = 0; i < 80; ++i) {
                 x += (i / 10) % 2 == 0 ? 2.5 : -2.5; // ten steps each way
                 steps.push_back({x, 300, 100 + (i + 1) * 0.005});
             }
             return steps;
         }(),
         std::nullopt},
        {"vertical shaking never counts",
         {{500, 300, 100},
          {500, 340, 100.05},
          {500, 300, 100.1},
          {500, 340, 100.15},
          {500, 300, 100.2},
          {500, 340, 100.25}},
         std::nullopt},
        {"steps of 1.5 points or less are skipped, also diagonally",
         {{500, 300, 100}, {501, 301, 100.01}, {502, 302, 100.02}},
         std::nullopt},
    };
    for (const ShakeCase& c : cases) {
        MouseShakeDetector detector;
        EXPECT_EQ(firstShake(detector, c.steps), c.shakeAt) << c.name;
    }
}

TEST(MouseShakeDetector, AnEarlyTurnIsNotCountedAndTheLegKeepsGrowing)
{
    MouseShakeDetector detector;
    detector.recordDrag({500, 300}, 100.0);
    detector.recordDrag({510, 300}, 100.01); // first leg: 10 points to the right
    EXPECT_EQ(detector.lastDirectionX(), 1);
    detector.recordDrag({505, 300}, 100.02); // a turn after 10 + 5 = 15 < 18: not counted
    EXPECT_EQ(detector.reversalCount(), 0);
    EXPECT_EQ(detector.accumulatedLegDistance(), 15);
    EXPECT_EQ(detector.lastDirectionX(), 1);
    // |dx| is added before the test: 15 + 4 = 19 >= 18, so this leftward step counts.
    detector.recordDrag({501, 300}, 100.03);
    EXPECT_EQ(detector.reversalCount(), 1);
    EXPECT_EQ(detector.lastDirectionX(), -1);
    EXPECT_EQ(detector.accumulatedLegDistance(), 0);
}

TEST(MouseShakeDetector, PausesAfterAShakeEvenAcrossAReset)
{
    MouseShakeDetector detector;
    ASSERT_EQ(firstShake(detector, strokes(5, 40, 0.05, 100.0)), 5u);
    ASSERT_TRUE(detector.lastTriggeredAt());
    EXPECT_DOUBLE_EQ(*detector.lastTriggeredAt(), 100.25);
    EXPECT_EQ(detector.reversalCount(), 0);

    // The button goes up and a new drag shakes within 1.2 s: nothing.
    detector.reset();
    EXPECT_DOUBLE_EQ(detector.lastTriggeredAt().value_or(0), 100.25);
    EXPECT_EQ(firstShake(detector, strokes(7, 40, 0.05, 100.5)), std::nullopt);

    // Once 1.2 s have passed, a shake counts again.
    detector.reset();
    EXPECT_EQ(firstShake(detector, strokes(5, 40, 0.05, 101.5)), 5u);
}

TEST(MouseShakeDetector, AResetStartsANewLegWithNoReversals)
{
    MouseShakeDetector detector;
    const auto steps = strokes(3, 40, 0.05); // two reversals
    EXPECT_EQ(firstShake(detector, steps), std::nullopt);
    EXPECT_EQ(detector.reversalCount(), 2);
    detector.reset();
    EXPECT_EQ(detector.reversalCount(), 0);
    EXPECT_EQ(detector.lastDirectionX(), 0);
    EXPECT_EQ(detector.accumulatedLegDistance(), 0);
    // Two more reversals after the reset make only two, not four.
    EXPECT_EQ(firstShake(detector, strokes(3, 40, 0.05, 100.2)), std::nullopt);
}

} // namespace
} // namespace qm
