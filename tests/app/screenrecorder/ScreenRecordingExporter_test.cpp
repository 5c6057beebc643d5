/*
 * Exports real recordings as MP4 and GIF and examines the files that come out. Each test starts
 * from a small clip written with the app's own H.264 writer, runs an export into a temporary
 * folder, and then compares bytes, probes the video or looks for leftover .part files. An export
 * returns an optional error, so an empty result means success. The last test goes further and
 * kills exporting child processes, then checks that the record of partial files is enough to clean
 * up after them.
 */
#include "app/Modules/ScreenRecorder/H264Mp4Writer.hpp"
#include "app/Modules/ScreenRecorder/RecordingMath.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecordingExporter.hpp"
#include "tests/app/screenrecorder/ClipProbe.hpp"

#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/BackgroundClose.hpp"
#include "core/Storage/StagedExportRecord.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <functional>
#include <iostream>
#include <numeric>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" {
#include <libavutil/frame.h>
}

namespace qm {
namespace {

using namespace ScreenRecordingExporter;

// A recording of `frames` frames at 30 fps, each a flat grey a little lighter than the
// one before.
RecordedClipInfo makeClip(const QString& path, QSize size, int frames)
{
    H264WriterSettings settings;
    settings.size = size;
    settings.bitrate = 2'000'000;
    settings.expectedFps = 30;
    auto writer = std::move(std::get<std::unique_ptr<H264Mp4Writer>>(H264Mp4Writer::open(path, settings)));
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = size.width();
    frame->height = size.height();
    av_frame_get_buffer(frame, 0);
    for (int i = 0; i < frames; ++i) {
        // The encoder may still hold a reference to the last frame's buffer. This gives the frame
        // a buffer of its own before it is overwritten, so that frames already handed over keep
        // their grey.
        av_frame_make_writable(frame);
        for (int plane = 0; plane < 3; ++plane) {
            // In YUV 4:2:0 the two colour planes have half the rows of the brightness plane.
            const int rows = plane == 0 ? size.height() : size.height() / 2;
            for (int y = 0; y < rows; ++y) {
                // Brightness starts at 16 and rises by 3 a frame, so frame 44 of the usual 45 gets
                // 148. The value must stay within a byte, which holds up to frame 79 with 253. The
                // colour planes stay at 128, which is neutral. Filling the whole line size covers
                // any padding too.
                std::memset(frame->data[plane] + y * frame->linesize[plane], plane == 0 ? 16 + i * 3 : 128,
                            static_cast<std::size_t>(frame->linesize[plane]));
            }
        }
        // Times count in units of 1/600 second, so 20 is one frame at 30 fps. Frame 44 gets 880,
        // which is the 44/30 seconds the re-encoding test expects. An empty result means the write
        // succeeded.
        EXPECT_FALSE(writer->write(frame, i * 20));
    }
    // The file is complete only after finish, so this must come before the clip is handed to an
    // export.
    EXPECT_FALSE(writer->finish());
    av_frame_free(&frame);
    return {path, frames / 30.0, frames, size};
}

QByteArray digest(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The loop count of an animated GIF's NETSCAPE2.0 block, -1 without one.
int gifLoopCount(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf("NETSCAPE2.0");
    // After the 11 letters come a length byte, an id byte and the two bytes of the count, at
    // offsets 13 and 14. The file must therefore hold at least 15 bytes from the match on.
    if (at < 0 || at + 15 > bytes.size()) {
        return -1;
    }
    // The count is stored low byte first. The casts keep a byte above 127 from turning negative
    // before the two are joined.
    return static_cast<unsigned char>(bytes[at + 13]) | static_cast<unsigned char>(bytes[at + 14]) << 8;
}

// Gives each test a folder of its own with a fresh recording of 45 frames, 1.5 seconds at 160 ×
// 96, and a cancel flag that stays false. The folder and all exports in it go when the test ends.
class ExporterTest : public ::testing::Test {
protected:
    void SetUp() override { clip = makeClip(dir.filePath(QStringLiteral("raw.mp4")), {160, 96}, 45); }
    QString out(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Exports write to a .part file before the target appears, so an empty list after an export
    // means that it cleaned up.
    QStringList leftovers() const { return QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files); }

    QTemporaryDir dir;
    RecordedClipInfo clip;
    std::atomic<bool> cancel{false};
};

// At balanced quality a scale of 1.005 still counts as 1, and the recording is copied without
// encoding it again. Equal digests prove that.
TEST_F(ExporterTest, Mp4AtScaleOneAndBalancedIsAByteCopy)
{
    const QString target = out("copy.mp4");
    ASSERT_FALSE(exportMP4(clip, target, 1.005, RecorderQualityPreset::balanced, cancel));
    EXPECT_EQ(digest(target), digest(clip.rawVideoPath));
    EXPECT_TRUE(leftovers().isEmpty());
}

// What the user saves is theirs: every kind of export follows the umask, whatever the
// private mode of the recording it came from.
TEST_F(ExporterTest, ExportsFollowTheUsersUmask)
{
    // The recording gets a private mode on purpose: a copy that took its source's mode along would
    // end up as 0600 and fail below.
    ASSERT_TRUE(QFile::setPermissions(clip.rawVideoPath, QFile::ReadOwner | QFile::WriteOwner));
    // Through the record of partial files, as the export sheet runs them.
    StagedExportRecord record(out("data/partial_exports.json"));
    struct Case {
        const char* name;
        std::function<std::optional<ScreenRecordingError>(const QString&)> run;
    };
    const Case cases[] = {
        {"copy.mp4",
         [&](const QString& t) { return exportMP4(clip, t, 1, RecorderQualityPreset::balanced, cancel, &record); }},
        {"smaller.mp4",
         [&](const QString& t) { return exportMP4(clip, t, 0.5, RecorderQualityPreset::compact, cancel, &record); }},
        {"loop.gif",
         [&](const QString& t) { return exportGIF(clip, t, 10, 0.5, RecorderQualityPreset::compact, cancel, &record); }},
    };
    for (const mode_t mask : {mode_t{022}, mode_t{027}}) {
        // The umask belongs to the whole process, so the earlier value is put back after each
        // round.
        const mode_t previous = ::umask(mask);
        for (const Case& c : cases) {
            const QString target = out(c.name);
            // A file left from the round before would already have a mode, so it is removed to
            // have the export create the target anew.
            QFile::remove(target);
            EXPECT_FALSE(c.run(target)) << c.name;
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0) << c.name;
            // New files start from 0666 less the mask: 022 gives 0644 and 027 gives 0640.
            EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << c.name << " under umask 0" << std::oct << mask;
        }
        ::umask(previous);
    }
}

// Sizes scale with a floor of 16 a side: 0.5 gives 80 × 48, while 0.1 would give 16 × 9.6 and
// comes out as 16 × 16. Scaling must neither drop frames nor move them in time.
TEST_F(ExporterTest, Mp4ReencodeScalesAndKeepsTiming)
{
    struct Case {
        double scale;
        RecorderQualityPreset quality;
        QSize size;
    };
    const Case cases[] = {
        {0.5, RecorderQualityPreset::compact, {80, 48}},
        {1.0, RecorderQualityPreset::high, {160, 96}},
        {0.1, RecorderQualityPreset::balanced, {16, 16}},
    };
    for (const Case& c : cases) {
        const QString target = out("scaled.mp4");
        ASSERT_FALSE(exportMP4(clip, target, c.scale, c.quality, cancel));
        const test::ClipProbe probe = test::ClipProbe::of(target);
        EXPECT_EQ(probe.codec, AV_CODEC_ID_H264);
        EXPECT_EQ(probe.profile, FF_PROFILE_H264_HIGH);
        EXPECT_EQ(probe.size, c.size);
        EXPECT_EQ(probe.packetTimes.size(), 45u);
        // The latest time is searched for, since packets are stored in decoding order and the last
        // one need not be the last shown.
        EXPECT_NEAR(*std::max_element(probe.packetTimes.begin(), probe.packetTimes.end()), 44 / 30.0, 0.01);
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(ExporterTest, SuccessReplacesAnExistingFile)
{
    const QString target = out("existing.mp4");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    ASSERT_FALSE(exportMP4(clip, target, 0.5, RecorderQualityPreset::compact, cancel));
    EXPECT_EQ(test::ClipProbe::of(target).size, QSize(80, 48));
}

// Two failures and two cancellations aim at the same existing file. All must report an error, only
// the cancellations may call themselves cancelled, and the old contents have to survive all four.
TEST_F(ExporterTest, FailureAndCancellationLeaveNothingPartialAndKeepTheOldFile)
{
    const QString target = out("kept.gif");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();

    RecordedClipInfo broken = clip;
    broken.rawVideoPath = out("not-a-video.mp4");
    QFile junk(broken.rawVideoPath);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no video");
    junk.close();

    // Already true when the export begins, so cancellation does not depend on timing.
    std::atomic<bool> cancelled{true};
    const auto gifFailure = exportGIF(broken, target, 15, 1, RecorderQualityPreset::balanced, cancel);
    const auto mp4Failure = exportMP4(broken, target, 0.5, RecorderQualityPreset::compact, cancel);
    const auto gifCancel = exportGIF(clip, target, 15, 1, RecorderQualityPreset::balanced, cancelled);
    const auto mp4Cancel = exportMP4(clip, target, 0.5, RecorderQualityPreset::high, cancelled);
    for (const auto& outcome : {gifFailure, mp4Failure}) {
        ASSERT_TRUE(outcome.has_value());
        EXPECT_NE(outcome->kind, ScreenRecordingError::Kind::cancelled);
    }
    for (const auto& outcome : {gifCancel, mp4Cancel}) {
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->kind, ScreenRecordingError::Kind::cancelled);
    }
    EXPECT_TRUE(leftovers().isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old contents"));
}

TEST_F(ExporterTest, DestinationEqualToTheRecordingIsRefused)
{
    const QByteArray before = digest(clip.rawVideoPath);
    // The second spelling names the same file through "/./". Comparing the paths as plain text
    // would miss it, and the export would then replace the recording it reads from.
    for (const QString& target : {clip.rawVideoPath, dir.path() + QStringLiteral("/./raw.mp4")}) {
        const auto mp4 = exportMP4(clip, target, 0.5, RecorderQualityPreset::compact, cancel);
        const auto gif = exportGIF(clip, target, 10, 1, RecorderQualityPreset::compact, cancel);
        ASSERT_TRUE(mp4.has_value());
        ASSERT_TRUE(gif.has_value());
        EXPECT_FALSE(mp4->description(LocalizationManager(AppLanguage::en)).isEmpty());
    }
    EXPECT_EQ(digest(clip.rawVideoPath), before);
}

TEST_F(ExporterTest, GifFollowsTheFramePlanAndLoopsForEver)
{
    struct Case {
        int fps;
        double scale;
    };
    for (const Case& c : {Case{15, 1}, Case{10, 0.5}, Case{60, 1}}) {
        const QString target = out("anim.gif");
        ASSERT_FALSE(exportGIF(clip, target, c.fps, c.scale, RecorderQualityPreset::balanced, cancel));
        const test::ClipProbe probe = test::ClipProbe::of(target);
        const double duration = test::ClipProbe::of(clip.rawVideoPath).durationSeconds;
        // The plan is worked out from the duration probed in the file, so the test expects what
        // the exporter can see. The frame count has to follow the plan even for a request of 60
        // fps, not simply duration times rate.
        const RecordingMath::GifFramePlan plan = RecordingMath::gifFramePlan(duration, c.fps);
        EXPECT_EQ(probe.codec, AV_CODEC_ID_GIF);
        EXPECT_EQ(probe.size, RecordingMath::gifFrameSize(clip.pixelSize, c.scale));
        EXPECT_EQ(static_cast<int>(probe.packetTimes.size()), plan.frameCount) << c.fps;
        EXPECT_EQ(gifLoopCount(target), 0);
        // A packet's time is when its frame appears, so the last frame's delay is added to get the
        // end. GIF delays are whole hundredths of a second, and the tolerance is just over one of
        // them.
        EXPECT_NEAR(probe.packetTimes.back() + plan.delaysCentiseconds.back() / 100.0, plan.durationSeconds, 0.011);
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

// Two frames at 30 fps last about 0.07 seconds, less than the 0.2 seconds of one frame at 5 fps.
// The plan must still give one frame and not round down to none.
TEST_F(ExporterTest, VeryShortClipGivesAtLeastOneGifFrame)
{
    const RecordedClipInfo tiny = makeClip(out("tiny.mp4"), {300, 20}, 2);
    const QString target = out("tiny.gif");
    ASSERT_FALSE(exportGIF(tiny, target, 5, 0.5, RecorderQualityPreset::compact, cancel));
    const test::ClipProbe probe = test::ClipProbe::of(target);
    EXPECT_EQ(probe.size, QSize(150, 10)) << "inside the 150 × 32 bound, not stretched to it";
    EXPECT_EQ(probe.packetTimes.size(), 1u);
}

// Exports killed at random moments, again and again: each next start removes what the
// kill left, and never a file of the user's that merely looks like one of ours, not even
// one with the very name an export would write to, which the exports write beside.
TEST_F(ExporterTest, AStartAfterAKilledExportRemovesWhatItLeft)
{
    const QString recordPath = out("data/partial_exports.json");
    QFile users(out("export0.gif.part"));
    ASSERT_TRUE(users.open(QIODevice::WriteOnly) && users.write("the user's") > 0);
    users.close();
    const auto partials = [&] {
        QStringList names = leftovers();
        names.removeAll(QStringLiteral("export0.gif.part"));
        return names;
    };
    // A short clip: many exports, each killed anywhere inside it, in a few seconds.
    const RecordedClipInfo shortClip = makeClip(out("short.mp4"), {64, 48}, 12);
    // One export's time, so that the kills land anywhere inside one.
    const auto start = std::chrono::steady_clock::now();
    {
        StagedExportRecord record(recordPath);
        ASSERT_FALSE(exportGIF(shortClip, out("timed.gif"), 10, 0.5, RecorderQualityPreset::compact, cancel, &record));
    }
    const auto exportMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    // The fixed seed repeats the same sequence of draws. The range spans two export times, so a
    // kill can land in the child's first GIF export or in the MP4 export after it.
    std::mt19937 random(20260214);
    std::uniform_int_distribution<long long> slice(0, exportMicros * 2);
    constexpr int rounds = 8;
    int leftBehind = 0;
    for (int round = 0; round < rounds; ++round) {
        // A child forked while the closing thread holds its lock would wait for it for ever.
        BackgroundClose::waitForDone();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StagedExportRecord record(recordPath);
            const std::atomic<bool> never{false};
            // The child exports without end, GIF and MP4 by turns, until it is killed. An export
            // that fails ends it with _exit, which skips the destructors and exit handlers copied
            // from the parent, and the parent then sees that no signal ended it.
            for (int n = 0;; ++n) {
                const QString target = out("export") + QString::number(n % 2) + (n % 2 ? ".mp4" : ".gif");
                const auto outcome = n % 2
                    ? exportMP4(shortClip, target, 0.5, RecorderQualityPreset::compact, never, &record)
                    : exportGIF(shortClip, target, 10, 0.5, RecorderQualityPreset::compact, never, &record);
                if (outcome) {
                    ::_exit(3);
                }
            }
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(slice(random));
        // Spins instead of sleeping, since a sleep could overshoot the chosen moment by more than
        // a short export takes.
        while (std::chrono::steady_clock::now() < until) { }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
        leftBehind += !partials().isEmpty();

        // A new record object knows only what is on disk, as after a real restart. The file of the
        // record has to go as well once nothing is left to remove.
        StagedExportRecord(recordPath).removeLeftovers();
        EXPECT_EQ(partials(), QStringList()) << "round " << round;
        EXPECT_FALSE(QFile::exists(recordPath)) << "round " << round;
        EXPECT_EQ(QDir(out("data")).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList())
            << "round " << round << ": nothing of the record's own left either";
    }
    // Printed and not asserted, because a kill may also land between two exports and leave
    // nothing.
    std::cout << "[ figures  ] " << leftBehind << " of " << rounds
              << " kills left a partial file, each removed at the next start\n";
    ASSERT_TRUE(users.open(QIODevice::ReadOnly));
    EXPECT_EQ(users.readAll(), QByteArray("the user's"));
}

} // namespace
} // namespace qm
