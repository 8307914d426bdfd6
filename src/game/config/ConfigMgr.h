#pragma once

#include <memory>
#include <string>

#include "game/config/ShopCatalogue.h"
#include "world/toolkit/Singleton.h"

namespace Lumo {

// Holds the two shop catalogues, map shop and game shop, read from the shop
// file with every item locked; the player's profile unlocks its items. One
// instance lives from start-up to shut-down and publishes itself while it
// lives.
class ConfigMgr : public Singleton<ConfigMgr> {
public:
    static constexpr const char* kShopFilePath = "properties/all.xml";

    // Reads the shop file at kShopFilePath, or at another path (a test's).
    explicit ConfigMgr(std::string shopFilePath = kShopFilePath);
    ~ConfigMgr() override;

    // Rebuilds both catalogues from the shop file. A file that cannot be read
    // or has no "root" leaves both empty without a message; a missing shop
    // element is reported in a message box and the other shop still loads.
    void Load();
    // Replaces both catalogues by empty ones.
    void Reset();

    // Null until the first Load or Reset.
    ShopCatalogue* GetMapShop() const { return mMapShop.get(); }
    ShopCatalogue* GetGameShop() const { return mGameShop.get(); }

    // The catalogues of the living manager; null without one.
    static ShopCatalogue* CurrentMapShop();
    static ShopCatalogue* CurrentGameShop();

private:
    std::string mShopFilePath;
    std::unique_ptr<ShopCatalogue> mMapShop;
    std::unique_ptr<ShopCatalogue> mGameShop;
};

}  // namespace Lumo
