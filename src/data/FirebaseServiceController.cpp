/*
 * Runs the start-up of the remote configuration and answers the game's questions about tuning
 * values. Awake starts a chain of callbacks: dependency check, fetch, then activation, after which
 * the device is looked up in the remote tester lists. The value getters share
 * hasCompleteInitFirebase: while it is false they answer with a built-in number or a packaged
 * text, and once it is true they prefer a non-empty remote value. PrepareStartScene comes last,
 * since the level table it has loaded is read through these getters.
 */
#include "data/FirebaseServiceController.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "data/LevelDataController.h"
#include "data/SkinManager.h"
#include "data/TestIdCollection.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/services/Device.h"
#include "foundation/Utf16.h"

namespace {

constexpr int TUTORIAL = 0;
// A list value of this many characters or fewer is an empty list, not even parsed.
constexpr std::size_t MIN_LIST_CHARACTERS = 4;

// The whole text must be one number that fits an int: "600" and "-5" parse, while "", " 600", "+5"
// and "99999999999" give nullopt.
std::optional<int> ParseDecimal(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars is content with a leading number, so the stop position is checked too; otherwise
    // "30s" would pass as 30.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::string PackagedText(std::string_view name) {
    std::optional<std::string> text = engine::Resources::LoadText(name);
    if (!text) {
        throw std::runtime_error(fmt::format("the packaged resource '{}' is missing", name));
    }
    return std::move(*text);
}

// The file Resources::LoadText reads for `name`: the .txt one when there is one.
std::filesystem::path PackagedFile(std::string_view name) {
    const std::filesystem::path text = engine::Resources::Root() / fmt::format("{}.txt", name);
    return std::filesystem::exists(text) ? text
                                         : engine::Resources::Root() / fmt::format("{}.json", name);
}

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// The null test comes before the dereference, so callers can pass GetValue's result unchecked. An
// empty remote value counts as not set.
bool FirebaseServiceController::ShouldUseRemote(const std::optional<std::string>& value) const {
    return hasCompleteInitFirebase && value && !value->empty();
}

int FirebaseServiceController::GetInt(std::string_view key, int fallback) const {
    const std::optional<std::string> value = engine::RemoteConfig::GetValue(key);
    if (!ShouldUseRemote(value)) {
        return fallback;
    }
    if (const std::optional<int> parsed = ParseDecimal(*value)) {
        return *parsed;
    }
    engine::Log::Warning("The remote value of '{}' is not a decimal integer ('{}'); using {}", key,
                         *value, fallback);
    return fallback;
}

int FirebaseServiceController::GetAdsFullDelay() const {
    return GetInt("ads_delay", 30);
}
int FirebaseServiceController::GetAdsFullUnlock() const {
    return GetInt("ads_unlock", 2);
}
int FirebaseServiceController::GetBannerUnlock() const {
    return GetInt("banner_unlock", 1);
}
int FirebaseServiceController::GetSkinUnlockPrice() const {
    return GetInt("skin_price", 600);
}
int FirebaseServiceController::GetHatUnlockPrice() const {
    return GetInt("hat_price", 600);
}
int FirebaseServiceController::GetAdsCoinReward() const {
    return GetInt("ads_coin_reward", 200);
}

std::string FirebaseServiceController::GetLevelData() const {
    std::optional<std::string> value = engine::RemoteConfig::GetValue("level_data");
    return ShouldUseRemote(value) ? std::move(*value) : PackagedText("level_data");
}

// Makes the same test as GetLevelData, so the two agree as long as the configuration does not
// change between the calls.
std::string FirebaseServiceController::LevelDataSource() const {
    return ShouldUseRemote(engine::RemoteConfig::GetValue("level_data"))
               ? std::string("the remote value 'level_data'")
               : PackagedFile("level_data").string();
}

std::string FirebaseServiceController::GetVersion() const {
    std::optional<std::string> value = engine::RemoteConfig::GetValue("build_version");
    if (ShouldUseRemote(value)) {
        return std::move(*value);
    }
    const std::string text = PackagedText("build_version");
    // The packaged text is cut at its first 'b', so "1.4b27" gives "1.4"; without a 'b', find
    // returns npos and the whole text is kept. A remote version is returned uncut.
    return text.substr(0, text.find('b'));
}

// Does not test hasCompleteInitFirebase itself. A value that is absent, short or not parseable
// gives an empty list, so one broken list does not stop the lookup in the other.
std::vector<std::string> FirebaseServiceController::GetIds(std::string_view key) const {
    const std::optional<std::string> value = engine::RemoteConfig::GetValue(key);
    // The length is counted in UTF-16 units, not bytes; "[]" and "null" both fall within the
    // limit.
    if (!value || Utf8ToUtf16(*value).size() <= MIN_LIST_CHARACTERS) {
        return {};
    }
    try {
        return TestIdCollection::FromJson(*value, fmt::format("the remote value '{}'", key)).ids;
    } catch (const std::exception& e) {
        engine::Log::Error("{}", e.what());
        return {};
    }
}

std::vector<std::string> FirebaseServiceController::GetPlayTestIds() const {
    return GetIds("test_ids");
}
std::vector<std::string> FirebaseServiceController::GetGameDesignerIds() const {
    return GetIds("gd_ids");
}

void FirebaseServiceController::Awake() {
    // One controller per run; the flags start false for it.
    isTester = false;
    isGD = false;
    hasCompleteInitFirebase = false;
    // The callback may run later, so it captures a Ref and tests it instead of using a bare this.
    engine::Ref<FirebaseServiceController> self(this);
    engine::RemoteConfig::CheckDependencies([self](const engine::DependencyResult& result) {
        if (self) {
            self->OnDependenciesChecked(result);
        }
    });
}

void FirebaseServiceController::OnDependenciesChecked(const engine::DependencyResult& result) {
    if (result.available) {
        InitializeFirebase();
        return;
    }
    engine::Log::Error("Could not resolve all of the services' dependencies: {}", result.status);
    ConfigurationSettled();
}

void FirebaseServiceController::InitializeFirebase() {
    const std::optional<std::string> version = engine::Resources::LoadText("build_version");
    if (!version) {
        engine::Log::Error(
            "The packaged resource 'build_version' is missing; the remote configuration is "
            "not fetched");
        return;
    }
    // The first start of each new build starts from no defaults.
    if (engine::Preferences::GetString(FIREBASE_CACHE, "null") != *version) {
        engine::RemoteConfig::SetDefaults({});
        engine::Preferences::SetString(FIREBASE_CACHE, *version);
    }
    engine::Ref<FirebaseServiceController> self(this);
    engine::RemoteConfig::Fetch(0.0, [self](const engine::FetchResult& result) {
        if (self) {
            self->OnFetchFinished(result);
        }
    });
}

void FirebaseServiceController::OnFetchFinished(const engine::FetchResult& result) {
    if (result.faulted) {
        engine::Log::Error("cant fetch remote config");
        engine::Log::Info("{}", result.error);
    } else {
        // Activation comes before the device check, which reads the remote lists. An exception in
        // that check is only logged, so the remote values stay in use and start-up continues.
        engine::RemoteConfig::Activate();
        hasCompleteInitFirebase = true;
        try {
            const std::string device = engine::Device::UniqueIdentifier();
            isTester = Contains(GetPlayTestIds(), device);
            isGD = Contains(GetGameDesignerIds(), device);
        } catch (const std::exception& e) {
            engine::Log::Error("The test-device check failed: {}", e.what());
        }
    }
    ConfigurationSettled();
}

void FirebaseServiceController::ConfigurationSettled() {
    if (onConfigurationSettled) {
        onConfigurationSettled();
    }
}

std::string FirebaseServiceController::PrepareStartScene() {
    LevelDataController* levels =
        LevelDataController::HasInstance() ? LevelDataController::Instance() : nullptr;
    SkinManager* skins = SkinManager::HasInstance() ? SkinManager::Instance() : nullptr;
    if (levels == nullptr || skins == nullptr) {
        throw std::runtime_error("the catalogue managers are missing from the first scene");
    }
    // The level table has to be loaded before the GetLevelDataById below, which throws without
    // one. Exceptions from the two loads pass to the caller.
    levels->LoadData();
    skins->LoadData();
    const DataManager* data = DataManager::HasInstance() ? DataManager::Instance() : nullptr;
    // Without a DataManager the tutorial counts as not done.
    if (data != nullptr && data->HasCompleteTut(TUTORIAL)) {
        return "MainMenu";
    }
    levels->currentLevel = levels->GetLevelDataById(0);
    return "Tutorial";
}
