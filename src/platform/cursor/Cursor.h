#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Pointer shapes: the system's own, monochrome ones built from an AND and an
// XOR bit mask, and colour ones from 0xAARRGGBB pixels.
namespace Lumo::Platform {

enum class SystemCursorKind { Arrow, IBeam, Wait, No, SizeAll, SizeNESW, SizeNS, SizeNWSE, SizeWE };

class Cursor {
public:
    // Null when the system refuses the shape (headless: the default arrow).
    // Masks are rows of width / 8 bytes, most significant bit leftmost; width
    // must be a multiple of 8. Per pixel (AND, XOR): (0, 0) black, (0, 1)
    // white, (1, 0) transparent, (1, 1) inverted screen.
    static std::unique_ptr<Cursor> FromMasks(const uint8_t* andMask, const uint8_t* xorMask,
                                             int width, int height, int hotX, int hotY);
    static std::unique_ptr<Cursor> FromImage(const uint32_t* pixels, int width, int height,
                                             int hotX, int hotY);
    // Never null: where the system cannot make the shape, the pointer shows
    // its default arrow for it.
    static std::unique_ptr<Cursor> System(SystemCursorKind kind);

    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    struct Native;

private:
    explicit Cursor(Native* native);
    Native* mNative;

    friend void SetCursor(const Cursor* cursor);
};

// Shows the cursor over the program's windows; null hides the pointer.
void SetCursor(const Cursor* cursor);

// The two bit planes of a monochrome cursor as SDL takes them (data: black
// where set; mask: drawn where set; data without mask: inverted).
struct MonochromePlanes {
    std::vector<uint8_t> data;
    std::vector<uint8_t> mask;
};
MonochromePlanes ConvertCursorMasks(const uint8_t* andMask, const uint8_t* xorMask, int width,
                                    int height);

}  // namespace Lumo::Platform
