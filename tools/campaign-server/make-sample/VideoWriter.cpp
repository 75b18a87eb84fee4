/*
 * Turns a run of BGRA pictures into an MP4 by driving FFmpeg's encoder and muxer. The constructor
 * sets up the whole chain and writes the header; each Add converts one picture, sends it to the
 * encoder and calls Drain, which moves ready packets into the file. Finish flushes what the
 * encoder still holds and writes the trailer, so it must come after the last Add and before
 * destruction, since the destructor only releases resources. Failures surface as
 * std::runtime_error with the file's path.
 */
#include "VideoWriter.h"

#include <stdexcept>
#include <string>

#include <fmt/format.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace sample_art {
namespace {

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

}  // namespace

VideoWriter::VideoWriter(const std::filesystem::path& file, int width, int height, int fps)
    : file_(file) {
    // The encoders' own progress lines are noise here; real failures come back as errors.
    av_log_set_level(AV_LOG_ERROR);
    // A zero code means FFmpeg gave no reason, so the message ends after the phrase. It throws, so
    // the steps below can rely on the earlier ones.
    const auto fail = [&](const std::string& what, int code = 0) {
        throw std::runtime_error(fmt::format("{}: {}{}{}", file_.string(), what,
                                             code == 0 ? "" : ": ",
                                             code == 0 ? "" : ErrorText(code)));
    };
    // The file may be written under a temporary name, so the container is named, not guessed.
    int code = avformat_alloc_output_context2(&format_, nullptr, "mp4", file.c_str());
    if (code < 0) {
        fail("cannot make an MP4 file", code);
    }
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (encoder == nullptr) {
        encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    }
    if (encoder == nullptr) {
        fail("this FFmpeg has neither an H.264 nor an MPEG-4 encoder");
    }
    stream_ = avformat_new_stream(format_, nullptr);
    codec_ = avcodec_alloc_context3(encoder);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (stream_ == nullptr || codec_ == nullptr || frame_ == nullptr || packet_ == nullptr) {
        fail("out of memory");
    }
    codec_->width = width;
    codec_->height = height;
    // One tick is one picture, so a timestamp is simply the picture's number: at 30 fps, number 45
    // shows at 1.5 seconds.
    codec_->time_base = AVRational{1, fps};
    codec_->framerate = AVRational{fps, 1};
    codec_->pix_fmt = AV_PIX_FMT_YUV420P;
    codec_->gop_size = fps;
    codec_->max_b_frames = 0;
    // The machine is shared with the build; a few seconds of video need no more.
    codec_->thread_count = 2;
    if (encoder->id == AV_CODEC_ID_H264) {
        // Flat, bright pictures compress well: a few seconds stay far under a megabyte.
        av_opt_set(codec_->priv_data, "preset", "veryfast", 0);
        av_opt_set(codec_->priv_data, "crf", "26", 0);
    } else {
        codec_->bit_rate = 800'000;
    }
    // Such a container keeps the codec's headers in its own header, not in the packets; the flag
    // must be set before the encoder opens.
    if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if ((code = avcodec_open2(codec_, encoder, nullptr)) < 0) {
        fail("cannot open the encoder", code);
    }
    if ((code = avcodec_parameters_from_context(stream_->codecpar, codec_)) < 0) {
        fail("cannot describe the stream", code);
    }
    // Only a request: writing the header may replace it, which is why Drain rescales.
    stream_->time_base = codec_->time_base;
    frame_->format = codec_->pix_fmt;
    frame_->width = width;
    frame_->height = height;
    if ((code = av_frame_get_buffer(frame_, 0)) < 0) {
        fail("cannot make a picture buffer", code);
    }
    // Same size on both sides; only the pixel format changes.
    scaler_ = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P,
                             SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) {
        fail("cannot convert the pictures");
    }
    if ((code = avio_open(&format_->pb, file.c_str(), AVIO_FLAG_WRITE)) < 0) {
        fail("cannot be written", code);
    }
    if ((code = avformat_write_header(format_, nullptr)) < 0) {
        fail("cannot write the header", code);
    }
}

VideoWriter::~VideoWriter() {
    sws_freeContext(scaler_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    // The output handle hangs off format_, so it is closed before the context goes.
    if (format_ != nullptr && format_->pb != nullptr) {
        avio_closep(&format_->pb);
    }
    avformat_free_context(format_);
}

void VideoWriter::Add(const std::uint8_t* pixels, int pitch) {
    // The encoder may still hold the last picture's buffer; this gives the frame a fresh one in
    // that case, so it isn't overwritten.
    int code = av_frame_make_writable(frame_);
    if (code < 0) {
        throw std::runtime_error(
            fmt::format("{}: cannot reuse the picture: {}", file_.string(), ErrorText(code)));
    }
    const std::uint8_t* const planes[1] = {pixels};
    const int pitches[1] = {pitch};
    sws_scale(scaler_, planes, pitches, 0, codec_->height, frame_->data, frame_->linesize);
    frame_->pts = next_++;
    if ((code = avcodec_send_frame(codec_, frame_)) < 0) {
        throw std::runtime_error(
            fmt::format("{}: cannot encode a picture: {}", file_.string(), ErrorText(code)));
    }
    Drain();
}

void VideoWriter::Finish() {
    if (finished_) {
        return;
    }
    // Set before the work, so a second call does nothing, even after a failure.
    finished_ = true;
    // A null frame means no more pictures, so Drain now runs on to the end of the stream.
    avcodec_send_frame(codec_, nullptr);
    Drain();
    const int code = av_write_trailer(format_);
    if (code < 0) {
        throw std::runtime_error(
            fmt::format("{}: cannot finish the file: {}", file_.string(), ErrorText(code)));
    }
}

void VideoWriter::Drain() {
    while (true) {
        const int code = avcodec_receive_packet(codec_, packet_);
        // EAGAIN means the encoder wants another picture first; EOF comes once a flush is
        // complete.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) {
            return;
        }
        if (code < 0) {
            throw std::runtime_error(
                fmt::format("{}: the encoder failed: {}", file_.string(), ErrorText(code)));
        }
        // Each picture lasts one frame: without it the file's length would end at the last
        // picture's start, a frame short.
        if (packet_->duration == 0) {
            packet_->duration = 1;
        }
        // With a stream base of 1/15360 at 30 fps, tick 2 becomes 1024.
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        const int written = av_interleaved_write_frame(format_, packet_);
        av_packet_unref(packet_);
        if (written < 0) {
            throw std::runtime_error(
                fmt::format("{}: cannot be written: {}", file_.string(), ErrorText(written)));
        }
    }
}

}  // namespace sample_art
