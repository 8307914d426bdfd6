/*
 * Backs Cursor with SDL. Each Cursor owns a heap Native that holds an SDL_Cursor, or null where a
 * headless driver (dummy, offscreen) made none; a null cursor is shown as SDL's default arrow.
 * FromMasks turns the AND/XOR masks into SDL's data/mask planes through ConvertCursorMasks.
 * FromImage wraps ARGB pixels in a temporary surface, and System maps SystemCursorKind to SDL's
 * ids. SetCursor makes a cursor current and visible, and the destructor restores the default
 * cursor before it frees the one in use.
 */
#include <SDL.h>

#include <cstring>

#include "platform/cursor/Cursor.h"

namespace Lumo::Platform {

struct Cursor::Native {
    SDL_Cursor* cursor = nullptr;  // null: the system's default arrow
};

Cursor::Cursor(Native* native) : mNative(native) {}

namespace {

// The headless video drivers draw no pointer and make no cursors; there a
// cursor stands for the default arrow so the program runs the same way.
bool VideoHasNoPointer() {
    // Before video is initialised the driver name is null, which counts as having a pointer.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace

Cursor::~Cursor() {
    // A null SDL cursor owns nothing to free. A cursor that is still current is swapped for the
    // default first, so SDL is not left holding the freed one.
    if (mNative->cursor) {
        if (SDL_GetCursor() == mNative->cursor) {
            SDL_SetCursor(SDL_GetDefaultCursor());
        }
        SDL_FreeCursor(mNative->cursor);
    }
    delete mNative;
}

MonochromePlanes ConvertCursorMasks(const uint8_t* andMask, const uint8_t* xorMask, int width,
                                    int height) {
    // Bytes per plane are width/8 per row times height; a 32x32 cursor gives 4 * 32 = 128 bytes.
    // Only FromMasks checks that width is a multiple of 8.
    const size_t size = static_cast<size_t>(width / 8) * static_cast<size_t>(height);
    MonochromePlanes planes{std::vector<uint8_t>(size), std::vector<uint8_t>(size)};
    for (size_t i = 0; i < size; ++i) {
        const uint8_t transparentOrInverted = andMask[i];
        // Opaque pixels are black where XOR is clear; see-through pixels keep
        // their XOR bit as SDL's "inverted" marker.
        planes.mask[i] = static_cast<uint8_t>(~transparentOrInverted);
        // data is the bitwise XNOR of the two masks. (AND 0, XOR 0) gives data 1 and mask 1,
        // black. (0, 1) gives 0, 1, white. (1, 0) gives 0, 0, transparent. (1, 1) gives 1, 0,
        // inverted.
        planes.data[i] = static_cast<uint8_t>((transparentOrInverted & xorMask[i]) |
                                              (~transparentOrInverted & ~xorMask[i]));
    }
    return planes;
}

std::unique_ptr<Cursor> Cursor::FromMasks(const uint8_t* andMask, const uint8_t* xorMask, int width,
                                          int height, int hotX, int hotY) {
    if (!andMask || !xorMask || width <= 0 || height <= 0 || width % 8 != 0) {
        return nullptr;
    }
    const MonochromePlanes planes = ConvertCursorMasks(andMask, xorMask, width, height);
    SDL_Cursor* cursor =
        SDL_CreateCursor(planes.data.data(), planes.mask.data(), width, height, hotX, hotY);
    // On headless drivers a failed creation still yields a Cursor holding null, so callers run the
    // same way. Elsewhere the failure returns null.
    if (!cursor && !VideoHasNoPointer()) {
        return nullptr;
    }
    return std::unique_ptr<Cursor>(new Cursor(new Native{cursor}));
}

std::unique_ptr<Cursor> Cursor::FromImage(const uint32_t* pixels, int width, int height, int hotX,
                                          int hotY) {
    if (!pixels || width <= 0 || height <= 0) {
        return nullptr;
    }
    // The surface wraps the caller's pixels rather than copying them, with a pitch of width * 4
    // bytes. The pixels must therefore stay valid until the cursor is made, and the surface is
    // freed right after.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        return nullptr;
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    if (!cursor && !VideoHasNoPointer()) {
        return nullptr;
    }
    return std::unique_ptr<Cursor>(new Cursor(new Native{cursor}));
}

std::unique_ptr<Cursor> Cursor::System(SystemCursorKind kind) {
    // Starting at the arrow gives a valid id even for a kind value the switch does not list.
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    switch (kind) {
        case SystemCursorKind::Arrow:
            id = SDL_SYSTEM_CURSOR_ARROW;
            break;
        case SystemCursorKind::IBeam:
            id = SDL_SYSTEM_CURSOR_IBEAM;
            break;
        case SystemCursorKind::Wait:
            id = SDL_SYSTEM_CURSOR_WAIT;
            break;
        case SystemCursorKind::No:
            id = SDL_SYSTEM_CURSOR_NO;
            break;
        case SystemCursorKind::SizeAll:
            id = SDL_SYSTEM_CURSOR_SIZEALL;
            break;
        case SystemCursorKind::SizeNESW:
            id = SDL_SYSTEM_CURSOR_SIZENESW;
            break;
        case SystemCursorKind::SizeNS:
            id = SDL_SYSTEM_CURSOR_SIZENS;
            break;
        case SystemCursorKind::SizeNWSE:
            id = SDL_SYSTEM_CURSOR_SIZENWSE;
            break;
        case SystemCursorKind::SizeWE:
            id = SDL_SYSTEM_CURSOR_SIZEWE;
            break;
    }
    // A null result from SDL_CreateSystemCursor is kept, and SetCursor then shows the default
    // cursor for it.
    return std::unique_ptr<Cursor>(new Cursor(new Native{SDL_CreateSystemCursor(id)}));
}

void SetCursor(const Cursor* cursor) {
    if (!cursor) {
        // Hiding leaves SDL's current cursor unchanged, so a later SetCursor only has to show the
        // pointer again.
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // A null SDL cursor means the default arrow. SDL_SetCursor is skipped when that cursor is
    // already current, and if there is no default cursor at all the pointer is only shown.
    SDL_Cursor* native = cursor->mNative->cursor ? cursor->mNative->cursor : SDL_GetDefaultCursor();
    if (native && SDL_GetCursor() != native) {
        SDL_SetCursor(native);
    }
    SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace Lumo::Platform
