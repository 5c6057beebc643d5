/*
 * Encodes raw frames to H.264 with libx264 and muxes them into an MP4 file. open() loads FFmpeg,
 * sets up the encoder and the muxer and writes the header, so a writer handed out is ready for
 * frames. write() sends one frame and drain() moves whatever packets are ready into the file;
 * finish() flushes the encoder through the same drain() and writes the trailer. The calls share
 * one packet, so they must not overlap.
 */
#include "app/Modules/ScreenRecorder/H264Mp4Writer.hpp"

#include "app/Modules/ScreenRecorder/FfmpegLibraries.hpp"

#include <QFile>

namespace qm {

// Needs a successful loadFfmpeg() first, since av_strerror is itself a loaded function.
QString ffmpegErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ffmpeg().av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

std::variant<std::unique_ptr<H264Mp4Writer>, ScreenRecordingError>
H264Mp4Writer::open(const QString& path, const H264WriterSettings& settings)
{
    using Kind = ScreenRecordingError::Kind;
    if (auto loaded = loadFfmpeg(); auto* problem = std::get_if<QString>(&loaded)) {
        return ScreenRecordingError::of(Kind::ffmpegMissing, *problem);
    }
    // Owned from here on, so each early return below frees through the destructor whatever was
    // allocated so far.
    std::unique_ptr<H264Mp4Writer> writer(new H264Mp4Writer);
    const QByteArray native = QFile::encodeName(path);
    int status = ffmpeg().avformat_alloc_output_context2(&writer->format_, nullptr, "mp4", native.constData());
    if (status < 0 || !writer->format_) {
        return ScreenRecordingError::of(Kind::mp4Unavailable, ffmpegErrorText(status));
    }
    const AVCodec* codec = ffmpeg().avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        return ScreenRecordingError::of(Kind::h264EncoderMissing);
    }
    writer->codec_ = ffmpeg().avcodec_alloc_context3(codec);
    writer->packet_ = ffmpeg().av_packet_alloc();
    writer->stream_ = ffmpeg().avformat_new_stream(writer->format_, nullptr);
    if (!writer->codec_ || !writer->packet_ || !writer->stream_) {
        return ScreenRecordingError::of(Kind::outOfMemory);
    }
    AVCodecContext* c = writer->codec_;
    c->width = settings.size.width();
    c->height = settings.size.height();
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, settings.timeBaseDenominator};
    if (settings.expectedFps > 0) {
        c->framerate = AVRational{settings.expectedFps, 1};
    }
    c->bit_rate = settings.bitrate;
    c->profile = FF_PROFILE_H264_HIGH;
    ffmpeg().av_opt_set(c->priv_data, "preset", settings.preset, 0);
    ffmpeg().av_opt_set(c->priv_data, "profile", "high", 0);
    if (settings.x264Params) {
        ffmpeg().av_opt_set(c->priv_data, "x264-params", settings.x264Params, 0);
    }
    // Must be set before avcodec_open2: MP4 keeps the H.264 parameter sets in its header, and the
    // encoder then puts them in the extradata copied to the stream below.
    if (writer->format_->oformat->flags & AVFMT_GLOBALHEADER) {
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if ((status = ffmpeg().avcodec_open2(c, codec, nullptr)) < 0) {
        return ScreenRecordingError::of(Kind::encoderRefusedSettings, ffmpegErrorText(status));
    }
    ffmpeg().avcodec_parameters_from_context(writer->stream_->codecpar, c);
    writer->stream_->time_base = c->time_base;
    // The path is first touched here: earlier failures leave a file already there as it was, while
    // this open truncates it.
    if ((status = ffmpeg().avio_open(&writer->format_->pb, native.constData(), AVIO_FLAG_WRITE)) < 0) {
        return ScreenRecordingError{Kind::fileNotWritable, ffmpegErrorText(status), path};
    }
    if ((status = ffmpeg().avformat_write_header(writer->format_, nullptr)) < 0) {
        return ScreenRecordingError::of(Kind::mp4HeaderFailed, ffmpegErrorText(status));
    }
    writer->headerWritten_ = true;
    return writer;
}

// Also runs on a half-built writer, so the pointers may be null. The stream belongs to the format
// context and goes with it.
H264Mp4Writer::~H264Mp4Writer()
{
    if (format_ && format_->pb) {
        ffmpeg().avio_closep(&format_->pb);
    }
    ffmpeg().avformat_free_context(format_);
    ffmpeg().avcodec_free_context(&codec_);
    ffmpeg().av_packet_free(&packet_);
}

std::optional<ScreenRecordingError> H264Mp4Writer::drain()
{
    for (;;) {
        const int status = ffmpeg().avcodec_receive_packet(codec_, packet_);
        // EAGAIN means the encoder wants another frame first; EOF ends the flush begun by
        // finish().
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) {
            return std::nullopt;
        }
        if (status < 0) {
            return ScreenRecordingError::of(ScreenRecordingError::Kind::encodingFailed, ffmpegErrorText(status));
        }
        // The muxer may change the stream's time base when it writes the header. From 1/600 to
        // 1/19200, a pts of 300 becomes 9600, still half a second.
        ffmpeg().av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        const int written = ffmpeg().av_interleaved_write_frame(format_, packet_);
        ffmpeg().av_packet_unref(packet_);
        if (written < 0) {
            return ScreenRecordingError::of(ScreenRecordingError::Kind::mp4WriteFailed, ffmpegErrorText(written));
        }
    }
}

std::optional<ScreenRecordingError> H264Mp4Writer::write(AVFrame* frame, std::int64_t pts)
{
    frame->pts = pts;
    const int status = ffmpeg().avcodec_send_frame(codec_, frame);
    if (status < 0) {
        return ScreenRecordingError::of(ScreenRecordingError::Kind::encodingFailed, ffmpegErrorText(status));
    }
    // Emptying the encoder after each frame leaves it room to accept the next.
    return drain();
}

std::optional<ScreenRecordingError> H264Mp4Writer::finish()
{
    if (finished_) {
        return std::nullopt;
    }
    // Set before the work, so a failed finish is not retried and only the first call reports the
    // error.
    finished_ = true;
    ffmpeg().avcodec_send_frame(codec_, nullptr);
    if (auto error = drain()) {
        return error;
    }
    if (const int status = ffmpeg().av_write_trailer(format_); status < 0) {
        return ScreenRecordingError::of(ScreenRecordingError::Kind::mp4FinishFailed, ffmpegErrorText(status));
    }
    // Closing flushes buffered bytes, so a late write error can surface here. It also nulls pb,
    // which keeps the destructor from closing again.
    if (const int status = ffmpeg().avio_closep(&format_->pb); status < 0) {
        return ScreenRecordingError::of(ScreenRecordingError::Kind::mp4FinishFailed, ffmpegErrorText(status));
    }
    return std::nullopt;
}

} // namespace qm
