/*
 * Opens a media file, copies the codec parameters of its first stream and walks through the
 * packets to collect their times. Tests call of() and compare the plain values it returns, which
 * hold no libav resources. A file that can't be opened or has no readable stream gives a probe
 * with opened still false and the defaults in place.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace qm::test {

// What a media file holds, read with libavformat (no decoding).
struct ClipProbe {
    bool opened = false;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int profile = FF_PROFILE_UNKNOWN;
    int pixelFormat = -1;
    QSize size;
    std::vector<double> packetTimes; // presentation times in seconds, in file order
    double durationSeconds = 0;

    static ClipProbe of(const QString& path)
    {
        ClipProbe probe;
        AVFormatContext* format = nullptr;
        const QByteArray native = QFile::encodeName(path);
        // On failure libavformat frees the context itself, so this return has nothing to close.
        if (avformat_open_input(&format, native.constData(), nullptr, nullptr) < 0) {
            return probe;
        }
        if (avformat_find_stream_info(format, nullptr) >= 0 && format->nb_streams > 0) {
            const AVStream* stream = format->streams[0];
            probe.opened = true;
            probe.codec = stream->codecpar->codec_id;
            probe.profile = stream->codecpar->profile;
            probe.pixelFormat = stream->codecpar->format;
            probe.size = QSize(stream->codecpar->width, stream->codecpar->height);
            // The container's duration counts in units of AV_TIME_BASE, a millionth of a second:
            // 2500000 becomes 2.5. An unknown duration is negative and becomes 0.
            probe.durationSeconds = format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0;
            AVPacket* packet = av_packet_alloc();
            while (av_read_frame(format, packet) >= 0) {
                // A pts counts ticks of the stream's time base; with 1/1000, a pts of 40 is 0.04
                // seconds.
                probe.packetTimes.push_back(static_cast<double>(packet->pts) * av_q2d(stream->time_base));
                // Each read hands over a reference to packet data, which must be dropped before
                // the packet is used again.
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
        }
        avformat_close_input(&format);
        return probe;
    }
};

} // namespace qm::test
