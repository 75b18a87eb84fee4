#pragma once
// The shape of the remote values "test_ids" and "gd_ids": the identifiers of the devices
// that count as testers or game designers, {"ids":["...", "..."]}.

#include <string>
#include <string_view>
#include <vector>

struct TestIdCollection {
    std::vector<std::string> ids;

    // A missing `ids` is an empty list. Throws std::runtime_error naming `source` when the
    // text is not such an object.
    static TestIdCollection FromJson(std::string_view text, std::string_view source);
};
