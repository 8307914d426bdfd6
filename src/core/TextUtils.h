#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

// Text helpers shared by every layer. Narrow text is a byte string (file
// names, XML values, resource ids); wide text (std::wstring) holds one code
// unit per character in the range of a 16-bit unit, and is what gets drawn.
// The conversions use no code page: a byte becomes the unit of the same value.
namespace Lumo {

// Only the ASCII letters change case; every other byte is copied.
std::string UpperCaseCopy(const std::string& text);
std::string LowerCaseCopy(const std::string& text);

// One unit per byte, the byte's unsigned value.
std::wstring WidenText(const std::string& text);
std::wstring& StringToWideCopy(const std::string& text, std::wstring& out);

// Units 0..255 become the same byte; a text holding any other unit gives the
// empty string rather than a partly converted one.
std::string NarrowText(const std::wstring& text);
std::string& WideToStringCopy(const std::wstring& text, std::string& out);

std::wstring WideTextCopy(const std::wstring& text);

// Without leading and trailing white space (as isspace sees it).
std::string TrimBlanks(const std::string& text);

// Decimal, or hexadecimal after "0x"/"0X" (also "-x1F"); a leading "-"
// negates. Anything else answers false and sets the value to 0.
bool ParseInteger(const std::string& text, int& value);
// Digits with at most one ".", an optional leading "-"; no exponent or "+".
bool ParseDouble(const std::string& text, double& value);

// Decimal digits with "," between groups of three: 1234567 -> "1,234,567".
// A negative value keeps its "-" in front of the grouped digits.
std::wstring GroupThousands(int value);

// printf-style formatting into a string of any length. A format the C library
// cannot complete (an encoding error) gives the empty string.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatString(const char* format, va_list args);
// The wide forms give the empty string for a text longer than 1,310,720 units.
std::wstring FormatWideString(const wchar_t* format, ...);
std::wstring VFormatWideString(const wchar_t* format, va_list args);

// Formats, narrows and sends the text to the debugger output (standard error).
void OutputDebug(const wchar_t* format, ...);

// Replaces the entities lt, amp, gt, quot, apos, nbsp (a blank) and cr (a line
// feed); one level only, so "&amp;amp;" gives "&amp;". An unknown name leaves a
// lone "&"; an "&" with no ";" after it is copied as it is.
std::wstring DecodeXmlEntities(const std::wstring& text);
// The characters DecodeXmlEntities has read in this process, on every thread:
// each character of a text as it is copied or decoded, and each one a search
// for the ";" that ends an entity passed over. What a text costs to decode is
// told by counting them.
uint64_t XmlEntityCharactersRead();

// Index of the first case-insensitive match of pattern in text, else -1. An
// empty pattern matches at 0 in a non-empty text; an empty text gives -1.
int StrFindNoCase(const std::string& text, const std::string& pattern);

// Compares wide texts unit by unit with the ASCII letters folded to lower
// case: below zero, zero or above zero, as a < b, a == b or a > b.
int CompareIgnoringCase(const std::wstring& a, const std::wstring& b);

// Orders narrow strings without regard to ASCII case (a stricmp below zero);
// usable as a std::map comparator.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

}  // namespace Lumo
