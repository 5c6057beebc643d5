#pragma once

#include <QString>
#include <memory>
#include <variant>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

// Every FFmpeg function the recorder calls, by the library that has it.
#define QM_FFMPEG_AVUTIL_FUNCTIONS(F) \
    F(av_dict_free) \
    F(av_dict_set) \
    F(av_dict_set_int) \
    F(av_frame_alloc) \
    F(av_frame_clone) \
    F(av_frame_free) \
    F(av_frame_get_buffer) \
    F(av_frame_make_writable) \
    F(av_frame_unref) \
    F(av_log_set_level) \
    F(av_opt_set) \
    F(av_strerror)
#define QM_FFMPEG_SWSCALE_FUNCTIONS(F) \
    F(sws_freeContext) \
    F(sws_getCachedContext) \
    F(sws_scale)
#define QM_FFMPEG_AVCODEC_FUNCTIONS(F) \
    F(av_packet_alloc) \
    F(av_packet_free) \
    F(av_packet_rescale_ts) \
    F(av_packet_unref) \
    F(avcodec_alloc_context3) \
    F(avcodec_find_encoder) \
    F(avcodec_find_encoder_by_name) \
    F(avcodec_free_context) \
    F(avcodec_open2) \
    F(avcodec_parameters_from_context) \
    F(avcodec_parameters_to_context) \
    F(avcodec_receive_frame) \
    F(avcodec_receive_packet) \
    F(avcodec_send_frame) \
    F(avcodec_send_packet)
#define QM_FFMPEG_AVFORMAT_FUNCTIONS(F) \
    F(av_find_best_stream) \
    F(av_interleaved_write_frame) \
    F(av_read_frame) \
    F(av_write_trailer) \
    F(avformat_alloc_output_context2) \
    F(avformat_close_input) \
    F(avformat_find_stream_info) \
    F(avformat_free_context) \
    F(avformat_new_stream) \
    F(avformat_open_input) \
    F(avformat_write_header) \
    F(avio_closep) \
    F(avio_open)
#define QM_FFMPEG_AVFILTER_FUNCTIONS(F) \
    F(av_buffersink_get_frame) \
    F(av_buffersrc_add_frame) \
    F(avfilter_get_by_name) \
    F(avfilter_graph_alloc) \
    F(avfilter_graph_config) \
    F(avfilter_graph_create_filter) \
    F(avfilter_graph_free) \
    F(avfilter_link)

namespace qm {

// The FFmpeg functions the recorder calls, from the libraries of the major versions it
// was built against. They are loaded by the first recording or export, not at start:
// with their codecs they are most of the program's libraries.
struct FfmpegFunctions {
#define QM_FFMPEG_SLOT(name) decltype(&::name) name = nullptr;
    QM_FFMPEG_AVUTIL_FUNCTIONS(QM_FFMPEG_SLOT)
    QM_FFMPEG_SWSCALE_FUNCTIONS(QM_FFMPEG_SLOT)
    QM_FFMPEG_AVCODEC_FUNCTIONS(QM_FFMPEG_SLOT)
    QM_FFMPEG_AVFORMAT_FUNCTIONS(QM_FFMPEG_SLOT)
    QM_FFMPEG_AVFILTER_FUNCTIONS(QM_FFMPEG_SLOT)
#undef QM_FFMPEG_SLOT
};

// Loads the libraries once; the functions, or why they cannot be had (a later call tries
// again, so installing the package mends it without a restart).
std::variant<const FfmpegFunctions*, QString> loadFfmpeg();

// The loaded functions: only after loadFfmpeg() succeeded.
const FfmpegFunctions& ffmpeg();

struct FfmpegFrameDeleter {
    void operator()(AVFrame* frame) const { ffmpeg().av_frame_free(&frame); }
};
using FfmpegFrame = std::unique_ptr<AVFrame, FfmpegFrameDeleter>;

} // namespace qm
