/*
 * Turns JSON text into a parsed value and gives typed access to it, with every failure reported as
 * an error that names the file and the place. Text is first scanned for nesting depth, then handed
 * to the parser, whose exceptions are rewritten with a line and column. A JsonReader then walks
 * the result: each step down makes a new reader that points into the same parsed value, shares the
 * file name and carries a longer path. Getters by field name first find the member and then
 * convert it, so a missing field and a wrong type give different messages.
 */
#include "engine/io/Json.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "engine/io/AtomicFile.h"

namespace engine {
namespace {

// "line 3, column 7" of the byte at `byte`: the column of the last character before it, as
// a person counts them from 1 (nlohmann gives column 0 when the token ends its line).
std::string PositionOf(std::string_view text, std::size_t byte) {
    // `byte` counts the bytes read up to and including the offending one, so `before` ends with
    // that byte. At the end of input the parser counts one more than the text holds.
    std::string_view before = text.substr(0, std::min(byte, text.size()));
    if (before.ends_with('\n')) {
        before.remove_suffix(1);
    }
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const auto lineStart = before.rfind('\n');
    const std::size_t column =
        lineStart == std::string_view::npos ? before.size() : before.size() - lineStart - 1;
    // An empty text or an empty line leaves a column of 0, which is raised to 1.
    return fmt::format("line {}, column {}", line, std::max<std::size_t>(column, 1));
}

// nlohmann's message reads "[json.exception.parse_error.101] parse error at line 3, column 0:
// syntax error ..."; designers need the description only, and a position that points at the
// end of the offending token.
std::string ParseErrorMessage(std::string_view text, const nlohmann::json::parse_error& error) {
    std::string_view description = error.what();
    constexpr std::string_view POSITION = "parse error at line ";
    // The bracketed exception name is cut first, so that the first ": " left is the one that
    // closes the library's own position. A message without these marks is kept as it is.
    if (const auto at = description.find(POSITION); at != std::string_view::npos) {
        description.remove_prefix(at);
        if (const auto colon = description.find(": "); colon != std::string_view::npos) {
            description.remove_prefix(colon + 2);
        }
    }
    return fmt::format("parse error at {}: {}", PositionOf(text, error.byte), description);
}

// Where the text first opens more than MAX_DEPTH arrays and objects. Brackets inside strings
// do not count; for text that is JSON at all this is exactly the nesting the parser would
// build, and text that is not fails in the parser anyway.
std::optional<std::size_t> TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped whatever it is, so in "a\"[" the inner
            // quote does not end the string and the bracket is not counted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 64th open bracket still passes; the 65th is reported by its offset.
            if (++depth > Json::MAX_DEPTH) {
                return i;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closer that matches nothing leaves the depth at 0. A negative depth would let
            // later openers go past the limit unnoticed.
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace

nlohmann::json Json::ReadFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const std::optional<std::string> text = AtomicFile::ReadAll(path, maxBytes, Links::Follow);
    if (!text) {
        throw std::runtime_error(fmt::format("{}: the file does not exist", path.string()));
    }
    return Parse(*text, path.string());
}

nlohmann::json Json::Parse(std::string_view text, std::string_view fileName) {
    // This scan has to come before the parse. It keeps only a counter, so deep text costs it no
    // stack.
    if (const std::optional<std::size_t> at = TooDeepAt(text)) {
        // The offset counts from 0 while PositionOf wants a count that includes the bracket, hence
        // the + 1: with 65 '[' on one line the offset is 64 and the column 65.
        throw std::runtime_error(fmt::format("{}: parse error at {}: nested deeper than {} levels",
                                             fileName, PositionOf(text, *at + 1), MAX_DEPTH));
    }
    // parse_error derives from exception, so its handler must come first; it is the one that has a
    // byte position to report.
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& error) {
        throw std::runtime_error(fmt::format("{}: {}", fileName, ParseErrorMessage(text, error)));
    } catch (const nlohmann::json::exception& error) {
        // A number too large for a double ("5E345") is not a parse error to the library.
        throw std::runtime_error(fmt::format("{}: {}", fileName, error.what()));
    }
}

// The name is copied once into a shared string that all readers derived from this one hold. The
// empty path marks the top level.
JsonReader::JsonReader(const nlohmann::json& value, std::string_view fileName)
    : JsonReader(value, std::make_shared<const std::string>(fileName), {}) {}

JsonReader::JsonReader(const nlohmann::json& value, std::shared_ptr<const std::string> fileName,
                       std::string path)
    : value_(&value), fileName_(std::move(fileName)), path_(std::move(path)) {}

// The error is returned, not thrown, so the caller writes the `throw` and the compiler sees that
// the path ends there.
std::runtime_error JsonReader::Error(std::string_view problem) const {
    if (path_.empty()) {
        return std::runtime_error(fmt::format("{}: the top level {}", *fileName_, problem));
    }
    return std::runtime_error(fmt::format("{}: field '{}' {}", *fileName_, path_, problem));
}

// Names a member below the viewed value, which also works for a missing one that has no reader of
// its own.
std::runtime_error JsonReader::Error(std::string_view field, std::string_view problem) const {
    return std::runtime_error(
        fmt::format("{}: field '{}' {}", *fileName_, FieldPath(field), problem));
}

std::string JsonReader::FieldPath(std::string_view field) const {
    return path_.empty() ? std::string(field) : fmt::format("{}.{}", path_, field);
}

// Lookups by name pass through here. Without the check, the library's find on an array would just
// report nothing found, and a wrong type would look like a missing field.
const nlohmann::json& JsonReader::Members() const {
    if (!value_->is_object()) {
        throw Error("must be an object");
    }
    return *value_;
}

JsonReader JsonReader::Field(std::string_view field) const {
    const nlohmann::json& members = Members();
    const auto found = members.find(field);
    if (found == members.end()) {
        throw Error(field, "is missing");
    }
    return JsonReader(*found, fileName_, FieldPath(field));
}

// A member set to null counts as present, so the getters with a fallback throw for it. A viewed
// value that is not an object throws too.
bool JsonReader::Has(std::string_view field) const {
    return Members().contains(field);
}

int JsonReader::AsInt() const {
    constexpr std::string_view RANGE = "must be an integer from -2147483648 to 2147483647";
    // Unsigned values go first because is_number_integer is true for them as well. Read as a
    // signed 64-bit number, 18446744073709551615 would become -1 and pass the range check.
    if (value_->is_number_unsigned()) {
        const auto number = value_->get<std::uint64_t>();
        if (number > INT_MAX) {
            throw Error(RANGE);
        }
        return static_cast<int>(number);
    }
    if (value_->is_number_integer()) {
        const auto number = value_->get<std::int64_t>();
        if (number < INT_MIN || number > INT_MAX) {
            throw Error(RANGE);
        }
        return static_cast<int>(number);
    }
    // 3.0 is as good an integer as 3 to whoever typed it.
    if (value_->is_number_float()) {
        const auto number = value_->get<double>();
        if (std::trunc(number) != number) {
            throw Error("must be an integer");
        }
        // The range is checked before the cast, since converting a double that does not fit an int
        // is undefined. Both limits are exact as doubles, so 2147483648.0 is refused and
        // 2147483647.0 passes.
        if (number < INT_MIN || number > INT_MAX) {
            throw Error(RANGE);
        }
        return static_cast<int>(number);
    }
    throw Error("must be an integer");
}

float JsonReader::AsFloat() const {
    if (!value_->is_number()) {
        throw Error("must be a number");
    }
    const auto number = value_->get<double>();
    // Checked while still a double: 1e39 is refused here. Precision may still be lost below the
    // limit, as 16777217 becomes 16777216.
    if (std::fabs(number) > FLT_MAX) {
        throw Error("is too large for a 32-bit float");
    }
    return static_cast<float>(number);
}

bool JsonReader::AsBool() const {
    if (!value_->is_boolean()) {
        throw Error("must be true or false");
    }
    return value_->get<bool>();
}

std::string JsonReader::AsString() const {
    if (!value_->is_string()) {
        throw Error("must be a string");
    }
    return value_->get<std::string>();
}

Vector3 JsonReader::AsVec3() const {
    if (!value_->is_array() || value_->size() != 3) {
        throw Error("must be an array of three numbers [x, y, z]");
    }
    // Going through Elements gives each component its own path, so a bad y is reported as
    // 'position[1]'. The size check above makes the three indexes valid.
    const std::vector<JsonReader> xyz = Elements();
    return {xyz[0].AsFloat(), xyz[1].AsFloat(), xyz[2].AsFloat()};
}

std::vector<JsonReader> JsonReader::Elements() const {
    if (!value_->is_array()) {
        throw Error("must be an array");
    }
    std::vector<JsonReader> elements;
    elements.reserve(value_->size());
    for (std::size_t i = 0; i < value_->size(); ++i) {
        // Index 2 under "walls" gives "walls[2]", and under a top-level array "[2]". The reader is
        // built here because the constructor is private and emplace_back could not call it.
        elements.push_back(JsonReader((*value_)[i], fileName_, fmt::format("{}[{}]", path_, i)));
    }
    return elements;
}

int JsonReader::Int(std::string_view field) const {
    return Field(field).AsInt();
}
float JsonReader::Float(std::string_view field) const {
    return Field(field).AsFloat();
}
bool JsonReader::Bool(std::string_view field) const {
    return Field(field).AsBool();
}
std::string JsonReader::String(std::string_view field) const {
    return Field(field).AsString();
}
Vector3 JsonReader::Vec3(std::string_view field) const {
    return Field(field).AsVec3();
}

JsonReader JsonReader::Object(std::string_view field) const {
    JsonReader object = Field(field);
    object.Members();  // throws now, where the message names the field, not on first use
    return object;
}

std::vector<JsonReader> JsonReader::Array(std::string_view field) const {
    return Field(field).Elements();
}

// The inner call picks the overload without a fallback, so a present field gets the full checks.
// The other fallback getters work the same way.
int JsonReader::Int(std::string_view field, int fallback) const {
    return Has(field) ? Int(field) : fallback;
}

float JsonReader::Float(std::string_view field, float fallback) const {
    return Has(field) ? Float(field) : fallback;
}

bool JsonReader::Bool(std::string_view field, bool fallback) const {
    return Has(field) ? Bool(field) : fallback;
}

std::string JsonReader::String(std::string_view field, std::string_view fallback) const {
    return Has(field) ? String(field) : std::string(fallback);
}

Vector3 JsonReader::Vec3(std::string_view field, Vector3 fallback) const {
    return Has(field) ? Vec3(field) : fallback;
}

}  // namespace engine
