// Feeds arbitrary bytes to the score table reader, merges a player and checks
// that the written table reads back as the first eight entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/profile/HighScores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<Lumo::HighScoreEntry> entries = Lumo::HighScores::Parse(text);
    Lumo::HighScores::Merge(entries, {500, "Tester", 2500});
    const std::vector<Lumo::HighScoreEntry> written =
        Lumo::HighScores::Parse(Lumo::HighScores::Format(entries));
    const size_t rows =
        entries.size() < Lumo::HighScores::kMaxRows ? entries.size() : Lumo::HighScores::kMaxRows;
    if (written.size() != rows) {
        std::abort();
    }
    for (size_t i = 0; i < rows; ++i) {
        if (!(written[i] == entries[i])) {
            std::abort();
        }
    }
    return 0;
}
