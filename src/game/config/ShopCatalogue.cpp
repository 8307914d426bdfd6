/*
 * Builds a shop catalogue from XML and tracks which of its items are unlocked. ReadPage turns each
 * "item" of each "page" into a ShopItem kept in a locked list indexed by name. UnlockItemByName
 * copies locked items one at a time into pages grouped by type, and FindItem, GetItem and the page
 * queries read those pages. Each unlock also adds the name to a new-name list, which can be stored
 * as comma-joined text and restored with SetNewNames.
 */
#include "game/config/ShopCatalogue.h"

#include <tinyxml.h>

#include <algorithm>

#include "catalog/ResCatalog.h"
#include "core/TextUtils.h"
#include "game/config/ConfigMgr.h"
#include "game/config/TextMgr.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

namespace {

// ReadPage derives four image ids from one "img" attribute by adding prefixes such as "map_" or
// "shop_".
int ImageId(const std::string& name) {
    return ResCatalog::GetIdByName(name.c_str());
}

// The text table's text for a key, widened one character per byte; empty
// without a table or for a key it does not hold.
std::wstring CatalogueTextOfKey(const char* key) {
    const TextMgr* texts = TextMgr::GetInstance();
    if (key == nullptr || texts == nullptr) {
        return std::wstring();
    }
    const char* text = texts->GetText(texts->FindKey(key));
    return text == nullptr ? std::wstring() : WidenText(text);
}

// The slot is marked as set; index must lie within the slots EnsureEffectSlots has created.
void SetEffect(ShopItem& item, int index, float value) {
    item.effects[static_cast<size_t>(index)] = EffectSlot{value, true};
}

void ReadEffects(const TiXmlElement& element, ShopItem& item) {
    if (const TiXmlElement* climate = element.FirstChildElement("AffectClimate")) {
        item.EnsureEffectSlots();
        SetEffect(item, ShopItem::kWetVelocity, FloatAttribute(*climate, "wet_velocity", 0.0f));
        SetEffect(item, ShopItem::kTempVelocity, FloatAttribute(*climate, "temp_velocity", 0.0f));
        SetEffect(item, ShopItem::kAffectDuration,
                  FloatAttribute(*climate, "affect_duration", 0.0f));
    }
    if (const TiXmlElement* timer = element.FirstChildElement("TimerAttributes")) {
        item.EnsureEffectSlots();
        SetEffect(item, ShopItem::kTimeMax, FloatAttribute(*timer, "time_max", 0.0f));
        SetEffect(item, ShopItem::kEffectTime, FloatAttribute(*timer, "effect_time", 0.0f));
        // A multiplier never slows growth: below 1 (or missing) it is 1.
        const float multiplier = FloatAttribute(*timer, "fruit_grow_multiplier", 0.0f);
        SetEffect(item, ShopItem::kFruitGrowMultiplier, multiplier < 1.0f ? 1.0f : multiplier);
    }
}

}  // namespace

// Empty parts are kept: "a,,b" gives "a", "" and "b", and "a," gives "a" and "". Empty text gives
// no parts, not one empty part.
std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> parts;
    if (text.empty()) {
        return parts;
    }
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// This reverses SplitList, except that a single empty part joins to "", which splits back into no
// parts.
std::string JoinList(const std::vector<std::string>& parts, char separator) {
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            joined += separator;
        }
        joined += parts[i];
    }
    return joined;
}

bool ShopCatalogue::LoadDescription(const TiXmlElement* element, ShopCatalogue* catalogue,
                                    const ConfigMgr& manager) {
    if (catalogue == nullptr) {
        return false;
    }
    // A null element counts as success with nothing read. A catalogue that already has unlocked
    // pages is left unchanged.
    if (element == nullptr || !catalogue->mPages.empty()) {
        return true;
    }
    const TiXmlElement* pages = element->FirstChildElement("pages");
    if (pages == nullptr) {
        return true;
    }
    // The kind of shop is decided by pointer identity with the manager's game shop; it only
    // changes which image name gameImage uses.
    const bool gameShop = catalogue == manager.GetGameShop();
    for (const TiXmlElement* page = pages->FirstChildElement("page"); page != nullptr;
         page = page->NextSiblingElement("page")) {
        catalogue->ReadPage(*page, gameShop);
    }
    return true;
}

void ShopCatalogue::ReadPage(const TiXmlElement& page, bool gameShop) {
    const int type = IntAttribute(page, "type", 0);
    for (const TiXmlElement* element = page.FirstChildElement("item"); element != nullptr;
         element = element->NextSiblingElement("item")) {
        ShopItem item;
        item.type = type;
        const char* img = element->Attribute("img");
        item.name = img == nullptr ? std::string() : img;
        item.mapImage = ImageId("map_" + item.name);
        item.shopImage = ImageId("shop_" + item.name);
        item.silhouetteImage = ImageId("silh_" + item.name);
        // Game-shop items show the "preview_" image, while map-shop items use the bare name.
        item.gameImage = ImageId(gameShop ? "preview_" + item.name : item.name);
        item.cost = IntAttribute(*element, "cost", 0);
        item.title = CatalogueTextOfKey(element->Attribute("name"));
        item.text = CatalogueTextOfKey(element->Attribute("text"));
        // Missing "purp" and "lvl" attributes become -1, while the other numbers default to 0.
        item.purp = IntAttribute(*element, "purp", -1);
        item.bx = IntAttribute(*element, "bx", 0);
        item.by = IntAttribute(*element, "by", 0);
        item.level = IntAttribute(*element, "lvl", -1);
        ReadEffects(*element, item);
        // A name may occur several times, and its indexes keep document order. For example, two
        // "lamp" items at locked indexes 3 and 7 are unlocked as 3, then 7, and a third unlock
        // returns false.
        mLockedByName[item.name].indexes.push_back(mLocked.size());
        mLocked.push_back(std::move(item));
        mTaken.push_back(false);
    }
}

bool ShopCatalogue::UnlockItemByName(const std::string& name) {
    const auto slots = mLockedByName.find(name);
    if (slots == mLockedByName.end() || slots->second.next >= slots->second.indexes.size()) {
        return false;
    }
    const size_t index = slots->second.indexes[slots->second.next++];
    mTaken[index] = true;
    const ShopItem& locked = mLocked[index];
    // A type gets a page only at its first unlock, numbered by the current page count, so page
    // order follows the order of unlocks, not the file.
    const auto known = mPageOfType.emplace(locked.type, mPages.size());
    if (known.second) {
        mPages.push_back(ShopPage{locked.type, {}});
    }
    const size_t page = known.first->second;
    std::vector<ShopItem>& items = mPages[page].items;
    const std::pair<size_t, size_t> place(page, items.size());
    items.push_back(locked);
    // For a repeated name the smallest (page, item) pair is kept, so FindItem returns the earliest
    // copy.
    const auto first = mUnlockedByName.emplace(locked.name, place);
    if (!first.second && place < first.first->second) {
        first.first->second = place;
    }
    // Repeated unlocks of one name add it to mNewNames each time; the set holds it once.
    AddNewName(locked.name);
    return true;
}

const ShopItem* ShopCatalogue::FindItem(const std::string& name) const {
    const auto found = mUnlockedByName.find(name);
    if (found == mUnlockedByName.end()) {
        return nullptr;
    }
    return &mPages[found->second.first].items[found->second.second];
}

// The fallback is the locked copy that the next UnlockItemByName of this name would take.
const ShopItem* ShopCatalogue::FindItemAnywhere(const std::string& name) const {
    if (const ShopItem* unlocked = FindItem(name)) {
        return unlocked;
    }
    const auto slots = mLockedByName.find(name);
    if (slots == mLockedByName.end() || slots->second.next >= slots->second.indexes.size()) {
        return nullptr;
    }
    return &mLocked[slots->second.indexes[slots->second.next]];
}

// Items not yet taken are returned as copies, in the order they were read.
std::vector<ShopItem> ShopCatalogue::GetLockedItems() const {
    std::vector<ShopItem> locked;
    for (size_t i = 0; i < mLocked.size(); ++i) {
        if (!mTaken[i]) {
            locked.push_back(mLocked[i]);
        }
    }
    return locked;
}

const ShopItem* ShopCatalogue::GetItem(int pageIndex, int itemIndex) const {
    // For an invalid page the count is -1, so every itemIndex fails the check below and the result
    // is null.
    const int count = GetPageItemCount(pageIndex);
    if (itemIndex < 0 || itemIndex >= count) {
        return nullptr;
    }
    return &mPages[static_cast<size_t>(pageIndex)].items[static_cast<size_t>(itemIndex)];
}

int ShopCatalogue::GetPageItemCount(int pageIndex) const {
    if (pageIndex < 0 || pageIndex >= GetPageCount()) {
        return -1;
    }
    return static_cast<int>(mPages[static_cast<size_t>(pageIndex)].items.size());
}

int ShopCatalogue::FindPageOfType(const ShopItem& item) const {
    const auto page = mPageOfType.find(item.type);
    return page != mPageOfType.end() ? static_cast<int>(page->second) : -1;
}

bool ShopCatalogue::IsNewItem(const ShopItem& item) const {
    return mNewNameSet.count(item.name) != 0;
}

// The set copies the name before the move below empties it, so this order of the two lines is
// needed.
void ShopCatalogue::AddNewName(std::string name) {
    mNewNameSet.insert(name);
    mNewNames.push_back(std::move(name));
}

void ShopCatalogue::ClearNewNames() {
    mNewNames.clear();
    mNewNameSet.clear();
}

// A negative count means an invalid page index.
bool ShopCatalogue::PageHasNewItem(int pageIndex) const {
    if (GetPageItemCount(pageIndex) < 0) {
        return false;
    }
    const auto& items = mPages[static_cast<size_t>(pageIndex)].items;
    return std::any_of(items.begin(), items.end(),
                       [&](const ShopItem& item) { return IsNewItem(item); });
}

std::string ShopCatalogue::JoinNewNames() const {
    return JoinList(mNewNames, ',');
}

// Parts are added to the names already held, without clearing them first, and they need not name
// any item of the catalogue.
void ShopCatalogue::SetNewNames(const std::string& text) {
    for (std::string& part : SplitList(text, ',')) {
        AddNewName(std::move(part));
    }
}

}  // namespace Lumo
