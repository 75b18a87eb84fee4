// libFuzzer program: the binary string stream reader.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzBinaryStringStream(data, size);
}
