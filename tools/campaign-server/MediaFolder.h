#pragma once
// The folder the server hands media files out of. Only plain file names of regular files
// directly in it are served: nothing with a directory part, no "." or "..", no hidden files,
// no control characters, no symlinks, so a request can never reach outside the folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace campaign_server {

bool IsPlainMediaName(std::string_view name);

// The Content-Type a media file is served with, from its extension.
std::string MediaType(std::string_view name);

class MediaFolder {
  public:
    explicit MediaFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    struct File {
        std::optional<std::string> bytes;  // set when the file is served
        std::string problem;               // why it is not, otherwise
    };
    File Read(std::string_view name) const;

    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
};

}  // namespace campaign_server
