/*
 * Answers lookups and random draws from the two catalogue vectors, and unlocks entries through
 * DataManager. The ids worn go straight to and from the preferences with no copy kept here, while
 * the prices stay at their last set value. Until the catalogues are filled, lookups give null and
 * an unlock throws.
 */
#include "data/SkinManager.h"

#include <stdexcept>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "data/FirebaseServiceController.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"

namespace {

constexpr const char* SKIN_KEY = "Skin";
constexpr const char* HAT_KEY = "Hat";

}  // namespace

int SkinManager::SkinIndex() const {
    return engine::Preferences::GetInt(SKIN_KEY, 1);
}

// The id is stored without a check against the catalogue, so GetSkinById may return null for it
// later.
void SkinManager::SetSkinIndex(int id) {
    engine::Preferences::SetInt(SKIN_KEY, id);
}

int SkinManager::HatIndex() const {
    return engine::Preferences::GetInt(HAT_KEY, 0);
}

void SkinManager::SetHatIndex(int id) {
    engine::Preferences::SetInt(HAT_KEY, id);
}

void SkinManager::LoadData() {
    const FirebaseServiceController* firebase = FirebaseServiceController::Instance();
    if (firebase == nullptr) {
        throw std::runtime_error("the skin prices need the FirebaseServiceController");
    }
    priceHat = firebase->GetHatUnlockPrice();
    priceSkin = firebase->GetSkinUnlockPrice();
}

// The pointer refers into the catalogue vector, so it must not be kept across a change to that
// vector.
const Skin* SkinManager::GetSkinById(SkinType skinType, int id) const {
    for (const Skin& entry : Catalogue(skinType)) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

const Skin* SkinManager::GetRandomSkin(SkinType skinType) const {
    const std::vector<Skin>& catalogue = Catalogue(skinType);
    if (catalogue.empty()) {
        return nullptr;
    }
    return &catalogue[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(catalogue.size())))];
}

void SkinManager::UnlockRandomSkin(SkinType skinType) {
    DataManager* data = DataManager::Instance();
    if (data == nullptr) {
        throw std::runtime_error("unlocking needs the DataManager");
    }
    // Collecting the unowned ids first means one draw suffices: with ids 1, 2 and 3 and 2 owned,
    // it picks from {1, 3}.
    std::vector<int> locked;
    for (const Skin& entry : Catalogue(skinType)) {
        if (!data->CheckSkinOwned(entry.id, skinType)) {
            locked.push_back(entry.id);
        }
    }
    if (locked.empty()) {
        throw std::logic_error(fmt::format("every {} is owned already; none can be unlocked",
                                           skinType == SkinType::Hat ? "hat" : "skin"));
    }
    data->AddSkin(
        locked[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))],
        skinType);
}
