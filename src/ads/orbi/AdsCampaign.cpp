/*
 * Turns campaign records into JSON text and back. Writing builds ordered JSON, so the fields keep
 * the order in which they are listed here. Reading goes from the collection to its campaigns to
 * their elements, and the reader of each record raises the errors about its fields. List sizes are
 * checked before records are built from them. The cache functions only wrap the same text in a
 * binary stream, so cached data passes the same checks as a server answer.
 */
#include "ads/orbi/AdsCampaign.h"

#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/io/BinaryStringStream.h"
#include "engine/io/Json.h"

namespace {

using Ordered = nlohmann::ordered_json;

constexpr const char* SOURCE = "campaign list";

// Each inner pair begins with a string, which makes the JSON library build an object rather than
// an array of arrays.
Ordered ToJson(const AdsElement& element) {
    return Ordered{{"type", element.type},   {"url", element.url},
                   {"name", element.name},   {"targetUrl", element.targetUrl},
                   {"pknId", element.pknId}, {"id", element.id}};
}

Ordered ToJson(const AdsCampaign& campaign) {
    // Created as an array explicitly, since a default value would be written as null when the
    // campaign has no elements.
    Ordered images = Ordered::array();
    for (const AdsElement& element : campaign.arrImages) {
        images.push_back(ToJson(element));
    }
    return Ordered{{"id", campaign.id},
                   {"pknId", campaign.pknId},
                   {"targetUrl", campaign.targetUrl},
                   {"arrImages", std::move(images)},
                   {"time", campaign.time}};
}

// A whole number of the field's width; the server's numbers are never fractions.
template <class Int>
Int ReadInteger(const engine::JsonReader& record, std::string_view field) {
    // A missing field gives 0, the same as the default of the record fields read this way.
    if (!record.Has(field)) {
        return 0;
    }
    const nlohmann::json& value = record.Value().at(std::string(field));
    // Unsigned values are compared as unsigned first, because 18446744073709551615 read as a
    // signed 64-bit number would turn into -1 and pass. For 32 bits, 2147483647 fits and
    // 2147483648 does not; negative numbers take the second branch, and 1.0 is refused because it
    // is stored as a float.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <=
                                static_cast<std::uint64_t>(std::numeric_limits<Int>::max())
                          : value.is_number_integer() &&
                                value.get<std::int64_t>() >= std::numeric_limits<Int>::min() &&
                                value.get<std::int64_t>() <= std::numeric_limits<Int>::max();
    if (!fits) {
        // digits leaves out the sign bit, so adding one gives 32 or 64.
        throw record.Error(field, fmt::format("must be a whole number of {} bits",
                                              std::numeric_limits<Int>::digits + 1));
    }
    return value.get<Int>();
}

AdsElement ReadElement(const engine::JsonReader& record) {
    AdsElement element;
    // The reads without a fallback are the required fields; those given an empty string may be
    // missing.
    element.type = record.String("type");
    element.url = record.String("url");
    element.name = record.String("name");
    element.targetUrl = record.String("targetUrl", "");
    element.pknId = record.String("pknId", "");
    element.id = record.String("id", "");
    return element;
}

AdsCampaign ReadCampaign(const engine::JsonReader& record, const AdsCampaignLimits& limits) {
    AdsCampaign campaign;
    campaign.id = record.String("id", "");
    campaign.pknId = record.String("pknId", "");
    campaign.targetUrl = record.String("targetUrl", "");
    campaign.time = ReadInteger<std::int64_t>(record, "time");
    // A missing or null list leaves arrImages empty and is not an error.
    if (record.Has("arrImages") && !record.Value().at("arrImages").is_null()) {
        const std::vector<engine::JsonReader> images = record.Array("arrImages");
        // The limit itself is allowed: by default 32 elements pass and 33 are refused.
        if (images.size() > limits.maxElementsPerCampaign) {
            throw record.Error("arrImages", fmt::format("has more than {} elements",
                                                        limits.maxElementsPerCampaign));
        }
        for (const engine::JsonReader& image : images) {
            campaign.arrImages.push_back(ReadElement(image));
        }
    }
    return campaign;
}

}  // namespace

namespace AdsCampaignJson {

std::string Write(const AdsCampaignCollection& collection) {
    // Placing result here as null fixes its position after code; the assignment below replaces the
    // value without moving the key.
    Ordered out{{"code", collection.code}, {"result", nullptr}};
    // An empty list is written as [] and no list as null, and Read keeps the two apart.
    if (collection.result) {
        Ordered list = Ordered::array();
        for (const AdsCampaign& campaign : *collection.result) {
            list.push_back(ToJson(campaign));
        }
        out["result"] = std::move(list);
    }
    return out.dump();
}

std::string Write(const AdsCampaignStatus& status) {
    return Ordered{{"appId", status.appId},   {"deviceId", status.deviceId},
                   {"campId", status.campId}, {"os", status.os},
                   {"act", status.act},       {"type", status.type}}
        .dump();
}

AdsCampaignCollection Read(std::string_view text, const AdsCampaignLimits& limits) {
    const nlohmann::json parsed = engine::Json::Parse(text, SOURCE);
    const engine::JsonReader reader(parsed, SOURCE);
    // Checked before any field is looked up, since a valid JSON text may also be an array or a
    // plain value.
    if (!parsed.is_object()) {
        throw reader.Error("must be an object with code and result");
    }
    AdsCampaignCollection collection;
    collection.code = ReadInteger<std::int32_t>(reader, "code");
    if (!reader.Has("result") || parsed.at("result").is_null()) {
        return collection;
    }
    const std::vector<engine::JsonReader> campaigns = reader.Array("result");
    if (campaigns.size() > limits.maxCampaigns) {
        throw reader.Error("result",
                           fmt::format("has more than {} campaigns", limits.maxCampaigns));
    }
    // Makes the list present before it is filled, so an empty array in the text gives an empty
    // list rather than none.
    collection.result.emplace();
    for (const engine::JsonReader& campaign : campaigns) {
        collection.result->push_back(ReadCampaign(campaign, limits));
    }
    return collection;
}

}  // namespace AdsCampaignJson

namespace AdsCampaignCache {

std::vector<std::uint8_t> Write(const AdsCampaignCollection& collection) {
    return engine::BinaryStringStream::Write(AdsCampaignJson::Write(collection));
}

AdsCampaignCollection Read(std::span<const std::uint8_t> bytes, const AdsCampaignLimits& limits) {
    return AdsCampaignJson::Read(engine::BinaryStringStream::Read(bytes), limits);
}

}  // namespace AdsCampaignCache
