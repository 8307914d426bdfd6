#pragma once

#include <array>
#include <string>

#include "world/toolkit/Singleton.h"

namespace Lumo {

// The game's text table: every label, hint, item name and message is found by
// a built-in key ("IDS_..."), whose position in the table is also its text
// index, so game code may ask by key or by fixed index. The texts come from
// one XML file read at construction; a text the file does not give is empty.
// Published as the one instance while it lives.
class TextMgr : public Singleton<TextMgr> {
public:
    // The number of built-in keys; FindKey answers it for a key not in the
    // table.
    static constexpr unsigned kKeyCount = 239;
    static constexpr unsigned kNoKey = kKeyCount;

    // Reads the texts from GetTextFilePath.
    TextMgr();
    // Reads the texts from another file (a test's, or another data folder's).
    explicit TextMgr(const std::string& textFilePath);

    // "properties\text.xml", beside the program.
    static const std::string& GetTextFilePath();

    // The index of the key (exact, case-sensitive); kNoKey for an empty key or
    // one that is not built in.
    unsigned FindKey(const std::string& key) const;
    // The text of an index; empty when the file did not give it; none for an
    // index past the last key.
    const char* GetText(unsigned index) const;
    // The text of a key; none when the key is not in the table, so that the
    // caller keeps its own default.
    const char* GetTextOfKey(const std::string& key) const;
    // The built-in key at an index; none past the last key.
    const char* GetKey(unsigned index) const;

    // Reads the sections "Tutorial", "StartLevelDlg" and "Common" (the first
    // element of each name, in that order, so "Common" wins over the others
    // for an id given twice). Answers false, changing nothing, when the file
    // cannot be read.
    bool LoadTexts(const std::string& path);

private:
    std::array<std::string, kKeyCount> mTexts;
};

}  // namespace Lumo
