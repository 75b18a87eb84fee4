#pragma once
// The in-house network in a world of its own: a data directory of the test's own, the device
// online with a fixed identifier, and helpers to lay out what an earlier run left behind (the
// kept list, media files) and to run the start-up to its end.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "ads/orbi/AdsCampaign.h"
#include "ads/orbi/CrossPromoSettings.h"
#include "ads/orbi/OrbiAdsController.h"
#include "ads/orbi/OrbiTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/io/AtomicFile.h"
#include "engine/services/ServiceFixture.h"

namespace orbitest {

class OrbiFixture : public servicetest::ServiceFixture {
  protected:
    OrbiFixture() {
        DeclareCrossPromoSettings();
        engine::Settings::Set("device.network", "lan");
        engine::Settings::Set("device.id", "device-under-test");
        std::filesystem::create_directories(dataDir);
    }

    // The controller on a child of a facade-like parent, with the game's four view templates
    // (or none, to see what it does without views).
    OrbiAdsController* MakeController(bool withTemplates = true) {
        engine::GameObject* parent = engine::GameObject::Create("AdsController");
        engine::GameObject* object = engine::GameObject::Create("OrbiAdsController", parent);
        controller = object->AddComponent<OrbiAdsController>();
        if (withTemplates) {
            controller->landscapeVideoAdsTemplate = BuildVideoAdsTemplate(true, object);
            controller->verticalVideoAdsTemplate = BuildVideoAdsTemplate(false, object);
            controller->landscapeInterstitialAdsTemplate =
                BuildInterstitialAdsTemplate(true, object);
            controller->verticalInterstitialAdsTemplate =
                BuildInterstitialAdsTemplate(false, object);
        }
        return controller;
    }

    // Frames until the start-up has read the kept list (4 s of real time).
    void RunToCacheLoad() {
        RunFor(OrbiAdsController::START_DELAY_SECONDS + 0.1);
        ASSERT_TRUE(controller->campaigns.has_value());
    }

    // The whole start-up, server answers included.
    void RunStartUp() {
        RunToCacheLoad();
        ASSERT_TRUE(StepUntil([this] { return controller->IsStartUpDone(); }));
    }

    void Keep(const AdsCampaignCollection& collection) {
        engine::AtomicFile::Write(dataDir / OrbiAdsController::CACHE_FILE_NAME,
                                  AdsCampaignCache::Write(collection));
    }

    AdsCampaignCollection Kept() const {
        const auto bytes =
            engine::AtomicFile::ReadAll(dataDir / OrbiAdsController::CACHE_FILE_NAME);
        EXPECT_TRUE(bytes.has_value());
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        return AdsCampaignCache::Read({data, bytes->size()});
    }

    void PutMedia(const std::string& name, std::string_view content = "media") {
        std::ofstream(dataDir / name, std::ios::binary) << content;
    }

    std::string ReadMedia(const std::string& name) const {
        const auto content = engine::AtomicFile::ReadAll(dataDir / name);
        return content.value_or("<missing>");
    }

    OrbiAdsController* controller = nullptr;
};

inline AdsElement Element(std::string type, std::string name, std::string url = {}) {
    return AdsElement{std::move(type), std::move(url), std::move(name), "", "", ""};
}

inline AdsCampaign Campaign(std::string id, std::int64_t time, std::vector<AdsElement> images) {
    AdsCampaign campaign;
    campaign.pknId = "pkn." + id;
    campaign.targetUrl = "https://store.example/" + id;
    campaign.id = std::move(id);
    campaign.time = time;
    campaign.arrImages = std::move(images);
    return campaign;
}

inline AdsCampaignCollection Collection(std::vector<AdsCampaign> campaigns) {
    AdsCampaignCollection collection;
    collection.code = 200;
    collection.result = std::move(campaigns);
    return collection;
}

}  // namespace orbitest
