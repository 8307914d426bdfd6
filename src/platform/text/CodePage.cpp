/*
 * Converts between Windows-1252 bytes and Unicode, either as wide strings or as UTF-8. Bytes
 * outside 0x80..0x9F map to the code point of equal value, and that range goes through one
 * 32-entry table, which is searched linearly on the way back. The conversions that can fail build
 * into a local string and clear the output on the first character they cannot convert, so callers
 * never see a partial result.
 */
#include "platform/text/CodePage.h"

#include <cstdint>

namespace Lumo::Platform {

namespace {

// Unicode characters of the bytes 0x80..0x9F; the rest of the code page is
// identical to Latin-1.
constexpr char32_t kHighControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t ByteToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControlRange[byte - 0x80];
    return byte;
}

bool UnicodeToByte(char32_t character, unsigned char& byte) {
    // Below 0x80 and in 0xA0..0xFF the byte equals the code point; code points 0x80..0x9F pass
    // only through the table, which keeps the five undefined bytes (U+0081 finds index 1, byte
    // 0x81).
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        byte = static_cast<unsigned char>(character);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighControlRange[i] == character) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

// Writes one to three bytes, enough for every character the table or a byte below 0x100 yields;
// for example U+20AC gives E2 82 AC.
void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[pos]; false for malformed, overlong or
// surrogate sequences.
bool DecodeUtf8(const std::string& text, size_t& pos, char32_t& c) {
    auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byteAt(pos);
    int extra;
    char32_t minimum;
    if (lead < 0x80) {
        c = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    // The last continuation byte sits at pos + extra, so that index must lie inside the text.
    if (pos + extra >= text.size())
        return false;
    for (int i = 1; i <= extra; ++i) {
        unsigned char next = byteAt(pos + i);
        if ((next & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (next & 0x3F);
    }
    // The per-length minimum rejects overlong forms: C0 80 decodes to 0, below the two-byte
    // minimum 0x80.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    pos += extra + 1;
    return true;
}

}  // namespace

std::wstring Cp1252ToUnicode(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (char byte : text)
        out += static_cast<wchar_t>(ByteToUnicode(static_cast<unsigned char>(byte)));
    return out;
}

bool UnicodeToCp1252(const std::wstring& text, std::string& out) {
    std::string converted;
    converted.reserve(text.size());
    for (wchar_t unit : text) {
        unsigned char byte;
        // A negative unit can only come from a signed wchar_t; testing it first keeps the char32_t
        // cast from turning it into a large code point.
        if (unit < 0 || !UnicodeToByte(static_cast<char32_t>(unit), byte)) {
            out.clear();
            return false;
        }
        converted += static_cast<char>(byte);
    }
    out = std::move(converted);
    return true;
}

std::string Cp1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char byte : text)
        AppendUtf8(ByteToUnicode(static_cast<unsigned char>(byte)), out);
    return out;
}

// Four-byte sequences decode here but then fail the code page lookup, like any character above
// U+00FF outside the table.
bool Utf8ToCp1252(const std::string& text, std::string& out) {
    std::string converted;
    converted.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t c;
        unsigned char byte;
        if (!DecodeUtf8(text, pos, c) || !UnicodeToByte(c, byte)) {
            out.clear();
            return false;
        }
        converted += static_cast<char>(byte);
    }
    out = std::move(converted);
    return true;
}

}  // namespace Lumo::Platform
