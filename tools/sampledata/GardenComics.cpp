#include "GardenComics.h"

#include <string>

#include "Garden.h"
#include "Recipes.h"

// The page comics the map shows after chosen levels: properties/mapcomix.xml
// (the viewer's rectangle when a comic has no pages) and the numbered pages
// "data/i18n/<name>_<n>.png", each a landscape with a caption banner.
namespace SampleData {

namespace {

constexpr int kPageWidth = 560;
constexpr int kPageHeight = 460;
constexpr int kPagesPerComic = 2;
constexpr int kBannerHeight = 70;

Canvas ComicPage(const RecipeBook& recipes, const std::string& name, int page) {
    Canvas c(kPageWidth, kPageHeight);
    RecipeArgs args;
    args.name = name + "_" + std::to_string(page);
    args.seed = HashName(args.name);
    args.options["river"] = page % 2 == 0 ? "1" : "0";
    recipes.at("landscape")(c, args);
    Canvas banner(kPageWidth, kBannerHeight);
    banner.Fill(RoundBox(4, 4, kPageWidth - 8, kBannerHeight - 8, 14), Hex(0xFFF4D6, 0.92f));
    DrawBannerText(banner, "Page " + std::to_string(page), Hex(0xB0451E), Hex(0x702400), 0.55f);
    c.Draw(banner, 0, kPageHeight - kBannerHeight);
    return c;
}

}  // namespace

std::string LevelComic(int globalLevel) {
    // A comic closes every ten levels but the last: the fortieth has the
    // final picture comic instead.
    if ((globalLevel + 1) % 10 != 0 || globalLevel + 1 >= kGardenGroups * kLevelsPerGroup) {
        return "";
    }
    return "comix_valley_" + std::to_string((globalLevel + 1) / 10);
}

bool MakeGardenComics(OutputFolder& output, const RecipeBook& recipes, std::string& error) {
    if (!output.Write("properties/mapcomix.xml",
                      "<root x=\"100\" y=\"50\" width=\"600\" height=\"500\"/>\n")) {
        error = output.Error();
        return false;
    }
    for (int level = 0; level < kGardenGroups * kLevelsPerGroup; ++level) {
        const std::string name = LevelComic(level);
        for (int page = 1; !name.empty() && page <= kPagesPerComic; ++page) {
            const Canvas picture = ComicPage(recipes, name, page);
            const std::string path = "data/i18n/" + name + "_" + std::to_string(page) + ".png";
            if (!output.Write(path, EncodePng(picture.ToArgb(), kPageWidth, kPageHeight))) {
                error = output.Error();
                return false;
            }
        }
    }
    return true;
}

}  // namespace SampleData
