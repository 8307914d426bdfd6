/*
 * Checks player names against one character rule and turns them into UTF-8 text and file paths;
 * reading a stored name and building a path both pass through IsValidPlayerName.
 */
#include "game/profile/PlayerName.h"

#include <filesystem>

#include "app/WindowPlacement.h"

namespace Lumo {

namespace {

bool IsNameCharacter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
           c == L'_' || (c >= 0x0410 && c <= 0x044F);
}

}  // namespace

bool IsValidPlayerName(const std::wstring& name) {
    // Length counts wchar_t units, so a name of eight Cyrillic letters is within the limit.
    if (name.empty() || name.size() > kMaxPlayerNameLength) {
        return false;
    }
    for (wchar_t c : name) {
        if (!IsNameCharacter(c)) {
            return false;
        }
    }
    return true;
}

std::string PlayerNameToUtf8(const std::wstring& name) {
    return WideToUtf8(name);
}

bool PlayerNameFromUtf8(const std::string& text, std::wstring& name) {
    name.clear();
    // Allowed names hold one-byte (ASCII) and two-byte (Cyrillic) sequences
    // only; anything else cannot be one.
    for (size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            name.push_back(static_cast<wchar_t>(lead));
            continue;
        }
        const auto follow = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        // Only a two-byte lead (110xxxxx) followed by a continuation byte (10xxxxxx) passes; a
        // lead at the text's end gets 0 as its follower and fails.
        if ((lead & 0xE0) != 0xC0 || (follow & 0xC0) != 0x80) {
            name.clear();
            return false;
        }
        // The bytes D0 90 decode to (0x10 << 6) | 0x10 = U+0410.
        name.push_back(static_cast<wchar_t>(((lead & 0x1F) << 6) | (follow & 0x3F)));
        ++i;
    }
    if (!IsValidPlayerName(name)) {
        name.clear();
        return false;
    }
    return true;
}

bool PlayerFilePath(const std::string& folder, const std::wstring& name,
                    const std::string& extension, std::string& path) {
    path.clear();
    if (folder.empty() || folder.back() != '/' || !IsValidPlayerName(name)) {
        return false;
    }
    const std::string candidate = folder + PlayerNameToUtf8(name) + extension;
    // The rule keeps separators and dots out of names; the check guards the
    // rule: the file must sit directly in the folder.
    namespace fs = std::filesystem;
    const fs::path normal = fs::path(candidate).lexically_normal();
    const fs::path base = fs::path(folder).lexically_normal();
    // For folder "data/" the candidate "data/Ann.ext" normalizes to parent "data", which must
    // equal the parent of the normalized folder, also "data".
    if (normal.parent_path() != base.parent_path()) {
        return false;
    }
    path = candidate;
    return true;
}

}  // namespace Lumo
