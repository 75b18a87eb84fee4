#pragma once
// The command line of `slidearena` and the run it starts. main() only forwards to Run, so
// tests can drive a whole run in-process.

#include <string>
#include <vector>

namespace app {

// Returns the process exit code: 0 for a good run, 2 for a bad command line or input file.
int Run(const std::vector<std::string>& arguments);

}  // namespace app
