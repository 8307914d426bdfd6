/*
 * Static helpers for the page-comic viewer: the name check, the path of each page, a load loop
 * that stops at the first failure, and the viewer rectangle.
 */
#include "game/map/ComicPages.h"

#include <algorithm>
#include <cctype>

namespace Lumo {

bool ComicPages::IsShowable(const std::string& name, const std::vector<std::string>& levelComics) {
    if (name.empty()) {
        return false;
    }
    // Only reached with at least one character; the cast keeps isalnum defined for bytes above
    // 127.
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
    return plain && std::find(levelComics.begin(), levelComics.end(), name) != levelComics.end();
}

std::string ComicPages::PagePath(const std::string& name, int page) {
    return std::string(kFolder) + name + "_" + std::to_string(page);
}

int ComicPages::LoadPages(const std::string& name,
                          const std::function<bool(const std::string& path)>& loadPage) {
    int loaded = 0;
    while (loadPage(PagePath(name, loaded + 1))) {
        ++loaded;
    }
    return loaded;
}

ComicPages::Rect ComicPages::PlaceAround(int pageWidth, int pageHeight) {
    // A 300x200 page gives (250, 150, 340, 240); with the 20-pixel inset the page centre is
    // 250+20+150 = 420 and 150+20+100 = 270.
    return {400 - pageWidth / 2, 250 - pageHeight / 2, pageWidth + 40, pageHeight + 40};
}

}  // namespace Lumo
