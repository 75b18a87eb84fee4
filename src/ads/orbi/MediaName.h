#pragma once
// Whether a media file name from the campaign server may be used as a file in the game's data
// directory. The server's names are untrusted: only a plain file name that stays inside the
// directory, is clean text, fits the file system and is none of the game's own files (the save,
// the preferences, the caches, the logs and their temporary or set-aside copies) is accepted.

#include <string_view>

bool IsSafeMediaName(std::string_view name);
