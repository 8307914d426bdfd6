// The text operations of the drawing context: plain strings, strings with
// colour codes and word-wrapped text, all measured and drawn through the
// context's font. Without a font nothing is drawn and every measurement is 0,
// and ranges outside the string are cut to it, so no call reads past the text.
#include <algorithm>
#include <cstdint>
#include <string>

#include "render/Font.h"
#include "render/Graphics.h"

namespace Lumo {
namespace {

constexpr wchar_t kCodeMark = L'^';
// A colour code is the caret, six characters and one closing character.
constexpr int kCodeLength = 8;

// Any character that is not a hexadecimal digit counts as 0.
int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') {
        return c - L'0';
    }
    if (c >= L'a' && c <= L'f') {
        return c - L'a' + 10;
    }
    if (c >= L'A' && c <= L'F') {
        return c - L'A' + 10;
    }
    return 0;
}

}  // namespace

void Graphics::DrawString(const std::wstring& text, int x, int y) {
    if (mFont) {
        mFont->RenderText(this, x, y, text, mColor, mClipRect);
    }
}

int Graphics::TextWidth(const std::wstring& text) {
    return mFont ? mFont->MeasureText(text) : 0;
}

int Graphics::DrawStringColored(const std::wstring& text, int x, int y, int width,
                                int justification, bool draw, int offset, int length,
                                int oldColor) {
    if (!mFont) {
        return 0;
    }
    if (oldColor == -1) {
        oldColor = static_cast<int>(mColor.ToPackedArgb());
    }
    if (draw && (justification == 0 || justification == 1)) {
        const int measured =
            DrawStringColored(text, x, y, width, -1, false, offset, length, oldColor);
        x += justification == 0 ? (width - measured) / 2 : width - measured;
    }
    const int textLength = static_cast<int>(text.size());
    // Summed wide so that a huge length cannot wrap around.
    const int64_t requestedEnd = static_cast<int64_t>(offset) + length;
    const int end =
        (length < 0 || requestedEnd > textLength) ? textLength : static_cast<int>(requestedEnd);

    std::wstring pending;
    int advance = 0;
    int i = std::max(offset, 0);
    while (i < end) {
        const wchar_t c = text[i];
        if (c != kCodeMark || !mColorCodes) {
            pending += c;
            ++i;
            continue;
        }
        if (i + 1 < end && text[i + 1] == kCodeMark) {
            pending += kCodeMark;
            i += 2;
            continue;
        }
        // A code cut short by the end of the range ends the text at its caret.
        if (i > end - kCodeLength) {
            break;
        }
        uint32_t value = 0;
        if (text[i + 1] == L'o') {
            value = text.compare(i + 1, 6, L"oldclr") == 0 ? static_cast<uint32_t>(oldColor) : 0;
        } else {
            for (int k = 1; k <= 6; ++k) {
                value = (value << 4) | static_cast<uint32_t>(HexDigit(text[i + k]));
            }
        }
        if (draw) {
            DrawString(pending, x + advance, y);
            mColor =
                Color(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                      static_cast<int>(value & 0xFF), mColor.mAlpha);
        }
        advance += mFont->MeasureText(pending);
        pending.clear();
        i += kCodeLength;
    }
    if (draw) {
        DrawString(pending, x + advance, y);
    }
    return advance + mFont->MeasureText(pending);
}

int Graphics::DrawStringLine(const std::wstring& text, int x, int y, int width, int justification,
                             int offset, int length, int end, int oldColor) {
    if (static_cast<int64_t>(offset) + length > end) {
        length = end - offset;
    }
    if (length <= 0) {
        return -1;
    }
    return DrawStringColored(text, x, y, width, justification, true, offset, length, oldColor);
}

int Graphics::DrawTextWrapped(const std::wstring& text, const Rect& rect, int lineSpacing,
                              int justification) {
    if (!mFont) {
        return 0;
    }
    const Color startColor = mColor;
    // Opaque white packs to -1, which would mean "the current colour": pass the
    // old colour without its alpha byte instead.
    uint32_t packedOld = mColor.ToPackedArgb();
    if ((packedOld >> 24) == 255) {
        packedOld &= 0x00FFFFFF;
    }
    const int oldColor = static_cast<int>(packedOld);

    int baseline = mFont->GetAscent() - mFont->GetAscentPadding();
    if (lineSpacing == -1) {
        lineSpacing = mFont->GetLineAdvance();
    }

    const int textLength = static_cast<int>(text.size());
    int p = 0;
    int lineStart = 0;
    // Wide, because a newline sets it one past the rectangle's width.
    int64_t lineWidth = 0;
    wchar_t previous = 0;
    int breakAt = -1;
    wchar_t c = 0;
    while (p < textLength) {
        c = text[p];
        if (c == kCodeMark && mColorCodes && p + 1 < textLength) {
            if (text[p + 1] == kCodeMark) {
                p += 1;
            } else {
                p += kCodeLength;
                continue;
            }
        }
        if (c == L' ') {
            breakAt = p;
        }
        if (c == L'\n') {
            breakAt = p;
            lineWidth = static_cast<int64_t>(rect.mWidth) + 1;
            p += 1;
        }
        lineWidth += mFont->MeasureCharAfter(c, previous);
        previous = c;
        if (lineWidth <= rect.mWidth) {
            p += 1;
            continue;
        }

        if (breakAt != -1) {
            const int screenBaseline =
                static_cast<int>(static_cast<double>(mTransY) + rect.mY + baseline);
            const int64_t clipLimit =
                static_cast<int64_t>(mClipRect.mY) + mClipRect.mHeight + lineSpacing;
            if (mClipRect.mY <= screenBaseline && screenBaseline < clipLimit) {
                DrawStringLine(text, rect.mX, rect.mY + baseline, rect.mWidth, justification,
                               lineStart, breakAt - lineStart, textLength, oldColor);
            }
            p = breakAt + 1;
            if (c != L'\n') {
                while (p < textLength && text[p] == L' ') {
                    ++p;
                }
            }
            if (lineWidth < 0) {
                break;
            }
        } else {
            // One word wider than the line: every line takes at least one character.
            if (p < lineStart + 1) {
                p += 1;
            }
            const int drawn =
                DrawStringLine(text, rect.mX, rect.mY + baseline, rect.mWidth, justification,
                               lineStart, p - lineStart, textLength, oldColor);
            if (drawn < 0) {
                break;
            }
        }
        baseline += lineSpacing;
        lineStart = p;
        breakAt = -1;
        lineWidth = 0;
        previous = 0;
    }

    if (lineStart < textLength) {
        const int drawn =
            DrawStringLine(text, rect.mX, rect.mY + baseline, rect.mWidth, justification, lineStart,
                           textLength - lineStart, textLength, oldColor);
        if (drawn >= 0) {
            baseline += lineSpacing;
        }
    } else if (c == L'\n') {
        baseline += lineSpacing;
    }

    mColor = startColor;
    return mFont->GetDescent() + baseline - lineSpacing;
}

int Graphics::MeasureWrappedTextHeight(const Graphics& context, const std::wstring& text, int width,
                                       int lineSpacing) {
    Graphics measuring;
    measuring.mFont = context.mFont;
    return measuring.DrawTextWrapped(text, Rect(0, 0, width, 0), lineSpacing, -1);
}

}  // namespace Lumo
