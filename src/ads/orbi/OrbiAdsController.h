#pragma once
// The in-house network: cross-promotion of the studio's other games as rewarded videos,
// interstitials and a menu icon. It is the facade's last network, so it serves only when the
// others have nothing. There is one, on a direct child of the facade's object.
//
// Start-up, once, when it first wakes: complain about a missing app key or package name,
// wait 4 s of real time, load the campaign list kept on the device ("ads_inhouse_data.dat"),
// ask the campaign server for the current list, keep it, and download the media of every
// campaign that is new or not fully on the device, one file after the other. One fetch per
// run, no retries: a failed fetch leaves the kept list in use. With no server address set no
// request is made at all and the kept list is what it offers.
//
// An element is offered only while its media file is on the device, under its `name` as a
// plain file name in the data directory. Names that could reach another directory, collide
// with the game's own files or are not clean text are never written and never offered.
//
// Every impression and click goes to the campaign server as a status report (a routine of
// this controller, so it outlives the view that asked) and every impression to attribution.
// The views (video, interstitial, icon) are made from the four templates kept under this
// controller; without a template nothing is shown and nothing is reported.
//
// The interstitial's close callback is not passed to the view and never called: the in-house
// interstitial ends the ad without a close report.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/IAdsInterface.h"
#include "ads/orbi/AdsCampaign.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

class OrbiAdsController : public IAdsInterface {
  public:
    static constexpr const char* CACHE_FILE_NAME = "ads_inhouse_data.dat";
    static constexpr float START_DELAY_SECONDS = 4.0f;
    // 1 on Android; everywhere this game runs today it is 2.
    static constexpr std::int32_t OS = 2;

    // The live controller, or null (no error is logged: views ask while none exists).
    static OrbiAdsController* Instance();

    // From the settings when made; a scene may set others before the controller first wakes.
    std::string orbiAppKey;
    std::string androidPackageName;
    // Inactive view templates kept under this controller; null until the views are built.
    engine::GameObject* landscapeVideoAdsTemplate = nullptr;
    engine::GameObject* verticalVideoAdsTemplate = nullptr;
    engine::GameObject* landscapeInterstitialAdsTemplate = nullptr;
    engine::GameObject* verticalInterstitialAdsTemplate = nullptr;
    // Absent until the kept list is loaded (4 s after waking); then the kept list, then the
    // server's.
    std::optional<AdsCampaignCollection> campaigns;
    // Full path of the kept list; empty until it is loaded.
    std::string dataPath;
    // The element last shown as an interstitial or a video.
    AdsElement adsData;

    // The server's two addresses, from "crosspromo.base_url"; both empty when it is empty.
    std::string GET_ADS_LIST_URL;
    std::string UPDATE_CAMP_URL;
    std::size_t maxMediaBytes = 0;
    std::size_t maxListBytes = 0;
    double requestTimeoutSeconds = 0.0;
    AdsCampaignLimits limits;

    OrbiAdsController();

    // Against the kept list: true when it has no list, or no campaign with the same id and time.
    bool IsCampaignNew(const AdsCampaign& campaign) const;
    // True when every element's media file is on the device (a campaign without any is).
    bool IsCampaignCached(const AdsCampaign& campaign) const;
    // The offered elements of one type, in list order, carrying their campaign's id, pknId and
    // targetUrl.
    std::vector<AdsElement> GetAdsElementWithType(std::string_view type) const;
    // Where an element's media file lives: the data directory joined with its name; empty when
    // the name is not a safe plain file name, so callers treat the media as missing.
    std::filesystem::path MediaPath(const AdsElement& element) const;
    // True when the device has no network.
    bool IsOffline() const;
    // True once the start-up has nothing more to do (the list fetched or failed, the
    // downloads over).
    bool IsStartUpDone() const { return startUpDone_; }

    void UpdateAdsCampaign(const std::string& campId, int act, int type);
    void RecordPromoImpression(const std::string& adType, const std::string& pknId);
    // A click on the shown video or interstitial (adsData), or on the icon's campaign: opens
    // its targetUrl when it is an http or https address (anything else is refused with a
    // warning), then sends the game to the background as a store page does on a phone (a
    // window is minimised); the views send the click report when the game comes back.
    void OnClickAd(const std::string& adType);
    void OpenPromoTarget(const std::string& adType, const std::string& pknId);

    bool IsVideoRewardAdsReady() override;
    void LoadRewardedVideo() override {}
    void ShowVideoAds(AdCallback onUserEarnedReward, AdCallback onAdClosed) override;
    bool IsInterstitialAdsReady() override;
    void LoadInterstitial() override {}
    void ShowInterstitial(AdCallback onInterstitialAdsClosed) override;
    bool IsBannerReady() override { return false; }
    void ShowBanner() override {}
    void DisplayBanner() override {}
    void HideBanner() override {}
    void ShowOpenApp() override {}
    bool IsOpenAdReady() override { return false; }

    void Awake() override;

  protected:
    bool BeforeAwake() override;
    void AfterDestroy() override;

  private:
    engine::Routine StartUp();
    engine::Routine DownloadMedia(AdsElement element);
    engine::Routine SendStatus(AdsCampaignStatus status);
    void LoadCache();
    void WriteCache();
    bool HasAvailable(std::string_view first, std::string_view second) const;
    // Draws one offered element of the two types into adsData; null when there is none.
    const AdsElement* Pick(std::string_view first, std::string_view second);
    // Traces the ad about to be shown; false (with a warning) when it has no view to show in.
    bool Announce(std::string_view adType, bool landscape, bool hasView) const;
    void ReportImpression(const std::string& adType);
    void OpenTarget(const std::string& adType, const std::string& targetUrl);

    bool startUpDone_ = false;
};
