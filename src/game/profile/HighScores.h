#pragma once

#include <string>
#include <vector>

namespace Lumo {

// One line of the score table "top.hs": name (UTF-8, no blanks), money and
// the loading screen's mini-game record in milliseconds.
struct HighScoreEntry {
    int money = 0;
    std::string name;
    int record = 0;

    // The table's order: more money first.
    static bool MoreMoney(const HighScoreEntry& a, const HighScoreEntry& b) {
        return a.money > b.money;
    }
    bool operator==(const HighScoreEntry& other) const {
        return money == other.money && name == other.name && record == other.record;
    }
};

// The score table: at most kMaxRows lines, richest first, read from and
// written to the per-user data folder and seeded from the program's folder.
namespace HighScores {

constexpr const char* kFileName = "top.hs";
constexpr size_t kMaxRows = 8;
// Only this much of a table file is read; a real table is a few hundred bytes.
constexpr size_t kMaxFileBytes = 64 * 1024;

// Reads whitespace-separated (name, money, record) triples until the text
// ends; a money or record that is not a whole decimal number in int range,
// or a triple cut short by the end, ends the reading there.
std::vector<HighScoreEntry> Parse(const std::string& text);
// The first kMaxRows entries, one "name money record" line each.
std::string Format(const std::vector<HighScoreEntry>& entries);
// Adds the player unless the same line is already there, then orders the
// table by money, ties keeping their earlier order.
void Merge(std::vector<HighScoreEntry>& entries, const HighScoreEntry& player);

// The table file of a folder (one that ends with "/", or "" for the current
// folder): the one path both the reader and the writer use.
std::string TablePath(const std::string& folder);
// The entries of dataFolder's table, or when that cannot be read of
// seedFolder's; false, with no entries, when neither can be read.
bool Read(const std::string& dataFolder, const std::string& seedFolder,
          std::vector<HighScoreEntry>& entries);

// Reads dataFolder + "top.hs", or when that cannot be read seedFolder +
// "top.hs", merges the player and writes the table to dataFolder + "top.hs"
// atomically. Without either file, or without a player name, nothing is
// written; the seed file is never written. Answers whether a table was
// written.
bool Update(const std::string& dataFolder, const std::string& seedFolder,
            const HighScoreEntry& player);

}  // namespace HighScores

}  // namespace Lumo
