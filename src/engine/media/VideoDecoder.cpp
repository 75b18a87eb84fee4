#include "engine/media/VideoDecoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/format.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace engine {

struct VideoDecodeState {
    struct Frame {
        TexturePtr picture;
        double time;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Frame> ready;
    VideoDecoder::State state = VideoDecoder::State::Opening;
    std::string error;
    bool stop = false;
};

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PATIENCE = std::chrono::seconds(2);
// Containers a campaign's video comes in; nothing that can point at other files.
constexpr const char* CONTAINERS = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";
// Packets in a row that may fail to decode before a file that never showed a picture is
// given up on.
constexpr int BAD_PACKETS_BEFORE_ANY_PICTURE = 256;
constexpr double FALLBACK_FRAME_SECONDS = 1.0 / 25.0;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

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
        width = 0;
        height = 0;
        if (av_image_alloc(planes, linesizes, newWidth, newHeight, AV_PIX_FMT_RGB32, 64) < 0) {
            throw std::runtime_error("out of memory");
        }
        width = newWidth;
        height = newHeight;
    }
};

// FFmpeg's own messages would go straight to stderr, around the game's log; what matters of
// them reaches the log through the decoder's error text.
void QuietLibraries() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

int Interrupted(void* opaque) {
    auto* shared = static_cast<VideoDecodeState*>(opaque);
    const std::lock_guard lock(shared->mutex);
    return shared->stop ? 1 : 0;
}

class Decoding {
  public:
    Decoding(VideoDecodeState& shared, const std::filesystem::path& path,
             const VideoOptions& options)
        : shared_(shared), options_(options) {
        Open(path);
    }

    void Run() {
        std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
        if (!packet) {
            throw std::runtime_error("out of memory");
        }
        for (;;) {
            const int read = av_read_frame(format_.get(), packet.get());
            if (read >= 0) {
                if (packet->stream_index == streamIndex_) {
                    Send(packet.get());
                }
                av_packet_unref(packet.get());
                if (!Receive()) {
                    return;
                }
                continue;
            }
            // The end, or a file cut short: either way the pictures so far are the video.
            avcodec_send_packet(codec_.get(), nullptr);
            if (!Receive()) {
                return;
            }
            if (framesTotal_ == 0) {
                throw std::runtime_error(read == AVERROR_EOF
                                             ? std::string("no picture in it decodes")
                                             : "no picture in it decodes: " + AvError(read));
            }
            if (!options_.loop || framesThisPass_ == 0 || !Rewind()) {
                return;
            }
        }
    }

  private:
    void Open(const std::filesystem::path& path) {
        AVFormatContext* raw = avformat_alloc_context();
        if (raw == nullptr) {
            throw std::runtime_error("out of memory");
        }
        raw->interrupt_callback.callback = &Interrupted;
        raw->interrupt_callback.opaque = &shared_;
        AVDictionary* settings = nullptr;
        av_dict_set(&settings, "protocol_whitelist", "file", 0);
        av_dict_set(&settings, "format_whitelist", CONTAINERS, 0);
        const int opened = avformat_open_input(&raw, path.c_str(), nullptr, &settings);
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
        const int found = avformat_find_stream_info(format_.get(), probing.data());
        for (AVDictionary*& stream : probing) {
            av_dict_free(&stream);
        }
        if (found < 0) {
            throw std::runtime_error("not a video: " + AvError(found));
        }
        const AVCodec* codec = nullptr;
        streamIndex_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (streamIndex_ < 0 || codec == nullptr) {
            throw std::runtime_error("no picture stream it can decode");
        }
        for (unsigned i = 0; i < format_->nb_streams; ++i) {
            if (static_cast<int>(i) != streamIndex_) {
                format_->streams[i]->discard = AVDISCARD_ALL;
            }
        }
        const AVStream* stream = format_->streams[streamIndex_];
        CheckSize(stream->codecpar->width, stream->codecpar->height);
        timeBase_ = av_q2d(stream->time_base);
        if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
            frameSeconds_ = std::clamp(1.0 / av_q2d(stream->avg_frame_rate), 1.0 / 240.0, 1.0);
        }
        startPts_ = stream->start_time;

        codec_.reset(avcodec_alloc_context3(codec));
        frame_.reset(av_frame_alloc());
        if (!codec_ || !frame_) {
            throw std::runtime_error("out of memory");
        }
        if (const int copied = avcodec_parameters_to_context(codec_.get(), stream->codecpar);
            copied < 0) {
            throw std::runtime_error("cannot decode it: " + AvError(copied));
        }
        codec_->thread_count = 1;
        codec_->max_pixels = MaxPixels();
        if (const int ready = avcodec_open2(codec_.get(), codec, nullptr); ready < 0) {
            throw std::runtime_error("cannot decode it: " + AvError(ready));
        }
    }

    int64_t MaxPixels() const { return int64_t{options_.maxSide} * options_.maxSide; }

    void CheckSize(int width, int height) const {
        if (width <= 0 || height <= 0) {
            throw std::runtime_error(
                fmt::format("its pictures have no size within {} pixels a side", options_.maxSide));
        }
        if (width > options_.maxSide || height > options_.maxSide) {
            throw std::runtime_error(
                fmt::format("its pictures are {} x {}, more than {} pixels a side", width, height,
                            options_.maxSide));
        }
    }

    void Send(const AVPacket* packet) {
        const int sent = avcodec_send_packet(codec_.get(), packet);
        if (sent >= 0 || sent == AVERROR(EAGAIN)) {
            return;
        }
        // A damaged packet is skipped; a file of nothing but damage is given up on.
        if (++badPackets_ > BAD_PACKETS_BEFORE_ANY_PICTURE && framesTotal_ == 0) {
            throw std::runtime_error("no picture in it decodes: " + AvError(sent));
        }
    }

    // Hands over every picture the codec has ready; false when the owner asked to stop.
    bool Receive() {
        while (avcodec_receive_frame(codec_.get(), frame_.get()) >= 0) {
            const double time = TimeOf(*frame_);
            TexturePtr picture = Convert(*frame_);
            av_frame_unref(frame_.get());
            if (!Hand(std::move(picture), time)) {
                return false;
            }
        }
        std::lock_guard lock(shared_.mutex);
        return !shared_.stop;
    }

    double TimeOf(const AVFrame& frame) {
        const int64_t pts = frame.best_effort_timestamp;
        double local = lastLocal_ + frameSeconds_;
        if (pts != AV_NOPTS_VALUE) {
            if (startPts_ == AV_NOPTS_VALUE) {
                startPts_ = pts;
            }
            local = static_cast<double>(pts - startPts_) * timeBase_;
        }
        if (framesThisPass_ == 0 && framesTotal_ == 0) {
            local = std::max(local, 0.0);
        }
        lastLocal_ = local;
        // On the playback clock, never earlier than the frame before it.
        const double time = std::max(passStart_ + local, lastTime_);
        lastTime_ = time;
        passEnd_ = std::max(passEnd_, time + frameSeconds_);
        ++framesThisPass_;
        ++framesTotal_;
        return time;
    }

    TexturePtr Convert(const AVFrame& frame) {
        CheckSize(frame.width, frame.height);
        int boxWidth = options_.width;
        int boxHeight = options_.height;
        int width = frame.width;
        int height = frame.height;
        if (boxWidth > 0 && boxHeight > 0) {
            const double scale = std::min(static_cast<double>(boxWidth) / frame.width,
                                          static_cast<double>(boxHeight) / frame.height);
            width = std::clamp(static_cast<int>(std::lround(frame.width * scale)), 1, boxWidth);
            height = std::clamp(static_cast<int>(std::lround(frame.height * scale)), 1, boxHeight);
        } else {
            boxWidth = width;
            boxHeight = height;
        }
        scaler_.reset(sws_getCachedContext(
            scaler_.release(), frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
            width, height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scaler_) {
            throw std::runtime_error("cannot convert its pictures");
        }
        // The scaler writes whole blocks past the end of a line: it gets a padded picture of
        // its own, copied line by line between the bars.
        if (scaled_.width != width || scaled_.height != height) {
            scaled_.Allocate(width, height);
        }
        sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, scaled_.planes,
                  scaled_.linesizes);
        std::vector<uint32_t> pixels(static_cast<size_t>(boxWidth) * static_cast<size_t>(boxHeight),
                                     0xFF000000u);
        const size_t left = static_cast<size_t>((boxWidth - width) / 2);
        const size_t top = static_cast<size_t>((boxHeight - height) / 2);
        for (int y = 0; y < height; ++y) {
            std::memcpy(pixels.data() +
                            (top + static_cast<size_t>(y)) * static_cast<size_t>(boxWidth) + left,
                        scaled_.planes[0] + static_cast<ptrdiff_t>(y) * scaled_.linesizes[0],
                        static_cast<size_t>(width) * sizeof(uint32_t));
        }
        return std::make_shared<Texture>(boxWidth, boxHeight, std::move(pixels));
    }

    bool Hand(TexturePtr picture, double time) {
        std::unique_lock lock(shared_.mutex);
        shared_.changed.wait(lock, [this] {
            return shared_.stop || shared_.ready.size() < static_cast<size_t>(options_.framesAhead);
        });
        if (shared_.stop) {
            return false;
        }
        shared_.ready.push_back({std::move(picture), time});
        shared_.state = VideoDecoder::State::Playing;
        shared_.changed.notify_all();
        return true;
    }

    // Back to the first frame for the next pass; false when the file cannot be wound back.
    bool Rewind() {
        const AVStream* stream = format_->streams[streamIndex_];
        const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        if (av_seek_frame(format_.get(), streamIndex_, start, AVSEEK_FLAG_BACKWARD) < 0) {
            return false;
        }
        avcodec_flush_buffers(codec_.get());
        passStart_ = passEnd_;
        lastLocal_ = -frameSeconds_;
        framesThisPass_ = 0;
        return true;
    }

    VideoDecodeState& shared_;
    VideoOptions options_;
    std::unique_ptr<AVFormatContext, FormatClose> format_;
    std::unique_ptr<AVCodecContext, CodecFree> codec_;
    std::unique_ptr<AVFrame, FrameFree> frame_;
    std::unique_ptr<SwsContext, ScalerFree> scaler_;
    ScaledPicture scaled_;
    int streamIndex_ = -1;
    double timeBase_ = 0.0;
    double frameSeconds_ = FALLBACK_FRAME_SECONDS;
    int64_t startPts_ = AV_NOPTS_VALUE;
    double passStart_ = 0.0;
    double passEnd_ = 0.0;
    double lastLocal_ = -FALLBACK_FRAME_SECONDS;
    double lastTime_ = 0.0;
    long framesThisPass_ = 0;
    long framesTotal_ = 0;
    int badPackets_ = 0;
};

void Decode(VideoDecodeState& shared, const std::filesystem::path& path,
            const VideoOptions& options) {
    std::string failure;
    try {
        Decoding(shared, path, options).Run();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    const std::lock_guard lock(shared.mutex);
    shared.state = failure.empty() ? VideoDecoder::State::Ended : VideoDecoder::State::Failed;
    shared.error = std::move(failure);
    shared.changed.notify_all();
}

}  // namespace

VideoDecoder::VideoDecoder(std::filesystem::path path, VideoOptions options)
    : shared_(std::make_shared<VideoDecodeState>()) {
    QuietLibraries();
    options.framesAhead = std::max(1, options.framesAhead);
    thread_ = std::thread(
        [shared = shared_, path = std::move(path), options] { Decode(*shared, path, options); });
}

VideoDecoder::~VideoDecoder() {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->changed.notify_all();
    thread_.join();
}

TexturePtr VideoDecoder::TakeDue(double time, bool wait) {
    std::unique_lock lock(shared_->mutex);
    const auto deadline = Clock::now() + PATIENCE;
    TexturePtr due;
    for (;;) {
        while (!shared_->ready.empty() && shared_->ready.front().time <= time) {
            due = std::move(shared_->ready.front().picture);
            shared_->ready.pop_front();
            shared_->changed.notify_all();
        }
        // A frame still to come settles which one is due; so does the end of the video.
        const bool known = !shared_->ready.empty() || shared_->state == State::Ended ||
                           shared_->state == State::Failed;
        if (!wait || known ||
            shared_->changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            return due;
        }
    }
}

VideoDecoder::State VideoDecoder::state() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->state;
}

std::string VideoDecoder::error() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->error;
}

}  // namespace engine
