#include "engine/services/Device.h"

#include <random>

#include <fmt/format.h>

#include "engine/core/Settings.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/services/ServiceSettings.h"

namespace engine {
namespace {

constexpr const char* FILE_NAME = "device_id";
constexpr int ID_DIGITS = 32;

// Not the game's generator: drawing from it would change every seeded replay.
std::string NewIdentifier() {
    std::random_device source;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    for (int i = 0; i < ID_DIGITS; ++i) {
        id += "0123456789abcdef"[digit(source)];
    }
    return id;
}

}  // namespace

std::string Device::UniqueIdentifier() {
    DeclareServiceSettings();
    if (std::string configured = Settings::GetString("device.id"); !configured.empty()) {
        return configured;
    }
    const std::filesystem::path file = DataDirectory::Get() / FILE_NAME;
    if (const std::optional<std::string> kept = AtomicFile::ReadAll(file)) {
        if (!kept->empty()) {
            return *kept;
        }
    }
    std::string id = NewIdentifier();
    DataDirectory::Ensure();
    AtomicFile::Write(file, id);
    return id;
}

}  // namespace engine
