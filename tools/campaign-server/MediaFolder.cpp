/*
 * Looks up a requested media name in the folder and gives back either the bytes or a short reason
 * for refusing. The name is judged as text before it touches the disk, then the path must be a
 * regular file. The content type depends on the extension alone.
 */
#include "MediaFolder.h"

#include <fstream>
#include <iterator>

namespace campaign_server {

bool IsPlainMediaName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.size() > 255) {
        return false;
    }
    for (const char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as below
        // 0x20; as 195 it passes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\') {
            return false;
        }
    }
    return true;
}

std::string MediaType(std::string_view name) {
    const std::string extension = std::filesystem::path(name).extension().string();
    if (extension == ".png") {
        return "image/png";
    }
    if (extension == ".jpg" || extension == ".jpeg") {
        return "image/jpeg";
    }
    if (extension == ".mp4") {
        return "video/mp4";
    }
    return "application/octet-stream";
}

MediaFolder::File MediaFolder::Read(std::string_view name) const {
    if (!IsPlainMediaName(name)) {
        return {std::nullopt, "not a plain file name"};
    }
    // Joining an absolute name would replace the folder; the check above has already refused
    // slashes.
    const std::filesystem::path file = folder_ / name;
    std::error_code error;
    // symlink_status: a link is refused even when it points at a file in the folder.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error))) {
        return {std::nullopt, "no such file"};
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return {std::nullopt, "cannot be read"};
    }
    return {std::move(bytes), {}};
}

}  // namespace campaign_server
