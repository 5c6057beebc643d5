/*
 * Opens a media file with FFmpeg and hands out the decoded frames of one video stream, one per
 * call. open() sets up the demuxer, the decoder and a single packet and frame that next() uses
 * again and again. next() also notes the first timestamp it meets, which timeOf() takes as zero,
 * so times are meaningful for frames that came from next(). FFmpeg is reached through ffmpeg(),
 * which is why open() loads the libraries before anything else.
 */
#include "app/Modules/ScreenRecorder/ClipDecoder.hpp"

#include "app/Modules/ScreenRecorder/FfmpegLibraries.hpp"
#include "app/Modules/ScreenRecorder/H264Mp4Writer.hpp"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace qm {

std::variant<std::unique_ptr<ClipDecoder>, ScreenRecordingError> ClipDecoder::open(const QString& path)
{
    if (auto loaded = loadFfmpeg(); auto* problem = std::get_if<QString>(&loaded)) {
        return ScreenRecordingError::of(ScreenRecordingError::Kind::ffmpegMissing, *problem);
    }
    // Created only once the libraries are loaded, because the destructor calls into them. From
    // here each early return destroys the decoder, which frees whatever was set up so far; the
    // pointers still null are accepted by FFmpeg's free functions.
    std::unique_ptr<ClipDecoder> decoder(new ClipDecoder);
    const QByteArray native = QFile::encodeName(path);
    int status = ffmpeg().avformat_open_input(&decoder->format_, native.constData(), nullptr, nullptr);
    if (status < 0) {
        return ScreenRecordingError::of(ScreenRecordingError::Kind::recordingUnreadable, ffmpegErrorText(status));
    }
    if ((status = ffmpeg().avformat_find_stream_info(decoder->format_, nullptr)) < 0) {
        return ScreenRecordingError::of(ScreenRecordingError::Kind::recordingUnreadable, ffmpegErrorText(status));
    }
    const AVCodec* codec = nullptr;
    // The two -1 leave the choice of stream to FFmpeg, which also looks up a decoder for it. Video
    // that no decoder fits ends in the same error as a file without video.
    decoder->stream_ = ffmpeg().av_find_best_stream(decoder->format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (decoder->stream_ < 0 || !codec) {
        return ScreenRecordingError::of(ScreenRecordingError::Kind::noVideoTrack);
    }
    decoder->codec_ = ffmpeg().avcodec_alloc_context3(codec);
    decoder->packet_ = ffmpeg().av_packet_alloc();
    decoder->frame_ = ffmpeg().av_frame_alloc();
    if (!decoder->codec_ || !decoder->packet_ || !decoder->frame_) {
        return ScreenRecordingError::of(ScreenRecordingError::Kind::outOfMemory);
    }
    ffmpeg().avcodec_parameters_to_context(decoder->codec_, decoder->format_->streams[decoder->stream_]->codecpar);
    // 0 lets FFmpeg pick the number of threads; it has to be set before the codec is opened.
    decoder->codec_->thread_count = 0;
    if ((status = ffmpeg().avcodec_open2(decoder->codec_, codec, nullptr)) < 0) {
        return ScreenRecordingError::of(ScreenRecordingError::Kind::videoUnreadable);
    }
    return decoder;
}

ClipDecoder::~ClipDecoder()
{
    ffmpeg().av_frame_free(&frame_);
    ffmpeg().av_packet_free(&packet_);
    ffmpeg().avcodec_free_context(&codec_);
    ffmpeg().avformat_close_input(&format_);
}

std::variant<AVFrame*, ClipDecoder::End, ScreenRecordingError> ClipDecoder::next()
{
    // Asks for a frame first and reads a packet only when the decoder wants more input. One packet
    // may give no frame yet, or several, so the loop runs until a frame, the end or an error comes
    // out.
    for (;;) {
        const int received = ffmpeg().avcodec_receive_frame(codec_, frame_);
        if (received == 0) {
            if (!firstPts_ && frame_->best_effort_timestamp != AV_NOPTS_VALUE) {
                firstPts_ = frame_->best_effort_timestamp;
            }
            return frame_;
        }
        if (received == AVERROR_EOF) {
            return End{};
        }
        if (received != AVERROR(EAGAIN)) {
            return ScreenRecordingError::of(ScreenRecordingError::Kind::videoReadFailed);
        }
        // With the end of the file already signalled there is nothing left to feed.
        if (draining_) {
            return End{};
        }
        const int read = ffmpeg().av_read_frame(format_, packet_);
        if (read == AVERROR_EOF) {
            draining_ = true;
            // A null packet tells the decoder that no more input follows; the frames it still
            // holds back then come out before AVERROR_EOF.
            ffmpeg().avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (read < 0) {
            return ScreenRecordingError::of(ScreenRecordingError::Kind::videoReadFailed);
        }
        if (packet_->stream_index == stream_) {
            const int sent = ffmpeg().avcodec_send_packet(codec_, packet_);
            // Sending leaves the packet with the caller, so it is released whether or not the
            // decoder took it.
            ffmpeg().av_packet_unref(packet_);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                return ScreenRecordingError::of(ScreenRecordingError::Kind::videoReadFailed);
            }
        } else {
            ffmpeg().av_packet_unref(packet_);
        }
    }
}

double ClipDecoder::timeOf(const AVFrame* frame) const
{
    const long long pts = frame->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : frame->best_effort_timestamp;
    // With a time base of 1/15360 and a first timestamp of 512, a frame at 1024 lies at 512 /
    // 15360, about 0.033 s.
    return static_cast<double>(pts - firstPts_.value_or(0)) * av_q2d(format_->streams[stream_]->time_base);
}

double ClipDecoder::durationSeconds() const
{
    const AVStream* stream = format_->streams[stream_];
    // An unknown duration is AV_NOPTS_VALUE, which is negative, so the test for > 0 rules it out
    // too. The container's duration, the fallback, counts in AV_TIME_BASE units: 2500000 gives 2.5
    // s.
    if (stream->duration > 0) {
        return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    }
    return format_->duration > 0 ? static_cast<double>(format_->duration) / AV_TIME_BASE : 0;
}

} // namespace qm

namespace qm {

int ClipDecoder::averageFps() const
{
    const AVRational rate = format_->streams[stream_]->avg_frame_rate;
    // 30000/1001 is 29.97 and rounds to 30; 0/0 stands for unknown. The clamp keeps a very slow
    // track from rounding to 0: 0.2 becomes 1, and 1000 becomes 240.
    const double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30;
    return std::clamp(static_cast<int>(std::lround(fps)), 1, 240);
}

} // namespace qm
