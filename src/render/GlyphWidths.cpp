#include "render/GlyphWidths.h"

#include <climits>
#include <cstdint>

#include "core/TextUtils.h"

namespace Lumo {

namespace {

// Reads the text as the C library's formatted input reads a stream.
class WidthsScanner {
public:
    explicit WidthsScanner(const std::string& text) : mText(text) {}

    // " %c": white space skipped, then any one byte.
    bool ReadCharacter(char& character) {
        SkipSpace();
        if (mAt >= mText.size())
            return false;
        character = mText[mAt++];
        return true;
    }

    // "%lld": white space skipped, an optional sign, then digits; a sign
    // without digits stays read. A value past the range reads as its end.
    bool ReadInteger(long long& value) {
        SkipSpace();
        bool negative = false;
        if (mAt < mText.size() && (mText[mAt] == '+' || mText[mAt] == '-'))
            negative = mText[mAt++] == '-';
        if (mAt >= mText.size() || !IsDigit(mText[mAt]))
            return false;
        const unsigned long long limit =
            negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
        unsigned long long magnitude = 0;
        for (; mAt < mText.size() && IsDigit(mText[mAt]); ++mAt) {
            const unsigned digit = static_cast<unsigned>(mText[mAt] - '0');
            magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
        }
        value = negative ? (magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude))
                         : static_cast<long long>(magnitude);
        return true;
    }

    // "%d": as ReadInteger, kept within an int.
    bool ReadInt(int& value) {
        long long wide = 0;
        if (!ReadInteger(wide))
            return false;
        value = static_cast<int>(wide < INT_MIN ? INT_MIN : wide > INT_MAX ? INT_MAX : wide);
        return true;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
    void SkipSpace() {
        while (mAt < mText.size() && IsSpace(mText[mAt]))
            ++mAt;
    }

    const std::string& mText;
    size_t mAt = 0;
};

}  // namespace

GlyphWidths ReadGlyphWidths(const std::string& text, int stripWidth) {
    GlyphWidths widths;
    WidthsScanner scanner(text);
    if (!scanner.ReadInt(widths.blankWidth) || !scanner.ReadInt(widths.ascent))
        return widths;
    widths.hasHeader = true;
    // Each glyph must fit between the one before and the strip's right edge.
    int x = 0;
    char character = 0;
    while (scanner.ReadCharacter(character)) {
        long long width = 0;
        if (!scanner.ReadInteger(width))
            width = 0;
        if (width < 0) {
            widths.error = FormatString("Negative Width %lld of Character '%c'", width, character);
            break;
        }
        if (width > stripWidth - x) {
            widths.error = FormatString("Character '%c' Reaches Past the Image", character);
            break;
        }
        widths.glyphs[static_cast<uint8_t>(character)] = {true, x, static_cast<int>(width)};
        x += static_cast<int>(width);
    }
    return widths;
}

}  // namespace Lumo
