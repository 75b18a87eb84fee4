/*
 * Keeps one process-wide pointer to the installed device without owning it, so a device must be
 * uninstalled before it is destroyed.
 */
#include "engine/audio/AudioDevice.h"

namespace engine {
namespace {

AudioDevice* gDevice = nullptr;

}  // namespace

AudioDevice* AudioDevice::Current() {
    return gDevice;
}

void AudioDevice::Install(AudioDevice* device) {
    gDevice = device;
}

void AudioDevice::Uninstall(AudioDevice* device) {
    if (gDevice == device) {
        gDevice = nullptr;
    }
}

}  // namespace engine
