/*
 * Loads the map-shop and game-shop catalogues from one XML file and gives static access to them
 * through the living singleton. Load resets first, so an unreadable file or a missing "root"
 * leaves two empty catalogues rather than the ones from before. Each shop element then goes to
 * ShopCatalogue::LoadDescription, and a failure is reported without stopping the other shop.
 */
#include "game/config/ConfigMgr.h"

#include <cstdio>

#include "app/LumoAppBase.h"
#include "data/TiXmlDocument.h"
#include "platform/dialogs/MessageBox.h"

namespace Lumo {

namespace {

// The box the game shows for a shop it cannot read; without an application
// (a tool or a test) the text goes to the standard error stream.
void ReportMissingShop(const char* text) {
    if (gLumoApp != nullptr) {
        gLumoApp->ShowMessageBox(text, "Error", Platform::MessageBoxType::IconError);
    } else {
        std::fprintf(stderr, "Error: %s\n", text);
    }
}

// LoadDescription returns false only for a null catalogue, so in practice the report here comes
// from a missing shop element.
void LoadShop(const TiXmlElement& root, const char* elementName, ShopCatalogue* catalogue,
              const ConfigMgr& manager, const char* failureText) {
    const TiXmlElement* shop = root.FirstChildElement(elementName);
    if (shop == nullptr || !ShopCatalogue::LoadDescription(shop, catalogue, manager)) {
        ReportMissingShop(failureText);
    }
}

}  // namespace

ConfigMgr::ConfigMgr(std::string shopFilePath) : mShopFilePath(std::move(shopFilePath)) {}

ConfigMgr::~ConfigMgr() = default;

ShopCatalogue* ConfigMgr::CurrentMapShop() {
    // GetInstance is null when no manager lives, and so are both results then.
    const ConfigMgr* manager = GetInstance();
    return manager == nullptr ? nullptr : manager->GetMapShop();
}

ShopCatalogue* ConfigMgr::CurrentGameShop() {
    const ConfigMgr* manager = GetInstance();
    return manager == nullptr ? nullptr : manager->GetGameShop();
}

// Replacing the unique pointers destroys the old catalogues, so every item or catalogue pointer
// handed out before becomes dangling.
void ConfigMgr::Reset() {
    mMapShop = std::make_unique<ShopCatalogue>();
    mGameShop = std::make_unique<ShopCatalogue>();
}

void ConfigMgr::Load() {
    Reset();
    TiXmlDocument document(true);
    if (!document.LoadFile(mShopFilePath)) {
        return;
    }
    const TiXmlElement* root = document.FirstChildElement("root");
    if (root == nullptr) {
        return;
    }
    LoadShop(*root, "map_shop", mMapShop.get(), *this, "Can't load map_shop description");
    LoadShop(*root, "game_shop", mGameShop.get(), *this, "Can't load game_shop description");
}

}  // namespace Lumo
