#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "game/config/ShopPage.h"

class TiXmlElement;

namespace Lumo {

class ConfigMgr;

// One shop: a pool of locked items in file order and pages of unlocked
// items, one page per item type in the order the types were first unlocked,
// plus the names of the items unlocked since the list was last cleared.
// Items, pages and new names are indexed, so that unlocking, finding and the
// new-item question cost the same however many items the shop and the
// player's file name.
class ShopCatalogue {
public:
    // Reads the "pages" of a shop element into the catalogue's locked pool.
    // False only without a catalogue; a catalogue that already has pages is
    // left as it is. The manager tells which shop is the game shop, whose
    // items take their game picture from "preview_" + name.
    static bool LoadDescription(const TiXmlElement* element, ShopCatalogue* catalogue,
                                const ConfigMgr& manager);

    // Moves the first locked item of that name (exact case) to the page of
    // its type, adding the page when needed, and marks it new.
    bool UnlockItemByName(const std::string& name);

    // The first unlocked item of that name, or none; locked items are not
    // searched.
    const ShopItem* FindItem(const std::string& name) const;
    // The same, and when no unlocked item has the name, the first locked one:
    // what a level's scene names exists whether or not the player may buy it.
    const ShopItem* FindItemAnywhere(const std::string& name) const;
    // The unlocked item at (page, item), or none when either is out of range.
    const ShopItem* GetItem(int pageIndex, int itemIndex) const;
    int GetPageCount() const { return static_cast<int>(mPages.size()); }
    // The number of items of a page; -1 for an index not below the page
    // count (and for a negative one).
    int GetPageItemCount(int pageIndex) const;
    // The first page of the item's type, or -1.
    int FindPageOfType(const ShopItem& item) const;
    bool IsNewItem(const ShopItem& item) const;
    // Whether any item of the page is new; false for an index out of range.
    bool PageHasNewItem(int pageIndex) const;

    // The newly unlocked names joined with ","; "" when there are none.
    std::string JoinNewNames() const;
    // Appends every ","-separated part of the text (empty parts included) to
    // the newly unlocked names; an empty text adds nothing.
    void SetNewNames(const std::string& text);
    void ClearNewNames();
    const std::vector<std::string>& GetNewNames() const { return mNewNames; }

    const std::vector<ShopPage>& GetPages() const { return mPages; }
    // The items still locked, in file order.
    std::vector<ShopItem> GetLockedItems() const;

private:
    // Where the locked items of one name stand in mLocked, in file order;
    // those before next are unlocked.
    struct LockedSlots {
        std::vector<size_t> indexes;
        size_t next = 0;
    };

    void ReadPage(const TiXmlElement& page, bool gameShop);
    void AddNewName(std::string name);

    std::vector<ShopPage> mPages;
    // The page of each type.
    std::unordered_map<int, size_t> mPageOfType;
    // The first unlocked item of each name as (page, item), in page order.
    std::unordered_map<std::string, std::pair<size_t, size_t>> mUnlockedByName;
    std::vector<std::string> mNewNames;
    std::unordered_set<std::string> mNewNameSet;
    // Every item the shop was read with, in file order; mTaken marks those
    // unlocked since.
    std::vector<ShopItem> mLocked;
    std::vector<bool> mTaken;
    std::unordered_map<std::string, LockedSlots> mLockedByName;
};

// Splits a text at every separator; the part after the last one counts, so
// "a,,b" gives a, "" and b. An empty text gives no parts.
std::vector<std::string> SplitList(const std::string& text, char separator);
// The parts joined with the separator, none trailing.
std::string JoinList(const std::vector<std::string>& parts, char separator);

}  // namespace Lumo
