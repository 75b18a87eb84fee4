// The in-house network as the facade's last: it serves when the networks before it have
// nothing, and is never asked to show while one of them can.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/AdsFixture.h"
#include "ads/orbi/AdsCampaign.h"
#include "ads/orbi/CrossPromoSettings.h"
#include "ads/orbi/OrbiAdsController.h"
#include "engine/io/AtomicFile.h"

namespace {

// Lays out the kept list and its video before the facade starts, then runs past the start delay,
// so that a test begins with the in-house video ready and a first network that has nothing to
// offer.
class OrbiFallbackTest : public adstest::AdsFixture {
  protected:
    OrbiFallbackTest() {
        DeclareCrossPromoSettings();
        // Readiness needs a network as well as media, so the device is put online first.
        Set("device.network", "lan");
        std::filesystem::create_directories(dataDir);
        AdsCampaignCollection kept;
        kept.result = std::vector<AdsCampaign>{{"c1",
                                                "pkn.c1",
                                                "https://store.example/c1",
                                                {{"6", "http://unused/v.mp4", "v.mp4", "", "", ""}},
                                                1}};
        engine::AtomicFile::Write(dataDir / OrbiAdsController::CACHE_FILE_NAME,
                                  AdsCampaignCache::Write(kept));
        std::ofstream(dataDir / "v.mp4") << "video";
        // The order of adding is the order of asking, so the fake network comes before the
        // in-house one.
        first = AddNetwork<adstest::FakeNetwork>("IronSourceAdsController");
        AddNetwork<OrbiAdsController>("OrbiAdsController");
        StartFacade();
        RunFor(OrbiAdsController::START_DELAY_SECONDS + 0.1);
    }

    adstest::FakeNetwork* first = nullptr;
};

TEST_F(OrbiFallbackTest, WithNoFillBeforeItTheInHouseVideoServes) {
    EXPECT_TRUE(facade->IsRewardVideoAdsReady());
    facade->ShowVideoReward([] {}, [] {});
    // The facade's own trace names the network that served, and the in-house trace confirms that a
    // view was really shown.
    const auto served = Lines("ad", "op", "ShowVideoReward");
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0]["network"], "OrbiAdsController");
    EXPECT_EQ(Lines("crosspromo", "op", "show").size(), 1u);
    EXPECT_EQ(first->Count("ShowVideoAds"), 0);
}

TEST_F(OrbiFallbackTest, ANetworkWithFillBeforeItServesInstead) {
    // Set after the start-up, so the facade has to ask for readiness when the show is requested
    // and not reuse an earlier answer.
    first->rewardReady = true;
    facade->ShowVideoReward([] {}, [] {});
    EXPECT_EQ(Lines("ad", "op", "ShowVideoReward").at(0)["network"], "IronSourceAdsController");
    EXPECT_TRUE(Lines("crosspromo", "op", "show").empty());
}

TEST_F(OrbiFallbackTest, OfflineTheInHouseNetworkIsNotReadyAndNothingServes) {
    Set("device.network", "offline");
    EXPECT_FALSE(facade->IsRewardVideoAdsReady());
    facade->ShowVideoReward([] {}, [] {});
    // The request is still traced when nobody serves it, with a null network. Using at(0) turns a
    // missing line into a test failure.
    EXPECT_TRUE(Lines("ad", "op", "ShowVideoReward").at(0)["network"].is_null());
}

}  // namespace
