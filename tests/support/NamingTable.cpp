#include "NamingTable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "FileOpenCounter.h"
#include "MeasuredRun.h"
#include "TempDir.h"
#include "platform/system/WorkCounts.h"

namespace LumoTest {

namespace {

double Milliseconds(std::chrono::nanoseconds time) {
    return std::chrono::duration<double, std::milli>(time).count();
}

double Megabytes(size_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

char OtherCase(char c) {
    const auto u = static_cast<unsigned char>(c);
    return static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
}

// The program's counts of the work done so far in this process.
struct WorkCounts {
    uint64_t fileSystemCalls = 0;
    uint64_t folderEntries = 0;
    uint64_t decodes = 0;
    uint64_t bytesPaid = 0;

    static WorkCounts Now() {
        using Lumo::Platform::Work;
        using Lumo::Platform::WorkDone;
        return {Lumo::Platform::FileSystemCalls(), WorkDone(Work::FolderEntry),
                WorkDone(Work::PictureDecode) + WorkDone(Work::SoundDecode),
                WorkDone(Work::BytesPaid)};
    }
    WorkCounts Since(const WorkCounts& start) const {
        return {fileSystemCalls - start.fileSystemCalls, folderEntries - start.folderEntries,
                decodes - start.decodes, bytesPaid - start.bytesPaid};
    }
};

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
            spelling += flip ? OtherCase(c) : c;
        } else {
            spelling += c;
        }
    }
    return spelling;
}

std::string VariedCase(const std::string& name, int index) {
    std::string spelling;
    int letter = 0;
    for (char c : name) {
        const bool isLetter = std::isalpha(static_cast<unsigned char>(c)) != 0;
        spelling += isLetter && ((index >> (letter++ % 12)) & 1) != 0 ? OtherCase(c) : c;
    }
    return spelling;
}

void LinkToItself(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::create_directory_symlink(".", folder / "s");
}

std::string LinkedSpelling(const std::string& folder, const std::string& leaf, int index,
                           bool fromWorkingFolder) {
    // Links in a row stay below the 40 the system follows in one name.
    const int depth = index % 32;
    const bool fromProc = fromWorkingFolder && (index / 32) % 2 == 1;
    std::string path = fromProc ? "/proc/self/cwd/" + folder : folder;
    for (int i = 0; i < depth; ++i)
        path += "/s";
    return VariedCase(path + "/" + leaf, fromWorkingFolder ? index / 64 : index / 32);
}

NamingCost MeasureNamings(const NamingRow& row, int namings) {
    TempDir folder;
    const std::string named = row.write(folder.Path(), namings);
    FileOpenCounter opens(folder.Path() / named);
    const std::filesystem::path where = folder.Path();
    // The child counts its own work and hands the counts back with the run.
    const MeasuredRun run = RunMeasuredCounting(
        [&row, &where, namings](ChildCounts& counts) {
            if (chdir(where.c_str()) != 0)
                return false;
            const WorkCounts start = WorkCounts::Now();
            const bool loaded = row.load(namings);
            const WorkCounts done = WorkCounts::Now().Since(start);
            counts = {done.fileSystemCalls, done.folderEntries, done.decodes, done.bytesPaid};
            return loaded;
        },
        row.mostProcessorTime);
    NamingCost cost;
    cost.ended = run.ended;
    cost.result = run.result;
    cost.opens = opens.Opens();
    cost.fileSystemCalls = run.counts[0];
    cost.folderEntries = run.counts[1];
    cost.decodes = run.counts[2];
    cost.bytesPaid = run.counts[3];
    cost.processorTime = run.processorTime;
    cost.peakBytes = run.peakBytes;
    return cost;
}

std::pair<NamingCost, NamingCost> ExpectNamingCostsFlat(const NamingRow& row) {
    SCOPED_TRACE(row.kind);
    const NamingCost small = MeasureNamings(row, row.namings);
    const NamingCost large = MeasureNamings(row, 4 * row.namings);
    for (const NamingCost* cost : {&small, &large}) {
        std::printf(
            "%s: %d namings: opens %d, file-system calls %llu (%llu names listed), decodes %llu, "
            "bytes paid %llu; %.0f ms, %.1f MB\n",
            row.kind.c_str(), cost == &small ? row.namings : 4 * row.namings, cost->opens,
            static_cast<unsigned long long>(cost->fileSystemCalls),
            static_cast<unsigned long long>(cost->folderEntries),
            static_cast<unsigned long long>(cost->decodes),
            static_cast<unsigned long long>(cost->bytesPaid), Milliseconds(cost->processorTime),
            Megabytes(cost->peakBytes));
    }
    for (const NamingCost* cost : {&small, &large}) {
        EXPECT_TRUE(cost->ended);
        EXPECT_TRUE(cost->result);
        EXPECT_EQ(cost->opens, 1) << "the named file is opened once (-1: its opens could not be "
                                     "counted, the kernel's queue of them overflowed or the "
                                     "file could not be watched)";
    }
    const double more = 3.0 * row.namings;
    EXPECT_LE(
        static_cast<double>(large.fileSystemCalls) - static_cast<double>(small.fileSystemCalls),
        row.mostCallsPerNaming * more)
        << "calls to the file system for each naming more";
    EXPECT_LE(static_cast<double>(large.decodes) - static_cast<double>(small.decodes),
              row.decodesPerNaming * more)
        << "decodes for each naming more";
    // Bytes paid for copies made per naming grow as the namings do, at most:
    // each naming more pays what each of the K file's paid, counting one of
    // them out (the first naming reads a file, the others copy what it made).
    EXPECT_LE((static_cast<double>(large.bytesPaid) - static_cast<double>(small.bytesPaid)) *
                  std::max(row.namings - 1, 1),
              static_cast<double>(small.bytesPaid) * more)
        << "bytes paid grow faster than the namings";
    EXPECT_LE(large.peakBytes, row.mostPeakBytes);
    return {small, large};
}

}  // namespace LumoTest
