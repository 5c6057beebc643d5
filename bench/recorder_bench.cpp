// Screen recorder figures against their budgets:
//  1. 10 s of an animated 1920 × 1080 source at 30 fps through the recording engine:
//     ≥ 297 of 300 frames, 0 drops, longest gap ≤ 50 ms; grab, convert and encode times.
//  2. Re-encoding that recording to 960 × 540 against the ffmpeg command line with the
//     same encoder, preset and bit rate: wall-time ratio ≤ 1.2, bit rate within ± 10 %.
//  3. GIF of the same 10 s at 15 fps for each quality: time and bytes (growing from
//     compact to high), beside the ffmpeg command line with the same filters.
// The source paints moving gradients and blocks in memory, so the figure is the engine's
// own (on a real display the grab adds one MIT-SHM read per frame). Run it pinned to two
// cores with `taskset -c 0,1 bench/recorder_bench` as well as unpinned.
#include "app/Modules/ScreenRecorder/RecordingMath.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecordingExporter.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecordingSession.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace qm;
using Clock = std::chrono::steady_clock;

// Thirty distinct frames painted once, each grab copying one into the frame buffer as a
// shared-memory read would.
class AnimatedSource final : public RecordingSource {
public:
    explicit AnimatedSource(QSize size) : size_(size), pixels_(static_cast<std::size_t>(size.width()) * size.height())
    {
        const int w = size.width();
        for (int k = 0; k < 30; ++k) {
            std::vector<std::uint32_t> frame(pixels_.size());
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t r = static_cast<std::uint32_t>(x + k * 7) & 0xff;
                    const std::uint32_t g = static_cast<std::uint32_t>(y + k * 3) & 0xff;
                    const std::uint32_t b = ((x / 64 + y / 64 + k / 4) % 2) ? 0xe0 : 0x20;
                    frame[static_cast<std::size_t>(y) * w + x] = 0xff000000u | r << 16 | g << 8 | b;
                }
            }
            frames_.push_back(std::move(frame));
        }
    }
    QSize initialSize() const override { return size_; }
    RecordingGrab grab(RecordingFrameView& frame) override
    {
        const auto& source = frames_[static_cast<std::size_t>(next_++ % 30)];
        std::memcpy(pixels_.data(), source.data(), source.size() * 4);
        frame = {reinterpret_cast<const std::uint8_t*>(pixels_.data()), size_.width() * 4, size_};
        return RecordingGrab::frame;
    }

private:
    QSize size_;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::vector<std::uint32_t>> frames_;
    int next_ = 0;
};

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double runProcess(const QStringList& args)
{
    const auto start = Clock::now();
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    p.waitForFinished(-1);
    return p.exitCode() == 0 ? seconds(start) : -1;
}

double bitrateOf(const QString& path, double duration) { return QFileInfo(path).size() * 8.0 / duration; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const LocalizationManager english(AppLanguage::en);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const bool recordOnly = app.arguments().contains(QStringLiteral("--record-only"));
    QTemporaryDir dir;
    const QSize size(1920, 1080);
    const QString raw = dir.filePath(QStringLiteral("raw.mp4"));

    // 1. Recording.
    ScreenRecordingSession::Options options;
    QByteArray preset = options.preset;
    for (const QString& arg : app.arguments()) {
        if (arg.startsWith(QStringLiteral("--preset="))) {
            preset = arg.mid(9).toLatin1(); // to compare presets; the product keeps its own
        }
    }
    options.preset = preset.constData();
    ScreenRecordingSession session(std::make_unique<AnimatedSource>(size), size, raw, options);
    if (auto error = session.start()) {
        std::printf("recording failed to start: %s\n", qPrintable(error->description(english)));
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const RecordingStats stats = session.stats();
    auto result = session.stop();
    if (!std::holds_alternative<RecordedClipInfo>(result)) {
        std::printf("recording failed: %s\n", qPrintable(std::get<ScreenRecordingError>(result).description(english)));
        return 1;
    }
    const RecordedClipInfo clip = std::get<RecordedClipInfo>(result);
    const int n = std::max(1, stats.framesCaptured);
    std::printf("record 1920x1080 10 s: frames %d (budget >= 297 of 300), drops %d (budget 0), longest gap %.1f ms "
                "(budget <= 50)\n",
                clip.frameCount, stats.framesDropped, stats.longestGapSeconds * 1000);
    std::printf("  per frame: grab %.2f ms, convert %.2f ms, encode %.2f ms (preset %s)\n",
                stats.grabSeconds * 1000 / n, stats.convertSeconds * 1000 / n,
                stats.encodeSeconds * 1000 / std::max(1, stats.framesQueued), preset.constData());

    if (recordOnly) {
        return 0;
    }

    // 2. Re-encode to 960 × 540 against ffmpeg with the same encoder settings.
    const std::atomic<bool> cancel{false};
    const QString ours = dir.filePath(QStringLiteral("ours.mp4"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.mp4"));
    const std::int64_t target = RecordingMath::exportBitrate({960, 540}, RecorderQualityPreset::compact);
    auto start = Clock::now();
    if (auto error = ScreenRecordingExporter::exportMP4(clip, ours, 0.5, RecorderQualityPreset::compact, cancel)) {
        std::printf("re-encode failed: %s\n", qPrintable(error->description(english)));
        return 1;
    }
    const double ourTime = seconds(start);
    const double ffmpegTime =
        runProcess({QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"),
                    raw, QStringLiteral("-vf"), QStringLiteral("scale=960:540"), QStringLiteral("-c:v"),
                    QStringLiteral("libx264"), QStringLiteral("-profile:v"), QStringLiteral("high"),
                    QStringLiteral("-b:v"), QString::number(target), theirs});
    const double duration = clip.durationSeconds;
    std::printf("re-encode 1080p -> 960x540: ours %.2f s, ffmpeg %.2f s, ratio %.2f (budget <= 1.2)\n", ourTime,
                ffmpegTime, ffmpegTime > 0 ? ourTime / ffmpegTime : 0.0);
    std::printf("  bit rate: ours %.0f, ffmpeg %.0f, target %lld bit/s, ours vs ffmpeg %+.1f %% (budget +-10)\n",
                bitrateOf(ours, duration), bitrateOf(theirs, duration), static_cast<long long>(target),
                (bitrateOf(ours, duration) / bitrateOf(theirs, duration) - 1) * 100);

    // 3. GIF at 15 fps for each quality.
    for (RecorderQualityPreset quality : allRecorderQualityPresets) {
        const GifPaletteSettings& gif = info(quality).gif;
        const QString ourGif = dir.filePath(QStringLiteral("ours.gif"));
        start = Clock::now();
        if (auto error = ScreenRecordingExporter::exportGIF(clip, ourGif, 15, 1, quality, cancel)) {
            std::printf("GIF failed: %s\n", qPrintable(error->description(english)));
            return 1;
        }
        const double gifTime = seconds(start);
        QString use = QStringLiteral("paletteuse=dither=%1").arg(QLatin1String(gif.dither));
        if (QLatin1String(gif.dither) == QLatin1String("bayer")) {
            use += QStringLiteral(":bayer_scale=%1").arg(gif.bayerScale);
        }
        const QString filter = QStringLiteral("fps=15,scale=1280:720,split[a][b];[a]palettegen=max_colors=%1:"
                                              "stats_mode=%2[p];[b][p]%3")
                                   .arg(gif.maxColors)
                                   .arg(QLatin1String(gif.statsMode), use);
        const QString theirGif = dir.filePath(QStringLiteral("theirs.gif"));
        const double theirTime =
            runProcess({QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                        QStringLiteral("-i"), raw, QStringLiteral("-filter_complex"), filter, theirGif});
        std::printf("GIF 1080p 10 s 15 fps %-8s: ours %.2f s %lld bytes, ffmpeg %.2f s %lld bytes\n",
                    info(quality).title, gifTime, static_cast<long long>(QFileInfo(ourGif).size()), theirTime,
                    static_cast<long long>(QFileInfo(theirGif).size()));
    }
    return 0;
}
