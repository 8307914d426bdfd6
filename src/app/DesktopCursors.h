#pragma once

#include <cstdint>
#include <memory>

#include "platform/cursor/Cursor.h"

namespace Lumo {

// The pointer shapes behind the application's cursor ids when no image
// cursor applies: the system's arrow, text beam, no, sizing and wait shapes,
// and the framework's own pointing hand (id 1, hot spot 11, 4) and open hand
// (id 2, hot spot 15, 10). Made once the video system runs (after the main
// window exists).
class DesktopCursors {
public:
    DesktopCursors();

    // The shape of a cursor id; null for the ids that show no pointer (11,
    // and 12 without an image); any id outside the table is the arrow.
    const Platform::Cursor* ForId(int cursorId) const;

    // 32 x 32 masks from a picture of 32 rows of 32 characters: 'X' black,
    // 'o' white, anything else transparent.
    static void MasksFromPicture(const char* const rows[32], uint8_t andMask[128],
                                 uint8_t xorMask[128]);

private:
    static constexpr int kTableSize = 11;
    std::unique_ptr<Platform::Cursor> mCursors[kTableSize];
};

}  // namespace Lumo
