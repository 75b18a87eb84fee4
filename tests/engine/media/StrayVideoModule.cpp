// Video modules the loader must refuse: one left over from a build of another version, and
// one that exports nothing under the expected name. STRAY_ENTRY names the exported function,
// STRAY_VERSION the version its table says.

#include "engine/media/VideoCodec.h"

namespace {

constexpr engine::VideoCodecTable TABLE{STRAY_VERSION, nullptr, nullptr, nullptr,
                                        nullptr,       nullptr, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const engine::VideoCodecTable* STRAY_ENTRY() {
    return &TABLE;
}
