/*
 * Checks the generated window pictures and the main menu's layouts. SetUp loads the picture size
 * table and the catalog before each test; pictures are then loaded by catalog name. Layout boxes
 * are built from each element's x, y, width and height attributes, and sizes come from the size
 * table when an element gives none. The tests check the frame's rim and page, that stretched
 * frames tile without seams, and that window parts stay on the 800x600 screen and off the wheel
 * buttons. They also check that both Back buttons share one place and where the comic caption band
 * ends.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CatalogNames.h"
#include "GeneratorRun.h"
#include "LayoutBox.h"
#include "ManifestWriter.h"
#include "PictureTable.h"
#include "render/imagelib/PictureLoader.h"

namespace {

using SampleTest::Box;
using SampleTest::Overlap;

// The generated window pictures and the main menu's window layouts.
class MenuWindowsSampleTest : public SampleTest::GeneratedSetTest {
protected:
    // The base SetUp runs first. A failed ASSERT here stops the test before its body runs.
    void SetUp() override {
        GeneratedSetTest::SetUp();
        ASSERT_TRUE(mPictures.Load(SampleTest::Inputs() + "/art/pictures.txt"));
        ASSERT_TRUE(mNames.Load(SampleTest::Inputs() + "/catalog/names.txt"));
    }

    std::unique_ptr<ImageLib::Image> Picture(const std::string& name) const {
        const int id = mNames.Find(name);
        for (const SampleData::CatalogEntry& entry : mNames.Entries()) {
            if (entry.id == id) {
                return ImageLib::LoadPicture(Path(SampleData::ResourcePath(entry)));
            }
        }
        ADD_FAILURE() << "no picture " << name;
        return nullptr;
    }

    // Pixels are stored row by row as 32-bit ARGB with alpha in the top byte. There is no bounds
    // check, so callers must keep x and y inside the picture.
    static uint32_t Pixel(const ImageLib::Image& picture, int x, int y) {
        return picture.GetPixels()[y * picture.GetWidth() + x];
    }
    static int Alpha(uint32_t argb) { return static_cast<int>(argb >> 24); }
    // The parchment of the pages: light and warm.
    static bool Parchment(uint32_t argb) {
        // A pixel counts as parchment only when it is opaque, red is at least 190, green at least
        // 170, blue at least 120, and red is at least 25 above blue. For example, (220, 200, 160)
        // counts, while a grey (200, 200, 200) does not.
        const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        return Alpha(argb) == 255 && r >= 190 && g >= 170 && b >= 120 && r >= b + 25;
    }

    int PictureWidth(const char* name) const {
        // A name with no rule gives 0, so a box sized from it is empty in that direction unless
        // the layout gives its own size.
        const SampleData::PictureRule* rule = mPictures.Match(name);
        return rule != nullptr ? rule->width : 0;
    }
    int PictureHeight(const char* name) const {
        const SampleData::PictureRule* rule = mPictures.Match(name);
        return rule != nullptr ? rule->height : 0;
    }

    static const TiXmlElement* Root(TiXmlDocument& document, const std::string& file) {
        // Replaces the caller's document with the file from properties/ and loads it. The returned
        // element points into that document, so the document must outlive every use of the
        // element.
        document = TiXmlDocument(Path("properties/" + file).c_str());
        EXPECT_TRUE(document.LoadFile()) << file;
        return document.FirstChildElement("root");
    }

    static Box Read(const std::string& what, const TiXmlElement& element, int left, int top,
                    int width, int height, int grow = 0) {
        // Position defaults to 0 and size to the passed values; any attribute present overrides
        // them. grow widens the box on every side. For example, x 10, width 100 and grow 20 give x
        // -10 and width 140, relative to left and top.
        int x = 0, y = 0;
        element.QueryIntAttribute("x", &x);
        element.QueryIntAttribute("y", &y);
        element.QueryIntAttribute("width", &width);
        element.QueryIntAttribute("height", &height);
        return {what, left + x - grow, top + y - grow, width + 2 * grow, height + 2 * grow};
    }

    // The wheel's buttons where they stand while a window is open.
    std::vector<Box> WheelButtons() const {
        TiXmlDocument document;
        std::vector<Box> wheel;
        const TiXmlElement* root = Root(document, "mainmenu.xml");
        if (root == nullptr || root->FirstChildElement("buttons") == nullptr) {
            ADD_FAILURE() << "mainmenu.xml has no buttons";
            return wheel;
        }
        for (const TiXmlElement* button = root->FirstChildElement("buttons")->FirstChildElement();
             button != nullptr; button = button->NextSiblingElement()) {
            const std::string text = button->Attribute("text") ? button->Attribute("text") : "";
            // Every button except the IDS_PLAYER one is kept as a wheel box, sized like
            // button_07_norm unless the layout gives a size.
            if (text != "IDS_PLAYER") {
                wheel.push_back(Read(text, *button, 0, 0, PictureWidth("button_07_norm"),
                                     PictureHeight("button_07_norm")));
            }
        }
        return wheel;
    }

    // Every button and list or view of one menu window, on the screen.
    std::vector<Box> WindowParts(const std::string& file, int left, int top, int frame) const {
        TiXmlDocument document;
        std::vector<Box> parts;
        const TiXmlElement* root = Root(document, file);
        if (root == nullptr) {
            return parts;
        }
        for (const TiXmlElement* item = root->FirstChildElement(); item != nullptr;
             item = item->NextSiblingElement()) {
            const std::string kind = item->Value();
            // The label joins file, element kind and text; later tests find parts by substrings of
            // it, such as "button IDS_BACK".
            const std::string what =
                file + " " + kind + " " + (item->Attribute("text") ? item->Attribute("text") : "");
            // Buttons take the green button's size. Lists and views take only their own size plus
            // the frame on every side. Other elements are left out.
            if (kind == "button") {
                parts.push_back(Read(what, *item, left, top, PictureWidth("button_green_norm"),
                                     PictureHeight("button_green_norm")));
            } else if (kind == "list" || kind == "view") {
                parts.push_back(Read(what, *item, left, top, 0, 0, frame));
            }
        }
        return parts;
    }

    SampleData::PictureTable mPictures;
    SampleData::CatalogNames mNames;
};

TEST_F(MenuWindowsSampleTest, TheWindowFrameIsAThinRimRoundAnOpaquePage) {
    const auto frame = Picture("dlg_frame");
    ASSERT_NE(frame, nullptr);
    const int width = frame->GetWidth(), height = frame->GetHeight();
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    // Along the middle row and column the page starts 16 to 18 pixels in.
    int left = 0, top = 0;
    // Counts pixels from the left edge along the middle row up to the first parchment pixel, which
    // gives the rim's width. If no parchment appears before the middle, the count stops at width /
    // 2 and the range checks below fail.
    while (left < width / 2 && !Parchment(Pixel(*frame, left, height / 2))) {
        ++left;
    }
    while (top < height / 2 && !Parchment(Pixel(*frame, width / 2, top))) {
        ++top;
    }
    EXPECT_GE(left, 15);
    EXPECT_LE(left, 19);
    EXPECT_GE(top, 15);
    EXPECT_LE(top, 19);
    // Everything inside the rim is opaque page, so nothing shows through
    // (the rounded inner corners aside).
    const int corner = 14;
    // Rows stop at height - top - 4, so the bottom rim is allowed 4 pixels more than the top one.
    for (int y = top + 1; y < height - top - 4; ++y) {
        for (int x = left + 1; x < width - left - 1; ++x) {
            // A pixel is skipped only when it is within the corner size of both a side edge and a
            // top or bottom edge, so the straight edges are still checked.
            const bool inCorner = (x < left + corner || x >= width - left - corner) &&
                                  (y < top + corner || y >= height - top - 4 - corner);
            if (!inCorner) {
                // ASSERT stops at the first pixel that is not parchment instead of reporting
                // thousands of them.
                ASSERT_TRUE(Parchment(Pixel(*frame, x, y))) << x << "," << y;
            }
        }
    }
}

TEST_F(MenuWindowsSampleTest, FramesTileWithoutASeamWhenStretched) {
    // The game keeps a third of each side as corners and repeats the middle,
    // so the middle's last column must lead on into its first.
    for (const char* name : {"dlg_frame", "border"}) {
        SCOPED_TRACE(name);
        const auto frame = Picture(name);
        ASSERT_NE(frame, nullptr);
        const int width = frame->GetWidth(), height = frame->GetHeight();
        // Compares each byte of the two pixels (blue, green, red and alpha) separately; a
        // difference above 12 in any channel fails.
        const auto expectAlike = [&](int x1, int y1, int x2, int y2) {
            const uint32_t a = Pixel(*frame, x1, y1), b = Pixel(*frame, x2, y2);
            for (int shift : {0, 8, 16, 24}) {
                const int step = std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                          static_cast<int>((b >> shift) & 0xFF));
                EXPECT_LE(step, 12) << x1 << "," << y1 << " / " << x2 << "," << y2;
            }
        };
        // For a width of 400, the middle's first column is 133 and its last is 266. They must
        // match on every row so that repeating the middle leaves no visible join.
        const int firstX = width / 3, lastX = width - width / 3 - 1;
        for (int y = 0; y < height; ++y) {
            expectAlike(firstX, y, lastX, y);
        }
        const int firstY = height / 3, lastY = height - height / 3 - 1;
        for (int x = 0; x < width; ++x) {
            expectAlike(x, firstY, x, lastY);
        }
    }
}

TEST_F(MenuWindowsSampleTest, TheMenuWindowsKeepClearOfTheWheelAndTheScreen) {
    // The main menu opens its windows at (280, 280), the how-to window at
    // (280, 260); their list and page frames reach 20 pixels round the list
    // or page, and the how-to page's number plate stands on its frame.
    std::vector<Box> parts = WindowParts("chplayer.xml", 280, 280, 20);
    for (const Box& part : WindowParts("scores.xml", 280, 280, 20)) {
        parts.push_back(part);
    }
    for (const Box& part : WindowParts("credits.xml", 280, 280, 0)) {
        parts.push_back(part);
    }
    for (const Box& part : WindowParts("howto.xml", 280, 260, 20)) {
        parts.push_back(part);
        if (part.what.find("view") != std::string::npos) {
            const int plateWidth = PictureWidth("plate_page");
            const int plateHeight = PictureHeight("plate_page");
            // The plate is centred on the view. part.y already includes the 20-pixel frame, so
            // part.y + 20 is the view's own top, and the plate's bottom lands 15 pixels below it.
            // For example, with part.y 300 and a plate 40 high, the plate spans y 295 to 335.
            parts.push_back({"how-to plate", part.x + part.width / 2 - plateWidth / 2,
                             part.y + 20 - plateHeight + 15, plateWidth, plateHeight});
        }
    }
    TiXmlDocument options;
    const TiXmlElement* root = Root(options, "options.xml");
    ASSERT_NE(root, nullptr);
    const TiXmlElement* main = root->FirstChildElement("main");
    ASSERT_NE(main, nullptr);
    for (const TiXmlElement* item = main->FirstChildElement(); item != nullptr;
         item = item->NextSiblingElement()) {
        const std::string kind = item->Value();
        const std::string id = item->Attribute("id") ? item->Attribute("id") : "";
        if (kind == "slider") {
            // The caption stands above the track.
            Box track = Read("options slider " + id, *item, 280, 280, PictureWidth("image_track"),
                             PictureHeight("image_track"));
            // Moving the top up by 25 and adding 25 to the height keeps the bottom edge in place
            // while the box also covers the caption.
            track.y -= 25;
            track.height += 25;
            parts.push_back(track);
        } else if (kind == "checkbox") {
            // The caption runs to the right: at most 200 pixels of the dialog font.
            parts.push_back(Read("options checkbox " + id, *item, 280, 280,
                                 PictureWidth("image_checked") + 210,
                                 PictureHeight("image_checked")));
        } else if (kind == "button") {
            parts.push_back(Read("options OK", *item, 280, 280, PictureWidth("button_green_norm"),
                                 PictureHeight("button_green_norm")));
        }
    }
    // Fewer boxes means some layout failed to load or lost its elements, and the overlap checks
    // would prove little.
    ASSERT_GE(parts.size(), 20u);
    const std::vector<Box> wheel = WheelButtons();
    // Six wheel buttons are expected besides the IDS_PLAYER one.
    ASSERT_EQ(wheel.size(), 6u);
    for (const Box& part : parts) {
        // The screen is taken as 800x600; every part must lie wholly inside it.
        EXPECT_TRUE(part.x >= 0 && part.y >= 0 && part.x + part.width <= 800 &&
                    part.y + part.height <= 600)
            << part.what << " leaves the screen";
        for (const Box& button : wheel) {
            EXPECT_FALSE(Overlap(part, button)) << part.what << " lies under " << button.what;
        }
    }
}

TEST_F(MenuWindowsSampleTest, TheCreditsAndScoresWindowsPutTheirBackButtonsAtOnePlace) {
    // Both windows open at one place and have the one button: going from
    // one to the other, Back stays under the pointer.
    std::vector<Box> backs;
    for (const char* file : {"credits.xml", "scores.xml"}) {
        // A frame of 0 is enough here, since only the buttons are compared.
        for (const Box& part : WindowParts(file, 280, 280, 0)) {
            if (part.what.find("button IDS_BACK") != std::string::npos) {
                backs.push_back(part);
            }
        }
    }
    ASSERT_EQ(backs.size(), 2u);
    EXPECT_EQ(backs[0].x, backs[1].x) << backs[0].what << " / " << backs[1].what;
    EXPECT_EQ(backs[0].y, backs[1].y) << backs[0].what << " / " << backs[1].what;
}

TEST_F(MenuWindowsSampleTest, TheStartComicCaptionsEndLeftOfTheNextButton) {
    // The comic viewer's button stands at (650, 535) on the frame's bottom
    // bar; the caption band on that bar ends before it.
    for (const char* name : {"comix_start_01", "comix_start_02", "comix_final_01"}) {
        SCOPED_TRACE(name);
        const auto page = Picture(name);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->GetWidth(), 800);
        ASSERT_EQ(page->GetHeight(), 600);
        int bandRight = 0;
        // A column is part of the band only when both row 545 and row 575 are parchment.
        const auto band = [&](int x) {
            return Parchment(Pixel(*page, x, 545)) && Parchment(Pixel(*page, x, 575));
        };
        // Scans the right half only; starting at 401 keeps x - 1 on that half. bandRight ends as
        // the last column where both it and its left neighbour are in the band, and it must fall
        // between 500 and 650, left of the button's x.
        for (int x = 401; x < 800; ++x) {
            if (band(x) && band(x - 1)) {
                bandRight = x;
            }
        }
        EXPECT_GT(bandRight, 500);
        EXPECT_LT(bandRight, 650);
    }
}

}  // namespace
