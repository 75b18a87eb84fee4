#pragma once
// A sound as the game holds it: mono samples between -1 and 1 at a sample rate. The game
// makes its clips with Synth; the audio device turns them into whatever its hardware plays.

#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;

    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }
};

}  // namespace engine
