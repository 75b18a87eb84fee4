#include "data/DataManager.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/io/BinaryStringStream.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/DataFile.h"
#include "engine/io/Preferences.h"
#include "engine/services/Analytics.h"
#include "engine/ui/TypedText.h"
#include "foundation/SaveHook.h"
#include "foundation/Utf16.h"
#include "foundation/Utils.h"

namespace {

constexpr const char* FILE_NAME = "data.dat";
constexpr const char* PLAYER_NAME = "player_name";
constexpr int FIRST_LEVEL_THRESHOLD = 2;
constexpr int LEVEL_THRESHOLD = 5;

constexpr bool IsSaveKey(std::string_view key) {
    return key.size() == 7 &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}
static_assert(IsSaveKey(SA_SAVE_KEY), "SA_SAVE_KEY must be 7 printable ASCII characters");

std::string Scramble(std::string_view text) {
    return Utf16ToUtf8(Utils::XOROperator(Utf8ToUtf16(text), Utf8ToUtf16(DataManager::KEY)));
}

// Records are taken from the file as they are, so a counter may already be at the top of
// its range; it stays there rather than overflowing.
void Increment(int& counter) {
    if (counter < INT_MAX) {
        ++counter;
    }
}

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

const std::string_view DataManager::KEY = SA_SAVE_KEY;

void DataManager::Init() {
    dataPath = engine::DataDirectory::Get() / FILE_NAME;
    LoadData();
    CheckForLevelUp();
    SaveData();
    // The scene loader saves through this before the switches that ask for it.
    engine::Ref<DataManager> self(this);
    SaveHook::Install([self] {
        if (self) {
            self->SaveData();
        }
    });
}

void DataManager::OnDestroy() {
    SaveHook::Remove();
}

std::vector<std::uint8_t> DataManager::EncodeRecord(const GameData& data) {
    return engine::BinaryStringStream::Write(Scramble(data.ToJson()));
}

GameData DataManager::DecodeRecord(std::span<const std::uint8_t> bytes,
                                   std::vector<std::string>* doubts) {
    std::string text;
    try {
        text = Scramble(engine::BinaryStringStream::Read(bytes));
    } catch (const std::runtime_error& e) {
        // The stream reader does not know which file it reads; the JSON errors already say.
        throw std::runtime_error(fmt::format("{}: {}", FILE_NAME, e.what()));
    }
    return GameData::FromJson(text, FILE_NAME, doubts);
}

void DataManager::LoadData() {
    constexpr std::string_view CONSEQUENCE = "the game starts a new record";
    std::optional<std::string> content;
    try {
        content = engine::DataFile::Read(dataPath, MAX_FILE_BYTES, CONSEQUENCE);
    } catch (const std::exception&) {
        // Logged where it failed. The run goes on from a new record that is never saved, so
        // that the file stays as it is for someone to look at.
        fileLeftAlone_ = true;
        gameData = GameData{};
        return;
    }
    if (!content) {
        ResetData();
        return;
    }
    try {
        std::vector<std::string> doubts;
        gameData = DecodeRecord(
            std::span(reinterpret_cast<const std::uint8_t*>(content->data()), content->size()),
            &doubts);
        if (!doubts.empty()) {
            for (const std::string& doubt : doubts) {
                engine::Log::Warning("{}", doubt);
            }
            // The next save replaces the file: what it held stays beside it.
            engine::DataFile::KeepCopy(dataPath, *content);
        }
        return;
    } catch (const std::exception& e) {
        try {
            engine::DataFile::PutAside(dataPath, e.what(), CONSEQUENCE);
        } catch (const std::exception&) {
            fileLeftAlone_ = true;
            gameData = GameData{};
            return;
        }
    }
    ResetData();
}

void DataManager::SaveData() {
    if (fileLeftAlone_) {
        return;  // said once, when the file was read
    }
    const std::vector<std::uint8_t> bytes = EncodeRecord(gameData);
    try {
        engine::DataDirectory::Ensure();
    } catch (const std::exception& e) {
        engine::DataFile::WriteFailed(dataPath, e.what());
        return;
    }
    if (!engine::DataFile::Write(
            dataPath,
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        return;
    }
    // The file itself is scrambled: the trace says in the clear what a save put in it.
    if (engine::Trace::Enabled()) {
        engine::Trace::Write("save", {{"file", FILE_NAME},
                                      {"coin", gameData.coin},
                                      {"level", gameData.level},
                                      {"exp", gameData.exp},
                                      {"countExp", gameData.countExp},
                                      {"skins", gameData.skins},
                                      {"hats", gameData.hats},
                                      {"tutorials", gameData.tutorials}});
    }
}

void DataManager::ResetData() {
    gameData = GameData{};
    SaveData();
}

void DataManager::CheckForLevelUp() {
    if (gameData.exp >= LEVEL_THRESHOLD) {
        gameData.exp = 0;
        Increment(gameData.level);
    }
}

void DataManager::SetExp(int value) {
    if (!gameData.tutorials.empty()) {
        Increment(gameData.countExp);
        engine::Analytics::SetUserProperty("level_user", LevelLabel());
    }
    const int threshold = gameData.level == 1 ? FIRST_LEVEL_THRESHOLD : LEVEL_THRESHOLD;
    if (value == threshold) {
        gameData.exp = 0;
        Increment(gameData.level);
    } else {
        gameData.exp = value;
    }
}

std::string DataManager::CharacterName() const {
    return engine::CleanTypedText(engine::Preferences::GetString(PLAYER_NAME, ""),
                                  CHARACTER_NAME_LIMIT);
}

void DataManager::SetCharacterName(std::string_view name) {
    engine::Preferences::SetString(PLAYER_NAME, engine::CleanTypedText(name, CHARACTER_NAME_LIMIT));
}

bool DataManager::CheckSkinOwned(int id, SkinType skinType) const {
    return Contains(skinType == SkinType::Hat ? gameData.hats : gameData.skins, id);
}

void DataManager::AddSkin(int id, SkinType skinType) {
    (skinType == SkinType::Hat ? gameData.hats : gameData.skins).push_back(id);
}

bool DataManager::HasCompleteTut(int id) const {
    return Contains(gameData.tutorials, id);
}

void DataManager::CompleteTut(int id) {
    gameData.tutorials.push_back(id);
}

std::string DataManager::LevelLabel() const {
    return "lv" + std::to_string(gameData.countExp);
}
