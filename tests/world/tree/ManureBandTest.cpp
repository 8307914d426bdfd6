// The manure glow: its easing and its endlessly scrolling picture.
#include <gtest/gtest.h>

#include <vector>

#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/tree/ManureBand.h"

namespace {

using Lumo::LumoVector2;
using Lumo::ManureBand;

// Each 0.01 s update closes 8% of the gap to the target: 0 to 0.08, then 0.08 + 0.92 × 0.92 =
// 0.1536; with target 0 it falls to 0.1536 × 0.92. After 0.02 s the scroll has moved to -0.01,
// backwards at half the elapsed time.
TEST(ManureBandTest, TheStrengthEasesTowardItsTargetAndThePictureScrolls) {
    ManureBand band;
    band.set_target(1.0f);
    band.update(0.01f);
    EXPECT_NEAR(band.get_level(), 0.08f, 1e-6);
    band.update(0.01f);
    EXPECT_NEAR(band.get_level(), 0.1536f, 1e-6);
    EXPECT_NEAR(band.get_scroll(), -0.01f, 1e-6);
    band.set_target(0.0f);
    band.update(0.01f);
    EXPECT_NEAR(band.get_level(), 0.1536f * 0.92f, 1e-6);
}

// After 200 updates the level has practically reached 1, so the ground alpha shows the full glow
// the band draws.
TEST(ManureBandTest, OnlyTheGroundPointsAreOpaqueAndTheyFollowTheStrength) {
    ManureBand band;
    band.set_target(1.0f);
    for (int i = 0; i < 200; ++i) {
        band.update(0.01f);
    }
    Lumo::TexVertex mesh[ManureBand::kTriangles][3];
    band.build_mesh(50.0f, 20.0f, LumoVector2(100.0f, 200.0f), mesh);
    for (const auto& triangle : mesh) {
        for (const Lumo::TexVertex& vertex : triangle) {
            // Ground vertices sit exactly at the anchor's y of 200; every raised vertex must be
            // fully transparent, so the glow fades upward while its colour stays white.
            const bool ground = vertex.mY == 200.0f;
            EXPECT_EQ(vertex.mColor >> 24, ground ? 254u : 0u) << vertex.mX << "," << vertex.mY;
            EXPECT_EQ(vertex.mColor & 0xFFFFFFu, 0xFFFFFFu);
        }
    }
    // 1.2 picture widths per unit across, one picture height per unit up.
    EXPECT_NEAR(mesh[0][0].mX, 100.0f - 1.82f * 60.0f, 1e-4);
    // The top edge is the anchor's y minus the height argument: 200 - 20 = 180.
    EXPECT_FLOAT_EQ(mesh[0][1].mY, 200.0f - 20.0f);
}

// The band drawn on the memory road over black.
std::vector<uint32_t> DrawBand(float scroll) {
    // Red rises with x and blue with y, so every pixel differs and any shift of the picture
    // changes the canvas.
    Lumo::MemoryImage picture;
    picture.SetSize(16, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            picture.AccessPixels()[y * 16 + x] =
                0xFF000000u | static_cast<uint32_t>(x * 16) << 16 | static_cast<uint32_t>(y * 30);
        }
    }
    // Marks the pixels as changed after they are written directly, before the picture is drawn.
    picture.FlagBitsChanged();
    Lumo::MemoryImage canvas;
    canvas.SetSize(80, 30);
    canvas.FillRect(Lumo::Rect(0, 0, 80, 30), Lumo::Color(0, 0, 0), 0);
    ManureBand band;
    band.set_target(1.0f);
    band.update(0.5f);  // eased all the way at once
    band.set_scroll(scroll);
    Lumo::Graphics graphics(&canvas);
    band.draw(graphics, &picture, LumoVector2(40.0f, 20.0f));
    return std::vector<uint32_t>(canvas.AccessPixels(), canvas.AccessPixels() + 80 * 30);
}

// A scroll of exactly 1 must give identical pixels and a quarter must not, so the picture repeats
// once per unit; the negative values, one past -1, check that the wrap also holds there.
TEST(ManureBandTest, OnePictureWidthOfScrollGivesTheSamePicture) {
    for (float scroll : {0.0f, -0.25f, -3.5f}) {
        SCOPED_TRACE(scroll);
        const std::vector<uint32_t> here = DrawBand(scroll);
        EXPECT_EQ(here, DrawBand(scroll + 1.0f));
        EXPECT_NE(here, DrawBand(scroll + 0.25f));
    }
}

// A default band has level 0 and must leave the canvas untouched. The canvas is never filled, so
// the check relies on a freshly sized image reading as zero.
TEST(ManureBandTest, AWeakBandIsNotDrawn) {
    Lumo::MemoryImage picture;
    picture.SetSize(4, 4);
    picture.FillRect(Lumo::Rect(0, 0, 4, 4), Lumo::Color(255, 255, 255), 0);
    Lumo::MemoryImage canvas;
    canvas.SetSize(20, 20);
    ManureBand band;
    Lumo::Graphics graphics(&canvas);
    band.draw(graphics, &picture, LumoVector2(10.0f, 10.0f));
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(canvas.AccessPixels()[i], 0u);
    }
}

}  // namespace
