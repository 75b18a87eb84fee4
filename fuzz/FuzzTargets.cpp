/*
 * Turns arbitrary bytes into calls on the game's readers and aborts the process when an accepted
 * input breaks a rule. An entry hands the bytes over from memory or writes them to a file in a
 * private directory, lets the reader refuse them with an exception, and checks what it accepted
 * through Require, often by writing the result and reading it again. Settings, preferences, remote
 * configuration and the resource root are shared by the whole process, so the entries that use
 * them reset them around an input; otherwise one input's outcome would depend on the one before.
 */
#include "FuzzTargets.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/orbi/AdsCampaign.h"
#include "data/DataManager.h"
#include "data/FirebaseServiceController.h"
#include "data/LevelData.h"
#include "data/SaveStress.h"
#include "data/SkinCatalogue.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/io/BinaryStringStream.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Json.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/io/Utf8.h"
#include "engine/render/JoystickScript.h"
#include "engine/script/Script.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/ads/AdScript.h"
#include "engine/services/ads/AdSdkSettings.h"
#include "engine/ui/UiScript.h"
#include "match/character/NameController.h"
#include "match/map/MapData.h"

namespace {

namespace fs = std::filesystem;

// Aborts instead of throwing because many callers sit inside a try block that swallows
// std::runtime_error: a thrown failure would pass there for a refused input. Unlike assert, it
// also works in builds with NDEBUG.
void Require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

// A view of the input, not a copy: it has no terminating zero and is valid only as long as the
// caller's buffer.
std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The readers complain about almost every generated input; millions of such lines would only
// bury a real report, so nothing of the log reaches stderr.
void QuietLog() {
    // The initialiser of the static runs on the first call only, so calling this for each input
    // costs next to nothing.
    static const bool quiet = [] {
        engine::Log::SetStderrLevel(static_cast<engine::LogLevel>(INT_MAX));
        return true;
    }();
    (void)quiet;
}

// A directory of this process's own, in memory where the system offers one, removed when the
// process ends.
const fs::path& PrivateDirectory() {
    static const fs::path directory = [] {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        // mkdtemp replaces the six X in place, so the pattern must be a writable string, and after
        // the call it holds the real path.
        std::string pattern = (base / "slidearena_fuzz_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(PrivateDirectory(), ignored);
        });
        return fs::path(pattern);
    }();
    return directory;
}

// The folder `name` in the private directory, made on first use.
fs::path Folder(std::string_view name) {
    // The name must be relative: joining an absolute path would drop the private directory. Each
    // target uses a name of its own, so their files don't mix.
    const fs::path folder = PrivateDirectory() / name;
    fs::create_directories(folder);
    return folder;
}

// Truncation matters because the same file is written again for each input: without it, a short
// input could keep the tail of a longer one. The stream closes on return, before a reader opens
// the file.
void WriteFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(out.good(), "the input reaches its file");
}

// What every collection the cross-promotion readers give must keep to.
void RequireWithinLimits(const AdsCampaignCollection& collection) {
    // Compares with default-constructed limits, as the readers are called here without limits of
    // their own. A collection without a result passes, as there is nothing to count.
    const AdsCampaignLimits limits;
    if (collection.result) {
        Require(collection.result->size() <= limits.maxCampaigns, "no more campaigns than allowed");
        for (const AdsCampaign& campaign : *collection.result) {
            Require(campaign.arrImages.size() <= limits.maxElementsPerCampaign,
                    "no more media per campaign than allowed");
        }
    }
}

// The game's data directory in the folder `name` of the private directory.
void UseDataDirectory(std::string_view name) {
    // Callers set the directory before they ask a store for its FilePath, so that the path lies in
    // the private folder.
    engine::DataDirectory::Set(Folder(name));
}

}  // namespace

int FuzzBinaryStringStream(const std::uint8_t* data, std::size_t size) {
    std::string text;
    try {
        text = engine::BinaryStringStream::Read(std::span(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    // The round trip starts from the decoded string, not from the input: the bytes may be an
    // encoding that Write would not choose, so comparing bytes could fail for a good reader.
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
    // Compares records, not bytes, so an accepted input need not be laid out as EncodeRecord would
    // write it.
    Require(DataManager::DecodeRecord(DataManager::EncodeRecord(record)) == record,
            "a loaded record survives a save and a load");
    return 0;
}

int FuzzPreferences(const std::uint8_t* data, std::size_t size) {
    QuietLog();
    UseDataDirectory("preferences");
    const fs::path file = engine::Preferences::FilePath();
    fs::path damaged = file;
    damaged += ".damaged";
    // A damaged file left by an earlier input would spoil the check below, which takes its
    // presence as the verdict on this input.
    fs::remove(damaged);
    WriteFile(file, Text(data, size));
    // Drops the values in memory, so that the HasKey call has to read the file just written.
    engine::Preferences::Reset();
    (void)engine::Preferences::HasKey("player_name");  // loads the file
    // On two bools, != is an exclusive or: both files present fails, and so does neither, which
    // would mean the player's data was lost.
    Require(fs::exists(file) != fs::exists(damaged),
            "the preference file is either loaded or put aside whole");
    // The file still in place means the store accepted it. The bytes are parsed again here as the
    // expected values, outside any try block, so a file the store accepts but the parser refuses
    // ends the run as a failure.
    if (fs::exists(file)) {
        // Every value the store kept reads back as the type it has in the file, whatever the
        // getter asked for.
        const nlohmann::json values = engine::Json::Parse(Text(data, size), "prefs.json");
        for (const auto& [key, value] : values.items()) {
            // All three getters run on each key whatever its type, so mismatched reads are
            // exercised too: for a string "12", GetString must give "12", while GetInt only has to
            // return.
            const int asInt = engine::Preferences::GetInt(key, 0);
            const float asFloat = engine::Preferences::GetFloat(key, 0.0f);
            const std::string asString = engine::Preferences::GetString(key, "");
            if (value.is_string()) {
                Require(asString == value.get<std::string>(), "a string reads back as it is");
            }
            if (value.is_number_float()) {
                // GetInt must give its default, here 0, for a float: 2.5 reads as 0, not as a
                // truncated 2.
                Require(asInt == 0, "a float is no integer");
            }
            (void)asFloat;
        }
    }
    engine::Preferences::Reset();
    return 0;
}

int FuzzRemoteConfigCache(const std::uint8_t* data, std::size_t size) {
    QuietLog();
    UseDataDirectory("remote_config");
    WriteFile(engine::RemoteConfig::FilePath(), Text(data, size));
    // Must follow the write: what an earlier input left in memory would otherwise answer the
    // lookups.
    engine::RemoteConfig::Reset();
    for (const char* key : {"level_data", "ads_delay", "build_version", "test_ids", ""}) {
        // A key with no value is a valid outcome, whether the file was given up or simply lacks
        // the key.
        if (const std::optional<std::string> value = engine::RemoteConfig::GetValue(key)) {
            Require(engine::IsValidUtf8(*value), "a remote value is text");
        }
    }
    engine::RemoteConfig::Reset();
    return 0;
}

int FuzzRemoteValues(const std::uint8_t* data, std::size_t size) {
    static constexpr const char* KEYS[] = {
        "ads_delay",       "ads_unlock", "banner_unlock", "skin_price", "hat_price",
        "ads_coin_reward", "level_data", "build_version", "test_ids",   "gd_ids"};
    // Without this check data[0] would be read out of bounds and size - 1 would wrap to a huge
    // length. One byte is enough: it picks a key with an empty value.
    if (size == 0) {
        return 0;
    }
    const std::string_view value = Text(data + 1, size - 1);
    // The values come out of a JSON answer: always text.
    if (!engine::IsValidUtf8(value)) {
        // The JSON dump below throws on invalid UTF-8 by default, and nothing here would catch it.
        return 0;
    }
    // The remainder keeps the index in range: a first byte of 13 with ten keys gives index 3,
    // "skin_price". Reordering or adding keys changes which key a stored input tests.
    const std::string_view key = KEYS[data[0] % std::size(KEYS)];
    QuietLog();
    UseDataDirectory("remote_values");
    engine::Resources::SetRoot({});
    // Only the drawn key has a value, and the defaults are empty, so getters for the other keys
    // take the path of a missing value.
    const nlohmann::json cache = {{"defaults", nlohmann::json::object()},
                                  {"activated", {{key, std::string(value)}}}};
    WriteFile(engine::RemoteConfig::FilePath(), cache.dump());
    engine::RemoteConfig::Reset();

    FirebaseServiceController remote;
    // No initialisation runs here, so the flag is set by hand before the getters are called.
    remote.hasCompleteInitFirebase = true;
    (void)remote.GetAdsFullDelay();
    (void)remote.GetAdsFullUnlock();
    (void)remote.GetBannerUnlock();
    (void)remote.GetSkinUnlockPrice();
    (void)remote.GetHatUnlockPrice();
    (void)remote.GetAdsCoinReward();
    (void)remote.GetPlayTestIds();
    (void)remote.GetGameDesignerIds();
    // The two that fall back to a packaged file read it only when their own key was drawn.
    if (key == "build_version") {
        (void)remote.GetVersion();
    }
    if (key == "level_data") {
        try {
            // What LevelDataController::LoadData reads at the end of start-up.
            Require(!LevelDataWrapper::FromJson(remote.GetLevelData(), remote.LevelDataSource())
                         .levelDatas.empty(),
                    "a level table has a row");
        } catch (const std::runtime_error&) {
        }
    }
    engine::RemoteConfig::Reset();
    return 0;
}

// Only std::runtime_error counts as a refusal. The JSON library's own exceptions derive straight
// from std::exception, so one that leaks out of the reader escapes and is reported as a crash.
int FuzzLevelTable(const std::uint8_t* data, std::size_t size) {
    try {
        Require(!LevelDataWrapper::FromJson(Text(data, size), "level_data").levelDatas.empty(),
                "a level table has a row");
    } catch (const std::runtime_error&) {
    }
    return 0;
}

int FuzzSkinCatalogue(const std::uint8_t* data, std::size_t size) {
    const fs::path root = Folder("catalogue");
    WriteFile(root / "skins.json", Text(data, size));
    WriteFile(root / "hats.json", Text(data, size));
    engine::Resources::SetRoot(root);
    // The number is the id that must be in the catalogue: 1 for skins, 0 for hats.
    for (const auto& [name, type, everyone] :
         {std::tuple("skins", SkinType::Skin, 1), std::tuple("hats", SkinType::Hat, 0)}) {
        // The try block is inside the loop, so a refusal as skins doesn't keep the same bytes from
        // being tried as hats.
        try {
            const std::vector<Skin> entries = LoadSkinCatalogue(name, type);
            std::set<int> ids;
            for (const Skin& entry : entries) {
                // insert reports false for an id already in the set: ids 1, 2, 1 abort at the
                // third entry.
                Require(ids.insert(entry.id).second, "catalogue ids are unique");
            }
            Require(ids.contains(everyone), "a catalogue holds what every new player owns");
        } catch (const std::runtime_error&) {
        }
    }
    // The root is shared by the process, so it must not keep pointing at the generated files.
    engine::Resources::SetRoot({});
    return 0;
}

int FuzzNameList(const std::uint8_t* data, std::size_t size) {
    try {
        Require(!NameWrapper::Parse(Text(data, size), NameController::NAMES_RESOURCE).names.empty(),
                "a name list has a name");
    } catch (const std::runtime_error&) {
    }
    return 0;
}

int FuzzMap(const std::uint8_t* data, std::size_t size) {
    // A label only: no file of this name is written, and the map is parsed from memory.
    constexpr std::string_view FILE_NAME = "maps/fuzz.json";
    try {
        const nlohmann::json file = engine::Json::Parse(Text(data, size), FILE_NAME);
        const MapData map = MapData::Read(engine::JsonReader(file, FILE_NAME), "fuzz");
        Require(map.spawnPositions.size() >= MapData::MIN_SPAWN_POSITIONS,
                "a map has a spawn point for every character");
        // After the spawn points pass, the floor bounds and navigation input are computed with
        // their results ignored: they only have to finish or throw std::runtime_error.
        for (const engine::Vector3& spawn : map.spawnPositions) {
            Require(map.IsOnFloor(spawn), "spawn points lie on the floor");
        }
        (void)map.FloorBounds();
        (void)map.NavMeshInput(0.5f);
    } catch (const std::runtime_error&) {
    }
    return 0;
}

int FuzzConfigFile(const std::uint8_t* data, std::size_t size) {
    // Every declared key with its default: "  key (default ...): description", one a line.
    static const std::map<std::string, nlohmann::json> defaults = [] {
        // The settings must be declared before Describe can list them, and the values reset before
        // they are read as defaults. This runs once per process.
        engine::DeclareServiceSettings();
        engine::DeclareAdSdkSettings();
        SaveStress::DeclareSettings();
        engine::Settings::ResetValues();
        std::map<std::string, nlohmann::json> values;
        std::istringstream lines(engine::Settings::Describe());
        for (std::string line; std::getline(lines, line);) {
            const std::size_t start = line.find_first_not_of(' ');
            // For "  port (default 80): x", start is 2 and " (" is at 6, so four characters,
            // "port", are taken. Each line must hold a key: on a blank one start is npos and
            // substr throws.
            const std::string key = line.substr(start, line.find(" (") - start);
            values[key] = engine::Settings::Get(key);
        }
        return values;
    }();
    const fs::path file = Folder("config") / "config.json";
    WriteFile(file, Text(data, size));
    engine::Settings::ResetValues();
    try {
        engine::Settings::LoadFile(file);
    } catch (const std::exception&) {
        // The command line prints the message and stops with exit code 2: a refused file
        // leaves every setting as it was.
        for (const auto& [key, value] : defaults) {
            // Checks every declared key, not just those in the file, so a file refused halfway
            // through can't leave its first values applied unnoticed.
            Require(engine::Settings::Get(key) == value, "a refused file changes no setting");
        }
    }
    engine::Settings::ResetValues();
    return 0;
}

int FuzzScript(const std::uint8_t* data, std::size_t size) {
    // The steps are registered once per process and before the first parse, so that the parser
    // knows them.
    static const bool registered = [] {
        engine::RegisterUiScriptSteps();
        engine::RegisterAdScriptStep();
        engine::RegisterJoystickStep();
        return true;
    }();
    (void)registered;
    constexpr std::string_view FILE_NAME = "script.json";
    try {
        const engine::Script script =
            engine::Script::Parse(engine::Json::Parse(Text(data, size), FILE_NAME), FILE_NAME);
        // Starting at 0 makes the first comparison reject negative times. Equal times pass, so 1,
        // 1, 2 is fine and 2, 1.5 aborts; a NaN time fails as well, since comparing it gives
        // false.
        double last = 0.0;
        for (const engine::ScriptStep& step : script.steps()) {
            Require(step.at >= last, "steps run in time order, none before the start");
            last = step.at;
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}

int FuzzCampaignAnswer(const std::uint8_t* data, std::size_t size) {
    AdsCampaignCollection collection;
    try {
        collection = AdsCampaignJson::Read(Text(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    RequireWithinLimits(collection);
    // Compares collections rather than text, so spacing or member order in the server's answer
    // doesn't matter.
    Require(AdsCampaignJson::Read(AdsCampaignJson::Write(collection)) == collection,
            "an answer written again reads back as itself");
    return 0;
}

int FuzzCrossPromoCache(const std::uint8_t* data, std::size_t size) {
    AdsCampaignCollection collection;
    try {
        collection = AdsCampaignCache::Read(std::span(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    RequireWithinLimits(collection);
    // Write's result goes straight back into Read, so a change to the stream's layout must be made
    // on both sides together.
    Require(AdsCampaignCache::Read(AdsCampaignCache::Write(collection)) == collection,
            "a kept list written again reads back as itself");
    return 0;
}
