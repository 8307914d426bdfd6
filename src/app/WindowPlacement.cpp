#include "app/WindowPlacement.h"

namespace Lumo {

void PlaceFramedWindow(const Platform::IntRect& workArea, int outerWidth, int outerHeight,
                       int preferredX, int preferredY, int& x, int& y) {
    if (preferredX == -1 && preferredY == -1) {
        x = workArea.x + (workArea.width - outerWidth) / 2;
        y = workArea.y + static_cast<int>(0.382 * (workArea.height - outerHeight));
        return;
    }
    const int right = workArea.x + workArea.width;
    const int bottom = workArea.y + workArea.height;
    x = preferredX < workArea.x + kWindowMargin ? workArea.x + kWindowMargin : preferredX;
    y = preferredY < workArea.y + kWindowMargin ? workArea.y + kWindowMargin : preferredY;
    if (x + outerWidth >= right - kWindowMargin) {
        x = right - kWindowMargin - outerWidth;
    }
    if (y + outerHeight >= bottom - kWindowMargin) {
        y = bottom - kWindowMargin - outerHeight;
    }
}

std::string WideToUtf8(const std::wstring& text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t code = static_cast<uint32_t>(text[i]) & 0xFFFF;
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() &&
            (static_cast<uint32_t>(text[i + 1]) & 0xFC00) == 0xDC00) {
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
