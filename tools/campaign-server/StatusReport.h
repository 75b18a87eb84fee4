#pragma once
// The status report the game posts when one of its in-house ads is shown or clicked, checked
// as strictly as the game is meant to send it: a JSON object of exactly `appId`, `deviceId`,
// `campId` (strings), `os`, `act`, `type` (whole numbers), in that order and each once, with
// `os` 1 or 2, `act` 1 (shown) or 2 (clicked) and `type` one of the element types 1, 4, 5, 6, 7.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace campaign_server {

struct StatusReport {
    std::string appId;
    std::string deviceId;
    std::string campId;
    std::int64_t os = 0;
    std::int64_t act = 0;
    std::int64_t type = 0;
};

struct StatusReportCheck {
    std::optional<StatusReport> report;  // set when the body is well formed
    std::string problem;                 // why it is not, otherwise
};

// `contentType` is the request's Content-Type header ("application/json", a charset allowed).
StatusReportCheck CheckStatusReport(std::string_view contentType, std::string_view body);

}  // namespace campaign_server
