#pragma once

#include <string>

namespace Lumo {

// Player names become file names, so one rule decides which names exist: 1
// to 8 characters, each a letter A-Z or a-z, a digit, "_" or a Cyrillic
// letter U+0410..U+044F (what the name field lets a player type).
constexpr size_t kMaxPlayerNameLength = 8;
bool IsValidPlayerName(const std::wstring& name);

// The name as it is stored everywhere (file names, settings, the score
// table): UTF-8, so every name the rule allows comes back unchanged.
std::string PlayerNameToUtf8(const std::wstring& name);
// The way back, for a stored name (the last player setting): false, with an
// empty name, for text that is no UTF-8 of a name the rule allows.
bool PlayerNameFromUtf8(const std::string& text, std::wstring& name);

// folder + UTF-8 name + extension for a name the rule allows, checked to
// stay directly inside the folder; false (and an empty path) for any other
// name, or a folder that is empty or does not end with "/".
bool PlayerFilePath(const std::string& folder, const std::wstring& name,
                    const std::string& extension, std::string& path);

}  // namespace Lumo
