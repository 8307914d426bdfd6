/*
 * Checks the generated options dialogs' layout. Each control's box comes from its XML place and
 * the size of its picture in the picture table, and each caption's box comes from its text and a
 * place derived from its control. Every box must then lie inside the dialog and clear of every
 * other box. SetUp loads the picture table after the generated set, so Sized and every test can
 * match pictures. The last test checks the state option of the game buttons' down and over
 * pictures.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "GeneratorRun.h"
#include "LayoutBox.h"
#include "PictureTable.h"
#include "game/config/TextMgr.h"

namespace {

using SampleTest::Box;
using SampleTest::Overlap;

// Edges count as inside, so a box whose right edge equals the width passes.
bool Inside(const Box& inner, int width, int height) {
    return inner.x >= 0 && inner.y >= 0 && inner.x + inner.width <= width &&
           inner.y + inner.height <= height;
}

// The generated options layout, with the sample pictures' sizes and the
// captions' texts.
class OptionsLayoutSampleTest : public SampleTest::GeneratedSetTest {
protected:
    void SetUp() override {
        GeneratedSetTest::SetUp();
        ASSERT_TRUE(mPictures.Load(SampleTest::Inputs() + "/art/pictures.txt"));
    }

    // The box sits at the element's x and y, which stay 0 when absent, and takes the matched
    // picture's size; with no matching rule it is 0 by 0.
    Box Sized(const std::string& what, const TiXmlElement& element, const char* picture) const {
        const SampleData::PictureRule* rule = mPictures.Match(picture);
        int x = 0, y = 0;
        element.QueryIntAttribute("x", &x);
        element.QueryIntAttribute("y", &y);
        return {what, x, y, rule != nullptr ? rule->width : 0, rule != nullptr ? rule->height : 0};
    }
    // Where a caption's letters can reach: the sample dialog font is 18
    // pixels, bold with a 2-pixel outline; no letter is wider than 14, and
    // only g, j, p, q and y reach more than the outline below the baseline.
    static Box Caption(const std::string& text, int x, int baseline) {
        // The width is 14 per letter plus the 2-pixel outline on both sides, and the top sits 20
        // above the baseline. For "play", 4 letters give 60 wide, and p and y descend, so it is 26
        // high.
        const bool descends = text.find_first_of("gjpqy") != std::string::npos;
        const int below = descends ? 6 : 2;
        return {"caption " + text, x, baseline - 20, 14 * static_cast<int>(text.size()) + 4,
                20 + below};
    }

    void CheckDialog(const char* element, int width, int height) {
        SCOPED_TRACE(element);
        TiXmlDocument document((sRoot + "/properties/options.xml").c_str());
        ASSERT_TRUE(document.LoadFile());
        const TiXmlElement* places = document.FirstChildElement("root")->FirstChildElement(element);
        ASSERT_NE(places, nullptr);
        const Lumo::TextMgr texts(sRoot + "/properties/text.xml");
        std::vector<Box> controls, captions;
        int checkboxes = 0, sliders = 0, buttons = 0;
        // Each child of the named element is one control; kinds other than checkbox, slider and
        // button are skipped.
        for (const TiXmlElement* item = places->FirstChildElement(); item != nullptr;
             item = item->NextSiblingElement()) {
            const std::string kind = item->Value();
            const std::string id = item->Attribute("id") != nullptr ? item->Attribute("id") : "";
            if (kind == "checkbox") {
                ++checkboxes;
                const Box box = Sized("checkbox " + id, *item, "image_checked");
                // Ids other than ws and fs all take the tips text.
                const char* key = id == "ws"   ? "IDS_WIDESCREEN"
                                  : id == "fs" ? "IDS_FULLSCREEN"
                                               : "IDS_SHOWTIPS";
                // The caption starts 10 right of the box, with its baseline 10 above the box's
                // bottom.
                captions.push_back(Caption(texts.GetTextOfKey(key), box.x + box.width + 10,
                                           box.y + box.height - 10));
                controls.push_back(box);
            } else if (kind == "slider") {
                ++sliders;
                const Box track = Sized("slider " + id, *item, "image_track");
                // The caption stands above its track: its baseline is 5 above the track's top, and
                // it is indented 10.
                captions.push_back(
                    Caption(texts.GetTextOfKey(id == "music" ? "IDS_MUSIC" : "IDS_SOUND"),
                            track.x + 10, track.y - 5));
                controls.push_back(track);
            } else if (kind == "button") {
                ++buttons;
                const Box ok = Sized("OK", *item, "button_green_norm");
                // In the 520-wide dialog, OK's centre must fall between 259 and 261; in the
                // 320-high one, its bottom must reach at least 260.
                EXPECT_LE(std::abs(ok.x + ok.width / 2 - width / 2), 1) << "OK is centred";
                EXPECT_GE(ok.y + ok.height, height - 60) << "OK is near the bottom";
                controls.push_back(ok);
            }
        }
        EXPECT_EQ(checkboxes, 3);
        EXPECT_EQ(sliders, 2);
        EXPECT_EQ(buttons, 1);
        std::vector<Box> all = controls;
        all.insert(all.end(), captions.begin(), captions.end());
        // Controls and captions are checked together, each pair once, so a caption crossing
        // another caption or any control fails too.
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_TRUE(Inside(all[i], width, height)) << all[i].what;
            for (size_t j = i + 1; j < all.size(); ++j) {
                EXPECT_FALSE(Overlap(all[i], all[j])) << all[i].what << " / " << all[j].what;
            }
        }
    }

    SampleData::PictureTable mPictures;
};

TEST_F(OptionsLayoutSampleTest, TheMainMenuDialogHoldsEveryControlWithClearCaptions) {
    CheckDialog("main", 520, 320);
}

TEST_F(OptionsLayoutSampleTest, TheInGameDialogHoldsEveryControlInsideItsFrame) {
    CheckDialog("game", 380, 530);
}

TEST_F(OptionsLayoutSampleTest, GameButtonsLookHoveredOnDownAndPressedOnOver) {
    for (const char* part : {"LEFT", "CENTER", "RIGHT"}) {
        const auto* down = mPictures.Match(std::string("IMAGE_GUI_GBTN_DOWN_") + part);
        const auto* over = mPictures.Match(std::string("IMAGE_GUI_GBTN_OVER_") + part);
        ASSERT_TRUE(down != nullptr && over != nullptr) << part;
        // Down pictures must carry the over state and over pictures the press state; at() throws
        // if a rule has no state option.
        EXPECT_EQ(down->options.at("state"), "over") << part;
        EXPECT_EQ(over->options.at("state"), "press") << part;
    }
}

}  // namespace
