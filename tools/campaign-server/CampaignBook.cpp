/*
 * Loads a JSON file of advertising campaigns grouped by app key and answers queries from it. Load
 * checks the shape of the whole file up front and throws with the place of the first mistake, so
 * the query methods can index the fields they use without checking again. AnswerFor builds a reply
 * from a copy of an app's campaigns, passing each image's url through MediaAddress.
 */
#include "CampaignBook.h"

#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

namespace campaign_server {
namespace {

using Json = nlohmann::ordered_json;

void Require(bool ok, const std::string& where, const char* what) {
    if (!ok) {
        throw std::runtime_error(fmt::format("{}: {}", where, what));
    }
}

void CheckElement(const Json& element, const std::string& where) {
    Require(element.is_object(), where, "an element must be an object");
    for (const char* field : {"type", "url", "name"}) {
        // The test for presence comes first and short-circuits, because indexing a const object
        // with a missing key is not allowed.
        Require(element.contains(field) && element[field].is_string(), where + "." + field,
                "must be a string");
    }
}

void CheckCampaign(const Json& campaign, const std::string& where) {
    Require(campaign.is_object(), where, "a campaign must be an object");
    for (const char* field : {"id", "pknId", "targetUrl"}) {
        Require(campaign.contains(field) && campaign[field].is_string(), where + "." + field,
                "must be a string");
    }
    // A number written with a fraction, such as 5.0, is refused here, while a negative whole
    // number passes.
    Require(campaign.contains("time") && campaign["time"].is_number_integer(), where + ".time",
            "must be a whole number");
    Require(campaign.contains("arrImages") && campaign["arrImages"].is_array(),
            where + ".arrImages", "must be a list");
    const Json& elements = campaign["arrImages"];
    for (size_t i = 0; i < elements.size(); ++i) {
        CheckElement(elements[i], fmt::format("{}.arrImages[{}]", where, i));
    }
}

// Compares plain ASCII ranges, so the answer does not depend on the locale. A slash is not in the
// set.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

CampaignBook CampaignBook::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error(fmt::format("{}: cannot be read", file.string()));
    }
    CampaignBook book;
    try {
        book.apps_ = Json::parse(in);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(fmt::format("{}: not JSON: {}", file.string(), error.what()));
    }
    // Messages about content start with the bare file name and narrow down to the field, as in
    // "book.json: app[0].arrImages[2].url".
    const std::string name = file.filename().string();
    Require(book.apps_.is_object(), name, "must be an object of app keys");
    for (const auto& [appId, campaigns] : book.apps_.items()) {
        const std::string where = name + ": " + appId;
        Require(campaigns.is_array(), where, "must be a list of campaigns");
        for (size_t i = 0; i < campaigns.size(); ++i) {
            CheckCampaign(campaigns[i], fmt::format("{}[{}]", where, i));
        }
    }
    return book;
}

Json CampaignBook::AnswerFor(const std::string& appId, const std::string& mediaBase) const {
    Json result = Json::array();
    if (Knows(appId)) {
        // This is a copy, so rewriting the urls below leaves the book as loaded and the next call
        // may use another mediaBase.
        result = apps_.at(appId);
        for (Json& campaign : result) {
            for (Json& element : campaign["arrImages"]) {
                element["url"] = MediaAddress(element["url"].get<std::string>(), mediaBase);
            }
        }
    }
    // An unknown app gets the same code 200 with an empty list.
    return Json{{"code", 200}, {"result", std::move(result)}};
}

bool CampaignBook::Knows(const std::string& appId) const {
    return apps_.contains(appId);
}

// Unknown apps are turned away first, since at() would throw for them.
bool CampaignBook::Runs(const std::string& appId, const std::string& campId) const {
    if (!Knows(appId)) {
        return false;
    }
    for (const Json& campaign : apps_.at(appId)) {
        if (campaign["id"] == campId) {
            return true;
        }
    }
    return false;
}

// A url with a scheme is returned untouched. Any other is percent-encoded byte by byte and
// appended to mediaBase, which must bring its own trailing slash: "a b.png" becomes "a%20b.png",
// and a slash inside the name becomes "%2F".
std::string MediaAddress(const std::string& url, const std::string& mediaBase) {
    if (url.find("://") != std::string::npos) {
        return url;
    }
    std::string address = mediaBase;
    for (const char c : url) {
        // Without the cast, a byte above 127 could be negative where char is signed and would not
        // print as two hex digits.
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            address += c;
        } else {
            address += fmt::format("%{:02X}", byte);
        }
    }
    return address;
}

}  // namespace campaign_server
