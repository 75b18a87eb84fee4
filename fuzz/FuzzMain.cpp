// libFuzzer program around one entry function of FuzzTargets.h, the one SA_FUZZ_ENTRY names
// when the program is built (fuzz/CMakeLists.txt).
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return SA_FUZZ_ENTRY(data, size);
}
