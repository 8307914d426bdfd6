#pragma once

#include <string>

// Windows-1252, the single-byte code page the game's narrow texts are written
// in, and its conversions to Unicode. The framework's own widening maps a byte
// to the unit of the same value; these functions are for the places that meet
// real Unicode: system fonts, the clipboard and UTF-8 text from the system.
namespace Lumo::Platform {

// Each byte becomes its Unicode character; the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of
// the same value, as the system's own conversion does.
std::wstring Cp1252ToUnicode(const std::string& text);

// The reverse; false (and an empty result) when a character has no byte.
bool UnicodeToCp1252(const std::wstring& text, std::string& out);

// UTF-8 for the system, from Windows-1252 bytes and back. The way back fails
// on malformed UTF-8 and on characters outside the code page.
std::string Cp1252ToUtf8(const std::string& text);
bool Utf8ToCp1252(const std::string& text, std::string& out);

}  // namespace Lumo::Platform
