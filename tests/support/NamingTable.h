#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

// The table of files that name files: for each kind of file that names
// another (a manifest naming a picture, a font descriptor naming its strip,
// trees.xml naming a phase file ...), a file naming one file K times and one
// naming it 4K times, each naming under a spelling of its own, are loaded
// through the real program in a child process, and the work each load did is
// counted: the named file is opened once; the 3K namings more ask the file
// system nothing each (or what the row says its namings ask of their own
// files), decode nothing (or what the row says), and the bytes the loads
// pay for grow at most as the namings do. Reading the named file, or walking
// the disk, once per naming shows as opens and calls that grow with the
// namings.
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
    // Bounds of the 4K load, far above what it takes: the processor time its
    // child may take (the child is stopped past it) and its peak memory.
    std::chrono::milliseconds mostProcessorTime{2000};
    size_t mostPeakBytes = size_t{64} << 20;
    // What each naming of the 4K file beyond the K file's may cost: calls to
    // the file system, and decodes of pictures and sounds. Rows whose
    // namings each bring a file of their own allow that file's.
    double mostCallsPerNaming = 1;
    int decodesPerNaming = 0;
};

// What one load of a row did.
struct NamingCost {
    // Whether the child reported back within its bound, and what the load
    // answered.
    bool ended = false;
    bool result = false;
    // Opens of the named file during the load, by any process; -1 when they
    // could not be counted.
    int opens = -1;
    // The program's own counts of the load's work (Lumo::Platform::Work):
    // calls to the file system, names folder listings delivered, pictures and
    // sounds decoded and bytes paid for by the loads.
    uint64_t fileSystemCalls = 0;
    uint64_t folderEntries = 0;
    uint64_t decodes = 0;
    uint64_t bytesPaid = 0;
    // For the figures only.
    std::chrono::nanoseconds processorTime{0};
    size_t peakBytes = 0;
};

// Spelling number `index` (below 4096) of a relative data-file name that
// holds at least one "/": a spelling of its own for each index, also when
// upper-cased, that the file layer resolves to the same file, with doubled
// separators, "." components, "\\" and letters in the other case.
std::string VariedSpelling(const std::string& name, int index);

// Spelling number `index` (below 4096) of a name of at least 12 letters in
// letter case alone: letter j is flipped when bit j mod 12 of the index is
// set, so every letter of the name varies.
std::string VariedCase(const std::string& name, int index);

// Makes a link named "s" in the folder to the folder itself.
void LinkToItself(const std::filesystem::path& folder);

// Spelling number `index` (below 256) of folder/leaf through the folder's
// link to itself (LinkToItself), taken 0 to 31 times, in letter cases of
// their own (VariedCase); with fromWorkingFolder half of them start at
// "/proc/self/cwd/", for names taken from the working folder.
std::string LinkedSpelling(const std::string& folder, const std::string& leaf, int index,
                           bool fromWorkingFolder);

// Writes and loads a row with `namings` namings in a folder of its own.
NamingCost MeasureNamings(const NamingRow& row, int namings);

// Runs the row at K and 4K and checks what the table promises; prints both
// costs. Answers the two costs for rows that check more.
std::pair<NamingCost, NamingCost> ExpectNamingCostsFlat(const NamingRow& row);

}  // namespace LumoTest
