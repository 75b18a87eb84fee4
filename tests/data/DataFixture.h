#pragma once
// The game's data managers in a world of their own, as the first scene holds them.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "engine/core/GameObject.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/services/ServiceFixture.h"

namespace datatest {

class DataFixture : public servicetest::ServiceFixture {
  protected:
    template <class T>
    T* Create(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }

    std::filesystem::path SavePath() const { return dataDir / "data.dat"; }

    // A save file as an earlier run left it.
    void WriteSave(std::span<const std::uint8_t> bytes) {
        engine::DataDirectory::Ensure();
        engine::AtomicFile::Write(SavePath(), bytes);
    }
    void WriteSave(const GameData& record) { WriteSave(DataManager::EncodeRecord(record)); }

    std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) const {
        const std::string content = engine::AtomicFile::ReadAll(path).value_or("");
        return {content.begin(), content.end()};
    }
    GameData SavedRecord() const { return DataManager::DecodeRecord(ReadBytes(SavePath())); }
};

}  // namespace datatest
