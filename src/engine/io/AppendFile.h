#pragma once
// Lines appended to a file of the data directory: the log, and the reports of the analytics
// and attribution stand-ins. The file is opened on the first line and stays open; each line
// goes out in one write, with no buffer of our own to flush, so a line is either in the file
// whole or not at all (a write that stops half-way is cut back off). Like every file of the
// data directory it is never a link, and only a regular file is appended to.
// Failures throw, and the writer tries again with the next line: a full disk that empties, or
// a directory that becomes writable again, is written to again without anyone's help.

#include <filesystem>
#include <string_view>

namespace engine {

class AppendFile {
  public:
    explicit AppendFile(std::filesystem::path path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens the file now, creating it when it is missing. Throws std::system_error naming the
    // file and the reason.
    void Open();
    // Appends `line` as it is (the caller ends it with '\n'). Throws std::system_error naming
    // the file and the reason; the file then holds what it held before.
    void Append(std::string_view line);
    // Closes the file; a failing close, which can report a lost line, throws as above.
    void Close();

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
    int fd_ = -1;
};

}  // namespace engine
