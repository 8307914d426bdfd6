/*
 * Implements the narrow and wide text helpers: ASCII case changes, byte-to-unit conversions,
 * trimming, number parsing and grouping, printf-style formatting into strings, XML entity
 * decoding, and case-insensitive search and ordering. Most functions stand alone. FormatString,
 * FormatWideString and OutputDebug start a va_list and pass it to the V forms, which copy it for
 * each formatting attempt. DecodeXmlEntities adds its reading cost to one process-wide atomic
 * counter that XmlEntityCharactersRead returns.
 */
#include "core/TextUtils.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cwchar>
#include <string_view>
#include <vector>

#include "platform/system/DebugOutput.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/HexDigits.h"

namespace Lumo {

using Platform::AsciiLower;

std::string UpperCaseCopy(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string LowerCaseCopy(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    return out;
}

std::wstring WidenText(const std::string& text) {
    std::wstring out;
    return StringToWideCopy(text, out);
}

std::wstring& StringToWideCopy(const std::string& text, std::wstring& out) {
    out.clear();
    out.reserve(text.size());
    // Casting through unsigned char first keeps bytes 0x80 to 0xFF positive, so byte 0xE9 becomes
    // unit 0xE9 rather than a sign-extended value.
    for (char c : text)
        out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}

std::string NarrowText(const std::wstring& text) {
    std::string out;
    return WideToStringCopy(text, out);
}

std::string& WideToStringCopy(const std::wstring& text, std::string& out) {
    out.clear();
    // The whole text is checked before anything is appended, so a rejected text leaves out empty;
    // the test for below zero matters where wchar_t is signed.
    for (wchar_t unit : text) {
        if (unit < 0 || unit > 0xFF) {
            out.clear();
            return out;
        }
    }
    out.reserve(text.size());
    for (wchar_t unit : text)
        out += static_cast<char>(unit);
    return out;
}

std::wstring WideTextCopy(const std::wstring& text) {
    return text;
}

std::string TrimBlanks(const std::string& text) {
    size_t first = 0;
    size_t end = text.size();
    // An all-blank text stops with first equal to end, and the result is empty.
    while (first < end && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (end > first && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(first, end - first);
}

bool ParseInteger(const std::string& text, int& value) {
    value = 0;
    if (text.empty())
        return false;
    bool negative = text[0] == '-';
    size_t i = negative ? 1 : 0;
    int base = 10;
    // Unsigned arithmetic wraps at 32 bits on very long digit strings instead of
    // overflowing a signed int, which would be undefined behaviour.
    uint32_t accumulated = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit = Platform::HexDigitValue(c);
        // Base is 10 until an "x" switches it: "0x1F" reads 0, switches at index 1, then adds 1
        // and 15 to give 31. In base 10 a hex letter falls to the error branch.
        if (base == 10 && digit >= 0 && digit <= 9) {
            accumulated = accumulated * 10 + static_cast<uint32_t>(digit);
        } else if (base == 16 && digit >= 0) {
            accumulated = accumulated * 16 + static_cast<uint32_t>(digit);
        } else if ((c == 'x' || c == 'X') && i == 1 && accumulated == 0) {
            base = 16;
        } else {
            value = 0;
            return false;
        }
    }
    if (negative)
        accumulated = 0u - accumulated;
    value = static_cast<int>(accumulated);
    return true;
}

bool ParseDouble(const std::string& text, double& value) {
    value = 0.0;
    if (text.empty())
        return false;
    bool negative = text[0] == '-';
    size_t i = negative ? 1 : 0;
    double accumulated = 0.0;
    bool inFraction = false;
    double factor = 0.1;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            if (inFraction) {
                // Each fraction digit is scaled by the next power of ten: for "2.75" the 7 adds
                // 0.7 and the 5 adds 0.05 to 2.
                accumulated += (c - '0') * factor;
                factor /= 10;
            } else {
                accumulated = accumulated * 10 + (c - '0');
            }
        } else if (c == '.' && !inFraction) {
            inFraction = true;
        } else {
            value = 0.0;
            return false;
        }
    }
    value = negative ? -accumulated : accumulated;
    return true;
}

std::wstring GroupThousands(int value) {
    // Digits of the magnitude, computed unsigned so INT_MIN has one too.
    uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    std::wstring digits = std::to_wstring(magnitude);
    std::wstring out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in front of a digit when the digits from it to the end number a multiple of
        // three: for "1234567", before index 1 (6 left) and index 4 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += L',';
        out += digits[i];
    }
    return value < 0 ? L"-" + out : out;
}

std::string FormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = VFormatString(format, args);
    va_end(args);
    return text;
}

std::string VFormatString(const char* format, va_list args) {
    char local[160];
    va_list attempt;
    // vsnprintf consumes the list it is given, so each attempt works on a va_copy and args stays
    // usable for the second pass.
    va_copy(attempt, args);
    int length = std::vsnprintf(local, sizeof local, format, attempt);
    va_end(attempt);
    if (length < 0)
        return {};
    // The returned length leaves out the terminator, so up to 159 characters fit the local buffer;
    // a 200-character text is written again into a heap buffer of 201.
    if (static_cast<size_t>(length) < sizeof local)
        return std::string(local, static_cast<size_t>(length));
    std::vector<char> heap(static_cast<size_t>(length) + 1);
    va_copy(attempt, args);
    std::vsnprintf(heap.data(), heap.size(), format, attempt);
    va_end(attempt);
    return std::string(heap.data(), static_cast<size_t>(length));
}

std::wstring FormatWideString(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text = VFormatWideString(format, args);
    va_end(args);
    return text;
}

std::wstring VFormatWideString(const wchar_t* format, va_list args) {
    // The wide formatter does not say how long a text would have been, only
    // that it did not fit, so the buffer doubles until it does.
    wchar_t local[160];
    va_list attempt;
    va_copy(attempt, args);
    int length = std::vswprintf(local, 160, format, attempt);
    va_end(attempt);
    // A negative answer means the text did not fit, and no length is reported, so the loop below
    // retries with larger buffers.
    if (length >= 0)
        return std::wstring(local, static_cast<size_t>(length));
    // Buffer sizes run 320, 640 and so on; the loop gives up after a failed size of at least
    // 1,000,000, first reached at 1,310,720.
    size_t size = 320;
    for (;;) {
        std::vector<wchar_t> heap(size + 1);
        va_copy(attempt, args);
        length = std::vswprintf(heap.data(), heap.size(), format, attempt);
        va_end(attempt);
        if (length >= 0)
            return std::wstring(heap.data(), static_cast<size_t>(length));
        if (size >= 1000000)
            return {};
        size *= 2;
    }
}

void OutputDebug(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text = VFormatWideString(format, args);
    va_end(args);
    std::string narrow;
    // A message holding any unit above 255 narrows to the empty string, so an empty text is sent
    // for it.
    Platform::WriteDebugOutput(WideToStringCopy(text, narrow));
}

namespace {

// Only a tally: relaxed order is enough because no other memory is published through it.
std::atomic<uint64_t> gXmlEntityCharactersRead{0};

}  // namespace

std::wstring DecodeXmlEntities(const std::wstring& text) {
    struct Entity {
        const wchar_t* name;
        wchar_t character;
    };
    static const Entity kEntities[] = {
        {L"lt", L'<'},    {L"amp", L'&'},  {L"gt", L'>'},  {L"quot", L'"'},
        {L"apos", L'\''}, {L"nbsp", L' '}, {L"cr", L'\n'},
    };
    std::wstring out;
    out.reserve(text.size());
    // Every character is read once as it is copied, and again by each search
    // that passes over it.
    uint64_t read = text.size();
    // Each search adds the characters it passes, up to and including the ";" or to the end when
    // none is found.
    const auto nextSemicolon = [&text, &read](size_t from) {
        const size_t found = text.find(L';', from);
        read += (found == std::wstring::npos ? text.size() : found + 1) - from;
        return found;
    };
    // The first ";" at or after the last place looked from, found again only
    // once the reading has passed it: looking from every "&" to the end of the
    // text would cost the square of a text of many "&" and no ";".
    size_t semicolon = nextSemicolon(0);
    size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        // The cached ";" lies behind this "&", so a new search starts here; while it lies ahead,
        // the same ";" serves every "&" before it.
        if (c == L'&' && semicolon != std::wstring::npos && semicolon < i) {
            semicolon = nextSemicolon(i);
        }
        // With no ";" left in the text, this and every later "&" are copied unchanged.
        if (c != L'&' || semicolon == std::wstring::npos) {
            out += c;
            ++i;
            continue;
        }
        // The name runs from after the "&" to before the ";": for "&lt;" it is "lt". It can hold
        // another "&", since only the first ";" is sought.
        const std::wstring_view name(text.data() + i + 1, semicolon - i - 1);
        wchar_t replacement = L'&';
        for (const Entity& entity : kEntities) {
            if (name == entity.name) {
                replacement = entity.character;
                break;
            }
        }
        out += replacement;
        // An unknown name such as "&foo;" drops the name and the ";" and leaves only the "&";
        // reading resumes after the ";".
        i = semicolon + 1;
    }
    gXmlEntityCharactersRead.fetch_add(read, std::memory_order_relaxed);
    return out;
}

uint64_t XmlEntityCharactersRead() {
    return gXmlEntityCharactersRead.load(std::memory_order_relaxed);
}

int StrFindNoCase(const std::string& text, const std::string& pattern) {
    // Each start position is compared character by character with both sides lowered, so the cost
    // grows with text length times pattern length.
    if (text.empty() || pattern.size() > text.size())
        return -1;
    for (size_t start = 0; start + pattern.size() <= text.size(); ++start) {
        size_t k = 0;
        while (k < pattern.size() && AsciiLower(static_cast<unsigned char>(text[start + k])) ==
                                         AsciiLower(static_cast<unsigned char>(pattern[k])))
            ++k;
        if (k == pattern.size())
            return static_cast<int>(start);
    }
    return -1;
}

int CompareIgnoringCase(const std::wstring& a, const std::wstring& b) {
    const auto fold = [](wchar_t c) {
        return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    };
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const wchar_t ca = fold(a[i]);
        const wchar_t cb = fold(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    // With the common part equal, the shorter text orders first: "ab" before "abc".
    return a.size() < b.size() ? -1 : 1;
}

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        int ca = AsciiLower(static_cast<unsigned char>(a[i]));
        int cb = AsciiLower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    // With the common part equal, the shorter string orders first; "Draw" and "DRAW" are neither
    // less than the other, so a map treats them as one key.
    return a.size() < b.size();
}

}  // namespace Lumo
