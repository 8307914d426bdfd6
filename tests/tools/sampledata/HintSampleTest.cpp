#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "CatalogNames.h"
#include "GeneratorRun.h"
#include "ManifestWriter.h"
#include "render/imagelib/PictureLoader.h"

namespace {

// The generated hint pictures: the note's paper and its arrow.
class HintSampleTest : public SampleTest::GeneratedSetTest {
protected:
    static std::unique_ptr<ImageLib::Image> Picture(const std::string& name) {
        SampleData::CatalogNames names;
        EXPECT_TRUE(names.Load(SampleTest::Inputs() + "/catalog/names.txt"));
        const int id = names.Find(name);
        for (const SampleData::CatalogEntry& entry : names.Entries()) {
            if (entry.id == id) {
                return ImageLib::LoadPicture(Path(SampleData::ResourcePath(entry)));
            }
        }
        ADD_FAILURE() << "no picture " << name;
        return nullptr;
    }

    static int Alpha(const ImageLib::Image& picture, float x, float y) {
        const int px = static_cast<int>(std::lround(x));
        const int py = static_cast<int>(std::lround(y));
        if (px < 0 || py < 0 || px >= picture.GetWidth() || py >= picture.GetHeight()) {
            return 0;
        }
        return static_cast<int>(picture.GetPixels()[py * picture.GetWidth() + px] >> 24);
    }
};

// The note turns the arrow about (35, 10) as if its shaft ran along (97, 16):
// the picture must really be drawn that way, or every arrow points askew.
// The tutorial opens a note 50 pixels off its target in each direction, so
// the arrow's pivot sits on the note's corner some 71 pixels from the
// target: the tip reaches it, and goes no further.
TEST_F(HintSampleTest, ArrowShaftRunsFromItsPivotAlongItsDirectionToTheTarget) {
    const std::unique_ptr<ImageLib::Image> arrow = Picture("hint_arrow");
    ASSERT_NE(arrow, nullptr);
    const float length = std::sqrt(97.0f * 97.0f + 16.0f * 16.0f);
    const float ux = 97.0f / length, uy = 16.0f / length;
    // The tail reaches back from the pivot toward the note's paper, which
    // starts 30 pixels inside the note's top edge.
    for (float s = -25.0f; s <= 60.0f; s += 5.0f) {
        EXPECT_EQ(Alpha(*arrow, 35.0f + ux * s, 10.0f + uy * s), 255) << "on the shaft at " << s;
    }
    // Beside the shaft, away from the head, there is nothing.
    for (float s = 0.0f; s <= 10.0f; s += 5.0f) {
        for (float side : {-9.0f, 9.0f}) {
            EXPECT_EQ(Alpha(*arrow, 35.0f + ux * s - uy * side, 10.0f + uy * s + ux * side), 0)
                << "beside the shaft at " << s << ", " << side;
        }
    }
    // The tip: the farthest pixel along the shaft that the arrow covers.
    float tip = 0.0f;
    for (int y = 0; y < arrow->GetHeight(); ++y) {
        for (int x = 0; x < arrow->GetWidth(); ++x) {
            if (Alpha(*arrow, static_cast<float>(x), static_cast<float>(y)) >= 0x40) {
                tip = std::max(tip, (x + 0.5f - 35.0f) * ux + (y + 0.5f - 10.0f) * uy);
            }
        }
    }
    const float target = std::hypot(50.0f, 50.0f);
    EXPECT_GE(tip, target - 4.0f);
    EXPECT_LE(tip, target);
}

// The paper is drawn as a 3x3 box: its middle third repeats, so it must be
// whole paper, and its corners are rounded off.
TEST_F(HintSampleTest, PaperFrameHasAWholeMiddleAndRoundCorners) {
    const std::unique_ptr<ImageLib::Image> paper = Picture("hint");
    ASSERT_NE(paper, nullptr);
    const int third = paper->GetWidth() / 3;
    for (int y = third; y < 2 * third; y += 4) {
        for (int x = third; x < 2 * third; x += 4) {
            EXPECT_EQ(Alpha(*paper, static_cast<float>(x), static_cast<float>(y)), 255);
        }
    }
    EXPECT_EQ(Alpha(*paper, 0.0f, 0.0f), 0);
}

}  // namespace

namespace {

// The comic viewer's Next and End buttons stand at (650, 535) with the green
// button picture's size: that box keeps a margin inside the screen, and on
// every comic page it lies on the frame's wooden bar below the picture,
// never over the painted scene.
TEST_F(HintSampleTest, TheViewersButtonSitsOnTheComicsFrameInsideTheScreen) {
    constexpr int kMargin = 12;
    const std::unique_ptr<ImageLib::Image> button = Picture("button_green_norm");
    ASSERT_NE(button, nullptr);
    EXPECT_LE(650 + button->GetWidth(), 800 - kMargin);
    EXPECT_LE(535 + button->GetHeight(), 600 - kMargin);
    for (const char* page : {"comix_start_01", "comix_start_02", "comix_final_01"}) {
        SCOPED_TRACE(page);
        const std::unique_ptr<ImageLib::Image> comic = Picture(page);
        ASSERT_NE(comic, nullptr);
        ASSERT_EQ(comic->GetWidth(), 800);
        const uint32_t frame = comic->GetPixels()[comic->GetWidth() * 300 + 2] & 0xFFFFFFu;
        // The frame colour runs round the panel's edge ...
        ASSERT_EQ(comic->GetPixels()[comic->GetWidth() * 300 + 797] & 0xFFFFFFu, frame);
        // ... and fills the whole box under the button.
        int off = 0;
        for (int y = 535; y < 535 + button->GetHeight(); ++y) {
            for (int x = 650; x < std::min(800, 650 + button->GetWidth()); ++x) {
                off += (comic->GetPixels()[y * comic->GetWidth() + x] & 0xFFFFFFu) != frame;
            }
        }
        EXPECT_EQ(off, 0);
    }
}

// The map and the HUD place the hero's face at (screen width - picture width
// + 20, screen height - picture height + 15) and the fiancee's at (-10, screen
// height - picture height + 15): every face picture keeps what it shows clear
// of the part that lies past the screen's edge.
TEST_F(HintSampleTest, PortraitsStayInsideTheScreen) {
    struct Portrait {
        const char* name;
        int clearLeft, clearRight, clearBottom;
    };
    const Portrait portraits[] = {
        {"hero_state", 0, 20, 15},  {"hero_smile", 0, 20, 15},    {"hero_happy", 0, 20, 15},
        {"hero_worry", 0, 20, 15},  {"fiancee_state", 10, 0, 15}, {"fiancee_blink", 10, 0, 15},
        {"fiancee_fun", 10, 0, 15},
    };
    for (const Portrait& portrait : portraits) {
        SCOPED_TRACE(portrait.name);
        const std::unique_ptr<ImageLib::Image> face = Picture(portrait.name);
        ASSERT_NE(face, nullptr);
        int outside = 0;
        for (int y = 0; y < face->GetHeight(); ++y) {
            for (int x = 0; x < face->GetWidth(); ++x) {
                const bool past = x < portrait.clearLeft ||
                                  x >= face->GetWidth() - portrait.clearRight ||
                                  y >= face->GetHeight() - portrait.clearBottom;
                outside += past && Alpha(*face, static_cast<float>(x), static_cast<float>(y)) > 0;
            }
        }
        EXPECT_EQ(outside, 0);
    }
}

}  // namespace
