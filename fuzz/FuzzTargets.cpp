#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "engine/io/BinaryStringStream.h"

namespace {

void Require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

}  // namespace

int FuzzBinaryStringStream(const std::uint8_t* data, std::size_t size) {
    std::string text;
    try {
        text = engine::BinaryStringStream::Read(std::span(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    const std::vector<std::uint8_t> again = engine::BinaryStringStream::Write(text);
    Require(engine::BinaryStringStream::Read(again) == text, "a string survives its own stream");
    return 0;
}

int FuzzSaveRecord(const std::uint8_t* data, std::size_t size) {
    GameData record;
    try {
        record = DataManager::DecodeRecord(std::span(data, size));
    } catch (const std::exception&) {
        // What DataManager::LoadData catches: it logs the message and starts a new record.
        return 0;
    }
    Require(DataManager::DecodeRecord(DataManager::EncodeRecord(record)) == record,
            "a loaded record survives a save and a load");
    return 0;
}
