/*
 * Exports a finished recording as MP4 or GIF. Both entry points refuse a destination that is the
 * recording itself, then let writeThenRename() create a partial file, fill it through a callback
 * and rename it into place. An MP4 is copied byte for byte or decoded, scaled and encoded again; a
 * GIF walks the clip twice, first to gather a palette, then to draw with it. An empty Outcome
 * means success. The cancel flag is polled between chunks or frames, and a cancelled export
 * returns as an ordinary error, so it takes the same cleanup path.
 */
#include "app/Modules/ScreenRecorder/ScreenRecordingExporter.hpp"

#include "app/Modules/ScreenRecorder/ClipDecoder.hpp"
#include "app/Modules/ScreenRecorder/FfmpegLibraries.hpp"
#include "app/Modules/ScreenRecorder/H264Mp4Writer.hpp"
#include "app/Modules/ScreenRecorder/RecordingMath.hpp"
#include "core/Storage/StagedExportRecord.hpp"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace qm::ScreenRecordingExporter {

namespace {

using Outcome = std::optional<ScreenRecordingError>;

struct ScalerDeleter {
    void operator()(SwsContext* context) const { ffmpeg().sws_freeContext(context); }
};

// Format and size must be set before av_frame_get_buffer, which derives the plane sizes from them.
// Returns null when either allocation fails, which the callers report as outOfMemory.
FfmpegFrame makeFrame(AVPixelFormat format, QSize size)
{
    FfmpegFrame frame(ffmpeg().av_frame_alloc());
    if (!frame) {
        return nullptr;
    }
    frame->format = format;
    frame->width = size.width();
    frame->height = size.height();
    if (ffmpeg().av_frame_get_buffer(frame.get(), 0) < 0) {
        return nullptr;
    }
    return frame;
}

// For messages from the file system, which are shown as they stand; the overload below is for
// kinds that have a translated text.
ScreenRecordingError failure(const QString& text) { return ScreenRecordingError::exportFailed(text); }

ScreenRecordingError failure(ScreenRecordingError::Kind kind) { return ScreenRecordingError::of(kind); }

// Runs `write` into a new partial file, then renames it over the destination; the partial
// file never outlives a failure, and the record knows of it while it exists.
Outcome writeThenRename(const QString& destination, StagedExportRecord* record,
                        const std::function<Outcome(const QString&)>& write)
{
    // Stands in when the caller passes no record, so the steps below need no null checks.
    StagedExportRecord unrecorded{QString()};
    StagedExportRecord& notes = record ? *record : unrecorded;
    const StagedExportRecord::Creation made = notes.createNoted(destination);
    if (made.failure) {
        return failure(*made.failure);
    }
    const QString& part = made.path;
    Outcome outcome = write(part);
    // The rename runs only after a successful write. On POSIX systems it replaces an existing
    // destination in one step, so a reader finds the old file or the finished one, never a
    // half-written export.
    if (!outcome && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(destination).constData()) != 0) {
        outcome = ScreenRecordingError{ScreenRecordingError::Kind::fileNotPlaced, {}, destination};
    }
    if (outcome) {
        QFile::remove(part);
    }
    // Comes last, after the partial file has been renamed or removed. Forgetting it earlier would
    // leave a moment in which the file exists but the record no longer knows of it.
    notes.forget(part);
    return outcome;
}

// Byte for byte into the partial file, made new for this export: it takes the user's
// umask, as any file they save does, not the private mode of the recording.
Outcome copyRecording(const QString& source, const QString& part, const std::atomic<bool>& cancel)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return failure(in.errorString());
    }
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return failure(out.errorString());
    }
    // Chunks of 1 MiB bound both the memory used and the wait until a cancel is noticed. A 2.5 MiB
    // recording is read as 1, 1 and 0.5 MiB, and a read of 0 then ends the loop.
    constexpr qint64 chunk = 1 << 20;
    QByteArray buffer(chunk, Qt::Uninitialized);
    for (;;) {
        if (cancel) {
            return ScreenRecordingError::cancelled();
        }
        const qint64 read = in.read(buffer.data(), chunk);
        if (read < 0) {
            return failure(in.errorString());
        }
        if (read == 0) {
            break;
        }
        if (out.write(buffer.constData(), read) != read) {
            return failure(out.errorString());
        }
    }
    // QFile buffers writes, so a full disk may show up only here. Left to the destructor, that
    // error would be lost and a truncated file renamed into place.
    if (!out.flush()) {
        return failure(out.errorString());
    }
    return std::nullopt;
}

// Runs before a partial file is made. Without it, the final rename would replace the recording
// with its own export.
Outcome checkDestination(const RecordedClipInfo& clip, const QString& destination)
{
    if (isSameFile(destination, clip.rawVideoPath)) {
        return failure(ScreenRecordingError::Kind::exportOverSource);
    }
    return std::nullopt;
}

// Decodes, scales and encodes one frame at a time, so memory does not grow with the length of the
// clip. An early return leaves an unfinished partial file, which writeThenRename() removes.
Outcome reencode(const RecordedClipInfo& clip, const QString& part, double scale, RecorderQualityPreset quality,
                 const std::atomic<bool>& cancel)
{
    auto opened = ClipDecoder::open(clip.rawVideoPath);
    if (auto* problem = std::get_if<ScreenRecordingError>(&opened)) {
        return *problem;
    }
    // The variant keeps ownership; the reference holds only while `opened` lives. The same goes
    // for `made` and the writer below.
    ClipDecoder& decoder = *std::get<std::unique_ptr<ClipDecoder>>(opened);
    const QSize size = RecordingMath::exportSize(clip.pixelSize, scale);
    // Ticks per second of the output times: a frame at 0.5 s gets 45000.
    constexpr int timeScale = 90000;
    H264WriterSettings settings;
    settings.size = size;
    settings.bitrate = RecordingMath::exportBitrate(size, quality);
    settings.timeBaseDenominator = timeScale;
    // Rate control and the level need the frame rate; the times themselves carry over.
    settings.expectedFps = decoder.averageFps();
    settings.preset = "medium";
    auto made = H264Mp4Writer::open(part, settings);
    if (auto* problem = std::get_if<ScreenRecordingError>(&made)) {
        return *problem;
    }
    H264Mp4Writer& writer = *std::get<std::unique_ptr<H264Mp4Writer>>(made);
    FfmpegFrame scaled = makeFrame(AV_PIX_FMT_YUV420P, size);
    if (!scaled) {
        return failure(ScreenRecordingError::Kind::outOfMemory);
    }
    std::unique_ptr<SwsContext, ScalerDeleter> scaler;
    // Starting at -1 lets the first frame have time 0, and a value still negative after the loop
    // means that no frame was decoded.
    long long lastPts = -1;
    for (;;) {
        if (cancel) {
            return ScreenRecordingError::cancelled();
        }
        auto next = decoder.next();
        if (auto* problem = std::get_if<ScreenRecordingError>(&next)) {
            return *problem;
        }
        if (std::holds_alternative<ClipDecoder::End>(next)) {
            break;
        }
        AVFrame* frame = std::get<AVFrame*>(next);
        // sws_getCachedContext returns the old context if the parameters still fit, or frees it
        // and makes a new one. Ownership is therefore released to it first; keeping it in the
        // unique_ptr would free the old context twice. It also copes with a clip whose frame size
        // or format changes midway.
        scaler.reset(ffmpeg().sws_getCachedContext(scaler.release(), frame->width, frame->height,
                                          static_cast<AVPixelFormat>(frame->format), size.width(), size.height(),
                                          AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
        // If the last picture is still referenced elsewhere, for instance by the encoder, this
        // gives the frame a buffer of its own. Scaling straight into a shared buffer would alter a
        // picture already handed over.
        if (!scaler || ffmpeg().av_frame_make_writable(scaled.get()) < 0) {
            return failure(ScreenRecordingError::Kind::videoUnreadable);
        }
        ffmpeg().sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, scaled->data, scaled->linesize);
        // Frame times carry over unchanged.
        long long pts = std::llround(decoder.timeOf(frame) * timeScale);
        // Keeps the times strictly increasing. If two frames both round to 45000, the second
        // becomes 45001; a negative first time is raised to 0.
        pts = std::max(pts, lastPts + 1);
        lastPts = pts;
        if (auto problem = writer.write(scaled.get(), pts)) {
            return problem;
        }
    }
    if (lastPts < 0) {
        return failure(ScreenRecordingError::Kind::mp4ExportFailed);
    }
    if (auto problem = writer.finish()) {
        return problem;
    }
    return std::nullopt;
}

// Freeing the graph also frees the filters in it, so the raw filter pointers in Graph are valid
// only as long as its `graph` member. The call wants the address of a pointer, and that of the
// by-value parameter serves.
struct GraphDeleter {
    void operator()(AVFilterGraph* graph) const { ffmpeg().avfilter_graph_free(&graph); }
};
using GraphPtr = std::unique_ptr<AVFilterGraph, GraphDeleter>;

// A graph from a description with the sources and the sink named; nullptr on failure.
struct Graph {
    GraphPtr graph;
    AVFilterContext* input = nullptr;
    AVFilterContext* palette = nullptr; // only in the paletteuse graph
    AVFilterContext* output = nullptr;
};

// Declares what the source will be fed: BGRA pictures of exactly this size, timed in hundredths of
// a second. Frames from forEachPlannedFrame() match the size and format, and encodeGIF() sets
// their times in the same unit. A 640 by 360 clip gives "video_size=640x360:..." with square
// pixels.
AVFilterContext* addSource(AVFilterGraph* graph, const char* name, QSize size)
{
    const QByteArray args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=1/100:pixel_aspect=1/1")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(static_cast<int>(AV_PIX_FMT_BGRA))
                                .toLatin1();
    AVFilterContext* context = nullptr;
    if (ffmpeg().avfilter_graph_create_filter(&context, ffmpeg().avfilter_get_by_name("buffer"), name, args.constData(), nullptr, graph)
        < 0) {
        return nullptr;
    }
    return context;
}

AVFilterContext* addFilter(AVFilterGraph* graph, const char* filter, const char* name, const QByteArray& args)
{
    AVFilterContext* context = nullptr;
    if (ffmpeg().avfilter_graph_create_filter(&context, ffmpeg().avfilter_get_by_name(filter), name,
                                     args.isEmpty() ? nullptr : args.constData(), nullptr, graph)
        < 0) {
        return nullptr;
    }
    return context;
}

// Links source, palettegen and sink in a row. Null filters are tested first in the condition, so
// avfilter_link never sees one, and avfilter_graph_config comes last because it checks the
// finished links.
std::optional<Graph> paletteGenGraph(QSize size, const GifPaletteSettings& settings)
{
    Graph g{GraphPtr(ffmpeg().avfilter_graph_alloc())};
    if (!g.graph) {
        return std::nullopt;
    }
    g.input = addSource(g.graph.get(), "in", size);
    AVFilterContext* gen = addFilter(g.graph.get(), "palettegen", "gen",
                                     QStringLiteral("max_colors=%1:stats_mode=%2")
                                         .arg(settings.maxColors)
                                         .arg(QLatin1String(settings.statsMode))
                                         .toLatin1());
    g.output = addFilter(g.graph.get(), "buffersink", "out", {});
    if (!g.input || !gen || !g.output || ffmpeg().avfilter_link(g.input, 0, gen, 0) < 0 || ffmpeg().avfilter_link(gen, 0, g.output, 0) < 0
        || ffmpeg().avfilter_graph_config(g.graph.get(), nullptr) < 0) {
        return std::nullopt;
    }
    return g;
}

// Joins two sources in paletteuse, whose input 0 takes the pictures and input 1 the palette;
// swapping the pad numbers would swap their roles.
std::optional<Graph> paletteUseGraph(QSize size, QSize paletteSize, const GifPaletteSettings& settings)
{
    Graph g{GraphPtr(ffmpeg().avfilter_graph_alloc())};
    if (!g.graph) {
        return std::nullopt;
    }
    g.input = addSource(g.graph.get(), "in", size);
    g.palette = addSource(g.graph.get(), "pal", paletteSize);
    QString args = QStringLiteral("dither=%1").arg(QLatin1String(settings.dither));
    // The scale belongs to the bayer pattern alone, so other dithers go without it. Bayer with a
    // scale of 3 gives "dither=bayer:bayer_scale=3".
    if (QLatin1String(settings.dither) == QLatin1String("bayer")) {
        args += QStringLiteral(":bayer_scale=%1").arg(settings.bayerScale);
    }
    AVFilterContext* use = addFilter(g.graph.get(), "paletteuse", "use", args.toLatin1());
    g.output = addFilter(g.graph.get(), "buffersink", "out", {});
    if (!g.input || !g.palette || !use || !g.output || ffmpeg().avfilter_link(g.input, 0, use, 0) < 0
        || ffmpeg().avfilter_link(g.palette, 0, use, 1) < 0 || ffmpeg().avfilter_link(use, 0, g.output, 0) < 0
        || ffmpeg().avfilter_graph_config(g.graph.get(), nullptr) < 0) {
        return std::nullopt;
    }
    return g;
}

// Walks the clip once and hands `take` the picture shown at each planned moment, scaled
// to the GIF's size in BGRA.
Outcome forEachPlannedFrame(const QString& path, const RecordingMath::GifFramePlan& plan, QSize size,
                            const std::atomic<bool>& cancel, const std::function<Outcome(int, AVFrame*)>& take)
{
    auto opened = ClipDecoder::open(path);
    if (auto* problem = std::get_if<ScreenRecordingError>(&opened)) {
        return *problem;
    }
    ClipDecoder& decoder = *std::get<std::unique_ptr<ClipDecoder>>(opened);
    FfmpegFrame shown = makeFrame(AV_PIX_FMT_BGRA, size);
    if (!shown) {
        return failure(ScreenRecordingError::Kind::outOfMemory);
    }
    std::unique_ptr<SwsContext, ScalerDeleter> scaler;
    // Until the first picture has been scaled, `shown` holds nothing worth handing out. Planned
    // moments before the first frame's time therefore wait and get that first picture.
    bool haveShown = false;
    int index = 0;
    // The comparison is strict, so a moment that falls exactly on a new frame's time shows the new
    // frame. With moments at 0, 0.1, 0.2 and 0.3 s and clip frames at 0 and 0.25 s, the second
    // frame's arrival hands out the first picture three times; the moment at 0.3 s gets the second
    // one.
    const auto emitUpTo = [&](double before) -> Outcome {
        // Every planned moment before `before` shows the picture held now.
        while (index < plan.frameCount && plan.frameTime(index) < before) {
            if (cancel) {
                return ScreenRecordingError::cancelled();
            }
            if (auto problem = take(index, shown.get())) {
                return problem;
            }
            ++index;
        }
        return std::nullopt;
    };
    for (;;) {
        if (cancel) {
            return ScreenRecordingError::cancelled();
        }
        auto next = decoder.next();
        if (auto* problem = std::get_if<ScreenRecordingError>(&next)) {
            return *problem;
        }
        if (std::holds_alternative<ClipDecoder::End>(next)) {
            break;
        }
        AVFrame* frame = std::get<AVFrame*>(next);
        const double time = decoder.timeOf(frame);
        if (haveShown) {
            if (auto problem = emitUpTo(time)) {
                return problem;
            }
        }
        // Once the plan is filled, the rest of the clip need not be decoded.
        if (index >= plan.frameCount) {
            break;
        }
        scaler.reset(ffmpeg().sws_getCachedContext(scaler.release(), frame->width, frame->height,
                                          static_cast<AVPixelFormat>(frame->format), size.width(), size.height(),
                                          AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr, nullptr));
        // `take` may have kept references to the held picture, as the clones in encodeGIF() do.
        // This moves `shown` to its own buffer before the next picture is drawn over it.
        if (!scaler || ffmpeg().av_frame_make_writable(shown.get()) < 0) {
            return failure(ScreenRecordingError::Kind::gifEncodingFailed);
        }
        ffmpeg().sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, shown->data, shown->linesize);
        haveShown = true;
    }
    if (!haveShown) {
        return failure(ScreenRecordingError::Kind::gifEncodingFailed);
    }
    // The last picture has no successor to end it, so it fills all the moments still left.
    // Together with the calls above, each index is handed out once and in rising order.
    return emitUpTo(std::numeric_limits<double>::infinity());
}

struct OutputDeleter {
    void operator()(AVFormatContext* format) const
    {
        // avformat_free_context does not close the file, so that comes first. encodeGIF() closes
        // it itself on success, which sets pb to null and makes this step a no-op.
        if (format->pb) {
            ffmpeg().avio_closep(&format->pb);
        }
        ffmpeg().avformat_free_context(format);
    }
};

// Works in two passes because the palette must be known before the first picture can be mapped to
// it. The clip is decoded afresh for each pass instead of keeping its pictures in memory. The plan
// must hold at least one frame, since its last delay is read below.
Outcome encodeGIF(const RecordedClipInfo& clip, const QString& part, int fps, double scale,
                  RecorderQualityPreset quality, const std::atomic<bool>& cancel)
{
    double duration = clip.durationSeconds;
    {
        // The length the decoder reports wins over the recorded one, which stays as the fallback
        // when the decoder gives zero or less. The block closes this decoder before the passes
        // open their own.
        auto opened = ClipDecoder::open(clip.rawVideoPath);
        if (auto* problem = std::get_if<ScreenRecordingError>(&opened)) {
            return *problem;
        }
        if (const double d = std::get<std::unique_ptr<ClipDecoder>>(opened)->durationSeconds(); d > 0) {
            duration = d;
        }
    }
    const RecordingMath::GifFramePlan plan = RecordingMath::gifFramePlan(duration, fps);
    const QSize size = RecordingMath::gifFrameSize(clip.pixelSize, scale);
    const GifPaletteSettings& settings = info(quality).gif;

    // Pass 1: one palette for the whole animation.
    auto gen = paletteGenGraph(size, settings);
    if (!gen) {
        return failure(ScreenRecordingError::Kind::gifEncodingFailed);
    }
    if (auto problem = forEachPlannedFrame(clip.rawVideoPath, plan, size, cancel, [&](int, AVFrame* frame) -> Outcome {
            // av_buffersrc_add_frame takes over the reference it is given and resets the frame.
            // Passing a clone, which shares the pixels, leaves the walker's picture intact for the
            // next planned moment.
            FfmpegFrame copy(ffmpeg().av_frame_clone(frame));
            if (!copy || ffmpeg().av_buffersrc_add_frame(gen->input, copy.get()) < 0) {
                return failure(ScreenRecordingError::Kind::gifEncodingFailed);
            }
            return std::nullopt;
        })) {
        return problem;
    }
    FfmpegFrame palette(ffmpeg().av_frame_alloc());
    // The null frame marks the end of the stream. palettegen gives out its palette only then, so
    // the sink has nothing to deliver before this call.
    if (ffmpeg().av_buffersrc_add_frame(gen->input, nullptr) < 0 || !palette
        || ffmpeg().av_buffersink_get_frame(gen->output, palette.get()) < 0) {
        return failure(ScreenRecordingError::Kind::gifEncodingFailed);
    }

    // Pass 2: map every frame onto it and write the GIF.
    auto use = paletteUseGraph(size, QSize(palette->width, palette->height), settings);
    // The palette goes in and its input is closed before any picture arrives, so paletteuse
    // applies this one palette throughout and does not wait for another.
    if (!use || ffmpeg().av_buffersrc_add_frame(use->palette, palette.get()) < 0
        || ffmpeg().av_buffersrc_add_frame(use->palette, nullptr) < 0) {
        return failure(ScreenRecordingError::Kind::gifEncodingFailed);
    }
    AVFormatContext* rawFormat = nullptr;
    const QByteArray native = QFile::encodeName(part);
    if (ffmpeg().avformat_alloc_output_context2(&rawFormat, nullptr, "gif", native.constData()) < 0 || !rawFormat) {
        return failure(ScreenRecordingError::Kind::gifDestinationFailed);
    }
    std::unique_ptr<AVFormatContext, OutputDeleter> format(rawFormat);
    const AVCodec* codec = ffmpeg().avcodec_find_encoder(AV_CODEC_ID_GIF);
    // Stays null when there is no GIF encoder; the check below then reports it together with a
    // failed stream.
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> encoder(
        codec ? ffmpeg().avcodec_alloc_context3(codec) : nullptr, [](AVCodecContext* c) { ffmpeg().avcodec_free_context(&c); });
    AVStream* stream = ffmpeg().avformat_new_stream(format.get(), nullptr);
    if (!encoder || !stream) {
        return failure(ScreenRecordingError::Kind::gifDestinationFailed);
    }
    encoder->width = size.width();
    encoder->height = size.height();
    encoder->pix_fmt = AV_PIX_FMT_PAL8;
    encoder->time_base = AVRational{1, 100};
    if (ffmpeg().avcodec_open2(encoder.get(), codec, nullptr) < 0) {
        return failure(ScreenRecordingError::Kind::gifDestinationFailed);
    }
    ffmpeg().avcodec_parameters_from_context(stream->codecpar, encoder.get());
    stream->time_base = encoder->time_base;
    AVDictionary* options = nullptr;
    ffmpeg().av_dict_set(&options, "loop", "0", 0);
    // A picture's display time follows from the start of the next one. The last has no next, so
    // its delay must be given separately.
    ffmpeg().av_dict_set_int(&options, "final_delay", plan.delaysCentiseconds.back(), 0);
    if (ffmpeg().avio_open(&format->pb, native.constData(), AVIO_FLAG_WRITE) < 0
        || ffmpeg().avformat_write_header(format.get(), &options) < 0) {
        // avformat_write_header leaves the options it did not use in the dictionary, so it is
        // freed on both paths.
        ffmpeg().av_dict_free(&options);
        return failure(ScreenRecordingError::Kind::gifDestinationFailed);
    }
    ffmpeg().av_dict_free(&options);

    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(ffmpeg().av_packet_alloc(), [](AVPacket* p) { ffmpeg().av_packet_free(&p); });
    FfmpegFrame mapped(ffmpeg().av_frame_alloc());
    // Start times are running sums of the delays, in hundredths of a second: delays of 7, 7 and 6
    // give starts of 0, 7 and 14. The last delay enters no start and goes into final_delay above.
    std::vector<long long> starts(static_cast<std::size_t>(plan.frameCount), 0);
    for (int i = 1; i < plan.frameCount; ++i) {
        starts[static_cast<std::size_t>(i)] =
            starts[static_cast<std::size_t>(i - 1)] + plan.delaysCentiseconds[static_cast<std::size_t>(i - 1)];
    }
    int written = 0;
    const auto drainEncoder = [&]() -> Outcome {
        for (;;) {
            // EAGAIN means that the encoder wants more input, and EOF that it has been flushed;
            // both end the draining normally.
            const int status = ffmpeg().avcodec_receive_packet(encoder.get(), packet.get());
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) {
                return std::nullopt;
            }
            if (status < 0) {
                return failure(ScreenRecordingError::Kind::gifEncodingFailed);
            }
            // Packets are matched to planned frames by counting, so packet n takes the start and
            // delay of frame n. The clamp keeps a surplus packet from reading past the end of the
            // vectors.
            const auto index = std::min<std::size_t>(static_cast<std::size_t>(written), starts.size() - 1);
            packet->pts = packet->dts = starts[index];
            packet->duration = plan.delaysCentiseconds[index];
            packet->stream_index = stream->index;
            ffmpeg().av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            const int ok = ffmpeg().av_interleaved_write_frame(format.get(), packet.get());
            ffmpeg().av_packet_unref(packet.get());
            if (ok < 0) {
                return failure(ScreenRecordingError::Kind::gifEncodingFailed);
            }
            ++written;
        }
    };
    // Moves mapped pictures from the filter graph into the encoder. Emptying the encoder after
    // each send leaves it room for the next one.
    const auto drainGraph = [&]() -> Outcome {
        for (;;) {
            const int status = ffmpeg().av_buffersink_get_frame(use->output, mapped.get());
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) {
                return std::nullopt;
            }
            if (status < 0) {
                return failure(ScreenRecordingError::Kind::gifEncodingFailed);
            }
            const int sent = ffmpeg().avcodec_send_frame(encoder.get(), mapped.get());
            ffmpeg().av_frame_unref(mapped.get());
            if (sent < 0) {
                return failure(ScreenRecordingError::Kind::gifEncodingFailed);
            }
            if (auto problem = drainEncoder()) {
                return problem;
            }
        }
    };
    if (auto problem =
            forEachPlannedFrame(clip.rawVideoPath, plan, size, cancel, [&](int index, AVFrame* frame) -> Outcome {
                FfmpegFrame copy(ffmpeg().av_frame_clone(frame));
                if (!copy) {
                    return failure(ScreenRecordingError::Kind::outOfMemory);
                }
                // The start time is already in the 1/100 s unit that addSource() declared. Only
                // the clone's own field changes; the shared picture may be handed out again with a
                // later time.
                copy->pts = starts[static_cast<std::size_t>(index)];
                if (ffmpeg().av_buffersrc_add_frame(use->input, copy.get()) < 0) {
                    return failure(ScreenRecordingError::Kind::gifEncodingFailed);
                }
                return drainGraph();
            })) {
        return problem;
    }
    // Shutting down follows the flow of the data: end the graph's input, collect what it still
    // holds, and only then flush the encoder. Flushing the encoder first would make it refuse the
    // remaining pictures.
    if (ffmpeg().av_buffersrc_add_frame(use->input, nullptr) < 0) {
        return failure(ScreenRecordingError::Kind::gifEncodingFailed);
    }
    if (auto problem = drainGraph()) {
        return problem;
    }
    ffmpeg().avcodec_send_frame(encoder.get(), nullptr);
    if (auto problem = drainEncoder()) {
        return problem;
    }
    // The order counts: the trailer needs the file open, and closing pushes out what is still
    // buffered. A failed close therefore fails the export, before the file can be renamed into
    // place.
    if (written == 0 || ffmpeg().av_write_trailer(format.get()) < 0 || ffmpeg().avio_closep(&format->pb) < 0) {
        return failure(ScreenRecordingError::Kind::gifEncodingFailed);
    }
    return std::nullopt;
}

} // namespace

// Canonical paths resolve symbolic links, so a link to the recording counts as the recording. They
// are empty for a missing file, and two missing files would then look the same, so in that case
// the absolute paths are compared.
bool isSameFile(const QString& destination, const QString& rawVideoPath)
{
    const QFileInfo a(destination);
    const QFileInfo b(rawVideoPath);
    if (a.exists() && b.exists()) {
        return a.canonicalFilePath() == b.canonicalFilePath();
    }
    return a.absoluteFilePath() == b.absoluteFilePath();
}

Outcome exportMP4(const RecordedClipInfo& clip, const QString& destination, double scale, RecorderQualityPreset quality,
                  const std::atomic<bool>& cancel, StagedExportRecord* record)
{
    if (auto refused = checkDestination(clip, destination)) {
        return refused;
    }
    return writeThenRename(destination, record, [&](const QString& part) -> Outcome {
        // When the settings ask for no change, copying avoids a second lossy encoding and most of
        // the time it would take.
        if (RecordingMath::isPlainCopy(scale, quality)) {
            return copyRecording(clip.rawVideoPath, part, cancel);
        }
        return reencode(clip, part, scale, quality, cancel);
    });
}

Outcome exportGIF(const RecordedClipInfo& clip, const QString& destination, int fps, double scale,
                  RecorderQualityPreset quality, const std::atomic<bool>& cancel, StagedExportRecord* record)
{
    if (auto refused = checkDestination(clip, destination)) {
        return refused;
    }
    // There is no copying shortcut here, since the source is a video and must be decoded in any
    // case. The captured references are good because writeThenRename() runs the callback before it
    // returns.
    return writeThenRename(destination, record, [&](const QString& part) {
        return encodeGIF(clip, part, fps, scale, quality, cancel);
    });
}

} // namespace qm::ScreenRecordingExporter
