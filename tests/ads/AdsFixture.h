/*
 * Builds the world an ad test runs in and gives it ways to read back what happened. The
 * constructor makes the two data managers and an empty facade object, a test hangs its networks on
 * that object, and StartFacade adds the facade component last, because the facade takes its
 * networks from the children it finds. From then on a test drives the facade and the clock, ends
 * ads through the callbacks the fake network kept, and checks the recorded calls, the trace and
 * the log.
 */
#pragma once
// The ad facade in a world of its own, with the data managers it reads (the player record
// and the remote values), and a stand-in network that records what it is asked.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdsController.h"
#include "ads/AdsSettings.h"
#include "ads/IAdsInterface.h"
#include "data/DataManager.h"
#include "data/FirebaseServiceController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/services/ServiceFixture.h"
#include "engine/services/ads/TestAdScreen.h"

namespace adstest {

// Ready or not is whatever the test sets, and the readiness queries are left out of the record;
// the requests to load, show or hide go into calls in the order they arrive.
class FakeNetwork : public IAdsInterface {
  public:
    bool rewardReady = false;
    bool interstitialReady = false;
    bool failOnShow = false;
    std::vector<std::string> calls;
    // Kept from the latest request so that the test chooses when, and in which order, an ad ends.
    // They are empty until a request has supplied them.
    AdCallback reward;
    AdCallback close;
    AdCallback interstitialClose;

    bool IsVideoRewardAdsReady() override { return rewardReady; }
    void LoadRewardedVideo() override { calls.push_back("LoadRewardedVideo"); }
    void ShowVideoAds(AdCallback onUserEarnedReward, AdCallback onAdClosed) override {
        calls.push_back("ShowVideoAds");
        // The call is recorded before the throw, and the callbacks are not stored.
        if (failOnShow) {
            throw std::runtime_error("the network broke");
        }
        reward = std::move(onUserEarnedReward);
        close = std::move(onAdClosed);
    }
    bool IsInterstitialAdsReady() override { return interstitialReady; }
    void LoadInterstitial() override { calls.push_back("LoadInterstitial"); }
    void ShowInterstitial(AdCallback onInterstitialAdsClosed) override {
        calls.push_back("ShowInterstitial");
        interstitialClose = std::move(onInterstitialAdsClosed);
    }
    bool IsBannerReady() override { return true; }
    void ShowBanner() override { calls.push_back("ShowBanner"); }
    void DisplayBanner() override { calls.push_back("DisplayBanner"); }
    void HideBanner() override { calls.push_back("HideBanner"); }
    void ShowOpenApp() override { calls.push_back("ShowOpenApp"); }
    bool IsOpenAdReady() override { return false; }

    int Count(std::string_view call) const {
        int n = 0;
        for (const std::string& c : calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }
};

class AdsFixture : public servicetest::ServiceFixture {
  protected:
    AdsFixture() {
        DeclareAdsSettings();
        data = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        remote = engine::GameObject::Create("FirebaseServiceController")
                     ->AddComponent<FirebaseServiceController>();
        facadeObject = engine::GameObject::Create("AdsController");
    }
    // The viewer is a setting of the whole process, so it is put back for the next test.
    ~AdsFixture() override { engine::TestAdScreen::SetViewer(engine::AdViewer::Simulated); }

    // A network on a new direct child of the facade; add them before StartFacade.
    template <class T>
    T* AddNetwork(const char* name) {
        return engine::GameObject::Create(name, facadeObject)->AddComponent<T>();
    }

    AdsController* StartFacade() {
        // The pointer is null until this has run, so helpers that use the facade have to come
        // after it.
        facade = facadeObject->AddComponent<AdsController>();
        return facade;
    }

    static void Set(const std::string& key, const nlohmann::json& value) {
        engine::Settings::Set(key, value);
    }

    // The trace lines of `kind` whose `field` is `value`.
    std::vector<nlohmann::ordered_json> Lines(std::string_view kind, std::string_view field,
                                              std::string_view value) const {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& line : TraceOf(kind)) {
            // The field is looked for first, because reading an absent key of a constant JSON
            // object is undefined.
            if (line.contains(field) && line[std::string(field)] == value) {
                out.push_back(line);
            }
        }
        return out;
    }

    using WorldFixture::CountLogs;
    // An overload declared here would hide the inherited one, which counts by level alone; the
    // using declaration keeps both.
    int CountLogs(engine::LogLevel level, std::string_view fragment) const {
        int n = 0;
        for (const auto& line : logs) {
            n += line.level == level && line.message.find(fragment) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    DataManager* data = nullptr;
    FirebaseServiceController* remote = nullptr;
    engine::GameObject* facadeObject = nullptr;
    AdsController* facade = nullptr;
};

}  // namespace adstest
