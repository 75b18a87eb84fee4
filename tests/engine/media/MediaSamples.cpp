/*
 * Encodes short MP4 videos and writes one-colour pictures for other tests to open. WriteVideo sets
 * up encoder and container, then for each frame paints a picture (Flat or Busy), sends it to the
 * encoder and lets Drain move finished packets into the file. GreyOfFrame is shared by the painter
 * and by FrameOfGrey, so writing and recognising a frame follow one formula. Failures are thrown
 * as std::runtime_error, and Output frees the FFmpeg objects on that path too.
 */
#include "engine/media/MediaSamples.h"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

namespace testing_support {
namespace {

// The greys run from 20 to 20 + 10 * 21 = 230 and then repeat, so frame 22 looks like frame 0.
constexpr int GREY_FIRST = 20;
constexpr int GREY_STEP = 10;
constexpr int GREYS = 22;

void Check(int code, const char* what) {
    if (code < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, text, sizeof text);
        throw std::runtime_error(std::string(what) + ": " + text);
    }
}

// Owns the FFmpeg objects of one video. The free functions accept null, so it may be destroyed
// half set up; the file is closed before the context that holds its handle is freed.
struct Output {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Output() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format != nullptr) {
            avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

void Drain(Output& out, AVStream* stream) {
    for (;;) {
        const int got = avcodec_receive_packet(out.codec, out.packet);
        // Neither code is an error: EAGAIN means the encoder wants another frame first, EOF that
        // it has been flushed empty.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
            return;
        }
        Check(got, "encode");
        // The muxer may pick its own time base when the header is written. At 10 frames per
        // second, time 3 in tenths becomes 300 if the stream counts in thousandths.
        av_packet_rescale_ts(out.packet, out.codec->time_base, stream->time_base);
        out.packet->stream_index = stream->index;
        // Takes over the packet's data and leaves the packet blank, ready for the next round.
        Check(av_interleaved_write_frame(out.format, out.packet), "write a frame");
    }
}

void Flat(AVFrame& frame, int index) {
    // Full-range grey to the encoder's studio range, colourless.
    const auto luma = static_cast<uint8_t>(16 + std::lround(GreyOfFrame(index) * 219.0 / 255.0));
    // Filled row by row because linesize, the distance between rows, can be larger than the width.
    for (int y = 0; y < frame.height; ++y) {
        std::memset(frame.data[0] + y * frame.linesize[0], luma, static_cast<size_t>(frame.width));
    }
    // The colour planes have half the size, rounded up for odd dimensions; 128 is neutral.
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < (frame.height + 1) / 2; ++y) {
            std::memset(frame.data[plane] + y * frame.linesize[plane], 128,
                        static_cast<size_t>((frame.width + 1) / 2));
        }
    }
}

void Busy(AVFrame& frame, int index) {
    for (int y = 0; y < frame.height; ++y) {
        uint8_t* row = frame.data[0] + y * frame.linesize[0];
        for (int x = 0; x < frame.width; ++x) {
            // Diagonal bands 12 pixels wide that shift by 7 pixels a frame. With the gradient
            // below, luma stays within 16 to 235.
            const int stripe = ((x + y + index * 7) / 12) % 2;
            row[x] = static_cast<uint8_t>(16 + (x * 180 / frame.width) + stripe * 40);
        }
    }
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < (frame.height + 1) / 2; ++y) {
            uint8_t* row = frame.data[plane] + y * frame.linesize[plane];
            for (int x = 0; x < (frame.width + 1) / 2; ++x) {
                row[x] = static_cast<uint8_t>(plane == 1 ? 64 + (y + index * 3) % 128
                                                         : 64 + (x * 2 + index) % 128);
            }
        }
    }
}

}  // namespace

int GreyOfFrame(int frame) {
    return GREY_FIRST + GREY_STEP * (frame % GREYS);
}

int FrameOfGrey(uint32_t argb) {
    const int red = static_cast<int>((argb >> 16) & 0xFFu);
    const int frame =
        static_cast<int>(std::lround(static_cast<double>(red - GREY_FIRST) / GREY_STEP));
    // Allows for small coding losses: red 53 is 3 away from frame 3's grey of 50 and gives 3,
    // while red 54 gives -1. The range test comes first because GreyOfFrame wraps round. Frames
    // from 22 on come back modulo 22.
    if (frame < 0 || frame >= GREYS || std::abs(GreyOfFrame(frame) - red) > GREY_STEP / 3) {
        return -1;
    }
    return frame;
}

void WriteVideo(const std::filesystem::path& path, const VideoSample& sample) {
    Output out;
    Check(avformat_alloc_output_context2(&out.format, nullptr, "mp4", path.c_str()), "container");
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (encoder == nullptr) {
        throw std::runtime_error("no MPEG-4 encoder");
    }
    AVStream* stream = avformat_new_stream(out.format, nullptr);
    out.codec = avcodec_alloc_context3(encoder);
    out.frame = av_frame_alloc();
    out.packet = av_packet_alloc();
    if (stream == nullptr || out.codec == nullptr || out.frame == nullptr ||
        out.packet == nullptr) {
        throw std::runtime_error("out of memory");
    }
    out.codec->width = sample.width;
    out.codec->height = sample.height;
    out.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per frame, so the frame number can serve as its timestamp below.
    out.codec->time_base = AVRational{1, sample.framesPerSecond};
    out.codec->framerate = AVRational{sample.framesPerSecond, 1};
    out.codec->gop_size = 4;
    // Flat greys must come back as they went in; busy pictures get a phone video's quality.
    out.codec->qmin = sample.busy ? 2 : 1;
    out.codec->qmax = sample.busy ? 8 : 2;
    // Such containers keep the codec's headers once, outside the packets. The flag must be set
    // before the encoder is opened, and the parameters copied after, when those headers exist.
    if ((out.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        out.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    Check(avcodec_open2(out.codec, encoder, nullptr), "open the encoder");
    Check(avcodec_parameters_from_context(stream->codecpar, out.codec), "stream");
    stream->time_base = out.codec->time_base;
    stream->avg_frame_rate = out.codec->framerate;
    Check(avio_open(&out.format->pb, path.c_str(), AVIO_FLAG_WRITE), "open the file");
    AVDictionary* muxing = nullptr;
    if (sample.faststart) {
        av_dict_set(&muxing, "movflags", "+faststart", 0);
    }
    // The result is checked only after the dictionary is freed, since Check may throw and Output
    // does not own it.
    const int header = avformat_write_header(out.format, &muxing);
    av_dict_free(&muxing);
    Check(header, "header");

    out.frame->format = AV_PIX_FMT_YUV420P;
    out.frame->width = sample.width;
    out.frame->height = sample.height;
    Check(av_frame_get_buffer(out.frame, 0), "frame");
    for (int i = 0; i < sample.frames; ++i) {
        // The encoder may still hold the previous picture's buffer; painting over it could alter a
        // frame already sent.
        Check(av_frame_make_writable(out.frame), "frame");
        if (sample.busy) {
            Busy(*out.frame, i);
        } else {
            Flat(*out.frame, i);
        }
        out.frame->pts = i;
        Check(avcodec_send_frame(out.codec, out.frame), "encode");
        Drain(out, stream);
    }
    // A null frame tells the encoder that no more will come, so the last Drain gets the packets it
    // was still holding.
    Check(avcodec_send_frame(out.codec, nullptr), "encode");
    Drain(out, stream);
    // Writes the MP4 index, without which the file cannot be played.
    Check(av_write_trailer(out.format), "trailer");
}

void WritePicture(const std::filesystem::path& path, int width, int height, uint32_t argb,
                  PictureFormat format) {
    // The deleter frees the surface on the throwing path as well.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888),
        SDL_FreeSurface);
    if (!surface) {
        throw std::runtime_error(SDL_GetError());
    }
    SDL_FillRect(surface.get(), nullptr, argb);
    const int written = format == PictureFormat::Png ? IMG_SavePNG(surface.get(), path.c_str())
                                                     : IMG_SaveJPG(surface.get(), path.c_str(), 95);
    if (written != 0) {
        throw std::runtime_error(IMG_GetError());
    }
}

}  // namespace testing_support
