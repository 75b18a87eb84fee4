/*
 * Plays a video file by decoding on a thread of its own into a short queue of finished textures,
 * from which the frame loop takes the one that is due. The thread asks the video module for a
 * picture, gives it a time on a clock that runs on across loops, scales it into the box and waits
 * until the queue has room. Queue, state, error and stop flag are shared under one mutex, with one
 * condition variable for both directions. Destroying the decoder sets the stop flag, wakes the
 * thread and joins it.
 */
#include "engine/media/VideoDecoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/media/VideoCodec.h"
#include "engine/media/VideoModule.h"

namespace engine {

// The mutex guards the rest of the struct. Both sides wait on changed, the decoder for room and
// TakeDue for frames, so it is signalled with notify_all. The times in ready do not decrease from
// front to back, which lets TakeDue stop at the first frame that is not due.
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
constexpr double FALLBACK_FRAME_SECONDS = 1.0 / 25.0;

// The module calls this while it reads, from inside a call made by the decoding thread. It locks
// the mutex, so that thread must not hold it when calling the module, or it would wait for itself.
int Interrupted(void* opaque) {
    auto* shared = static_cast<VideoDecodeState*>(opaque);
    const std::lock_guard lock(shared->mutex);
    return shared->stop ? 1 : 0;
}

// Owns the opened source for one run. If opening fails the constructor throws and the destructor
// does not run, so close is not called with a null source.
class Decoding {
  public:
    Decoding(VideoDecodeState& shared, const VideoCodecTable& codec,
             const std::filesystem::path& path, const VideoOptions& options)
        : shared_(shared), codec_(codec), options_(options) {
        VideoError error;
        source_ = codec_.open(path.c_str(), options_.maxSide, &Interrupted, &shared_, &error);
        if (source_ == nullptr) {
            throw std::runtime_error(error.text);
        }
        VideoInfo info;
        codec_.describe(source_, &info);
        if (info.framesPerSecond > 0.0) {
            // Used to place pictures without a time and as the length of a pass's last frame. 25
            // frames a second give 0.04; the clamp keeps absurd rates between 1/240 of a second
            // and one second.
            frameSeconds_ = std::clamp(1.0 / info.framesPerSecond, 1.0 / 240.0, 1.0);
        }
        // One frame before zero, so that a first picture without a time lands at 0.
        lastLocal_ = -frameSeconds_;
    }
    ~Decoding() { codec_.close(source_); }
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;

    void Run() {
        for (;;) {
            VideoPicture picture;
            VideoError error;
            switch (codec_.next(source_, &picture, &error)) {
                case VideoStep::Picture: {
                    const double time = TimeOf(picture);
                    if (!Hand(Convert(picture), time)) {
                        return;
                    }
                    break;
                }
                case VideoStep::End:
                    // A pass without a frame ends the video even when looping, as repeating it
                    // would spin without end. Rewind stands last so that the file is wound back
                    // only if another pass follows.
                    if (Stopped() || !options_.loop || framesThisPass_ == 0 || !Rewind()) {
                        return;
                    }
                    break;
                case VideoStep::Error:
                    throw std::runtime_error(error.text);
            }
        }
    }

  private:
    bool Stopped() {
        const std::lock_guard lock(shared_.mutex);
        return shared_.stop;
    }

    // Adds the time within the pass to the start of the pass. At 25 frames a second three untimed
    // pictures get 0, 0.04 and 0.08 and passEnd_ becomes 0.12; after Rewind the first picture gets
    // 0.12.
    double TimeOf(const VideoPicture& picture) {
        double local = picture.timed ? picture.seconds : lastLocal_ + frameSeconds_;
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

    // Fits the picture into the box with its proportions kept: 640 x 480 in 1920 x 1080 scales by
    // 2.25 to 1440 x 1080, with 240 black columns on either side. A box without a positive width
    // and height means the picture's own size.
    TexturePtr Convert(const VideoPicture& picture) {
        int boxWidth = options_.width;
        int boxHeight = options_.height;
        int width = picture.width;
        int height = picture.height;
        if (boxWidth > 0 && boxHeight > 0) {
            const double scale = std::min(static_cast<double>(boxWidth) / picture.width,
                                          static_cast<double>(boxHeight) / picture.height);
            // Rounding could give 0 for a very long, thin picture; at least one pixel is kept.
            width = std::clamp(static_cast<int>(std::lround(picture.width * scale)), 1, boxWidth);
            height =
                std::clamp(static_cast<int>(std::lround(picture.height * scale)), 1, boxHeight);
        } else {
            boxWidth = width;
            boxHeight = height;
        }
        // Filled with opaque black, which remains as the bars where the picture does not reach.
        std::vector<uint32_t> pixels(static_cast<size_t>(boxWidth) * static_cast<size_t>(boxHeight),
                                     0xFF000000u);
        const ptrdiff_t left = (boxWidth - width) / 2;
        const ptrdiff_t top = (boxHeight - height) / 2;
        VideoError error;
        // Points at the picture's top left pixel inside the box and passes the box's width as the
        // stride, so the rows land between the bars without a second copy.
        if (!codec_.scale(source_, width, height, pixels.data() + top * boxWidth + left, boxWidth,
                          &error)) {
            throw std::runtime_error(error.text);
        }
        return std::make_shared<Texture>(boxWidth, boxHeight, std::move(pixels));
    }

    // Blocks while framesAhead frames are waiting, which keeps the decoder from running ahead of
    // playback. Returns false only when stopped; the frame is then dropped.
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
        if (!codec_.rewind(source_)) {
            return false;
        }
        // The next pass starts where the last frame's showing ends. lastTime_ is kept, so the
        // times cannot step back across the seam.
        passStart_ = passEnd_;
        lastLocal_ = -frameSeconds_;
        framesThisPass_ = 0;
        return true;
    }

    VideoDecodeState& shared_;
    const VideoCodecTable& codec_;
    VideoOptions options_;
    VideoSource* source_ = nullptr;
    double frameSeconds_ = FALLBACK_FRAME_SECONDS;
    double passStart_ = 0.0;
    double passEnd_ = 0.0;
    double lastLocal_ = -FALLBACK_FRAME_SECONDS;
    double lastTime_ = 0.0;
    long framesThisPass_ = 0;
    long framesTotal_ = 0;
};

// The body of the thread. An exception leaving it would end the program, so failures become the
// Failed state and its text.
void Decode(VideoDecodeState& shared, const std::filesystem::path& path,
            const VideoOptions& options) {
    std::string failure;
    try {
        // The first video of the process loads the decoding libraries, here off the frame loop.
        const VideoModule& module = VideoModule::Shared();
        if (module.codec() == nullptr) {
            throw std::runtime_error(module.error());
        }
        // The temporary is destroyed at the end of this statement, or while an exception unwinds,
        // so the file is closed before the final state is published.
        Decoding(shared, *module.codec(), path, options).Run();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    const std::lock_guard lock(shared.mutex);
    // Chosen before failure is moved from on the next line. State and error change under one lock.
    shared.state = failure.empty() ? VideoDecoder::State::Ended : VideoDecoder::State::Failed;
    shared.error = std::move(failure);
    shared.changed.notify_all();
}

}  // namespace

VideoDecoder::VideoDecoder(std::filesystem::path path, VideoOptions options)
    : shared_(std::make_shared<VideoDecodeState>()) {
    // With 0 the queue would never have room and Hand would wait until the stop.
    options.framesAhead = std::max(1, options.framesAhead);
    // The thread holds its own reference to the shared state and its own copies of path and
    // options, so it uses nothing of the VideoDecoder itself.
    thread_ = std::thread(
        [shared = shared_, path = std::move(path), options] { Decode(*shared, path, options); });
}

VideoDecoder::~VideoDecoder() {
    {
        const std::lock_guard lock(shared_->mutex);
        // Set under the mutex, so that Hand cannot miss it between testing its condition and going
        // to sleep. Then join lasts no longer than the module's current call, which Interrupted
        // cuts short during file waits.
        shared_->stop = true;
    }
    shared_->changed.notify_all();
    thread_.join();
}

// With frames at 0, 0.04 and 0.08 and a time of 0.05, the first is dropped, the second returned
// and the third stays. Null means that nothing new is due and the picture shown remains.
TexturePtr VideoDecoder::TakeDue(double time, bool wait) {
    std::unique_lock lock(shared_->mutex);
    // Fixed once, so that repeated wakeups do not prolong the wait.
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

// Ended means that decoding is over; frames may still be waiting in the queue for TakeDue.
VideoDecoder::State VideoDecoder::state() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->state;
}

std::string VideoDecoder::error() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->error;
}

}  // namespace engine
