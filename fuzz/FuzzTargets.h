#pragma once
// The fuzz targets' entry functions. The libFuzzer programs call them with generated inputs
// (scripts/fuzz); the test run replays the committed corpus under fuzz/corpus/ through them.
// Each returns 0, and aborts with a message when an input breaks what the reader promises.

#include <cstddef>
#include <cstdint>

// The binary string stream reader: any bytes give a string or std::runtime_error, and a
// string read back from its own stream comes out unchanged.
int FuzzBinaryStringStream(const std::uint8_t* data, std::size_t size);

// Loading a save record: any bytes give a record or an exception DataManager handles, and a
// record saved and loaded again is the same record.
int FuzzSaveRecord(const std::uint8_t* data, std::size_t size);
