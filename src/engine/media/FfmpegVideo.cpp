// The video module: FFmpeg's demuxers, decoders and scaler behind the table of VideoCodec.h.
// This file is the only one that includes FFmpeg, and its library the only one that links
// it. Every call catches what it throws and hands it over as text: no exception leaves the
// module.

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "engine/media/VideoCodec.h"

namespace engine {
namespace {

// Containers a campaign's video comes in; nothing that can point at other files.
constexpr const char* CONTAINERS = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";
// Packets in a row that may fail to decode before a file that never showed a picture is
// given up on.
constexpr int BAD_PACKETS_BEFORE_ANY_PICTURE = 256;

// av_strerror writes a generic text for a code it does not know, so the result can go into a
// message without a check.
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// strncpy adds no terminator when the text fills its room, so the last byte is set by hand: of a
// longer message the first 511 characters are kept. A null error is allowed and drops the text.
void Tell(VideoError* error, const char* text) {
    if (error != nullptr) {
        std::strncpy(error->text, text, sizeof error->text - 1);
        error->text[sizeof error->text - 1] = '\0';
    }
}

// FFmpeg's free functions take the address of the pointer and null it. Here that is only the
// deleter's own copy, which is enough because unique_ptr has already let go of it.
struct FormatClose {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ScalerFree {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

// One picture in the scaler's format, aligned and padded as FFmpeg's writers expect.
struct ScaledPicture {
    // av_image_alloc makes one buffer and points the planes into it, so planes[0] is the pointer
    // that owns the memory and the only one to free.
    uint8_t* planes[4] = {};
    int linesizes[4] = {};
    int width = 0;
    int height = 0;

    ScaledPicture() = default;
    ScaledPicture(const ScaledPicture&) = delete;
    ScaledPicture& operator=(const ScaledPicture&) = delete;
    ~ScaledPicture() { av_freep(&planes[0]); }

    void Allocate(int newWidth, int newHeight) {
        av_freep(&planes[0]);
        // The size is cleared before the allocation, so after a failure it matches no request and
        // the next Scale allocates again instead of writing through a null plane.
        width = 0;
        height = 0;
        if (av_image_alloc(planes, linesizes, newWidth, newHeight, AV_PIX_FMT_RGB32, 64) < 0) {
            throw std::runtime_error("out of memory");
        }
        width = newWidth;
        height = newHeight;
    }
};

}  // namespace

// Holds one file from opening to closing. It lies outside the unnamed namespace because
// VideoCodec.h declares it for the engine, which only passes pointers to it. When the constructor
// throws, the destructor does not run; the smart pointers filled so far release what was made.
struct VideoSource {
  public:
    VideoSource(const char* path, int maxSide, VideoInterrupt interrupted, void* opaque)
        : maxSide_(maxSide) {
        AVFormatContext* raw = avformat_alloc_context();
        if (raw == nullptr) {
            throw std::runtime_error("out of memory");
        }
        // Set before the file is opened, since opening already reads from it and may have to be
        // interrupted.
        raw->interrupt_callback.callback = interrupted;
        raw->interrupt_callback.opaque = opaque;
        AVDictionary* settings = nullptr;
        av_dict_set(&settings, "protocol_whitelist", "file", 0);
        av_dict_set(&settings, "format_whitelist", CONTAINERS, 0);
        // On failure avformat_open_input frees the context itself, so raw goes to format_ only
        // after the check; owning it earlier would free it twice. The dictionary is freed in both
        // cases, as FFmpeg hands back the entries it did not use.
        const int opened = avformat_open_input(&raw, path, nullptr, &settings);
        av_dict_free(&settings);
        if (opened < 0) {
            throw std::runtime_error("not a video: " + AvError(opened));
        }
        format_.reset(raw);
        // The codecs opened to look at the streams refuse pictures beyond the limit too, before
        // they make room for one.
        std::vector<AVDictionary*> probing(format_->nb_streams, nullptr);
        for (AVDictionary*& stream : probing) {
            av_dict_set_int(&stream, "max_pixels", MaxPixels(), 0);
        }
        // Takes an array with one dictionary for each stream known at this point. They are freed
        // before the result is looked at, so the throw below does not leak them.
        const int found = avformat_find_stream_info(format_.get(), probing.data());
        for (AVDictionary*& stream : probing) {
            av_dict_free(&stream);
        }
        if (found < 0) {
            throw std::runtime_error("not a video: " + AvError(found));
        }
        const AVCodec* codec = nullptr;
        // Picks the decoder along with the stream, and passes over streams for which this FFmpeg
        // has none.
        streamIndex_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (streamIndex_ < 0 || codec == nullptr) {
            throw std::runtime_error("no picture stream it can decode");
        }
        // Lets the demuxer drop the packets of sound and other streams early. Next still compares
        // the stream index of what it reads.
        for (unsigned i = 0; i < format_->nb_streams; ++i) {
            if (static_cast<int>(i) != streamIndex_) {
                format_->streams[i]->discard = AVDISCARD_ALL;
            }
        }
        const AVStream* stream = format_->streams[streamIndex_];
        CheckSize(stream->codecpar->width, stream->codecpar->height);
        info_.width = stream->codecpar->width;
        info_.height = stream->codecpar->height;
        // A rate with a zero on either side means unknown and leaves framesPerSecond at 0;
        // 30000/1001 gives about 29.97.
        if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
            info_.framesPerSecond = av_q2d(stream->avg_frame_rate);
        }
        timeBase_ = av_q2d(stream->time_base);
        // May be AV_NOPTS_VALUE; Describe then takes the first timestamp it meets as the start.
        startPts_ = stream->start_time;

        codec_.reset(avcodec_alloc_context3(codec));
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        if (!codec_ || !frame_ || !packet_) {
            throw std::runtime_error("out of memory");
        }
        if (const int copied = avcodec_parameters_to_context(codec_.get(), stream->codecpar);
            copied < 0) {
            throw std::runtime_error("cannot decode it: " + AvError(copied));
        }
        // Both settings must be in place before avcodec_open2. With one thread the decoding runs
        // inside the caller's Next.
        codec_->thread_count = 1;
        codec_->max_pixels = MaxPixels();
        if (const int ready = avcodec_open2(codec_.get(), codec, nullptr); ready < 0) {
            throw std::runtime_error("cannot decode it: " + AvError(ready));
        }
    }

    const VideoInfo& info() const { return info_; }

    // Asks the decoder for a picture first and feeds it a packet only when it has none to give,
    // since one packet may yield no picture or several. The picture stays in frame_ for Scale
    // until the next call of Next or Rewind.
    VideoStep Next(VideoPicture& picture) {
        av_frame_unref(frame_.get());
        for (;;) {
            if (avcodec_receive_frame(codec_.get(), frame_.get()) >= 0) {
                // A stream can change its size midway, so the check made on opening is repeated
                // for each decoded picture.
                CheckSize(frame_->width, frame_->height);
                picture = Describe(*frame_);
                ++pictures_;
                return VideoStep::Picture;
            }
            // While draining there is nothing left to feed, so a decoder without a picture is
            // finished. pictures_ counts across rewinds: a later pass that gives nothing is an
            // End, not an error.
            if (draining_) {
                // The end, or a file cut short: either way the pictures so far are the video.
                if (pictures_ == 0) {
                    throw std::runtime_error(lastRead_ == AVERROR_EOF
                                                 ? std::string("no picture in it decodes")
                                                 : "no picture in it decodes: " +
                                                       AvError(lastRead_));
                }
                return VideoStep::End;
            }
            const int read = av_read_frame(format_.get(), packet_.get());
            if (read < 0) {
                lastRead_ = read;
                draining_ = true;
                // The null packet tells the decoder that no more input comes. It then gives out
                // the pictures it held back for reordering, which the loop collects before it
                // reports the end.
                avcodec_send_packet(codec_.get(), nullptr);
                continue;
            }
            if (packet_->stream_index == streamIndex_) {
                Send(packet_.get());
            }
            // av_read_frame hands over a reference with each packet, to be dropped whether or not
            // the packet was sent; the decoder keeps its own hold on data it still needs.
            av_packet_unref(packet_.get());
        }
    }

    // Needs a picture from Next; at the end or after Rewind frame_ is blank and this throws. The
    // caller's buffer must hold height rows, stride pixels apart, with width pixels written in
    // each.
    void Scale(int width, int height, uint32_t* pixels, ptrdiff_t stride) {
        const AVFrame& frame = *frame_;
        if (frame.width <= 0 || frame.height <= 0) {
            throw std::runtime_error("no picture to scale");
        }
        // sws_getCachedContext returns the old scaler if the sizes and formats still match, and
        // otherwise frees it and makes another. Hence release(): the unique_ptr must not free it a
        // second time.
        scaler_.reset(sws_getCachedContext(
            scaler_.release(), frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
            width, height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scaler_) {
            throw std::runtime_error("cannot convert its pictures");
        }
        // The scaler writes whole blocks past the end of a line: it gets a padded picture of
        // its own, copied line by line into the caller's.
        if (scaled_.width != width || scaled_.height != height) {
            scaled_.Allocate(width, height);
        }
        sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, scaled_.planes,
                  scaled_.linesizes);
        for (int y = 0; y < height; ++y) {
            // stride counts pixels, linesizes counts bytes. A row of 101 pixels has 404 bytes but
            // takes 448 in scaled_, aligned to 64; only the 404 are copied.
            std::memcpy(pixels + static_cast<ptrdiff_t>(y) * stride,
                        scaled_.planes[0] + static_cast<ptrdiff_t>(y) * scaled_.linesizes[0],
                        static_cast<size_t>(width) * sizeof(uint32_t));
        }
    }

    // Seeks to the key frame at or before the start. On failure it returns before touching the
    // decoder or draining_.
    bool Rewind() {
        const AVStream* stream = format_->streams[streamIndex_];
        const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        if (av_seek_frame(format_.get(), streamIndex_, start, AVSEEK_FLAG_BACKWARD) < 0) {
            return false;
        }
        // Drops pictures held from before the seek and takes the decoder out of draining; without
        // it the decoder would accept no packets after an end.
        avcodec_flush_buffers(codec_.get());
        av_frame_unref(frame_.get());
        draining_ = false;
        return true;
    }

  private:
    // Widened before multiplying, as a side of 65536 would already overflow an int. This bounds
    // the area only: with maxSide 4096 a picture of 8192 x 2048 passes here and is refused by
    // CheckSize.
    int64_t MaxPixels() const { return int64_t{maxSide_} * maxSide_; }

    void CheckSize(int width, int height) const {
        const std::string limit = std::to_string(maxSide_) + " pixels a side";
        if (width <= 0 || height <= 0) {
            throw std::runtime_error("its pictures have no size within " + limit);
        }
        if (width > maxSide_ || height > maxSide_) {
            throw std::runtime_error("its pictures are " + std::to_string(width) + " x " +
                                     std::to_string(height) + ", more than " + limit);
        }
    }

    void Send(const AVPacket* packet) {
        const int sent = avcodec_send_packet(codec_.get(), packet);
        // EAGAIN means that the decoder wants its pictures fetched first, which says nothing about
        // the packet, so it is not counted as damage.
        if (sent >= 0 || sent == AVERROR(EAGAIN)) {
            return;
        }
        // A damaged packet is skipped; a file of nothing but damage is given up on.
        if (++badPackets_ > BAD_PACKETS_BEFORE_ANY_PICTURE && pictures_ == 0) {
            throw std::runtime_error("no picture in it decodes: " + AvError(sent));
        }
    }

    // Turns the timestamp into seconds from the start: with a time base of 1/90000, a start of
    // 3000 and a timestamp of 6600 it gives 3600 / 90000 = 0.04. Without a timestamp, timed stays
    // false and the engine has to place the picture.
    VideoPicture Describe(const AVFrame& frame) {
        VideoPicture picture;
        picture.width = frame.width;
        picture.height = frame.height;
        const int64_t pts = frame.best_effort_timestamp;
        if (pts != AV_NOPTS_VALUE) {
            if (startPts_ == AV_NOPTS_VALUE) {
                startPts_ = pts;
            }
            picture.timed = true;
            picture.seconds = static_cast<double>(pts - startPts_) * timeBase_;
        }
        return picture;
    }

    int maxSide_;
    // Members are destroyed from the last to the first, so the decoder goes before the container
    // it was set up from.
    std::unique_ptr<AVFormatContext, FormatClose> format_;
    std::unique_ptr<AVCodecContext, CodecFree> codec_;
    std::unique_ptr<AVFrame, FrameFree> frame_;
    std::unique_ptr<AVPacket, PacketFree> packet_;
    std::unique_ptr<SwsContext, ScalerFree> scaler_;
    ScaledPicture scaled_;
    VideoInfo info_;
    int streamIndex_ = -1;
    double timeBase_ = 0.0;
    int64_t startPts_ = AV_NOPTS_VALUE;
    bool draining_ = false;
    int lastRead_ = 0;
    long pictures_ = 0;
    int badPackets_ = 0;
};

namespace {

// Runs one call of the table, turning what it throws into the caller's error text.
template <class Call>
bool Guard(VideoError* error, Call&& call) {
    try {
        call();
        return true;
    } catch (const std::bad_alloc&) {
        Tell(error, "out of memory");
    } catch (const std::exception& e) {
        Tell(error, e.what());
    }
    return false;
}

VideoSource* Open(const char* path, int maxSide, VideoInterrupt interrupted, void* opaque,
                  VideoError* error) {
    VideoSource* source = nullptr;
    // If the constructor throws, the assignment does not happen and the null pointer goes back
    // together with the error text.
    Guard(error, [&] { source = new VideoSource(path, maxSide, interrupted, opaque); });
    return source;
}

void Describe(const VideoSource* source, VideoInfo* info) {
    *info = source->info();
}

VideoStep Next(VideoSource* source, VideoPicture* picture, VideoError* error) {
    // Starts as Error, which is what the caller gets when Next throws before a step is assigned.
    VideoStep step = VideoStep::Error;
    Guard(error, [&] { step = source->Next(*picture); });
    return step;
}

bool Scale(VideoSource* source, int width, int height, uint32_t* pixels, ptrdiff_t stride,
           VideoError* error) {
    return Guard(error, [&] { source->Scale(width, height, pixels, stride); });
}

// Takes no error text: the caller learns of a failed seek from the result alone.
bool Rewind(VideoSource* source) {
    return source->Rewind();
}

void Close(VideoSource* source) {
    delete source;
}

// The entries are matched by position, so their order must follow the fields of VideoCodecTable.
constexpr VideoCodecTable TABLE{
    VIDEO_CODEC_VERSION, &Open, &Describe, &Next, &Scale, &Rewind, &Close};

}  // namespace
}  // namespace engine

// extern "C" keeps the name unmangled, so that it equals VIDEO_CODEC_ENTRY, and the visibility
// attribute exports it even from a library built with hidden symbols. The table is a constant of
// the module: the caller does not free it and must keep the library loaded while using it.
extern "C" __attribute__((visibility("default"))) const engine::VideoCodecTable*
SaVideoCodecTable() {
    // FFmpeg's own messages would go straight to stderr, around the game's log; what matters
    // of them reaches the log through the error texts.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    return &engine::TABLE;
}
