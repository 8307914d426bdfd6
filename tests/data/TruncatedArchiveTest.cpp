// Archives cut short on disk, before or after they are registered: every
// entry still answers either its exact bytes or nothing, and nothing crashes.
#include <gtest/gtest.h>

#include <filesystem>

#include "PakTestSupport.h"
#include "data/PakInterface.h"

namespace {

using namespace LumoTest;

const std::vector<Lumo::PakSourceEntry>& Entries() {
    static const std::vector<Lumo::PakSourceEntry> entries = {
        {"data/first.txt", "the first entry's bytes"},
        {"data/empty.txt", ""},
        {"data/second.bin", std::string(300, '\x5A') + "end"},
    };
    return entries;
}

TEST(TruncatedArchiveTest, EveryCutOfTheFileServesWholeEntriesOrNone) {
    TempDir dir;
    ScopedCurrentDir cwd(dir.Path());
    WriteArchive(dir / "whole.pak", Entries());
    const std::string whole = ReadFile(dir / "whole.pak");

    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE("archive cut to " + std::to_string(cut) + " of " +
                     std::to_string(whole.size()) + " bytes");
        WriteFile(dir / "main.pak", whole.substr(0, cut));
        ScopedPakInterface pak;
        EXPECT_TRUE(pak.Pak().AddPakFile("main.pak"));
        for (const Lumo::PakSourceEntry& entry : Entries()) {
            PakFileHandle file(Lumo::PakFOpen(entry.name.c_str(), "rb"));
            if (file == nullptr)
                continue;
            EXPECT_EQ(ReadAll(file.get()), entry.bytes) << entry.name;
        }
        if (cut == whole.size()) {
            PakFileHandle last(Lumo::PakFOpen(Entries().back().name.c_str(), "rb"));
            EXPECT_NE(last, nullptr) << "the whole archive serves every entry";
        }
    }
}

TEST(TruncatedArchiveTest, AFileCutAfterRegistrationGivesShortReadsNotGarbage) {
    TempDir dir;
    ScopedCurrentDir cwd(dir.Path());
    WriteArchive(dir / "main.pak", Entries());
    ScopedPakInterface pak;
    ASSERT_TRUE(pak.Pak().AddPakFile("main.pak"));
    PakFileHandle file(Lumo::PakFOpen("data/second.bin", "rb"));
    ASSERT_NE(file, nullptr);

    // Another program shortens the archive while we hold it: the last 100
    // bytes of the last entry are gone.
    const auto size = std::filesystem::file_size(dir / "main.pak");
    std::filesystem::resize_file(dir / "main.pak", size - 100);

    const std::string& expected = Entries().back().bytes;
    std::string got = ReadAll(file.get());
    EXPECT_LE(got.size(), expected.size());
    EXPECT_EQ(got, expected.substr(0, got.size()));

    // Single bytes past the cut answer end of file, never stale memory.
    EXPECT_EQ(Lumo::PakFSeek(file.get(), long(expected.size()) - 1, SEEK_SET), 0);
    EXPECT_EQ(Lumo::PakFGetC(file.get()), EOF);
}

}  // namespace
