/*
 * Fetches a campaign list over HTTP, keeps it with its media files in the data directory, and
 * shows elements whose file is there. Awake starts the StartUp routine, which loads the kept list,
 * compares the server's list with it, and only then replaces it and downloads media. MediaPath
 * decides for both downloading and offering whether an element's name may be used. Showing an ad
 * runs through Pick, Announce, the view's Spawn and ReportImpression; they share adsData, which a
 * later click reads too. Network routines send through SendAndTrack and wait until the shared
 * Pending is marked done.
 */
#include "ads/orbi/OrbiAdsController.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>

#include "ads/orbi/CrossPromoSettings.h"
#include "ads/orbi/MediaName.h"
#include "ads/orbi/OrbiInterstitialAds.h"
#include "ads/orbi/OrbiVideoAds.h"
#include "ads/orbi/PromoClick.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/DataFile.h"
#include "engine/services/Attribution.h"
#include "engine/services/Device.h"
#include "engine/services/HttpClient.h"

namespace {

// Set in BeforeAwake and cleared in AfterDestroy; it does not own the controller.
OrbiAdsController* theInstance = nullptr;

// An answer shared between the HTTP callback and the routine waiting for it, so that either
// may go first (the routine goes when the controller does).
struct Pending {
    bool done = false;
    engine::HttpResponse response;
};

// The wait for an answer. It names the answer by reference, not by a copy of the shared
// pointer: the routine's frame keeps the answer alive, and the compiler's handling of
// temporaries in a co_await must not be trusted with a reference count.
engine::WaitUntil Arrival(const Pending& pending) {
    return engine::WaitUntil([&pending] { return pending.done; });
}

std::shared_ptr<Pending> SendAndTrack(engine::HttpRequest request) {
    auto pending = std::make_shared<Pending>();
    engine::HttpClient::Send(std::move(request), [pending](const engine::HttpResponse& response) {
        pending->response = response;
        // Set after the response is stored, so a routine that sees it true finds the whole answer
        // in place.
        pending->done = true;
    });
    return pending;
}

bool IsWebAddress(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

// A name already taken by a link or anything but a plain file is not the game's to replace.
bool IsFreeForMedia(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status looks at the link itself, so a link to a regular file is refused as well.
    // With the error code it does not throw; a status that cannot be read matches neither accepted
    // type and counts as taken.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    return status.type() == std::filesystem::file_type::not_found ||
           status.type() == std::filesystem::file_type::regular;
}

void TraceMedia(const AdsElement& element, std::string_view result) {
    if (engine::Trace::Enabled()) {
        engine::Trace::Write("crosspromo",
                             {{"op", "media"}, {"name", element.name}, {"result", result}});
    }
}

// A negative setting becomes 0. Cast directly, -1 would turn into the largest size_t and lift the
// limit altogether.
std::size_t SizeSetting(std::string_view key) {
    return static_cast<std::size_t>(std::max(0, engine::Settings::GetInt(key)));
}

}  // namespace

OrbiAdsController* OrbiAdsController::Instance() {
    return theInstance;
}

OrbiAdsController::OrbiAdsController() {
    DeclareCrossPromoSettings();
    orbiAppKey = engine::Settings::GetString("crosspromo.app_key");
    androidPackageName = engine::Settings::GetString("crosspromo.package_name");
    // The paths begin with a slash, so the base is expected to end without one. With an empty base
    // both addresses stay empty, which StartUp and SendStatus test before they send anything.
    if (const std::string base = engine::Settings::GetString("crosspromo.base_url");
        !base.empty()) {
        GET_ADS_LIST_URL = base + "/api/camp/get";
        UPDATE_CAMP_URL = base + "/api/camp/update";
    }
    maxMediaBytes = SizeSetting("crosspromo.max_media_bytes");
    maxListBytes = SizeSetting("crosspromo.max_list_bytes");
    limits.maxCampaigns = SizeSetting("crosspromo.max_campaigns");
    limits.maxElementsPerCampaign = SizeSetting("crosspromo.max_elements");
}

// Returning false turns down a duplicate, whose whole game object is destroyed; theInstance goes
// on pointing at the first controller.
bool OrbiAdsController::BeforeAwake() {
    if (theInstance != nullptr && theInstance != this) {
        engine::Log::Error("A second OrbiAdsController is removed; the first one serves");
        engine::Destroy(gameObject());
        return false;
    }
    theInstance = this;
    return true;
}

void OrbiAdsController::AfterDestroy() {
    // A refused duplicate was never stored in theInstance, so its own end must leave the pointer
    // to the first controller alone.
    if (theInstance == this) {
        theInstance = nullptr;
    }
}

void OrbiAdsController::Awake() {
    StartRoutine(StartUp());
}

engine::Routine OrbiAdsController::StartUp() {
    // A missing key or package name is only logged; start-up goes on, and the request then carries
    // an empty appId.
    if (orbiAppKey.empty()) {
        engine::Log::Error("App key is null. Assign to Inspector!!!");
    }
    if (androidPackageName.empty()) {
        engine::Log::Error("Android package name is null. Assign to Inspector!!!");
    }
    co_await engine::WaitForSecondsRealtime(START_DELAY_SECONDS);
    // Must be set before LoadCache, since both LoadCache and WriteCache work on this path.
    dataPath = (engine::DataDirectory::Get() / CACHE_FILE_NAME).string();
    LoadCache();
    if (GET_ADS_LIST_URL.empty()) {
        // Each co_return in this routine is preceded by this flag, so IsStartUpDone also turns
        // true when the fetch fails.
        startUpDone_ = true;
        co_return;
    }

    engine::HttpRequest request;
    // The key is joined as it stands, without escaping, so it must already be fit for a query.
    // With the default key this ends in "?appId=slidearena-desktop&os=2".
    request.url = GET_ADS_LIST_URL + "?appId=" + orbiAppKey + "&os=" + std::to_string(OS);
    request.timeoutSeconds = engine::Settings::GetDouble("crosspromo.timeout");
    request.lowSpeedSeconds = engine::Settings::GetDouble("crosspromo.stall_seconds");
    request.maxBytes = maxListBytes;
    // The list is read on the worker thread; the frames only receive the records.
    auto answer = std::make_shared<AdsCampaignCollection>();
    // The worker gets its own copy of the limits and a share of the answer, so it does not reach
    // into the controller, which may be destroyed while the request is still running.
    request.onWorker = [answer, limits = limits](const engine::HttpResponse& response) {
        *answer = AdsCampaignJson::Read(response.body, limits);
    };
    const std::shared_ptr<Pending> pending = SendAndTrack(std::move(request));
    co_await Arrival(*pending);

    const engine::HttpResponse& response = pending->response;
    // Tested ahead of the general failure so that this kind is logged as a warning and not as
    // plain information. In both cases campaigns is left as LoadCache made it.
    if (response.kind == engine::HttpErrorKind::Answer) {
        engine::Log::Warning("The campaign list is not read, the kept one stays: {}",
                             response.Describe());
        startUpDone_ = true;
        co_return;
    }
    if (!response.Succeeded()) {
        engine::Log::Info("{}", response.Describe());
        startUpDone_ = true;
        co_return;
    }
    // An answer without a result does not replace the kept list. A result that is present but
    // holds no campaigns does replace it, and nothing is downloaded.
    if (!answer->result) {
        startUpDone_ = true;
        co_return;
    }

    // Chosen before campaigns is replaced, because IsCampaignNew compares against it; afterwards
    // every campaign would look known. A campaign is fetched whole: if its id and time are known
    // but one of its three files is missing, all three go into toFetch.
    std::vector<AdsElement> toFetch;
    for (const AdsCampaign& campaign : *answer->result) {
        if (IsCampaignNew(campaign) || !IsCampaignCached(campaign)) {
            toFetch.insert(toFetch.end(), campaign.arrImages.begin(), campaign.arrImages.end());
        }
    }
    campaigns = std::move(*answer);
    // Written before the downloads, so the new list is kept even if the game ends during them. On
    // the next run IsCampaignCached finds the files that are still missing and they are fetched
    // then.
    WriteCache();
    for (AdsElement& element : toFetch) {
        // Waiting here for each element means one media body at a time is held for this loop. A
        // refused or failed download ends only its own routine, and the loop goes on with the next
        // element.
        co_await DownloadMedia(std::move(element));
    }
    startUpDone_ = true;
}

// The element is taken by value because the routine still uses it after the wait, when a caller's
// object might be gone.
engine::Routine OrbiAdsController::DownloadMedia(AdsElement element) {
    const std::filesystem::path path = MediaPath(element);
    if (path.empty()) {
        engine::Log::Warning(
            "The media '{}' is not downloaded: its name is not a plain file "
            "name of its own in the data directory",
            element.name);
        TraceMedia(element, "refused");
        co_return;
    }
    engine::HttpRequest request;
    request.url = element.url;
    request.timeoutSeconds = engine::Settings::GetDouble("crosspromo.media_timeout");
    request.lowSpeedSeconds = engine::Settings::GetDouble("crosspromo.stall_seconds");
    request.maxBytes = maxMediaBytes;
    const std::shared_ptr<Pending> pending = SendAndTrack(std::move(request));
    co_await Arrival(*pending);

    const engine::HttpResponse& response = pending->response;
    if (!response.Succeeded()) {
        engine::Log::Info("{}", response.Describe());
        TraceMedia(element, "failed");
        co_return;
    }
    // Looked at again: something may have taken the name while the file was on its way.
    if (MediaPath(element).empty()) {
        engine::Log::Warning("The media '{}' is not written: something else has its name",
                             element.name);
        TraceMedia(element, "refused");
        co_return;
    }
    // A failed write is caught here, so one file that cannot be stored does not end StartUp before
    // the remaining downloads.
    try {
        engine::AtomicFile::Write(path, std::string_view(response.body));
        TraceMedia(element, "written");
    } catch (const std::exception& e) {
        engine::Log::Error("Fail to cache ads{}", e.what());
        TraceMedia(element, "failed");
    }
}

void OrbiAdsController::LoadCache() {
    // From here on the optional holds a collection, even when no file is found or reading it
    // fails. GetAdsElementWithType then sees a collection without a result and offers nothing.
    campaigns = AdsCampaignCollection{};
    try {
        // The list was at most maxListBytes as JSON; the stream adds a few bytes around it.
        const std::optional<std::string> bytes = engine::DataFile::Read(
            dataPath, maxListBytes + 64, "the in-house ads start from an empty campaign list");
        if (!bytes) {
            return;
        }
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        // The kept list is held to the same campaign and element limits as the server's.
        campaigns = AdsCampaignCache::Read({data, bytes->size()}, limits);
    } catch (const std::exception& e) {
        engine::Log::Error("{}: {}", dataPath, e.what());
        campaigns = AdsCampaignCollection{};
    }
}

// Needs campaigns to hold a value, as it is dereferenced without a test; StartUp calls this right
// after assigning it. A failure to make the directory is reported and the write skipped, while the
// list in memory stays in use.
void OrbiAdsController::WriteCache() {
    try {
        engine::DataDirectory::Ensure();
    } catch (const std::exception& e) {
        engine::DataFile::WriteFailed(dataPath, e.what());
        return;
    }
    const std::vector<std::uint8_t> bytes = AdsCampaignCache::Write(*campaigns);
    engine::DataFile::Write(dataPath, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

bool OrbiAdsController::IsCampaignNew(const AdsCampaign& campaign) const {
    if (!campaigns || !campaigns->result) {
        return true;
    }
    for (const AdsCampaign& cached : *campaigns->result) {
        // Both must match, so a kept id that arrives with a different time counts as new and its
        // media are fetched again.
        if (cached.id == campaign.id && cached.time == campaign.time) {
            return false;
        }
    }
    return true;
}

bool OrbiAdsController::IsCampaignCached(const AdsCampaign& campaign) const {
    for (const AdsElement& element : campaign.arrImages) {
        const std::filesystem::path path = MediaPath(element);
        std::error_code error;
        // With the error code a file that cannot be examined counts as missing and does not throw.
        if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
            return false;
        }
    }
    return true;
}

std::filesystem::path OrbiAdsController::MediaPath(const AdsElement& element) const {
    // Checked before the join, because joining an absolute path would replace the data directory
    // altogether. A path that passes may still name a file that does not exist yet, which
    // DownloadMedia needs; callers that want the file itself test is_regular_file as well.
    if (!IsSafeMediaName(element.name)) {
        return {};
    }
    std::filesystem::path path = engine::DataDirectory::Get() / element.name;
    if (!IsFreeForMedia(path)) {
        return {};
    }
    return path;
}

// The disk is looked at on each call, so a file downloaded or removed since the last call changes
// the result without any state to refresh.
std::vector<AdsElement> OrbiAdsController::GetAdsElementWithType(std::string_view type) const {
    std::vector<AdsElement> found;
    if (!campaigns || !campaigns->result) {
        return found;
    }
    for (const AdsCampaign& campaign : *campaigns->result) {
        for (const AdsElement& element : campaign.arrImages) {
            if (element.type != type) {
                continue;
            }
            const std::filesystem::path path = MediaPath(element);
            std::error_code error;
            if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
                continue;
            }
            // Only the copy receives the campaign's fields; the list stays as it was read. Reports
            // and clicks later take id, pknId and targetUrl from this copy through adsData.
            AdsElement offered = element;
            offered.targetUrl = campaign.targetUrl;
            offered.id = campaign.id;
            offered.pknId = campaign.pknId;
            found.push_back(std::move(offered));
        }
    }
    return found;
}

bool OrbiAdsController::IsOffline() const {
    try {
        return engine::Device::InternetReachability() == engine::NetworkReachability::NotReachable;
    } catch (const std::exception& e) {
        engine::Log::Warning("The in-house ads take the device as offline: {}", e.what());
        // HasAvailable then reports no ad as ready, so a failing network query holds the ads back.
        return true;
    }
}

bool OrbiAdsController::HasAvailable(std::string_view first, std::string_view second) const {
    // Media first: with none on the device, the network state need not be asked at all.
    return (!GetAdsElementWithType(first).empty() || !GetAdsElementWithType(second).empty()) &&
           !IsOffline();
}

// The two types must be the same pair that ShowVideoAds passes to Pick, or an ad could be called
// ready that Pick cannot find. The same holds for "5" and "4" in ShowInterstitial.
bool OrbiAdsController::IsVideoRewardAdsReady() {
    return HasAvailable("7", "6");
}

bool OrbiAdsController::IsInterstitialAdsReady() {
    return HasAvailable("5", "4");
}

const AdsElement* OrbiAdsController::Pick(std::string_view first, std::string_view second) {
    std::vector<AdsElement> candidates = GetAdsElementWithType(first);
    std::vector<AdsElement> more = GetAdsElementWithType(second);
    candidates.insert(candidates.end(), more.begin(), more.end());
    if (candidates.empty()) {
        return nullptr;
    }
    // The draw is over elements and not over types: three of the first type and one of the second
    // give indexes 0 to 3, of which only index 3 is the second type. The result points into
    // adsData, so the next Pick overwrites it; with no candidates adsData keeps its old element.
    adsData = candidates[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(candidates.size())))];
    return &adsData;
}

void OrbiAdsController::ShowVideoAds(AdCallback onUserEarnedReward, AdCallback onAdClosed) {
    const AdsElement* element = Pick("7", "6");
    // With nothing to show, neither callback is called.
    if (element == nullptr) {
        return;
    }
    const bool landscape = element->type == "7";
    engine::GameObject* templ = landscape ? landscapeVideoAdsTemplate : verticalVideoAdsTemplate;
    const OrbiVideoAds* view = templ != nullptr ? templ->GetComponent<OrbiVideoAds>() : nullptr;
    // Announce returns false when view is null, and the || then stops before Spawn is called on
    // it. The impression is reported only once Spawn has returned a view.
    if (!Announce("reward", landscape, view != nullptr) ||
        view->Spawn(adsData, std::move(onUserEarnedReward), std::move(onAdClosed)) == nullptr) {
        return;
    }
    ReportImpression("reward");
}

void OrbiAdsController::ShowInterstitial(AdCallback onInterstitialAdsClosed) {
    // The in-house interstitial closes without telling its caller (see the header).
    (void)onInterstitialAdsClosed;
    const AdsElement* element = Pick("5", "4");
    if (element == nullptr) {
        return;
    }
    const bool landscape = element->type == "5";
    engine::GameObject* templ =
        landscape ? landscapeInterstitialAdsTemplate : verticalInterstitialAdsTemplate;
    const OrbiInterstitialAds* view =
        templ != nullptr ? templ->GetComponent<OrbiInterstitialAds>() : nullptr;
    // The same order as in ShowVideoAds: Announce guards the call on view, and a Spawn that
    // returns null goes unreported.
    if (!Announce("interstitial", landscape, view != nullptr) || view->Spawn(adsData) == nullptr) {
        return;
    }
    ReportImpression("interstitial");
}

bool OrbiAdsController::Announce(std::string_view adType, bool landscape, bool hasView) const {
    // Traced before the view is checked and before Spawn runs, so "shown" says whether a view was
    // found in the template and not whether the ad came up.
    if (engine::Trace::Enabled()) {
        engine::Trace::Write("crosspromo", {{"op", "show"},
                                            {"ad", adType},
                                            {"campId", adsData.id},
                                            {"type", adsData.type},
                                            {"name", adsData.name},
                                            {"template", landscape ? "landscape" : "vertical"},
                                            {"shown", hasView}});
    }
    if (!hasView) {
        engine::Log::Warning("No in-house {} is shown: there is no {} view", adType,
                             landscape ? "landscape" : "vertical");
        return false;
    }
    return true;
}

void OrbiAdsController::ReportImpression(const std::string& adType) {
    // The 1 is the act number that the icon's code names ACT_IMPRESSION.
    UpdateAdsCampaign(adsData.id, 1, PromoTypeNumber(adsData));
    RecordPromoImpression(adType, adsData.pknId);
}

void OrbiAdsController::UpdateAdsCampaign(const std::string& campId, int act, int type) {
    AdsCampaignStatus status;
    status.appId = orbiAppKey;
    try {
        status.deviceId = engine::Device::UniqueIdentifier();
    } catch (const std::exception& e) {
        // The report still goes out, with the device id left as the status was created.
        engine::Log::Warning("The status report names no device: {}", e.what());
    }
    status.campId = campId;
    status.os = OS;
    status.act = act;
    status.type = type;
    StartRoutine(SendStatus(std::move(status)));
}

engine::Routine OrbiAdsController::SendStatus(AdsCampaignStatus status) {
    // The body is made and the trace written even without a server address; "sent" is then false
    // and the routine ends before any request.
    const std::string body = AdsCampaignJson::Write(status);
    if (engine::Trace::Enabled()) {
        engine::Trace::Write("crosspromo", {{"op", "status"},
                                            {"campId", status.campId},
                                            {"act", status.act},
                                            {"type", status.type},
                                            {"sent", !UPDATE_CAMP_URL.empty()}});
    }
    if (UPDATE_CAMP_URL.empty()) {
        co_return;
    }
    engine::HttpRequest request;
    request.method = "POST";
    request.url = UPDATE_CAMP_URL;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = body;
    request.timeoutSeconds = engine::Settings::GetDouble("crosspromo.timeout");
    request.lowSpeedSeconds = engine::Settings::GetDouble("crosspromo.stall_seconds");
    // The answer is not read; a little of it is enough to see the status.
    request.maxBytes = 64 * 1024;
    const std::shared_ptr<Pending> pending = SendAndTrack(std::move(request));
    co_await Arrival(*pending);
    // Only logged: a failed report is not sent again and changes nothing in the controller.
    engine::Log::Info("Status Code: {}", pending->response.status);
}

// For "icon" the second argument becomes "adinhouse_icon". This does not depend on the campaign
// server's address, so impressions are recorded with an empty base as well.
void OrbiAdsController::RecordPromoImpression(const std::string& adType, const std::string& pknId) {
    engine::Attribution::RecordCrossPromoteImpression(
        pknId, "adinhouse_" + adType, {{"af_ad_type", adType}, {"af_siteid", androidPackageName}});
}

void OrbiAdsController::OnClickAd(const std::string& adType) {
    OpenTarget(adType, adsData.targetUrl);
}

// The address comes from the list in use at the click, so a list that arrived after the icon was
// shown decides the target. If several campaigns share the pknId, the first one is opened.
void OrbiAdsController::OpenPromoTarget(const std::string& adType, const std::string& pknId) {
    if (campaigns && campaigns->result) {
        for (const AdsCampaign& campaign : *campaigns->result) {
            if (campaign.pknId == pknId) {
                OpenTarget(adType, campaign.targetUrl);
                return;
            }
        }
    }
    engine::Log::Warning("The promoted game '{}' has no campaign to open", pknId);
}

void OrbiAdsController::OpenTarget(const std::string& adType, const std::string& targetUrl) {
    engine::Log::Info("In-house ad click: af_ad_type={}, af_siteid={}", adType, androidPackageName);
    // A refused target returns before GoToBackground, so the game stays in front.
    if (!IsWebAddress(targetUrl)) {
        engine::Log::Warning(
            "The in-house ad's target '{}' is not opened: only http and https "
            "addresses are",
            targetUrl);
        return;
    }
    engine::Device::OpenURL(targetUrl);
    // As on a phone, the store page takes the front; the click is reported when the player
    // comes back to the game.
    engine::Device::GoToBackground();
}
