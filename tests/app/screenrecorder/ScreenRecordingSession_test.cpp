/*
 * Runs recording sessions against a fake source whose script can hide, resize or end what is being
 * recorded. A session takes ownership of its source, begins writing its file at start, and at stop
 * yields either the clip's details or an error. The source is grabbed while the test goes on, so
 * tests wait for the script's count of grabs before they act. The resulting files are then probed
 * for format, size and frame times.
 */
#include "app/Modules/ScreenRecorder/ScreenRecordingSession.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/fake/FakeRecordingCapture.hpp"
#include "tests/app/screenrecorder/ClipProbe.hpp"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace qm {
namespace {

// Polls until `done` or five seconds pass.
template <typename F> bool waitFor(F done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // Lets other threads run between two looks at the condition, as the recording goes on
        // beside the test.
        std::this_thread::yield();
    }
    return true;
}

// Holds the folder and the fake capture for one test. Every session of a test writes to the same
// path, so a file must be gone before the next session starts.
class RecordingSessionTest : public ::testing::Test {
protected:
    std::unique_ptr<ScreenRecordingSession> makeSession(QSize size = {96, 64})
    {
        // Expects the source to open: std::get throws if the fake returned an error instead.
        auto source = std::get<std::unique_ptr<RecordingSource>>(capture.openRegion(QRect(QPoint(0, 0), size), false));
        return std::make_unique<ScreenRecordingSession>(std::move(source), size, path());
    }
    QString path() const { return dir.filePath(QStringLiteral("raw.mp4")); }
    FakeRecordingScript& script() { return *capture.script(); }
    // The count runs on across pauses and sessions of a test. To wait for new frames, add to the
    // present count instead of naming a fixed number.
    bool grabsReach(int n)
    {
        return waitFor([&] { return script().grabs >= n; });
    }

    QTemporaryDir dir;
    FakeRecordingCapture capture;
};

TEST_F(RecordingSessionTest, RecordsH264HighYuv420pWithStrictlyIncreasingTimes)
{
    auto session = makeSession();
    EXPECT_EQ(session->currentElapsedSeconds(), 0);
    ASSERT_FALSE(session->start());
    ASSERT_TRUE(grabsReach(10));
    auto result = session->stop();
    // The text after the check is evaluated only when the check fails, so reading the error from
    // the result is valid there.
    ASSERT_TRUE(std::holds_alternative<RecordedClipInfo>(result))
        << std::get<ScreenRecordingError>(result).description(LocalizationManager(AppLanguage::en)).toStdString();
    const RecordedClipInfo clip = std::get<RecordedClipInfo>(result);
    EXPECT_EQ(clip.pixelSize, QSize(96, 64));
    EXPECT_GE(clip.frameCount, 8); // a frame grabbed as the stop came is dropped
    EXPECT_GE(clip.durationSeconds, 0.1);
    EXPECT_EQ(QFileInfo(clip.rawVideoPath).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    const test::ClipProbe probe = test::ClipProbe::of(clip.rawVideoPath);
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.codec, AV_CODEC_ID_H264);
    EXPECT_EQ(probe.profile, FF_PROFILE_H264_HIGH);
    EXPECT_EQ(probe.pixelFormat, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(probe.size, QSize(96, 64));
    EXPECT_EQ(static_cast<int>(probe.packetTimes.size()), clip.frameCount);
    std::vector<double> times = probe.packetTimes;
    // Packets lie in the file in decoding order. Sorting by time puts equal times side by side,
    // where adjacent_find can see them.
    std::sort(times.begin(), times.end());
    EXPECT_TRUE(std::adjacent_find(times.begin(), times.end()) == times.end()) << "two frames share a time";
    // At most 30 frames a second.
    EXPECT_GE(times.back() - times.front(), (clip.frameCount - 1) / 30.0 - 0.02);
}

// Grabbing goes on during a pause, but those frames must not reach the file, and both the elapsed
// time and the times in the file must close over the gap.
TEST_F(RecordingSessionTest, PauseCutsTheSpanOutOfTimelineAndElapsedTime)
{
    auto session = makeSession();
    ASSERT_FALSE(session->start());
    ASSERT_TRUE(grabsReach(6));
    session->setPaused(true);
    session->setPaused(true); // a second pause changes nothing
    EXPECT_TRUE(session->isPaused());
    const auto pauseStart = std::chrono::steady_clock::now();
    const double elapsedAtPause = session->currentElapsedSeconds();
    const int grabsAtPause = script().grabs;
    ASSERT_TRUE(grabsReach(grabsAtPause + 15)); // half a second of frames arrive while paused
    EXPECT_NEAR(session->currentElapsedSeconds(), elapsedAtPause, 0.05);
    session->setPaused(false);
    const double paused = std::chrono::duration<double>(std::chrono::steady_clock::now() - pauseStart).count();
    // Frames are needed on both sides of the pause, or the search for a gap would have nothing to
    // find.
    ASSERT_TRUE(grabsReach(script().grabs + 6));
    auto result = session->stop();
    ASSERT_TRUE(std::holds_alternative<RecordedClipInfo>(result));
    const RecordedClipInfo clip = std::get<RecordedClipInfo>(result);
    const test::ClipProbe probe = test::ClipProbe::of(clip.rawVideoPath);
    std::vector<double> times = probe.packetTimes;
    std::sort(times.begin(), times.end());
    ASSERT_FALSE(times.empty());
    // The file spans the frames recorded, not the pause: no gap near the pause's length.
    double longestGap = 0;
    for (std::size_t i = 1; i < times.size(); ++i) {
        longestGap = std::max(longestGap, times[i] - times[i - 1]);
    }
    // Normal frames lie about 0.03 seconds apart and the pause lasts about half a second. A limit
    // of half the pause tells the two apart and leaves room for a slow machine.
    EXPECT_LT(longestGap, paused / 2);
    EXPECT_NEAR(clip.durationSeconds, times.back() - times.front(), 0.15);
    session->setPaused(true); // after stop: nothing
    EXPECT_FALSE(session->isPaused());
}

// The file exists from the start of the session, before any frame. A stop without frames must
// therefore delete it as well as report the error.
TEST_F(RecordingSessionTest, NoFramesFailsAndLeavesNoFile)
{
    script().unmapped = true;
    auto session = makeSession();
    ASSERT_FALSE(session->start());
    ASSERT_TRUE(QFile::exists(path()));
    auto result = session->stop();
    ASSERT_TRUE(std::holds_alternative<ScreenRecordingError>(result));
    EXPECT_EQ(std::get<ScreenRecordingError>(result).description(LocalizationManager(AppLanguage::en)),
              QStringLiteral("No video frames were captured."));
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_FALSE(session->hasCapturedFrames());
}

TEST_F(RecordingSessionTest, SourceThatEndsReportsOnceAndStillYieldsItsFrames)
{
    auto session = makeSession();
    // Atomic because the callback may run on another thread than the test. It is set before start,
    // so that no early end goes unreported.
    std::atomic<int> reports{0};
    session->onUnexpectedStop = [&](std::optional<ScreenRecordingError> error) {
        EXPECT_TRUE(error.has_value());
        ++reports;
    };
    ASSERT_FALSE(session->start());
    ASSERT_TRUE(grabsReach(5));
    script().gone = true;
    ASSERT_TRUE(waitFor([&] { return reports > 0; }));
    EXPECT_TRUE(session->hasCapturedFrames());
    auto result = session->stop();
    ASSERT_TRUE(std::holds_alternative<RecordedClipInfo>(result));
    EXPECT_GE(std::get<RecordedClipInfo>(result).frameCount, 5);
    // Checked after the stop, which must not report the same end a second time.
    EXPECT_EQ(reports, 1);
}

// The size is fixed when the session is made. Frames that arrive at 333 × 91 after the change have
// to be fitted into 120 × 80, as the video's size cannot change midway.
TEST_F(RecordingSessionTest, ResizedWindowKeepsTheRecordingsSize)
{
    capture.setWindowSize({120, 80});
    auto source = std::get<std::unique_ptr<RecordingSource>>(capture.openWindow(7, true));
    ScreenRecordingSession session(std::move(source), {120, 80}, path());
    ASSERT_FALSE(session.start());
    ASSERT_TRUE(grabsReach(4));
    script().width = 333; // odd sizes on the way in
    script().height = 91;
    ASSERT_TRUE(grabsReach(10));
    auto result = session.stop();
    ASSERT_TRUE(std::holds_alternative<RecordedClipInfo>(result));
    EXPECT_EQ(test::ClipProbe::of(path()).size, QSize(120, 80));
    EXPECT_TRUE(capture.requests().back().showsCursor);
}

TEST_F(RecordingSessionTest, DiscardDeletesTheFileWithoutWaiting)
{
    {
        auto session = makeSession();
        ASSERT_FALSE(session->start());
        ASSERT_TRUE(grabsReach(3));
        session->discard();
        session->discard(); // again: harmless
    }
    // Discard returns before the file is gone, hence the polling. It also has to finish before the
    // next block, which records to the same path.
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(path()); }));
    // A session dropped without stop or discard cleans up too.
    {
        auto session = makeSession();
        ASSERT_FALSE(session->start());
        ASSERT_TRUE(grabsReach(script().grabs + 2));
    }
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(path()); }));
}

// The folder does not exist, so the file cannot be created. The session can still be made, and the
// error comes from start.
TEST_F(RecordingSessionTest, UnwritableFolderFailsToStart)
{
    auto source = std::get<std::unique_ptr<RecordingSource>>(capture.openRegion(QRect(0, 0, 32, 32), false));
    ScreenRecordingSession session(std::move(source), {32, 32}, dir.filePath(QStringLiteral("missing/raw.mp4")));
    const auto error = session.start();
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->description(LocalizationManager(AppLanguage::en)).isEmpty());
}

} // namespace
} // namespace qm
