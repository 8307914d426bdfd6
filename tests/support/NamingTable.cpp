#include "NamingTable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "FileOpenCounter.h"
#include "TempDir.h"

namespace LumoTest {

namespace {

// Below these a cost is noise (a process start, a page or two), and the ratio
// of the two loads is taken against them instead.
constexpr std::chrono::milliseconds kProcessorFloor{30};
constexpr size_t kPeakFloor = size_t{4} << 20;
constexpr double kMostRatio = 5.0;

double Milliseconds(std::chrono::nanoseconds time) {
    return std::chrono::duration<double, std::milli>(time).count();
}

double Megabytes(size_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

}  // namespace

std::string VariedSpelling(const std::string& name, int index) {
    // After the name's first folder come twelve more separators, "./" for
    // each set bit of the index and "/" for each clear one: every index
    // below 4096 gives a text of its own, also in upper case, only 24
    // characters longer. The other separators alternate between "/" and
    // "\\", and letters take the other case after the index's bits.
    std::string spelling;
    bool first = true;
    int letter = 0;
    for (char c : name) {
        if (c == '/') {
            spelling += index % 2 == 0 ? '/' : '\\';
            if (first) {
                for (int bit = 0; bit < 12; ++bit)
                    spelling += ((index >> bit) & 1) != 0 ? "./" : "/";
                first = false;
            }
        } else if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            const bool flip = ((index >> (letter++ % 12)) & 1) != 0;
            const auto u = static_cast<unsigned char>(c);
            spelling +=
                flip ? static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u)) : c;
        } else {
            spelling += c;
        }
    }
    return spelling;
}

NamingCost MeasureNamings(const NamingRow& row, int namings) {
    TempDir folder;
    const std::string named = row.write(folder.Path(), namings);
    NamingCost cost;
    FileOpenCounter opens(folder.Path() / named);
    const std::filesystem::path where = folder.Path();
    cost.run = RunMeasured(
        [&row, &where, namings] {
            if (chdir(where.c_str()) != 0)
                return false;
            return row.load(namings);
        },
        row.mostProcessorTime * 4);
    cost.opens = opens.Opens();
    return cost;
}

std::pair<NamingCost, NamingCost> ExpectNamingCostsFlat(const NamingRow& row) {
    SCOPED_TRACE(row.kind);
    const NamingCost small = MeasureNamings(row, row.namings);
    const NamingCost large = MeasureNamings(row, 4 * row.namings);
    std::printf("%s: %d namings %.0f ms %.1f MB, %d namings %.0f ms %.1f MB; opens %d and %d\n",
                row.kind.c_str(), row.namings, Milliseconds(small.run.processorTime),
                Megabytes(small.run.peakBytes), 4 * row.namings,
                Milliseconds(large.run.processorTime), Megabytes(large.run.peakBytes), small.opens,
                large.opens);
    for (const NamingCost* cost : {&small, &large}) {
        EXPECT_TRUE(cost->run.ended);
        EXPECT_TRUE(cost->run.result);
        EXPECT_EQ(cost->opens, 1) << "the named file is opened once (-1: its opens could not be "
                                     "counted, the kernel's queue of them overflowed or the "
                                     "file could not be watched)";
    }
    const auto smallTime =
        std::max<std::chrono::nanoseconds>(small.run.processorTime, kProcessorFloor);
    EXPECT_LE(Milliseconds(large.run.processorTime), kMostRatio * Milliseconds(smallTime));
    EXPECT_LE(large.run.peakBytes, kMostRatio * std::max(small.run.peakBytes, kPeakFloor));
    EXPECT_LE(large.run.processorTime, row.mostProcessorTime);
    EXPECT_LE(large.run.peakBytes, row.mostPeakBytes);
    return {small, large};
}

}  // namespace LumoTest
