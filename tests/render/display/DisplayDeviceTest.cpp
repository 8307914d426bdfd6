// Set-up, presentation geometry, refresh rates, the software cursor and the
// 3D capability test of the display device.
#include <gtest/gtest.h>

#include <fstream>

#include "DisplayTestSupport.h"
#include "TempDir.h"
#include "platform/display/RenderDevice.h"
#include "platform/settings/SettingsStore.h"
#include "render/D3DTester.h"
#include "render/Graphics.h"

using namespace Lumo;
using LumoTest::MakeDisplay;
using LumoTest::MakePicture;

// Both a code above the last named one and a negative code fall back to RESULT_UNKNOWN, so each
// side of the named range is checked once.
TEST(DisplayDevice, DescribesResultCodes) {
    EXPECT_EQ(DDInterface::DescribeResult(0), "RESULT_OK");
    EXPECT_EQ(DDInterface::DescribeResult(6), "RESULT_INVALID_COLORDEPTH");
    EXPECT_EQ(DDInterface::DescribeResult(7), "RESULT_UNKNOWN");
    EXPECT_EQ(DDInterface::DescribeResult(-1), "RESULT_UNKNOWN");
}

// SetUpDisplay has not been called, so there is no surface to present and Redraw reports false.
TEST(DisplayDevice, RedrawBeforeSetUpPresentsNothing) {
    auto display = MakeDisplay(false);
    EXPECT_FALSE(display->Redraw(nullptr));
}

TEST(DisplayDevice, WindowedIsExactAndSixteenBitFormatsAreDescribed) {
    // Each row gives the depth, the 5-5-5 flag, the expected red and green widths, the red shift,
    // and how many entries the red add table has. Red sits above green and blue: 6+5 gives shift
    // 11 for 5-6-5, 5+5 gives 10 for 5-5-5, and 8+8 gives 16 at 32 bits.
    struct Case {
        int bits;
        bool rgb555;
        int redBits, greenBits, redShift, tableEntries;
    } cases[] = {{16, false, 5, 6, 11, 63}, {16, true, 5, 5, 10, 63}, {32, false, 8, 8, 16, 511}};
    for (const Case& c : cases) {
        auto display = MakeDisplay(false);
        // Windowed set-up takes the desktop's depth, so the probe's depth decides which row's
        // layout is expected.
        display->GetSystemProbe().desktopBits = c.bits;
        display->GetOptions().rgb555 = c.rgb555;
        ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
        EXPECT_EQ(display->mRGBBits, c.bits);
        EXPECT_EQ(display->mRedBits, c.redBits);
        EXPECT_EQ(display->mGreenBits, c.greenBits);
        EXPECT_EQ(display->mRedShift, c.redShift);
        // The last entry of the red add table holds the channel maximum. For 5-bit red, index 62
        // holds 31; for 8-bit red, index 510 holds 255.
        EXPECT_EQ(display->mRedAddTable[c.tableEntries - 1], (1 << c.redBits) - 1);
        EXPECT_TRUE(gRedHigh);
        EXPECT_EQ(display->mPresentationRect, Rect(0, 0, 800, 600));
        // A picture drawn on the surface road comes out exactly in the output.
        auto picture = MakePicture(display.get(), 4, 4, [](int, int) { return 0xFFF80000u; });
        // The 4 x 4 red picture covers x and y from 10 to 13, so (11,11) lies inside it and
        // (14,11) lies one column past its right edge.
        display->GetScreenDDImage()->Blit(picture.get(), 10, 10, Rect(0, 0, 4, 4), Color::White, 0);
        ASSERT_TRUE(display->Redraw(nullptr));
        std::vector<uint32_t> output;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(display->ReadOutput(output, width, height));
        ASSERT_EQ(width, 800);
        // The output widens a 5-bit channel the way the display does (31 -> 255).
        EXPECT_EQ(output[11 * 800 + 11] & 0xFFFFFF, c.bits == 16 ? 0xFF0000u : 0xF80000u);
        EXPECT_EQ(output[11 * 800 + 14] & 0xFFFFFF, 0u);
    }
}

// MakeDisplay gives a 1680 x 1050 desktop, so a 3D full-screen display must either fit the 4:3
// picture or stretch it over a wider screen.
TEST(DisplayDevice, FullScreenPillarBoxesOrStretchesAndPointerMapsBack) {
    for (bool aware : {false, true}) {
        auto display = MakeDisplay(true, 32);
        display->GetOptions().widescreenAware = aware;
        ASSERT_EQ(display->SetUpDisplay(nullptr, false), DDInterface::RESULT_OK);
        EXPECT_TRUE(display->mIsAspectCorrected);
        const Platform::DisplayRect dest = display->OutputDestination();
        if (aware) {
            // A widescreen-aware display stretches the picture over the whole desktop, and
            // 1680:1050 reduces to 8:5.
            EXPECT_EQ(display->mPresentationRect, Rect(0, 0, 800, 600));
            EXPECT_EQ(dest, (Platform::DisplayRect{0, 0, 1680, 1050}));
            EXPECT_EQ(display->mAspect, Ratio(8, 5));
        } else {
            // Fitted to 1050 rows, a 4:3 picture is 1050 * 4 / 3 = 1400 wide and is centred at
            // (1680 - 1400) / 2 = 140.
            EXPECT_EQ(display->mPresentationRect, Rect(140, 0, 1400, 1050));
            EXPECT_EQ(dest, (Platform::DisplayRect{140, 0, 1400, 1050}));
        }
        display->GetScreenDDImage()->FillRect(Rect(0, 0, 800, 600), Color(255, 255, 255), 0);
        ASSERT_TRUE(display->Redraw(nullptr));
        std::vector<uint32_t> output;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(display->ReadOutput(output, width, height));
        ASSERT_EQ(width, 1680);
        ASSERT_EQ(height, 1050);
        // Column 139 is the last column left of the fitted picture and column 1540 = 140 + 1400
        // the first column right of it. Both stay black unless the picture is stretched.
        EXPECT_EQ(output[500 * 1680 + 139] & 0xFFFFFF, aware ? 0xFFFFFFu : 0u);
        EXPECT_EQ(output[500 * 1680 + 140] & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(output[500 * 1680 + 1540] & 0xFFFFFF, aware ? 0xFFFFFFu : 0u);
        int x = 840;
        int y = 525;
        // The screen centre maps to the picture centre in both modes.
        display->MapOutputToPicture(x, y);
        EXPECT_EQ(x, 400);
        EXPECT_EQ(y, 300);
        x = 140;
        y = 0;
        display->MapOutputToPicture(x, y);
        // Stretched, output x 140 maps to 140 * 800 / 1680 = 66.7, truncated to 66. Fitted, it is
        // the picture's left edge, 0.
        EXPECT_EQ(x, aware ? 66 : 0);
    }
}

// A 2D full-screen display keeps the picture size and applies no aspect correction.
TEST(DisplayDevice, TwoDFullScreenIsNeverFitted) {
    auto display = MakeDisplay(false, 32);
    ASSERT_EQ(display->SetUpDisplay(nullptr, false), DDInterface::RESULT_OK);
    EXPECT_FALSE(display->mIsAspectCorrected);
    EXPECT_EQ(display->GetPrimarySurface()->Width(), 800);
}

TEST(DisplayDevice, RefreshRatesAreClampedToSixtyToHundred) {
    // Rows hold the probed rate, the kept rate and the milliseconds per frame. A rate of 0 is
    // raised to 60, giving 1000 / 60 = 16. A rate of 120 is lowered to 100, giving 10. A rate of
    // 75 is kept and gives 13.
    const int cases[][3] = {{0, 60, 16}, {75, 75, 13}, {120, 100, 10}};
    for (const auto& c : cases) {
        auto display = MakeDisplay(false);
        display->GetSystemProbe().refreshRate = c[0];
        ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
        EXPECT_EQ(display->mRefreshRate, c[1]);
        EXPECT_EQ(display->mMillisecondsPerFrame, c[2]);
    }
}

TEST(DisplayDevice, DrawSurfaceWithoutVideoMemoryFailsWithItsLabel) {
    auto display = MakeDisplay(true);
    // 1024 bytes cannot hold the 800 x 600 draw surface. The error string names the call, the mode
    // and the surface that failed.
    display->GetSystemProbe().videoMemoryBytes = 1024;
    EXPECT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_SURFACE_FAIL);
    EXPECT_EQ(display->mErrorString, "CreateSurface Windowed DrawSurface: DDERR_OUTOFVIDEOMEMORY");
    // A failed set-up leaves nothing that can be presented.
    EXPECT_FALSE(display->Redraw(nullptr));
}

TEST(SoftCursor, DrawnCentredInFramesAndMovedWithoutTrace) {
    auto display = MakeDisplay(false);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    auto cursor = MakePicture(display.get(), 32, 32, [](int, int) { return 0xFFFF00FFu; });
    EXPECT_TRUE(display->SetSoftCursorImage(cursor.get()));
    // Setting the same image again reports no change.
    EXPECT_FALSE(display->SetSoftCursorImage(cursor.get()));
    // The 32 x 32 cursor is centred on (100,100), so it covers 84 to 115 in x and y.
    display->MoveSoftCursor(100, 100);
    display->GetScreenDDImage()->FillRect(Rect(0, 0, 800, 600), Color(0, 0, 255), 0);
    // An opaque fill on a 32-bit surface scales each channel by 255/256, so
    // full blue lands one step below 255; the cursor itself is copied exactly.
    const uint32_t background = 0x0000FEu;
    ASSERT_TRUE(display->Redraw(nullptr));
    std::vector<uint32_t> out;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(display->ReadOutput(out, w, h));
    // (84,84) is the cursor's top-left pixel, the row above it is background, and (115,115) is its
    // bottom-right pixel.
    EXPECT_EQ(out[84 * 800 + 84] & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(out[83 * 800 + 84] & 0xFFFFFF, background);
    EXPECT_EQ(out[115 * 800 + 115] & 0xFFFFFF, 0xFF00FFu);
    // The frame itself does not keep the cursor.
    std::vector<uint32_t> screen;
    // ReadScreen reads the frame without the cursor, while ReadOutput reads it with the cursor
    // added.
    ASSERT_TRUE(display->ReadScreen(screen));
    EXPECT_EQ(screen[90 * 800 + 90] & 0xFFFFFF, background);
    // Moved between frames: the old place shows the background again.
    display->MoveSoftCursor(200, 150);
    // No Redraw happens between the move and this read, yet the old area is restored and the
    // cursor now covers 184 to 215 by 134 to 165.
    ASSERT_TRUE(display->ReadOutput(out, w, h));
    EXPECT_EQ(out[90 * 800 + 90] & 0xFFFFFF, background);
    EXPECT_EQ(out[134 * 800 + 184] & 0xFFFFFF, 0xFF00FFu);
    // The recorded x is the centre that was passed in (200), not the left edge (184).
    EXPECT_EQ(display->mCursorDrawnX, 200);
    // Clearing the image counts as a change. The next Redraw then has no saved area left to
    // restore.
    EXPECT_TRUE(display->SetSoftCursorImage(nullptr));
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_FALSE(display->mHasOldCursorArea);
    ASSERT_TRUE(display->ReadOutput(out, w, h));
    EXPECT_EQ(out[134 * 800 + 184] & 0xFFFFFF, background);
}

namespace {

class Tester3DTest : public ::testing::Test {
protected:
    // Each test gets its own temporary home folder, so settings stored by one test are not seen by
    // another.
    void SetUp() override { dir.UseAsHome(); }

    LumoTest::TempDir dir;
};

}  // namespace

TEST_F(Tester3DTest, SoftwareRendererPassesTheScenesButIsNoKnownCard) {
    // No application: nothing is cached, the scenes always run.
    auto shown = MakeDisplay(false);
    shown->GetOptions().test3DWanted = true;
    shown->GetOptions().autoEnable3D = true;
    ASSERT_EQ(shown->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    D3DTester* tester = shown->GetTester();
    ASSERT_NE(tester, nullptr);
    // The scenes pass, so there is no failure reason. The renderer is on no supported list, which
    // leaves only a warning, and 3D stays off.
    EXPECT_EQ(tester->GetFailureReason(), "");
    EXPECT_EQ(tester->GetWarning(), "Unsupported video card: SDL software renderer");
    EXPECT_FALSE(shown->Is3D());
}

TEST_F(Tester3DTest, CardNamedInTheSupportedListPassesAndTheOutcomeIsCached) {
    const std::filesystem::path previous = std::filesystem::current_path();
    // The list files are read from the current folder, so the test moves into the temporary folder
    // and returns at the end.
    std::filesystem::current_path(dir.Path());
    {
        std::ofstream list("vhw.dat");
        // The surrounding spaces and the upper case in this entry still match the software
        // renderer's name.
        list << "  some other card\n  SDL SOFTWARE  \n";
    }
    Platform::SettingsStore store(dir.Path().string() + "/settings");
    auto first = MakeDisplay(false);
    first->GetOptions().autoEnable3D = true;
    // The tester reads through the store handed to it.
    D3DTester tester;
    tester.SetSettingsStore(&store, "Test\\Test3D");
    // The thresholds are stored with the result, and a later run compares them.
    tester.SetVidMemThresholds(14, 6);
    ASSERT_EQ(first->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    tester.Run(first.get());
    EXPECT_EQ(tester.GetFailureReason(), "");
    EXPECT_EQ(tester.GetWarning(), "");
    EXPECT_TRUE(tester.IsFreshResult());
    uint32_t version = 0;
    // The run stores a version number, 2, under the tester's key.
    EXPECT_TRUE(store.ReadDWord("Test\\Test3D", "Version", version));
    EXPECT_EQ(version, 2u);

    // A stored clean result is taken as it is, even after the list changed.
    std::filesystem::remove("vhw.dat");
    D3DTester again;
    again.SetSettingsStore(&store, "Test\\Test3D");
    again.SetVidMemThresholds(14, 6);
    again.Run(first.get());
    // The stored result is reused even though the list file is gone.
    EXPECT_FALSE(again.IsFreshResult());
    EXPECT_EQ(again.GetWarning(), "");

    // Other thresholds invalidate it; the black list refuses the card.
    {
        std::ofstream blocked("vhwb.dat");
        blocked << "software\n";
    }
    D3DTester changed;
    changed.SetSettingsStore(&store, "Test\\Test3D");
    // A different first threshold (20 instead of 14) makes the stored result stale, so the tester
    // runs again. The black-list entry "software" matches part of the renderer's name.
    changed.SetVidMemThresholds(20, 6);
    changed.Run(first.get());
    EXPECT_TRUE(changed.IsFreshResult());
    EXPECT_EQ(changed.GetWarning(), "Unsupported video card: SDL software renderer");
    std::filesystem::current_path(previous);
}

TEST_F(Tester3DTest, TooLittleVideoMemoryFailsWithoutScenes) {
    auto small = MakeDisplay(false);
    small->GetOptions().test3DWanted = true;
    small->GetSystemProbe().desktopWidth = 640;
    small->GetSystemProbe().desktopHeight = 480;
    // 1.2 MB of desktop plus 4 MB of video memory: 5 MB, below the minimum of 6.
    small->GetSystemProbe().videoMemoryBytes = 4 * 1024 * 1024;
    // Set-up itself succeeds. Only the tester records the failure, and 3D stays off.
    ASSERT_EQ(small->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    EXPECT_EQ(small->GetTester()->GetFailureReason(), "Not enough video memory.");
    EXPECT_FALSE(small->Is3D());
}
