#pragma once
// The campaigns the development server runs, read from a JSON file: an object whose keys are
// app keys and whose values are the campaign lists of those apps, each campaign written as the
// game receives it (`id`, `pknId`, `targetUrl`, `time`, `arrImages` of `type`, `url`, `name`).
//
//     {"slidearena-desktop": [{"id": "jf-01", "pknId": "...", "targetUrl": "https://...",
//                          "time": 1766700000,
//                          "arrImages": [{"type": "1", "url": "jf_icon.png", "name":
//                          "jf_icon.png"}]}]}
//
// An element's `url` without a scheme names a file of the server's own media folder; the
// answer turns it into that file's address on this server, so one file works on any port.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace campaign_server {

class CampaignBook {
  public:
    // Reads and checks the file; throws std::runtime_error naming the file and the bad place.
    static CampaignBook Load(const std::filesystem::path& file);

    // The list answer for `appId`: {"code": 200, "result": [...]}, an empty `result` for an
    // app the file does not know. Relative media addresses are put under `mediaBase`
    // (for example "http://127.0.0.1:8765/media/").
    nlohmann::ordered_json AnswerFor(const std::string& appId, const std::string& mediaBase) const;
    // Whether `appId` runs a campaign called `campId`.
    bool Runs(const std::string& appId, const std::string& campId) const;
    bool Knows(const std::string& appId) const;

    const nlohmann::ordered_json& apps() const { return apps_; }

  private:
    nlohmann::ordered_json apps_;
};

// A media address as the game is given it: relative names under `mediaBase`, with every byte
// that is not safe in a URL path percent-encoded; absolute addresses unchanged.
std::string MediaAddress(const std::string& url, const std::string& mediaBase);

}  // namespace campaign_server
