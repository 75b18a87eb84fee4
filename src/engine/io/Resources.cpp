/*
 * Maps resource names to files under one root folder and reads the text ones. Both lookups pass
 * the name through the same check before it is joined to the root; LoadText answers a refusal with
 * a warning and no text, PathOf with an exception.
 */
#include "engine/io/Resources.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

namespace engine {
namespace {

// The level table and the catalogues are a few kilobytes.
constexpr std::size_t MAX_TEXT_BYTES = std::size_t{1} << 20;

// A function-local static is built on first use, so the root can be set even during the start-up
// of other static objects.
std::filesystem::path& RootOverride() {
    static std::filesystem::path root;
    return root;
}

// Why `name` may not be used as a path under the assets folder, or none when it may.
std::optional<std::string_view> Refusal(std::string_view name) {
    if (name.empty()) {
        return "it is empty";
    }
    if (name.find('\0') != std::string_view::npos) {
        return "it contains a NUL character";
    }
    if (name.find('\\') != std::string_view::npos) {
        return "it contains a backslash";
    }
    // Joining an absolute path with `/` would discard the root altogether. front() relies on the
    // empty name having been refused above.
    if (name.front() == '/') {
        return "it is an absolute path";
    }
    // Whole components are compared, so "maps/../x" is refused while "a..b" passes.
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..") {
            return "it contains '..'";
        }
    }
    return std::nullopt;
}

}  // namespace

void Resources::SetRoot(const std::filesystem::path& root) {
    RootOverride() = root;
}

std::filesystem::path Resources::Root() {
    const std::filesystem::path& root = RootOverride();
    return root.empty() ? std::filesystem::path(SA_ASSETS_DIR) : root;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    if (const auto refusal = Refusal(name)) {
        Log::Warning("refused the text resource name '{}': {}", name, *refusal);
        return std::nullopt;
    }
    // The order decides which file wins when both exist. An exception while reading the .txt file
    // leaves the loop, so .json is not tried then.
    for (const char* extension : {".txt", ".json"}) {
        const std::filesystem::path file = Root() / fmt::format("{}{}", name, extension);
        if (std::optional<std::string> text =
                AtomicFile::ReadAll(file, MAX_TEXT_BYTES, Links::Follow)) {
            constexpr std::string_view BOM = "\xEF\xBB\xBF";
            if (text->starts_with(BOM)) {
                text->erase(0, BOM.size());
            }
            return text;
        }
    }
    return std::nullopt;
}

std::filesystem::path Resources::PathOf(std::string_view relative) {
    if (const auto refusal = Refusal(relative)) {
        throw std::runtime_error(
            fmt::format("refused the resource name '{}': {}", relative, *refusal));
    }
    return Root() / relative;
}

}  // namespace engine
