/*
 * Judges a posted report in stages and stops at the first fault: content type, JSON syntax, list
 * of keys, kinds of values, then ranges. The order matters, because the later stages look up and
 * convert fields that the earlier ones have proved present and of the right kind.
 */
#include "StatusReport.h"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

namespace campaign_server {
namespace {

using Json = nlohmann::ordered_json;

// The order is part of the rule: the keys of the body are compared with this list place by place.
constexpr std::array<const char*, 6> FIELDS = {"appId", "deviceId", "campId", "os", "act", "type"};

StatusReportCheck Problem(std::string text) {
    return {std::nullopt, std::move(text)};
}

bool IsJsonContentType(std::string_view contentType) {
    // Without a ';' find gives npos and the whole header is kept. The comparison is exact, so
    // capitals or a space before the ';' are refused.
    const std::string_view mediaType = contentType.substr(0, contentType.find(';'));
    return mediaType == "application/json";
}

}  // namespace

StatusReportCheck CheckStatusReport(std::string_view contentType, std::string_view body) {
    if (!IsJsonContentType(contentType)) {
        return Problem(fmt::format("Content-Type is '{}', not application/json", contentType));
    }
    // The keys as they come, duplicates included: the parsed object would fold a repeated key
    // into its first place and hide it.
    std::vector<std::string> keys;
    Json parsed;
    try {
        parsed = Json::parse(body, [&keys](int depth, Json::parse_event_t event, Json& value) {
            // Depth 1 is the outermost object, so keys of nested objects are not collected.
            if (depth == 1 && event == Json::parse_event_t::key) {
                keys.push_back(value.get<std::string>());
            }
            return true;
        });
    } catch (const nlohmann::json::exception& error) {
        return Problem(fmt::format("not JSON: {}", error.what()));
    }
    if (!parsed.is_object()) {
        return Problem("not a JSON object");
    }
    // With both ends given, a missing, extra or repeated key fails as surely as a swapped pair.
    if (!std::equal(keys.begin(), keys.end(), FIELDS.begin(), FIELDS.end())) {
        return Problem(fmt::format("fields are {}, expected {}", keys, FIELDS));
    }
    for (const char* field : {"appId", "deviceId", "campId"}) {
        if (!parsed[field].is_string()) {
            return Problem(fmt::format("{} must be a string", field));
        }
    }
    for (const char* field : {"os", "act", "type"}) {
        // A value written 1.0 is parsed as floating point and refused here.
        if (!parsed[field].is_number_integer()) {
            return Problem(fmt::format("{} must be a whole number", field));
        }
    }
    StatusReport report{parsed["appId"], parsed["deviceId"], parsed["campId"],
                        parsed["os"],    parsed["act"],      parsed["type"]};
    if (report.os != 1 && report.os != 2) {
        return Problem(fmt::format("os is {}, expected 1 or 2", report.os));
    }
    if (report.act != 1 && report.act != 2) {
        return Problem(fmt::format("act is {}, expected 1 (shown) or 2 (clicked)", report.act));
    }
    if (report.type != 1 && (report.type < 4 || report.type > 7)) {
        return Problem(fmt::format("type is {}, expected 1, 4, 5, 6 or 7", report.type));
    }
    return {std::move(report), {}};
}

}  // namespace campaign_server
