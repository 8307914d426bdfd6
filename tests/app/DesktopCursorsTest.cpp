/*
 * Checks how cursor pictures written as text become AND and XOR bit masks, and that the cursor
 * table gives a shape for every id from 0 to 10, none for 11 and 12, and id 0's shape for 13 and
 * -1.
 */
#include <gtest/gtest.h>

#include "app/DesktopCursors.h"
#include "platform/window/Window.h"

namespace {

TEST(DesktopCursorsTest, PicturesBecomeMasks) {
    const char* rows[32];
    const std::string blank(32, '.');
    const std::string first = "Xo.." + std::string(20, '.') + "XXXXoooo";
    for (int y = 0; y < 32; ++y) {
        rows[y] = y == 0 ? first.c_str() : blank.c_str();
    }
    uint8_t andMask[128];
    uint8_t xorMask[128];
    // Each 32-pixel row packs into 4 bytes, leftmost pixel in the high bit: byte 0 holds X, o and
    // six dots, giving AND 00111111 = 0x3F and XOR 01000000 = 0x40; byte 3 holds XXXXoooo, giving
    // 0x00 and 0x0F; byte 4 begins the blank second row.
    Lumo::DesktopCursors::MasksFromPicture(rows, andMask, xorMask);
    // 'X' black (0, 0), 'o' white (0, 1), '.' transparent (1, 0).
    EXPECT_EQ(andMask[0], 0x3F);
    EXPECT_EQ(xorMask[0], 0x40);
    EXPECT_EQ(andMask[3], 0x00);
    EXPECT_EQ(xorMask[3], 0x0F);
    EXPECT_EQ(andMask[4], 0xFF);
    EXPECT_EQ(xorMask[127], 0x00);
}

TEST(DesktopCursorsTest, EveryTableIdHasItsShape) {
    Lumo::Platform::WindowSettings settings;
    settings.clientWidth = 32;
    settings.clientHeight = 32;
    auto window = Lumo::Platform::Window::Create(settings);
    ASSERT_NE(window, nullptr);
    Lumo::DesktopCursors cursors;
    for (int id = 0; id <= 10; ++id) {
        EXPECT_NE(cursors.ForId(id), nullptr) << id;
    }
    EXPECT_NE(cursors.ForId(1), cursors.ForId(2));
    EXPECT_EQ(cursors.ForId(11), nullptr);
    EXPECT_EQ(cursors.ForId(12), nullptr);
    EXPECT_EQ(cursors.ForId(13), cursors.ForId(0));
    EXPECT_EQ(cursors.ForId(-1), cursors.ForId(0));
}

}  // namespace
