#pragma once
// A world on the virtual clock with the ad SDKs' settings at their defaults, and the SDK
// events it traced, by name, to compare with what a real SDK raises.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/services/ServiceFixture.h"
#include "engine/services/ads/AdSdkSettings.h"
#include "engine/services/ads/TestAdScreen.h"

namespace adsdktest {

class AdSdkFixture : public servicetest::ServiceFixture {
  protected:
    AdSdkFixture() { engine::DeclareAdSdkSettings(); }
    ~AdSdkFixture() override { engine::TestAdScreen::SetViewer(engine::AdViewer::Simulated); }

    static void Set(const std::string& key, const nlohmann::json& value) {
        engine::Settings::Set(key, value);
    }

    // The events `sdk` raised, in order, from the trace line at `from` on.
    std::vector<std::string> Events(std::string_view sdk, size_t from = 0) const {
        std::vector<std::string> names;
        for (size_t i = from; i < trace.size(); ++i) {
            const auto& line = trace[i];
            if (line["kind"] == "ad" && line.contains("sdk") && line["sdk"] == sdk) {
                names.push_back(line["event"].get<std::string>());
            }
        }
        return names;
    }

    // The trace line of the first event so named, from `from` on; null when there is none.
    nlohmann::ordered_json Event(std::string_view name, size_t from = 0) const {
        for (size_t i = from; i < trace.size(); ++i) {
            if (trace[i]["kind"] == "ad" && trace[i].contains("event") &&
                trace[i]["event"] == name) {
                return trace[i];
            }
        }
        return nullptr;
    }

    size_t Mark() const { return trace.size(); }
};

}  // namespace adsdktest
