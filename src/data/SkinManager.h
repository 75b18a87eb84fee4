#pragma once
// The skin and hat catalogues, their unlock prices and what the player wears. The catalogues
// are set by the first scene (LoadSkinCatalogue); the prices come from the remote
// configuration once, at the end of start-up. Ownership is in the save record (DataManager);
// the skin and hat worn are the preferences "Skin" and "Hat".

#include <vector>

#include "data/Skin.h"
#include "engine/core/Singleton.h"

class SkinManager : public engine::Singleton<SkinManager> {
  public:
    std::vector<Skin> skins;
    std::vector<Skin> hats;

    // 0 until LoadData.
    int PriceSkin() const { return priceSkin; }
    void SetPriceSkin(int price) { priceSkin = price; }
    int PriceHat() const { return priceHat; }
    void SetPriceHat(int price) { priceHat = price; }

    // The id worn: the preference, else skin 1 / hat 0. Setting writes the preference.
    int SkinIndex() const;
    void SetSkinIndex(int id);
    int HatIndex() const;
    void SetHatIndex(int id);

    // The prices from FirebaseServiceController (hat first, then skin).
    void LoadData();

    // The first entry with `id` in that catalogue, or null.
    const Skin* GetSkinById(SkinType skinType, int id) const;
    // An entry of that catalogue drawn uniformly with the game's generator, owned or not;
    // null for an empty catalogue.
    const Skin* GetRandomSkin(SkinType skinType) const;
    // Gives the player one entry of that type not owned yet, drawn uniformly; neither saves
    // nor announces. Throws std::logic_error when every entry is owned already.
    void UnlockRandomSkin(SkinType skinType);

  private:
    const std::vector<Skin>& Catalogue(SkinType skinType) const {
        return skinType == SkinType::Hat ? hats : skins;
    }

    int priceSkin = 0;
    int priceHat = 0;
};
