#include <gtest/gtest.h>

#include "platform/window/Window.h"

namespace {

using Lumo::Platform::FitPresentation;
using Lumo::Platform::IntRect;
using Lumo::Platform::MapLogicalToOutput;
using Lumo::Platform::MapOutputToLogical;

struct FitCase {
    int outputWidth;
    int outputHeight;
    bool stretch;
    IntRect expected;
};

TEST(PresentationTest, FitsTheGamePictureOntoDesktops) {
    const FitCase cases[] = {
        {800, 600, false, {0, 0, 800, 600}},
        {1920, 1080, false, {240, 0, 1440, 1080}},  // pillar box
        {1680, 1050, false, {140, 0, 1400, 1050}},  // pillar box
        {1280, 1024, false, {0, 32, 1280, 960}},    // letter box
        {1920, 1080, true, {0, 0, 1920, 1080}},     // widescreen-aware: stretched
        {1366, 768, false, {171, 0, 1024, 768}},    // odd bar width truncated
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.outputWidth);
        EXPECT_EQ(FitPresentation(c.outputWidth, c.outputHeight, 800, 600, c.stretch), c.expected);
    }
}

TEST(PresentationTest, MapsPointerPositionsBackIntoTheClientArea) {
    const IntRect pillar{240, 0, 1440, 1080};
    const int cases[][4] = {
        {240, 0, 0, 0},         {1679, 1079, 799, 599},
        {960, 540, 400, 300},   {100, 500, 0, 277},  // in the left bar: clamped to the edge
        {1900, 1200, 799, 599},                      // beyond the picture: clamped
        {-30, -30, 0, 0},                            // captured pointer outside the window
    };
    for (const auto& c : cases) {
        int x = c[0];
        int y = c[1];
        MapOutputToLogical(pillar, 800, 600, x, y);
        EXPECT_EQ(x, c[2]) << c[0] << "," << c[1];
        EXPECT_EQ(y, c[3]) << c[0] << "," << c[1];
    }
}

// A client position shows where the presented picture puts it, and maps back
// to itself.
TEST(PresentationTest, LogicalPositionsLandInThePresentedPicture) {
    const IntRect pillar = FitPresentation(1920, 1080, 800, 600, false);
    const int cases[][4] = {{0, 0, 240, 0}, {400, 300, 960, 540}, {790, 10, 1662, 18}};
    for (const auto& c : cases) {
        int x = c[0];
        int y = c[1];
        MapLogicalToOutput(pillar, 800, 600, x, y);
        EXPECT_EQ(x, c[2]) << c[0] << "," << c[1];
        EXPECT_EQ(y, c[3]) << c[0] << "," << c[1];
        MapOutputToLogical(pillar, 800, 600, x, y);
        EXPECT_EQ(x, c[0]);
        EXPECT_EQ(y, c[1]);
    }
}

}  // namespace
