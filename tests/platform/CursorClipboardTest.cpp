/*
 * Checks that Windows cursor masks become SDL's two planes, that cursors are built from masks,
 * images and system kinds, that bad input is refused, that setting a cursor shows or hides the
 * pointer, and that the clipboard keeps text.
 */
#include <gtest/gtest.h>

#include <SDL_events.h>
#include <SDL_mouse.h>

#include <vector>

#include "platform/clipboard/Clipboard.h"
#include "platform/cursor/Cursor.h"
#include "platform/window/Window.h"

namespace {

using namespace Lumo::Platform;

TEST(CursorMaskTest, WindowsMaskPairsBecomeSdlPlanes) {
    // One byte holds eight pixels; the four combinations twice over.
    // AND: 0 0 1 1 0 0 1 1 ; XOR: 0 1 0 1 0 1 0 1
    const uint8_t andMask[] = {0x33};
    const uint8_t xorMask[] = {0x55};
    // Per bit, the mask plane is the complement of AND, and the data plane is the complement of
    // AND xor XOR: 0x33 xor 0x55 is 0x66, whose complement is 0x99.
    const MonochromePlanes planes = ConvertCursorMasks(andMask, xorMask, 8, 1);
    // black: data 1 mask 1; white: data 0 mask 1; transparent: 0 0; inverted: 1 0.
    EXPECT_EQ(planes.mask[0], 0xCC);
    EXPECT_EQ(planes.data[0], 0x99);
}

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowSettings settings;
        settings.clientWidth = 64;
        settings.clientHeight = 64;
        // The cursor and clipboard tests each run with a 64 by 64 window in place; the ASSERT in
        // SetUp stops a test whose window could not be made.
        mWindow = Window::Create(settings);
        ASSERT_NE(mWindow, nullptr);
    }
    std::unique_ptr<Window> mWindow;
};

TEST_F(CursorTest, CursorsAreMadeFromMasksImagesAndTheSystem) {
    std::vector<uint8_t> andMask(32 * 32 / 8, 0xFF);
    std::vector<uint8_t> xorMask(32 * 32 / 8, 0x00);
    // An AND of all ones with an XOR of zero is transparent, so only the first eight pixels, where
    // both masks are zero, are drawn black; the hot spot is at 11, 4.
    andMask[0] = 0x00;
    auto hand = Cursor::FromMasks(andMask.data(), xorMask.data(), 32, 32, 11, 4);
    ASSERT_NE(hand, nullptr);
    std::vector<uint32_t> pixels(16 * 16, 0xFF00FF00u);
    auto image = Cursor::FromImage(pixels.data(), 16, 16, 0, 0);
    ASSERT_NE(image, nullptr);
    auto beam = Cursor::System(SystemCursorKind::IBeam);
    ASSERT_NE(beam, nullptr);

    SetCursor(image.get());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // A null cursor hides the pointer, and setting a real cursor afterwards shows it again.
    SetCursor(nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    SetCursor(beam.get());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(CursorTest, BadMasksAreRefused) {
    const uint8_t mask[4] = {};
    EXPECT_EQ(Cursor::FromMasks(mask, mask, 12, 2, 0, 0), nullptr);  // width not whole bytes
    EXPECT_EQ(Cursor::FromMasks(nullptr, mask, 8, 4, 0, 0), nullptr);
    EXPECT_EQ(Cursor::FromImage(nullptr, 8, 8, 0, 0), nullptr);
}

TEST_F(CursorTest, ClipboardKeepsText) {
    ASSERT_TRUE(PutClipboardText("Fenwold \xC3\xA9"));
    EXPECT_EQ(TakeClipboardText(), "Fenwold \xC3\xA9");
    // An empty string must still count as put, and must read back empty rather than as the earlier
    // text.
    ASSERT_TRUE(PutClipboardText(""));
    EXPECT_EQ(TakeClipboardText(), "");
}

}  // namespace
