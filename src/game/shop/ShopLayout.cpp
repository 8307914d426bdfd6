/*
 * Reads a shop's XML layout and draws its bookmarks. Load reads the buttons first and refuses a
 * file with fewer than two. It then fills a fresh ShopLayout with the root's position, the
 * bookmarks, the list slots and the preview boxes. Only at the end does it move that layout over
 * this one. BookmarkIconName supplies the catalogue image name that the shop screen puts on each
 * visible bookmark.
 */
#include "game/shop/ShopLayout.h"

#include <tinyxml.h>

#include <map>
#include <utility>

#include "catalog/ResCatalog.h"
#include "data/TiXmlDocument.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "world/toolkit/XmlAttributes.h"
#include "world/visuals/CatalogImage.h"

namespace Lumo {

namespace {

// Centres the image on the box of the image under it. For example, with an under-image 100 wide
// and an icon 40 wide, the icon is drawn at x + 30. A null icon draws nothing.
void DrawCentredOn(Graphics& g, Image* image, int x, int y, const Image* under) {
    if (image != nullptr) {
        g.DrawImage(image, x + (WidthOf(under) - image->GetWidth()) / 2,
                    y + (HeightOf(under) - image->GetHeight()) / 2);
    }
}

Rect ReadBox(const TiXmlElement& element, const char* x, const char* y, const char* width,
             const char* height) {
    // Any attribute that is absent reads as 0, so a missing box is an empty rectangle at the
    // origin.
    return Rect(IntAttribute(element, x, 0), IntAttribute(element, y, 0),
                IntAttribute(element, width, 0), IntAttribute(element, height, 0));
}

ShopBookmark ReadBookmark(const TiXmlElement& element, int index) {
    ShopBookmark bookmark;
    bookmark.x = IntAttribute(element, "x", 0);
    bookmark.y = IntAttribute(element, "y", 0);
    // The selected tab's position comes from "gx" and "gy", because a selected tab sticks out
    // further than an unselected one.
    bookmark.selectedX = IntAttribute(element, "gx", 0);
    bookmark.selectedY = IntAttribute(element, "gy", 0);
    bookmark.background = ResCatalog::bm_bookmark;
    bookmark.selectedBackground = ResCatalog::bm_bookmark_glow;
    const std::string icon = TextAttribute(element, "icon");
    // The glow icon's name is the plain icon's name with "_glow" added. A bookmark without "icon"
    // keeps null icons.
    if (!icon.empty()) {
        bookmark.icon = CatalogImageByName("bm_" + icon);
        bookmark.selectedIcon = CatalogImageByName("bm_" + icon + "_glow");
    }
    // The index is the tab's position among the file's "bm" elements, so the seventh tab (index 6)
    // and every later tab are mirrored.
    bookmark.mirrored = index >= ShopLayout::kFirstMirroredBookmark;
    return bookmark;
}

ShopListSlot ReadSlot(const TiXmlElement& element) {
    ShopListSlot slot;
    slot.x = IntAttribute(element, "x", 0);
    slot.y = IntAttribute(element, "y", 0);
    slot.imageX = IntAttribute(element, "imgx", 0);
    slot.imageY = IntAttribute(element, "imgy", 0);
    slot.titleX = IntAttribute(element, "textx", 0);
    slot.titleY = IntAttribute(element, "texty", 0);
    return slot;
}

ShopPreviewBoxes ReadPreview(const TiXmlElement* element) {
    ShopPreviewBoxes preview;
    // A layout without a "preview" element gets all-zero preview boxes rather than a failure.
    if (element == nullptr) {
        return preview;
    }
    preview.x = IntAttribute(*element, "x", 0);
    preview.y = IntAttribute(*element, "y", 0);
    preview.image = ReadBox(*element, "imgx", "imgy", "imgw", "imgh");
    preview.text = ReadBox(*element, "textx", "texty", "textw", "texth");
    preview.cost = ReadBox(*element, "costx", "costy", "costw", "costh");
    return preview;
}

ShopButtonPlace ReadButton(const TiXmlElement& element) {
    return ShopButtonPlace{IntAttribute(element, "x", 0), IntAttribute(element, "y", 0),
                           TextAttribute(element, "text")};
}

}  // namespace

bool ShopBookmark::Contains(int px, int py) const {
    // The hit box follows the current state: a selected tab is tested at its selected position
    // against the glow background's size.
    const Image* image = CurrentBackground();
    if (hidden || image == nullptr) {
        return false;
    }
    const int left = CurrentX(), top = CurrentY();
    // The right and bottom edges are excluded. A 50-wide tab at x 10 takes the points 10 to 59.
    return px >= left && py >= top && px < left + image->GetWidth() &&
           py < top + image->GetHeight();
}

void ShopBookmark::Draw(Graphics& g, Image* leftMarker, Image* rightMarker) const {
    if (hidden) {
        return;
    }
    Image* back = CurrentBackground();
    const int left = CurrentX(), top = CurrentY();
    if (back != nullptr) {
        // The background is mirrored for right-page tabs, but the icon is not.
        g.DrawImageMirror(back, left, top, mirrored);
    }
    DrawCentredOn(g, selected ? selectedIcon : icon, left, top, back);
    // The new-items marker goes in the corner at the page edge: the top-right corner of a mirrored
    // tab and the top-left corner of any other tab.
    if (!hasNewItems) {
        return;
    }
    if (mirrored && rightMarker != nullptr) {
        // The right marker's right edge meets the background's right edge.
        g.DrawImage(rightMarker, left + WidthOf(back) - rightMarker->GetWidth(), top);
    } else if (!mirrored && leftMarker != nullptr) {
        g.DrawImage(leftMarker, left, top);
    }
}

bool ShopLayout::Load(const std::string& path, std::string& reason) {
    // The document is opened and read before anything else, so a file that is missing or malformed
    // changes nothing.
    TiXmlDocument document(true);
    if (!document.LoadFile(path)) {
        reason = path + ": cannot be read (" + document.ErrorDesc() + ")";
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement("root");
    if (root == nullptr) {
        reason = path + ": no \"root\" element";
        return false;
    }
    std::vector<ShopButtonPlace> buttons;
    if (const TiXmlElement* list = root->FirstChildElement("buttons")) {
        for (const TiXmlElement* button = list->FirstChildElement("button"); button != nullptr;
             button = button->NextSiblingElement("button")) {
            buttons.push_back(ReadButton(*button));
        }
    }
    // The message names the missing button: no buttons means there is no buy button, and one
    // button means there is no close button.
    if (buttons.size() < 2) {
        reason = path + (buttons.empty() ? ": no buy button" : ": no close button");
        return false;
    }
    // The layout is built in a local object and moved in only after every check has passed. That
    // is what leaves the old layout untouched on failure.
    ShopLayout layout;
    layout.journalX = IntAttribute(*root, "x", 0);
    layout.journalY = IntAttribute(*root, "y", 0);
    if (const TiXmlElement* list = root->FirstChildElement("bookmarks")) {
        for (const TiXmlElement* bm = list->FirstChildElement("bm"); bm != nullptr;
             bm = bm->NextSiblingElement("bm")) {
            // Each bookmark is read with its own index, the count read so far, which decides
            // whether it is mirrored.
            layout.bookmarks.push_back(
                ReadBookmark(*bm, static_cast<int>(layout.bookmarks.size())));
        }
    }
    if (const TiXmlElement* list = root->FirstChildElement("list_items")) {
        for (const TiXmlElement* item = list->FirstChildElement("litem"); item != nullptr;
             item = item->NextSiblingElement("litem")) {
            layout.slots.push_back(ReadSlot(*item));
        }
    }
    layout.preview = ReadPreview(root->FirstChildElement("preview"));
    // The first button buys; each further one replaces the close button.
    layout.buyButton = buttons.front();
    // With exactly two buttons this is the second one. With three or more, the buttons between the
    // first and the last are never used.
    layout.closeButton = buttons.back();
    *this = std::move(layout);
    return true;
}

std::string BookmarkIconName(int shopKind, int pageType) {
    // The map shop's page types run from -5 to 6.
    static const std::map<int, const char*> kMapShopIcons = {
        {-5, "bm_lantern"}, {-4, "bm_avenue"},  {-3, "bm_bridges"},  {-2, "bm_car"},
        {-1, "bm_home"},    {0, "bm_arbor"},    {1, "bm_bench"},     {2, "bm_swing"},
        {3, "bm_barbecue"}, {4, "bm_fountain"}, {5, "bm_sculpture"}, {6, "bm_garden_bed"},
    };
    // The game shop's page types run from 0 to 4. For example, shop kind 1 and type 3 give
    // "bm_anti_parasite".
    static const std::map<int, const char*> kGameShopIcons = {
        {0, "bm_watering_device"}, {1, "bm_heating_lamp"}, {2, "bm_anti_bird"},
        {3, "bm_anti_parasite"},   {4, "bm_manure"},
    };
    // A shop kind other than 0 or 1 has no table and gets an empty name.
    const std::map<int, const char*>* icons = shopKind == 0   ? &kMapShopIcons
                                              : shopKind == 1 ? &kGameShopIcons
                                                              : nullptr;
    if (icons == nullptr) {
        return std::string();
    }
    const auto found = icons->find(pageType);
    return found != icons->end() ? std::string(found->second) : std::string();
}

}  // namespace Lumo
