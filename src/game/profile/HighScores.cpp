/*
 * Reads, merges and writes the score table. Update reads the data folder's table, or the seed
 * folder's when that fails, and parses it into entries. It then merges the player in, orders the
 * entries by money and writes at most kMaxRows lines back to the data folder atomically.
 */
#include "game/profile/HighScores.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/files/AtomicFile.h"

namespace Lumo::HighScores {

namespace {

bool ParseWholeInt(const std::string& token, int& value) {
    errno = 0;
    char* end = nullptr;
    // Base 10 with the whole token used: "42" and "-7" pass, while "" and "12x" fail, as does a
    // value outside long or int range.
    const long parsed = std::strtol(token.c_str(), &end, 10);
    if (end == token.c_str() || *end != '\0' || errno == ERANGE || parsed < INT_MIN ||
        parsed > INT_MAX) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// The first kMaxFileBytes of the file; false when it cannot be opened.
bool ReadTableFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    text.assign(kMaxFileBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A longer file is cut at kMaxFileBytes; the string shrinks to the bytes actually read.
    text.resize(static_cast<size_t>(in.gcount()));
    return true;
}

}  // namespace

std::vector<HighScoreEntry> Parse(const std::string& text) {
    std::vector<HighScoreEntry> entries;
    std::istringstream in(text);
    std::string name, money, record;
    while (in >> name >> money >> record) {
        HighScoreEntry entry;
        entry.name = name;
        if (!ParseWholeInt(money, entry.money) || !ParseWholeInt(record, entry.record)) {
            // A bad number stops the reading; entries read before it are kept.
            break;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string Format(const std::vector<HighScoreEntry>& entries) {
    std::string text;
    const size_t rows = std::min(entries.size(), kMaxRows);
    for (size_t i = 0; i < rows; ++i) {
        text += entries[i].name + " " + std::to_string(entries[i].money) + " " +
                std::to_string(entries[i].record) + "\n";
    }
    return text;
}

void Merge(std::vector<HighScoreEntry>& entries, const HighScoreEntry& player) {
    // Only a line equal in name, money and record counts as already there; the same name with
    // other numbers is added as a new line.
    if (std::find(entries.begin(), entries.end(), player) == entries.end()) {
        entries.push_back(player);
    }
    std::stable_sort(entries.begin(), entries.end(), HighScoreEntry::MoreMoney);
}

std::string TablePath(const std::string& folder) {
    return folder + kFileName;
}

bool Read(const std::string& dataFolder, const std::string& seedFolder,
          std::vector<HighScoreEntry>& entries) {
    entries.clear();
    std::string text;
    // An empty data folder skips straight to the seed folder.
    if ((dataFolder.empty() || !ReadTableFile(TablePath(dataFolder), text)) &&
        !ReadTableFile(TablePath(seedFolder), text)) {
        return false;
    }
    entries = Parse(text);
    return true;
}

bool Update(const std::string& dataFolder, const std::string& seedFolder,
            const HighScoreEntry& player) {
    std::vector<HighScoreEntry> entries;
    if (player.name.empty() || dataFolder.empty() || !Read(dataFolder, seedFolder, entries)) {
        return false;
    }
    Merge(entries, player);
    return Platform::WriteFileAtomically(TablePath(dataFolder), Format(entries));
}

}  // namespace Lumo::HighScores
