#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Lumo {

// The page comics a won level unlocks: which names may be shown, where their
// numbered pages lie and where the viewer stands around the first page.
class ComicPages {
public:
    static constexpr const char* kFolder = "data/i18n/";

    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // A comic name from the profile becomes a path, so only a name some level
    // lists as its comic, and made of letters, digits and "_" only, is shown;
    // anything else ("../x", a name no level gives) is refused.
    static bool IsShowable(const std::string& name, const std::vector<std::string>& levelComics);

    // "data/i18n/<name>_<page>", page counted from 1; the picture loader
    // finds the extension.
    static std::string PagePath(const std::string& name, int page);

    // Loads pages 1, 2, 3, ... through loadPage until one cannot be loaded;
    // answers how many were. Pages 1, 2 and 4 give two pages.
    static int LoadPages(const std::string& name,
                         const std::function<bool(const std::string& path)>& loadPage);

    // The viewer around a first page of that size: the page, drawn 20 pixels
    // in from the viewer's corner, is centred at (420, 270).
    static Rect PlaceAround(int pageWidth, int pageHeight);
};

}  // namespace Lumo
