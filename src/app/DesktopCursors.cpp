/*
 * Builds the table of eleven pointer shapes behind the cursor ids. The two hands are drawn as 32 x
 * 32 character pictures, turned into AND and XOR masks by MasksFromPicture and handed with their
 * hot spot to the platform by FromPicture. The other entries are system shapes. ForId maps an id
 * to an entry, and an id outside the table gets the arrow.
 */
#include "app/DesktopCursors.h"

namespace Lumo {

namespace {

// One picture row per line.
// clang-format off
const char* const kPointingHand[32] = {
    "................................",
    "................................",
    "................................",
    "..........XX....................",
    ".........XooX...................",
    ".........XooX...................",
    ".........XooX...................",
    ".........XooX...................",
    ".........XooXXX.................",
    ".........XooXooXXX..............",
    ".........XooXooXooXX............",
    ".....XXX.XooXooXooXoX...........",
    ".....XooXXooooooooXoX...........",
    ".....XoooXoooooooooooX..........",
    "......XooXoooooooooooX..........",
    ".......XoooooooooooooX..........",
    ".......XoooooooooooooX..........",
    "........XooooooooooooX..........",
    "........XoooooooooooX...........",
    ".........XooooooooooX...........",
    ".........XooooooooooX...........",
    "..........XooooooooX............",
    "..........XXXXXXXXXX............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

const char* const kOpenHand[32] = {
    "................................",
    "................................",
    "................................",
    ".........XX.XX.XX...............",
    "........XooXooXooX.XX...........",
    "........XooXooXooXXooX..........",
    "........XooXooXooXXooX..........",
    "........XooXooXooXXooX..........",
    "........XooXooXooXXooX..........",
    "........XooXooXooXXooX..........",
    "...XX...XooXooXooXXooX..........",
    "..XooX..XooooooooooooX..........",
    "..XoooX.XooooooooooooX..........",
    "...XoooXXooooooooooooX..........",
    "....XoooXooooooooooooX..........",
    ".....XoooooooooooooooX..........",
    "......XooooooooooooooX..........",
    "......XoooooooooooooX...........",
    ".......XooooooooooooX...........",
    ".......XooooooooooooX...........",
    "........XooooooooooX............",
    "........XooooooooooX............",
    "........XXXXXXXXXXXX............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

// clang-format on

std::unique_ptr<Platform::Cursor> FromPicture(const char* const rows[32], int hotX, int hotY) {
    // Each 32-pixel row takes 4 bytes, so 32 rows fill the 128 bytes of each mask.
    uint8_t andMask[128];
    uint8_t xorMask[128];
    DesktopCursors::MasksFromPicture(rows, andMask, xorMask);
    return Platform::Cursor::FromMasks(andMask, xorMask, 32, 32, hotX, hotY);
}

}  // namespace

// Pixels are packed eight to a byte, with the leftmost pixel in the high bit. An 'X' leaves both
// bits clear, an 'o' sets only the XOR bit, and any other character sets only the AND bit.
// Example: in row 3 of the pointing hand, pixels 8 to 15 are "..XX....", so byte index 13 gets AND
// 0xCF and XOR 0x00.
void DesktopCursors::MasksFromPicture(const char* const rows[32], uint8_t andMask[128],
                                      uint8_t xorMask[128]) {
    for (int y = 0; y < 32; ++y) {
        for (int byte = 0; byte < 4; ++byte) {
            uint8_t andBits = 0;
            uint8_t xorBits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const char pixel = rows[y][byte * 8 + bit];
                const uint8_t mask = static_cast<uint8_t>(0x80 >> bit);
                if (pixel == 'o') {
                    xorBits |= mask;
                } else if (pixel != 'X') {
                    andBits |= mask;
                }
            }
            // The index y * 4 + byte keeps the mask rows in picture order, top row first.
            andMask[y * 4 + byte] = andBits;
            xorMask[y * 4 + byte] = xorBits;
        }
    }
}

// Ids 1 and 2 are the picture hands with their hot spots; every other id from 0 to 10 is a system
// shape.
DesktopCursors::DesktopCursors() {
    using Kind = Platform::SystemCursorKind;
    mCursors[0] = Platform::Cursor::System(Kind::Arrow);
    mCursors[1] = FromPicture(kPointingHand, 11, 4);
    mCursors[2] = FromPicture(kOpenHand, 15, 10);
    mCursors[3] = Platform::Cursor::System(Kind::IBeam);
    mCursors[4] = Platform::Cursor::System(Kind::No);
    mCursors[5] = Platform::Cursor::System(Kind::SizeAll);
    mCursors[6] = Platform::Cursor::System(Kind::SizeNESW);
    mCursors[7] = Platform::Cursor::System(Kind::SizeNS);
    mCursors[8] = Platform::Cursor::System(Kind::SizeNWSE);
    mCursors[9] = Platform::Cursor::System(Kind::SizeWE);
    mCursors[10] = Platform::Cursor::System(Kind::Wait);
    // A hand the system refuses falls back to the arrow rather than nothing.
    for (int id : {1, 2}) {
        if (!mCursors[id]) {
            mCursors[id] = Platform::Cursor::System(Kind::Arrow);
        }
    }
}

// Ids 11 and 12 are tested before the range check, so they give null even though they lie outside
// the table. Any other id below 0 or from 11 up gets entry 0, the arrow. Example: ForId(11) is
// null, ForId(13) and ForId(-1) are the arrow, and ForId(2) is the open hand.
const Platform::Cursor* DesktopCursors::ForId(int cursorId) const {
    if (cursorId == 11 || cursorId == 12) {
        return nullptr;
    }
    if (cursorId < 0 || cursorId >= kTableSize) {
        return mCursors[0].get();
    }
    return mCursors[cursorId].get();
}

}  // namespace Lumo
