#pragma once

#include <string>
#include <vector>

#include "render/Rect.h"

namespace Lumo {

class Graphics;
class Image;

// One bookmark of the shop's journal: a tab with a page icon that sticks out
// further and glows while its page is shown. The seventh and later tabs sit
// on the right page and are drawn mirrored.
struct ShopBookmark {
    int x = 0;
    int y = 0;
    int selectedX = 0;
    int selectedY = 0;
    bool selected = false;
    Image* background = nullptr;
    Image* selectedBackground = nullptr;
    Image* icon = nullptr;
    Image* selectedIcon = nullptr;
    bool mirrored = false;
    bool hidden = true;
    // Some item of the bookmark's page was unlocked since the player last
    // looked.
    bool hasNewItems = false;

    // Shown, and the point lies on the background of the current state.
    bool Contains(int px, int py) const;
    // The background and icon of the current state, then the new-items
    // marker in the corner at the page edge.
    void Draw(Graphics& g, Image* leftMarker, Image* rightMarker) const;
    Image* CurrentBackground() const { return selected ? selectedBackground : background; }
    int CurrentX() const { return selected ? selectedX : x; }
    int CurrentY() const { return selected ? selectedY : y; }
};

// One entry of the journal's item list: its top-left corner, the centre of
// the item's picture and the title point ("textx", "texty"): the title is
// wrapped into a box that starts at its x and is centred on its y.
struct ShopListSlot {
    int x = 0;
    int y = 0;
    int imageX = 0;
    int imageY = 0;
    int titleX = 0;
    int titleY = 0;
};

// Where the selected item is shown: the frame's corner and the boxes of its
// picture, description and price.
struct ShopPreviewBoxes {
    int x = 0;
    int y = 0;
    Rect image;
    Rect text;
    Rect cost;
};

// Where a button of the shop stands and the text key of its label.
struct ShopButtonPlace {
    int x = 0;
    int y = 0;
    std::string textKey;
};

// The layout of a shop, read from its XML file: journal position, bookmarks,
// list slots, preview boxes and the buy and close buttons. Missing numbers
// are 0; a file without both buttons is refused.
struct ShopLayout {
    // Bookmarks from this index on are mirrored onto the right page.
    static constexpr int kFirstMirroredBookmark = 6;

    int journalX = 0;
    int journalY = 0;
    std::vector<ShopBookmark> bookmarks;
    std::vector<ShopListSlot> slots;
    ShopPreviewBoxes preview;
    ShopButtonPlace buyButton;
    ShopButtonPlace closeButton;

    // Replaces the layout by the file's; on failure the layout is left as it
    // was and the reason names the file.
    bool Load(const std::string& path, std::string& reason);
};

// The bookmark icon of a page type: "bm_" and the device or decoration of
// that type in the shop (0 map shop, 1 game shop), e.g. "bm_bench" for type
// 1 of the map shop; empty for a type the shop has no icon for.
std::string BookmarkIconName(int shopKind, int pageType);

}  // namespace Lumo
