/*
 * Pins the arithmetic behind recording and exporting: pixel sizes, bitrates, time texts, GIF
 * timing, file names and the reading of stored choices. No recorder, file or event loop takes
 * part, and the tests share no state, so they hold in any order. The size rules overlap:
 * exportedSize has to agree with exportSize for an encoded MP4 and with gifFrameSize for a GIF, so
 * one changed rounding rule can break several tables. The export sheet's tests expect some of the
 * same figures, such as 1279 × 719 and 62:05.
 */
#include "app/Modules/ScreenRecorder/RecordingMath.hpp"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <numeric>

namespace qm {
namespace {

using namespace RecordingMath;

TEST(RecordingMath, EncodedSizeRoundsHalfAwayThenEvenDownWithFloorOf16)
{
    struct Case {
        QSizeF points;
        double scale;
        QSize expected;
    };
    // Rounding comes before the step down to even, and the floor last: a side of 10, 0 or -4 ends
    // at 16, so the encoder is never asked for an empty picture.
    const Case cases[] = {
        {{1081, 600}, 1, {1080, 600}}, {{10, 10}, 1, {16, 16}}, {{540.25, 300}, 2, {1080, 600}}, // 1080.5 → 1081 → 1080
        {{17, 15.5}, 1, {16, 16}},                                                               // 15.5 → 16 stays 16
        {{8.5, 100.25}, 2, {16, 200}}, // 200.5 → 201 → 200
        {{0, -4}, 1, {16, 16}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodedSize(c.points, c.scale), c.expected) << c.points.width() << "×" << c.points.height();
    }
}

TEST(RecordingMath, BitratesScaleWithAreaAboveTheirFloors)
{
    // Six bits a second for each pixel: 1920 × 1080 × 6 = 12,441,600.
    EXPECT_EQ(recordingBitrate({1920, 1080}), 12'441'600);
    // 320 × 240 × 6 is only 460,800, so the floor applies.
    EXPECT_EQ(recordingBitrate({320, 240}), 2'000'000);
    // The presets differ only in their factor per pixel, here 3, 6 and 11 times 518,400.
    EXPECT_EQ(exportBitrate({960, 540}, RecorderQualityPreset::compact), 1'555'200);
    EXPECT_EQ(exportBitrate({960, 540}, RecorderQualityPreset::balanced), 3'110'400);
    EXPECT_EQ(exportBitrate({960, 540}, RecorderQualityPreset::high), 5'702'400);
    // 50 × 24 × 11 = 13,200, far below the floor for an export.
    EXPECT_EQ(exportBitrate({50, 24}, RecorderQualityPreset::high), 1'200'000);
    EXPECT_EQ(exportSize({1920, 1080}, 0.5), QSize(960, 540));
    // 100 × 0.25 = 25, which is lowered to the even 24.
    EXPECT_EQ(exportSize({200, 100}, 0.25), QSize(50, 24));
    EXPECT_EQ(exportSize({40, 40}, 0.25), QSize(16, 16));
}

TEST(RecordingMath, ElapsedTextTruncates)
{
    // An hour field appears from 3600 seconds on and may grow past two digits. Negative and NaN
    // input read as zero.
    const std::pair<double, const char*> cases[] = {
        {0, "00:00"},      {59.9, "00:59"},       {65, "01:05"}, {3599.9, "59:59"},
        {3600, "1:00:00"}, {360000, "100:00:00"}, {-3, "00:00"}, {std::nan(""), "00:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(formattedElapsed(seconds), QString::fromLatin1(text)) << seconds;
    }
}

TEST(RecordingMath, DurationTextRoundsHalfAwayWithUnboundedMinutes)
{
    // Unlike the elapsed text, this one rounds, so 59.5 carries into the next minute, and it has
    // no hour field: 3725 = 62 × 60 + 5.
    const std::pair<double, const char*> cases[] = {
        {59.5, "01:00"}, {0.1, "00:00"}, {3725, "62:05"}, {0.5, "00:01"}, {-2, "00:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(formattedDuration(seconds), QString::fromLatin1(text)) << seconds;
    }
}

TEST(RecordingMath, ExportedSizeIsWhatTheFileWillBe)
{
    using enum RecorderExportFormat;
    using enum RecorderQualityPreset;
    struct Case {
        QSize pixels;
        RecorderExportFormat format;
        double scale;
        RecorderQualityPreset quality;
        QSize expected;
    };
    // 1441 × 0.75 = 1080.75 rounds to 1081 and drops to 1080, while 675.75 rounds to 676 and
    // stays. The floor of 16 and the even sides belong to MP4 alone: a GIF may be 10 high or 719.
    const Case cases[] = {
        // MP4: the recording itself when copied, else rounded and lowered to even.
        {{1441, 901}, mp4, 0.75, balanced, {1080, 676}},
        {{1920, 1080}, mp4, 0.75, balanced, {1440, 810}},
        {{1442, 902}, mp4, 0.5, compact, {720, 450}},
        {{1918, 1078}, mp4, 1, balanced, {1918, 1078}},
        {{1918, 1078}, mp4, 1, high, {1918, 1078}},
        {{40, 40}, mp4, 0.25, balanced, {16, 16}},
        // GIF: the frames' shape kept inside a box whose longest side is at most 1280.
        {{1918, 1078}, gif, 1, balanced, {1279, 719}},
        {{1920, 1080}, gif, 0.75, high, {1280, 720}},
        {{1920, 1080}, gif, 0.5, compact, {960, 540}},
        {{1441, 901}, gif, 0.5, balanced, {720, 450}},
        {{300, 20}, gif, 0.5, balanced, {150, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exportedSize(c.pixels, c.format, c.scale, c.quality), c.expected)
            << rawValue(c.format).toStdString() << " " << c.pixels.width() << "×" << c.pixels.height() << " at "
            << c.scale;
    }
}

TEST(RecordingMath, PlainCopyOnlyAtScaleOneAndBalanced)
{
    EXPECT_TRUE(isPlainCopy(1.0, RecorderQualityPreset::balanced));
    // Scales closer to one than a hundredth still count as one, so small floating-point noise does
    // not force a new encoding.
    EXPECT_TRUE(isPlainCopy(1.005, RecorderQualityPreset::balanced));
    EXPECT_FALSE(isPlainCopy(1.01, RecorderQualityPreset::balanced));
    EXPECT_FALSE(isPlainCopy(1.0, RecorderQualityPreset::compact));
    EXPECT_FALSE(isPlainCopy(0.5, RecorderQualityPreset::high));
}

TEST(RecordingMath, GifFramePlan)
{
    struct Case {
        double duration;
        int fps;
        int frames;
        double delay;
        int totalCentiseconds;
    };
    // The rate is held between 5 and 30, the duration to at least 0.2 s and the count to at most
    // 360. So 0.1 s at 10 gives 0.2 × 10 = 2 frames, and 30 s at 15 would need 450, gets 360 and
    // shows each for longer. Part frames are dropped: 2.07 × 24 = 49.68 gives 49.
    const Case cases[] = {
        {10, 15, 150, 1.0 / 15, 1000},  {30, 15, 360, 30.0 / 360, 3000}, {0.1, 10, 2, 0.1, 20},
        {0.15, 5, 1, 0.2, 20},          {3, 60, 90, 1.0 / 30, 300},      {3, 2, 15, 0.2, 300},
        {2.07, 24, 49, 2.07 / 49, 207},
    };
    for (const Case& c : cases) {
        const GifFramePlan plan = gifFramePlan(c.duration, c.fps);
        EXPECT_EQ(plan.frameCount, c.frames) << c.duration << " s at " << c.fps;
        EXPECT_NEAR(plan.delaySeconds, c.delay, 1e-9) << c.duration << " s at " << c.fps;
        ASSERT_EQ(plan.delaysCentiseconds.size(), static_cast<std::size_t>(c.frames));
        // The whole centiseconds must add up to the duration. Rounding each delay alone would
        // drift: 2.07 s over 49 frames is about 4.22 each, and 49 × 4 is only 196 of 207.
        EXPECT_EQ(std::accumulate(plan.delaysCentiseconds.begin(), plan.delaysCentiseconds.end(), 0),
                  c.totalCentiseconds);
        for (int delay : plan.delaysCentiseconds) {
            EXPECT_GE(delay, 1);
        }
    }
}

// Each frame is brought down to fit inside the bounding size with its shape kept, never
// stretched to it and never enlarged.
TEST(RecordingMath, GifFramesFitInsideTheirBoundingSize)
{
    struct Case {
        QSize pixels;
        double scale;
        QSize bound;
        QSize frame;
    };
    // Each side of the bound is at least 32 and cut down to whole pixels, then the frame is fitted
    // inside and rounded. For 1918 × 1078 the bound is 1280 × 719 (from 719.4), its height is the
    // tighter limit, and the width becomes 1918 × 719 / 1078 = 1279.
    const Case cases[] = {
        {{1920, 1080}, 1, {1280, 720}, {1280, 720}}, {{3024, 1964}, 1, {1280, 831}, {1280, 831}},
        {{300, 20}, 0.5, {150, 32}, {150, 10}},      {{20, 300}, 0.5, {32, 150}, {10, 150}},
        {{1920, 1080}, 0.5, {960, 540}, {960, 540}}, {{1080, 3000}, 1, {460, 1280}, {460, 1278}},
        {{40, 40}, 0.5, {32, 32}, {32, 32}},         {{16, 16}, 0.5, {32, 32}, {16, 16}},
        {{1918, 1078}, 1, {1280, 719}, {1279, 719}}, {{1441, 901}, 0.5, {720, 450}, {720, 450}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gifBoundingSize(c.pixels, c.scale), c.bound) << c.pixels.width() << "×" << c.pixels.height();
        EXPECT_EQ(gifFrameSize(c.pixels, c.scale), c.frame) << c.pixels.width() << "×" << c.pixels.height();
    }
}

TEST(RecordingMath, SaveFileName)
{
    const QDateTime at(QDate(2026, 3, 7), QTime(9, 5, 2), QTimeZone::utc());
    EXPECT_EQ(saveFileName(at, RecorderExportFormat::mp4), QStringLiteral("Quillmoor-Recording-20260307-090502.mp4"));
    EXPECT_EQ(saveFileName(at, RecorderExportFormat::gif), QStringLiteral("Quillmoor-Recording-20260307-090502.gif"));
}

TEST(RecordingMath, StoredFormatIsMp4OnlyForExactText)
{
    EXPECT_EQ(recorderExportFormatFromStored(QStringLiteral("mp4")), RecorderExportFormat::mp4);
    // Anything else, the empty text included, falls back to GIF without an error.
    for (const char* text : {"MP4", "gif", "", " mp4"}) {
        EXPECT_EQ(recorderExportFormatFromStored(QString::fromLatin1(text)), RecorderExportFormat::gif) << text;
    }
    EXPECT_EQ(recorderQualityPresetFromRaw(QStringLiteral("high")), RecorderQualityPreset::high);
    // Quality has no such fallback: an unknown text gives nullopt, and the caller has to choose.
    EXPECT_EQ(recorderQualityPresetFromRaw(QStringLiteral("High")), std::nullopt);
}

} // namespace
} // namespace qm
