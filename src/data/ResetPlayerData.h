#pragma once
// `slidearena --reset-data`: deletes the player's progress from a data directory (the save
// and its damaged copy, the preferences, the remote-configuration and cross-promotion
// caches), keeping the log, the analytics reports and the device identifier. It lists what
// it will delete and asks on `out` for a "y" or "yes" read from `in`, unless `assumeYes`.

#include <filesystem>
#include <iosfwd>

// True when the files were deleted (or there was nothing to delete), false when the player
// declined. Throws std::runtime_error naming the file that could not be deleted.
bool ResetPlayerData(const std::filesystem::path& dataDir, bool assumeYes, std::istream& in,
                     std::ostream& out);
