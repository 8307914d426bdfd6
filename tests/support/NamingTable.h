#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "MeasuredRun.h"

// The table of files that name files: for each kind of file that names
// another (a manifest naming a picture, a font descriptor naming its strip,
// trees.xml naming a phase file ...), a file naming one file K times and one
// naming it 4K times, each naming under a spelling of its own, are loaded
// through the real program. The larger may cost about 4 times the smaller,
// never more than 5 (a cost that grows with the square of the namings shows
// 16), within bounds far below what reading the named file once per naming
// took, and the named file is opened once.
//
// A row of another test folder: give the kind, write its files, load them.
//   TEST(FilesThatNameFilesTest, MyKind) {
//       LumoTest::ExpectNamingCostsFlat({"levels.xml naming a group scene", 500,
//           [](const std::filesystem::path& folder, int namings) { ...; return "named.xml"; },
//           [](int namings) { ... load from the working folder ...; return loaded; },
//           std::chrono::seconds(2), size_t{64} << 20});
//   }
namespace LumoTest {

struct NamingRow {
    // What names what, for messages: "font descriptor naming a picture".
    std::string kind;
    // K: the smaller file's namings; the larger has 4K.
    int namings = 0;
    // Writes the named file and a file naming it `namings` times into the
    // folder; answers the named file's path relative to the folder.
    std::function<std::string(const std::filesystem::path& folder, int namings)> write;
    // Loads the file naming the named file `namings` times through the real
    // program, run in a child process whose working folder is the folder;
    // answers whether it loaded (or was refused) as the row expects.
    std::function<bool(int namings)> load;
    // What the 4K load may take at most.
    std::chrono::milliseconds mostProcessorTime{2000};
    size_t mostPeakBytes = size_t{64} << 20;
};

// What one load of a row cost.
struct NamingCost {
    MeasuredRun run;
    // Opens of the named file during the load; -1 when they could not be counted.
    int opens = -1;
};

// Spelling number `index` (below 4096) of a relative data-file name that
// holds at least one "/": a spelling of its own for each index, also when
// upper-cased, that the file layer resolves to the same file, with doubled
// separators, "." components, "\\" and letters in the other case.
std::string VariedSpelling(const std::string& name, int index);

// Writes and loads a row with `namings` namings in a folder of its own.
NamingCost MeasureNamings(const NamingRow& row, int namings);

// Runs the row at K and 4K and checks what the table promises; prints both
// costs. Answers the two costs for rows that check more.
std::pair<NamingCost, NamingCost> ExpectNamingCostsFlat(const NamingRow& row);

}  // namespace LumoTest
