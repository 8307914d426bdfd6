/*
 * Works out where a framed window's client area goes on the desktop, and converts 16-bit text to
 * UTF-8. PlaceFramedWindow does its work in outer coordinates: it widens the client size by the
 * frame borders, picks the outer top-left, then shifts back by the left and top borders so the
 * caller gets the client origin. WideToUtf8 reads the text one 16-bit unit at a time, joins
 * surrogate pairs and writes each code point as one to four bytes. Neither function keeps state.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

namespace Lumo {

void PlaceFramedWindow(const Platform::IntRect& workArea, int clientWidth, int clientHeight,
                       const Platform::FrameBorders& frame, int preferredX, int preferredY, int& x,
                       int& y) {
    // Outer size, frame included: a 800x600 client with borders 8, 8, 31 (top) and 8 gives
    // 816x639.
    const int outerWidth = clientWidth + frame.left + frame.right;
    const int outerHeight = clientHeight + frame.top + frame.bottom;
    int left = 0;
    int top = 0;
    if (preferredX == -1 && preferredY == -1) {
        // For a work area at 0,0 of 1920x1080 and an 816x639 window: left = 552 and top =
        // int(0.382 * 441) = 168. When the window is larger than the area, the difference is
        // negative and the window starts before the area's edge.
        left = workArea.x + (workArea.width - outerWidth) / 2;
        top = workArea.y + static_cast<int>(0.382 * (workArea.height - outerHeight));
    } else {
        const int right = workArea.x + workArea.width;
        const int bottom = workArea.y + workArea.height;
        // The stored position is the client's, so the frame is taken off first; the margin then
        // keeps the outer frame off the top and left edges.
        left = std::max(preferredX - frame.left, workArea.x + kWindowMargin);
        top = std::max(preferredY - frame.top, workArea.y + kWindowMargin);
        // The far edges are checked after the near ones, so a window too wide for the area ends
        // pinned to the right margin. Example: right 1920, outer width 816, left 1200 gives 2016
        // >= 1916, so left becomes 1920 - 4 - 816 = 1100.
        if (left + outerWidth >= right - kWindowMargin) {
            left = right - kWindowMargin - outerWidth;
        }
        if (top + outerHeight >= bottom - kWindowMargin) {
            top = bottom - kWindowMargin - outerHeight;
        }
    }
    // Back from the frame's corner to the client area's corner.
    x = left + frame.left;
    y = top + frame.top;
}

std::string WideToUtf8(const std::wstring& text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the low 16 bits of each unit are used, so with a 32-bit wchar_t the input is still
        // read as 16-bit units.
        uint32_t code = static_cast<uint32_t>(text[i]) & 0xFFFF;
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() &&
            (static_cast<uint32_t>(text[i + 1]) & 0xFC00) == 0xDC00) {
            // A high surrogate followed by a low one joins into one code point, e.g. D83D DE00
            // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low unit is skipped.
            code =
                0x10000 + ((code - 0xD800) << 10) + ((static_cast<uint32_t>(text[i + 1]) & 0x3FF));
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            utf8.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return utf8;
}

}  // namespace Lumo
