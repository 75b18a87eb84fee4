#pragma once
// The records of the in-house cross-promotion network: the campaign server's answer (and the
// list the game keeps on the device), one campaign, one media file of a campaign, and the body
// of a status report. They travel as JSON with their fields in the order below; the cached list
// is the JSON text of a collection wrapped in the binary string stream of the save file.
//
// Element types: "1" icon, "4" vertical interstitial, "5" landscape interstitial, "6" vertical
// video, "7" landscape video; any other value is ignored by the network.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One media file of a campaign. The last three fields are copied from the campaign when the
// element is offered, whatever the server sent in them.
struct AdsElement {
    std::string type;
    std::string url;
    std::string name;
    std::string targetUrl;
    std::string pknId;
    std::string id;

    bool operator==(const AdsElement&) const = default;
};

struct AdsCampaign {
    std::string id;
    std::string pknId;
    std::string targetUrl;
    std::vector<AdsElement> arrImages;
    // A version stamp: another value than the cached campaign's makes it new.
    std::int64_t time = 0;

    bool operator==(const AdsCampaign&) const = default;
};

struct AdsCampaignCollection {
    std::int32_t code = 0;
    // Absent (or null in the JSON) when the server gave no list.
    std::optional<std::vector<AdsCampaign>> result;

    bool operator==(const AdsCampaignCollection&) const = default;
};

struct AdsCampaignStatus {
    std::string appId;
    std::string deviceId;
    std::string campId;
    std::int32_t os = 2;
    std::int32_t act = 0;
    std::int32_t type = 0;
};

// How much of an answer the parser accepts before it calls the answer hostile.
struct AdsCampaignLimits {
    std::size_t maxCampaigns = 256;
    std::size_t maxElementsPerCampaign = 32;
};

namespace AdsCampaignJson {

// The JSON text of a record, fields in order; a collection without a list writes
// "result":null.
std::string Write(const AdsCampaignCollection& collection);
std::string Write(const AdsCampaignStatus& status);

// Parses the campaign server's answer (or the cached text). Throws std::runtime_error with a
// one-line reason when the text is not JSON, nests deeper than a campaign list can, a field has
// the wrong type, or the list is longer than `limits` allow. An element needs `type`, `url`
// and `name`; the other fields of a record may be missing and keep their defaults.
AdsCampaignCollection Read(std::string_view text, const AdsCampaignLimits& limits = {});

}  // namespace AdsCampaignJson

namespace AdsCampaignCache {

// The bytes of the cache file holding `collection`.
std::vector<std::uint8_t> Write(const AdsCampaignCollection& collection);
// The collection held by the bytes of a cache file; bytes after the end record are ignored.
// Throws std::runtime_error with a one-line reason when the bytes are not such a file.
AdsCampaignCollection Read(std::span<const std::uint8_t> bytes,
                           const AdsCampaignLimits& limits = {});

}  // namespace AdsCampaignCache
