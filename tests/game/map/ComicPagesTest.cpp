/*
 * Tests the static helpers behind comic pages. One decides whether a comic name may be shown for a
 * level's comic list. One counts the numbered page files that load. One places the viewer
 * rectangle around a page of a given size. The page loader is given a lambda that records each
 * path asked for, so the tests can see where probing stops.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/map/ComicPages.h"

namespace {

using Lumo::ComicPages;

// A name is shown only when it is both in the level's list and plain: empty names, spaces and path
// parts such as ".." or "/" are refused.
TEST(ComicPagesTest, OnlyAPlainNameThatALevelListsIsShown) {
    const std::vector<std::string> levelComics = {"comix_01", "story_2"};
    const struct {
        const char* name;
        bool shown;
    } cases[] = {
        {"comix_01", true}, {"story_2", true},      {"comix_02", false}, {"../x", false},
        {"", false},        {"comix_01/..", false}, {"a b", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComicPages::IsShowable(c.name, levelComics), c.shown) << c.name;
    }
    // Even a listed name with a path in it is refused.
    EXPECT_FALSE(ComicPages::IsShowable("../x", {"../x"}));
}

// Pages c_1 and c_2 load and c_3 does not, so the count is 2 and c_4 is never asked for. For "d",
// page d_1 is missing, so the count is 0 even though d_2 exists.
TEST(ComicPagesTest, PagesCountUntilTheFirstMissingNumber) {
    const std::set<std::string> files = {"data/i18n/c_1", "data/i18n/c_2", "data/i18n/c_4",
                                         "data/i18n/d_2"};
    std::vector<std::string> asked;
    const auto load = [&](const std::string& path) {
        asked.push_back(path);
        return files.count(path) != 0;
    };
    EXPECT_EQ(ComicPages::LoadPages("c", load), 2);
    EXPECT_EQ(asked.back(), "data/i18n/c_3");
    EXPECT_EQ(ComicPages::LoadPages("d", load), 0);
}

// A 560 x 460 page gets a 600 x 500 rectangle, a 20-pixel margin on every side. Its centre lands
// at (420, 270), so x = 420 - 20 - 280 = 120 and y = 270 - 20 - 230 = 20.
TEST(ComicPagesTest, ViewerCentresTheFirstPage) {
    const ComicPages::Rect rect = ComicPages::PlaceAround(560, 460);
    EXPECT_EQ(rect.x + 20 + 560 / 2, 420);
    EXPECT_EQ(rect.y + 20 + 460 / 2, 270);
    EXPECT_EQ(rect.width, 600);
    EXPECT_EQ(rect.height, 500);
}

}  // namespace
