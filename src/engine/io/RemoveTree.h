#pragma once
// Removing a folder with everything in it, as cheaply as the system allows: the balance
// simulator removes two folders and eight files of every match it plays.

#include <filesystem>

namespace engine {

// Removes `folder` and everything under it. A link is removed, never followed: what it points
// to stays. True when nothing is left, also when there was nothing; false when something could
// not be removed (the rest is removed all the same).
bool RemoveTree(const std::filesystem::path& folder);

}  // namespace engine
