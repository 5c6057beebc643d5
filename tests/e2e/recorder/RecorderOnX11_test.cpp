/*
 * Records a window that paints a running count as bars, then reads the written files back to check
 * their order, timing, size and format. The fixture starts this same test binary as a second
 * process for that window and notes its place on the screen, from which the test regions are
 * worked out. Each recording goes from an opened source into a session, and its file is probed and
 * decoded only after stop(). The cursor test makes no file: it compares two single grabs.
 */
#include <gtest/gtest.h>

#include "BarcodeWindow.hpp"
#include "app/Modules/ScreenRecorder/ClipDecoder.hpp"
#include "app/Modules/ScreenRecorder/RecordingMath.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecordingExporter.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecordingSession.hpp"
#include "e2e/X11TestClient.hpp"
#include "platform/x11/X11RecordingCapture.hpp"
#include "tests/app/screenrecorder/ClipProbe.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <csignal>

extern "C" {
#include <libavutil/frame.h>
}

namespace qm {
namespace {

using e2e::OtherClient;
using e2e::StartedApplication;

// Polls the event loop until `done` or the time-out.
template <typename F> bool waitFor(F done, int timeoutMs = test::patienceMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        // Waiting this way keeps timers and queued calls running. The condition is tested before
        // the clock, so one that comes true during the last wait still counts.
        QTest::qWait(10);
    }
    return true;
}

// The counts the frames of a recording show, in presentation order.
std::vector<int> barcodes(const QString& path)
{
    // The bars hold twelve bits, so they start over after 4096 counts, about 68 seconds. The order
    // checks need a clip that ends before that.
    std::vector<int> counts;
    auto opened = ClipDecoder::open(path);
    auto& decoder = *std::get<std::unique_ptr<ClipDecoder>>(opened);
    for (;;) {
        auto next = decoder.next();
        // Whatever is not a frame ends the list, so callers must check that enough counts came
        // back.
        if (!std::holds_alternative<AVFrame*>(next)) {
            break;
        }
        const AVFrame* frame = std::get<AVFrame*>(next);
        const int bar = frame->width / e2e::barcodeBits;
        int count = 0;
        for (int i = 0; i < e2e::barcodeBits; ++i) {
            // Samples the middle of each bar in the middle row of the luma plane. Rows are
            // linesize apart, which may be more than the width. In a picture 480 wide a bar is 40,
            // so the samples lie at 20, 60 and so on up to 460; nine black bars, then white,
            // black, white read as 5.
            const std::uint8_t luma = frame->data[0][frame->height / 2 * frame->linesize[0] + i * bar + bar / 2];
            count = count << 1 | (luma > 128 ? 1 : 0);
        }
        counts.push_back(count);
    }
    return counts;
}

// The count the barcode window shows on the screen now; nullopt when it cannot be read.
std::optional<int> shownCount(const OtherClient& x, Window window)
{
    const QSize size = x.rootGeometry(window).size();
    // One row is enough, as the bars run the full height. The window must be viewable and on the
    // screen, or the X server refuses the request.
    XImage* image = XGetImage(x.display(), window, 0, size.height() / 2, static_cast<unsigned>(size.width()), 1,
                              AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    const int bar = size.width() / e2e::barcodeBits;
    int count = 0;
    // The lowest byte will do for the test, since black and white have the same value in every
    // channel.
    for (int i = 0; i < e2e::barcodeBits; ++i)
        count = count << 1 | ((XGetPixel(image, i * bar + bar / 2, 0) & 0xff) > 128 ? 1 : 0);
    XDestroyImage(image);
    return count;
}

// Each test gets its own window process, capture and temporary folder. A failed assertion in SetUp
// keeps the test body from running, so the tests may dereference window without a check.
class RecorderOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<StartedApplication>(QCoreApplication::applicationFilePath(),
                                                   QStringList{QStringLiteral("--barcode-window")});
        window = app->waitForWindow(x);
        ASSERT_TRUE(window.has_value());
        // The geometry is read once and not updated, so the window must be mapped and have its
        // size first.
        ASSERT_TRUE(waitFor([&] { return x.isViewable(*window) && x.rootGeometry(*window).width() > 0; }));
        frame = x.rootGeometry(*window);
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    OtherClient x;
    std::unique_ptr<StartedApplication> app;
    std::optional<Window> window;
    QRect frame;
    QTemporaryDir dir;
    X11RecordingCapture capture;
};

TEST_F(RecorderOnX11, RegionRecordingWithAPauseHasOneGapAndTheRegionsSize)
{
    const QRect region(frame.x() + 1, frame.y() + 1, 401, 201); // odd: recorded at 400 × 200
    // The source and the session are given the same even size.
    const QSize size = RecordingMath::encodedSize(region.size(), 1);
    auto source = capture.openRegion(QRect(region.topLeft(), size), false);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<RecordingSource>>(source));
    ScreenRecordingSession session(std::move(std::get<std::unique_ptr<RecordingSource>>(source)), size,
                                   path("region.mp4"));
    // The different pictures the window paints while it is recorded.
    const auto pictures = [&] {
        // A property not yet set reads as 0. Only differences between two readings are used, so
        // pictures painted before the recording do not count.
        const auto values = x.windowList(*window, "_QM_PICTURES");
        return values.empty() ? 0 : static_cast<int>(values.front());
    };
    const int atStart = pictures();
    ASSERT_FALSE(session.start());
    ASSERT_TRUE(waitFor([&] { return session.currentElapsedSeconds() >= 1.0; }));
    session.setPaused(true);
    // Read right after pausing and again after resuming, so that pictures painted during the pause
    // stay out of the sum.
    int painted = pictures() - atStart;
    QElapsedTimer paused;
    paused.start();
    // The pause lasts a second, and at least 45 counts as the window shows them: a window
    // starved by a busy machine must not hide the gap.
    const std::optional<int> atPause = shownCount(x, *window);
    ASSERT_TRUE(atPause);
    // An unreadable picture counts as 0 and so only prolongs the wait.
    ASSERT_TRUE(waitFor([&] { return paused.elapsed() >= 1000 && shownCount(x, *window).value_or(0) >= *atPause + 45; }));
    session.setPaused(false);
    const int atResume = pictures();
    // The session's elapsed time leaves the pause out: one second before it and one after make the
    // two seconds expected of the clip.
    ASSERT_TRUE(waitFor([&] { return session.currentElapsedSeconds() >= 2.0; }));
    auto result = session.stop();
    painted += pictures() - atResume;
    ASSERT_TRUE(std::holds_alternative<RecordedClipInfo>(result));
    const RecordedClipInfo clip = std::get<RecordedClipInfo>(result);

    const test::ClipProbe probe = test::ClipProbe::of(clip.rawVideoPath);
    EXPECT_EQ(probe.codec, AV_CODEC_ID_H264);
    EXPECT_EQ(probe.profile, FF_PROFILE_H264_HIGH);
    EXPECT_EQ(probe.pixelFormat, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(probe.size, QSize(400, 200));
    EXPECT_NEAR(clip.durationSeconds, 2.0, 0.15);
    EXPECT_NEAR(probe.durationSeconds, 2.0, 0.2);
    EXPECT_NEAR(clip.frameCount, 60, 8);

    const std::vector<int> counts = barcodes(clip.rawVideoPath);
    // With no frames the loop below would compare nothing and find no disorder.
    ASSERT_FALSE(counts.empty());
    // Never out of order; mostly a newer picture where the window painted one (a busy
    // desktop paints it less often, never the recorder reorder one); one long gap: the pause.
    int gaps = 0;
    int advancing = 0;
    for (std::size_t i = 1; i < counts.size(); ++i) {
        // Equal counts are allowed, because two frames may catch the same picture.
        EXPECT_GE(counts[i], counts[i - 1]) << "frame " << i;
        advancing += counts[i] > counts[i - 1] ? 1 : 0;
        if (counts[i] - counts[i - 1] > 30) {
            ++gaps; // about 60 counts
        }
    }
    // With 60 frames and 110 pictures at least 29 steps must advance, half of 59; with only 20
    // pictures painted, 10 are enough.
    EXPECT_GE(advancing, std::min(static_cast<int>(counts.size() - 1), painted) / 2) << painted << " painted";
    EXPECT_EQ(gaps, 1);

    // The same clip as a GIF: the planned frame count, at most 1280 wide, looping.
    const std::atomic<bool> cancel{false};
    ASSERT_FALSE(
        ScreenRecordingExporter::exportGIF(clip, path("region.gif"), 15, 1, RecorderQualityPreset::balanced, cancel));
    const test::ClipProbe gif = test::ClipProbe::of(path("region.gif"));
    // The plan uses the length measured in the file, not the ideal two seconds.
    EXPECT_EQ(static_cast<int>(gif.packetTimes.size()),
              RecordingMath::gifFramePlan(probe.durationSeconds, 15).frameCount);
    EXPECT_LE(std::max(gif.size.width(), gif.size.height()), 1280);
}

TEST_F(RecorderOnX11, WindowRecordingEndsByItselfWhenTheClientDiesAndIsSalvaged)
{
    auto source = capture.openWindow(*window, false);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<RecordingSource>>(source));
    // The size is asked for before the next statement moves the source out of the variant.
    const QSize size = RecordingMath::encodedSize(std::get<std::unique_ptr<RecordingSource>>(source)->initialSize(), 1);
    ScreenRecordingSession session(std::move(std::get<std::unique_ptr<RecordingSource>>(source)), size,
                                   path("window.mp4"));
    std::atomic<bool> ended{false};
    // Set before start(), so that an early end is not missed.
    session.onUnexpectedStop = [&](std::optional<ScreenRecordingError>) { ended = true; };
    ASSERT_FALSE(session.start());
    // Some frames must be queued before the kill, or there would be nothing to salvage.
    ASSERT_TRUE(waitFor([&] { return session.stats().framesQueued >= 10; }));
    ::kill(static_cast<pid_t>(app->pid()), SIGKILL);
    // SIGKILL gives the client no chance to close its window; the X server destroys it once the
    // connection drops. The session must notice that before stop() is called.
    ASSERT_TRUE(waitFor([&] { return ended.load(); }));
    auto result = session.stop();
    ASSERT_TRUE(std::holds_alternative<RecordedClipInfo>(result));
    EXPECT_EQ(test::ClipProbe::of(path("window.mp4")).size, e2e::barcodeSize);
    const std::vector<int> counts = barcodes(path("window.mp4"));
    ASSERT_GE(counts.size(), 5u);
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
}

TEST_F(RecorderOnX11, CursorIsDrawnOnlyWhenAsked)
{
    // The pointer over a black bar (count 0 shows black in the leftmost bar for a while).
    const QPoint pointer(frame.x() + 20, frame.y() + 120);
    ASSERT_TRUE(
        e2e::xdotool({QStringLiteral("mousemove"), QString::number(pointer.x()), QString::number(pointer.y())}));
    // The pointer lies at (32, 32) of the region, which covers x from -12 to 51 of the window. The
    // leftmost bar turns white at count 2048, after about 34 seconds, and the one beside it at
    // 1024, after about 17.
    const QRect region(pointer - QPoint(32, 32), QSize(64, 64));
    const auto read = [&](bool cursor) {
        auto source = std::move(std::get<std::unique_ptr<RecordingSource>>(capture.openRegion(region, cursor)));
        RecordingFrameView view;
        EXPECT_EQ(source->grab(view), RecordingGrab::frame);
        QImage image(view.bgra, view.size.width(), view.size.height(), view.stride, QImage::Format_RGB32);
        // The QImage only wraps the grabbed pixels, so a deep copy is taken before the source goes
        // away with this call.
        return image.copy();
    };
    const QImage without = read(false);
    const QImage with = read(true);
    int differing = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x2 = 0; x2 < 64; ++x2) {
            differing += with.pixel(x2, y) != without.pixel(x2, y) ? 1 : 0;
        }
    }
    // The threshold is low against the 4096 pixels compared, as the cursor's shape depends on the
    // desktop's theme.
    EXPECT_GT(differing, 10);
    // Far from the pointer the two agree.
    EXPECT_EQ(with.pixel(63, 63), without.pixel(63, 63));
}

} // namespace
} // namespace qm
