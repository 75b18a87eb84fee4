// libFuzzer program: loading a save record from arbitrary bytes.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzSaveRecord(data, size);
}
