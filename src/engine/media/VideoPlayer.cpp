/*
 * Keeps one decoder per playback and hands its pictures to the target image as they fall due.
 * Play() creates the decoder, and each Update() asks it for the picture at the player's own clock,
 * then advances that clock. Stopping, disabling or failing drops the decoder, and its presence
 * alone is what counts as playing.
 */
#include "engine/media/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/VideoDecoder.h"
#include "engine/media/VideoModule.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

VideoPacing& Pacing() {
    static VideoPacing pacing = VideoPacing::WaitForDueFrame;
    return pacing;
}

// Without the video module no video of the process plays: that is logged with the first
// video that fails for it, not again with every ad that tries one.
bool ModuleFailureToldBefore(const std::string& reason) {
    static bool told = false;
    if (reason.empty() || reason != VideoModule::SharedFailure()) {
        return false;
    }
    // Returns the old value: false for the first module failure, which gets logged, and true for
    // later ones.
    return std::exchange(told, true);
}

int Pixels(float size) {
    // Rounds to the nearest pixel, so 639.6 gives 640, and a negative size gives 0.
    return std::max(0, static_cast<int>(std::lround(size)));
}

}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetPacing(VideoPacing pacing) {
    Pacing() = pacing;
}

VideoPacing VideoPlayer::pacing() {
    return Pacing();
}

void VideoPlayer::Play() {
    // Released first, because the assignment below would build the new decoder while the old one
    // still existed.
    decoder_.reset();
    time_ = 0.0;
    VideoOptions options;
    options.loop = isLooping;
    if (RawImage* image = targetImage.get(); image != nullptr) {
        const Rect box = image->rectTransform()->ScreenRect();
        options.width = Pixels(box.width);
        options.height = Pixels(box.height);
    }
    decoder_ = std::make_unique<VideoDecoder>(url, options);
}

void VideoPlayer::Stop() {
    decoder_.reset();
}

bool VideoPlayer::isPlaying() const {
    return decoder_ != nullptr;
}

void VideoPlayer::Update() {
    if (!decoder_) {
        return;
    }
    TexturePtr due = decoder_->TakeDue(time_, Pacing() == VideoPacing::WaitForDueFrame);
    if (due) {
        if (RawImage* image = targetImage.get(); image != nullptr) {
            image->texture = std::move(due);
            image->SetEnabled(true);
        }
    } else if (decoder_->state() == VideoDecoder::State::Failed) {
        Fail(decoder_->error());
        return;
    }
    // Advanced after the picture is taken, so the first update after Play() asks for time 0.
    time_ += Time::unscaledDeltaTime();
}

void VideoPlayer::OnDisable() {
    Stop();
}

void VideoPlayer::Fail(const std::string& reason) {
    decoder_.reset();
    if (!ModuleFailureToldBefore(reason)) {
        Log::Error("Video {} cannot be played: {}", url.string(), reason);
    }
    if (RawImage* image = targetImage.get(); image != nullptr) {
        image->texture = nullptr;
        image->SetEnabled(false);
    }
    // Called last, so a handler that calls Play() again doesn't have its new decoder dropped by
    // this clean-up.
    if (errorReceived) {
        errorReceived(reason);
    }
}

}  // namespace engine
