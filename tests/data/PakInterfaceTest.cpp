/*
 * Exercises the pak layer through its free functions: each open looks for a disk file first and
 * otherwise for an entry of a registered archive. Every PakTest runs in a fresh temporary folder
 * made current, with its own opener, so archives added with AddPakFile reach only that test.
 * Archives come from WriteArchive. The directory tests instead build plain archive bytes with
 * Header and Entry and scramble them with the archive key, so damaged layouts can be fed to
 * ReadPakDirectory. Archived entries are also checked for stdio-like reading, seeking, end-of-file
 * rules, ungetc and reads from two threads at once.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "PakTestSupport.h"
#include "data/PakDirectory.h"
#include "data/PakInterface.h"

namespace {

using namespace LumoTest;
using Lumo::PakSourceEntry;

// A failed open gives an empty handle, which compares equal to nullptr, so tests can check a
// missing file with EXPECT_EQ(Open(...), nullptr).
PakFileHandle Open(const char* name, const char* mode = "rb") {
    return PakFileHandle(Lumo::PakFOpen(name, mode));
}

// "<missing>" shows a failed open in the failure message, where an empty string would look like an
// empty file.
std::string OpenAndReadAll(const char* name) {
    PakFileHandle file = Open(name);
    return file ? ReadAll(file.get()) : std::string("<missing>");
}

// Writes the lowest byte first: 0x01020304 appends 04 03 02 01, and -1 appends FF FF FF FF through
// the unsigned cast.
void AppendInt32(std::string& out, int32_t value) {
    for (int i = 0; i < 4; ++i)
        out += char((uint32_t(value) >> (8 * i)) & 0xFF);
}

// Takes the bytes by value, so the caller's plain text stays as it was; the scramble starts at
// offset 0, as for a whole archive.
std::string Scrambled(std::string bytes, uint32_t key = Lumo::PakArchiveKey()) {
    Lumo::PakScramble(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), 0, key);
    return bytes;
}

// Members are built in this order and destroyed in reverse, so the opener is restored and the old
// current folder is back before the temporary folder goes away.
class PakTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedCurrentDir cwd{dir.Path()};
    ScopedPakInterface pak;
};

// The disk is asked again on every open: once the file is removed, the next open of the same name
// falls through to the archive entry stored as "DATA\\A.TXT".
TEST_F(PakTest, DiskFileWinsOverArchiveAndArchiveServesOnceItIsGone) {
    WriteFile(dir / "data/a.txt", "from disk");
    WriteArchive(dir / "main.pak", {{"DATA\\A.TXT", "from the archive"}});
    ASSERT_TRUE(pak.Pak().AddPakFile("main.pak"));

    EXPECT_EQ(OpenAndReadAll("data/a.txt"), "from disk");
    std::filesystem::remove(dir / "data/a.txt");
    EXPECT_EQ(OpenAndReadAll("data/a.txt"), "from the archive");
    EXPECT_EQ(OpenAndReadAll("Data\\A.txt"), "from the archive");
}

// The disk lookup ignores letter case and takes a backslash as a separator, so "data\\a.txt"
// reaches "Data/A.txt".
TEST_F(PakTest, DiskNameWithOtherCaseIsFoundUnderBackslashName) {
    WriteFile(dir / "Data/A.txt", "mixed case on disk");
    EXPECT_EQ(OpenAndReadAll("data\\a.txt"), "mixed case on disk");
}

// An archive name matches after "\\" becomes "/" and the letters are lowered,
// and after nothing else: a leading "./" finds nothing.
TEST_F(PakTest, ArchiveNamesMatchAfterSlashAndCaseNormalisationOnly) {
    // The stored name holds one backslash and upper-case letters; each name below either reduces
    // to the same text or must not match.
    WriteArchive(dir / "main.pak", {{"Data/Sub\\File.BIN", "x"}});
    pak.Pak().AddPakFile("main.pak");

    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"data/sub/file.bin", true},       {"DATA\\SUB\\FILE.BIN", true},
        {"data\\Sub/file.bin", true},      {"./data/sub/file.bin", false},
        {"/data/sub/file.bin", false},     {"data//sub/file.bin", false},
        {"data/x/../sub/file.bin", false}, {"data/sub/file.bi", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Open(c.name) != nullptr, c.found) << c.name;
}

// A folder on disk of the entry's name does not stop the archive from serving it, and opening the
// folder "data" itself finds nothing.
TEST_F(PakTest, FolderOnDiskDoesNotHideTheArchiveEntry) {
    std::filesystem::create_directories(dir / "data/thing");
    WriteArchive(dir / "main.pak", {{"data/thing", "archived"}});
    pak.Pak().AddPakFile("main.pak");
    EXPECT_EQ(OpenAndReadAll("data/thing"), "archived");
    EXPECT_EQ(Open("data"), nullptr);
}

// A missing archive still registers successfully; it adds no entries and leaves disk opens
// working.
TEST_F(PakTest, MissingArchiveRegistersAsEmpty) {
    EXPECT_TRUE(pak.Pak().AddPakFile("main.pak"));
    EXPECT_EQ(Open("anything"), nullptr);
    WriteFile(dir / "on-disk.txt", "still works");
    EXPECT_EQ(OpenAndReadAll("on-disk.txt"), "still works");
}

// The XOR flips the lowest bit of each key byte, and "ARX" differs from the "ARC" magic; both
// archives register yet neither serves "a".
TEST_F(PakTest, ArchiveWithOtherKeyOrMagicContributesNothing) {
    WriteArchive(dir / "other-key.pak", {{"a", "bytes"}}, Lumo::PakArchiveKey() ^ 0x01010101u);
    std::string wrongMagic = "ARX";
    AppendInt32(wrongMagic, 0);
    WriteFile(dir / "wrong-magic.pak", Scrambled(wrongMagic));
    EXPECT_TRUE(pak.Pak().AddPakFile("other-key.pak"));
    EXPECT_TRUE(pak.Pak().AddPakFile("wrong-magic.pak"));
    EXPECT_EQ(Open("a"), nullptr);
}

// On a shared name the archive registered first answers, while a name held by only one archive is
// still found in it.
TEST_F(PakTest, TwoArchivesAreBothReadAndTheFirstWinsOnSharedNames) {
    WriteArchive(dir / "one.pak", {{"shared", "one"}, {"only-one", "first archive"}});
    WriteArchive(dir / "two.pak", {{"shared", "two"}, {"only-two", "second archive"}});
    pak.Pak().AddPakFile("one.pak");
    pak.Pak().AddPakFile("two.pak");
    EXPECT_EQ(OpenAndReadAll("shared"), "one");
    EXPECT_EQ(OpenAndReadAll("only-one"), "first archive");
    EXPECT_EQ(OpenAndReadAll("only-two"), "second archive");
}

class ArchivedFileTest : public PakTest {
protected:
    void SetUp() override {
        for (int i = 0; i < 100; ++i)
            content += char('a' + i % 26);
        // Entries at varied offsets exercise every rotation of the key.
        WriteArchive(dir / "main.pak", {{"pad", "123"}, {"entry", content}, {"empty", ""}});
        pak.Pak().AddPakFile("main.pak");
        file = Open("entry");
        ASSERT_NE(file, nullptr);
    }
    std::string content;
    PakFileHandle file;
};

// From 90 of 100 bytes, a request for 4096 one-byte elements returns the 10 left; the position
// stops at 100 and end-of-file is set at once, without a failed read.
TEST_F(ArchivedFileTest, LongReadNearTheEndAnswersWhatIsLeftAndSetsEof) {
    ASSERT_EQ(Lumo::PakFSeek(file.get(), 90, SEEK_SET), 0);
    EXPECT_FALSE(Lumo::PakFEof(file.get()));
    char buffer[4096];
    EXPECT_EQ(Lumo::PakFRead(buffer, 1, 4096, file.get()), 10);
    EXPECT_EQ(std::string(buffer, 10), content.substr(90));
    EXPECT_EQ(Lumo::PakFTell(file.get()), 100);
    EXPECT_TRUE(Lumo::PakFEof(file.get()));
    EXPECT_EQ(Lumo::PakFRead(buffer, 1, 4096, file.get()), 0);
    EXPECT_EQ(Lumo::PakFGetC(file.get()), -1);
}

// From 93 only 7 bytes remain, so 4 elements of 4 bytes yield 1 whole element, yet the position
// still moves to 100: the 3 trailing bytes are used up.
TEST_F(ArchivedFileTest, ReadCountsWholeElementsOnly) {
    ASSERT_EQ(Lumo::PakFSeek(file.get(), 93, SEEK_SET), 0);
    char buffer[16];
    EXPECT_EQ(Lumo::PakFRead(buffer, 4, 4, file.get()), 1);
    EXPECT_EQ(Lumo::PakFTell(file.get()), 100);
}

TEST_F(ArchivedFileTest, GetCUnGetCGetCGivesTheSameByteTwice) {
    ASSERT_EQ(Lumo::PakFSeek(file.get(), 5, SEEK_SET), 0);
    int first = Lumo::PakFGetC(file.get());
    EXPECT_EQ(Lumo::PakUnGetC(first, file.get()), first);
    EXPECT_EQ(Lumo::PakFGetC(file.get()), first);
    EXPECT_EQ(first, (unsigned char)content[5]);
}

// Ungetting at position 0 leaves the position at 0 rather than -1, and the next read gives the
// first byte again.
TEST_F(ArchivedFileTest, UnGetCAtTheStartStaysAtTheStart) {
    Lumo::PakUnGetC('z', file.get());
    EXPECT_EQ(Lumo::PakFTell(file.get()), 0);
    EXPECT_EQ(Lumo::PakFGetC(file.get()), content[0]);
}

// Seeking 7 forward, then 2 back, lands on 5; seeking -1 from the end lands on 99.
TEST_F(ArchivedFileTest, SeekingFromEachOrigin) {
    EXPECT_EQ(Lumo::PakFSeek(file.get(), 0, SEEK_END), 0);
    EXPECT_EQ(Lumo::PakFTell(file.get()), 100);
    EXPECT_EQ(Lumo::PakFSeek(file.get(), 0, SEEK_SET), 0);
    EXPECT_EQ(Lumo::PakFTell(file.get()), 0);
    EXPECT_EQ(Lumo::PakFSeek(file.get(), 7, SEEK_CUR), 0);
    EXPECT_EQ(Lumo::PakFSeek(file.get(), -2, SEEK_CUR), 0);
    EXPECT_EQ(Lumo::PakFGetC(file.get()), content[5]);
    EXPECT_EQ(Lumo::PakFSeek(file.get(), -1, SEEK_END), 0);
    EXPECT_EQ(Lumo::PakFGetC(file.get()), content[99]);
    // Past the end is allowed and reads nothing; before the start is refused.
    EXPECT_EQ(Lumo::PakFSeek(file.get(), 50, SEEK_END), 0);
    EXPECT_EQ(Lumo::PakFTell(file.get()), 150);
    EXPECT_TRUE(Lumo::PakFEof(file.get()));
    char byte;
    EXPECT_EQ(Lumo::PakFRead(&byte, 1, 1, file.get()), 0);
    EXPECT_EQ(Lumo::PakFSeek(file.get(), -1, SEEK_SET), -1);
    EXPECT_EQ(Lumo::PakFTell(file.get()), 150);
}

// Writes and line reads on an archived entry return 0 or nullptr without moving the position, so
// the whole content is still read afterwards.
TEST_F(ArchivedFileTest, WritingAndLineReadsAnswerNothing) {
    EXPECT_EQ(file->Write("abc", 1, 3), 0);
    char line[16];
    wchar_t wideLine[16];
    EXPECT_EQ(file->GetLine(line, 16), nullptr);
    EXPECT_EQ(file->GetWideLine(wideLine, 16), nullptr);
    EXPECT_EQ(ReadAll(file.get()), content);
}

TEST_F(ArchivedFileTest, EmptyEntryIsAtItsEndAtOnce) {
    PakFileHandle empty = Open("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(Lumo::PakFEof(empty.get()));
    EXPECT_EQ(Lumo::PakFGetC(empty.get()), -1);
}

// Unlike an archived entry, which reports end-of-file as soon as its position reaches the end, a
// disk file reports it only after a read has failed.
TEST_F(PakTest, DiskFileReachesEofOnlyAfterAFailedRead) {
    WriteFile(dir / "disk.bin", "xy");
    PakFileHandle file = Open("disk.bin");
    ASSERT_NE(file, nullptr);
    char buffer[2];
    EXPECT_EQ(Lumo::PakFRead(buffer, 1, 2, file.get()), 2);
    EXPECT_FALSE(Lumo::PakFEof(file.get()));
    EXPECT_EQ(Lumo::PakFGetC(file.get()), -1);
    EXPECT_TRUE(Lumo::PakFEof(file.get()));
}

// FOpenW finds the disk file by its wide name but does not find an archive entry, even one that is
// registered.
TEST_F(PakTest, WideOpenReadsTheDiskOnly) {
    WriteFile(dir / "w\xC3\xA9.txt", "wide");
    WriteArchive(dir / "main.pak", {{"archived.txt", "no"}});
    pak.Pak().AddPakFile("main.pak");
    PFILE* file = pak.Pak().FOpenW(L"w\u00E9.txt", L"rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "wide");
    Lumo::PakFClose(file);
    EXPECT_EQ(pak.Pak().FOpenW(L"archived.txt", L"rb"), nullptr);
}

// Directory reading, fed hand-made archives.
struct DirectoryCase {
    const char* what;
    std::string plain;  // unscrambled archive bytes
    std::vector<std::string> expectedNames;
};

// The magic and a 32-bit count make 7 bytes.
std::string Header(int32_t count) {
    std::string bytes = "ARC";
    AppendInt32(bytes, count);
    return bytes;
}

// Name length, name, offset and size: 13 bytes for a one-letter name.
std::string Entry(const std::string& name, int32_t offset, int32_t size) {
    std::string bytes;
    AppendInt32(bytes, int32_t(name.size()));
    bytes += name;
    AppendInt32(bytes, offset);
    AppendInt32(bytes, size);
    return bytes;
}

// The reader copies at most the bytes left after offset, so a read that reaches past the end
// returns a short count; accepted receives ReadPakDirectory's result.
std::vector<std::string> ReadNames(const std::string& plain, bool* accepted = nullptr) {
    std::string scrambled = Scrambled(plain);
    Lumo::PakRawReader readAt = [&](int64_t offset, unsigned char* out, size_t count) {
        size_t n = std::min<size_t>(count, scrambled.size() - size_t(offset));
        std::copy_n(scrambled.data() + offset, n, out);
        return n;
    };
    Lumo::PakDirectory directory;
    bool ok =
        Lumo::ReadPakDirectory(readAt, int64_t(scrambled.size()), Lumo::PakArchiveKey(), directory);
    if (accepted)
        *accepted = ok;
    std::vector<std::string> names;
    // Names come out in the directory's own order; an entry keeps a name only if the reader stored
    // it.
    for (const auto& [name, entry] : directory)
        names.push_back(name);
    return names;
}

TEST(PakDirectoryTest, DamagedDirectoriesNeverOverrunAndKeepOnlySoundEntries) {
    std::string data(20, 'd');
    std::string good = Header(2) + Entry("a", 0, 4) + Entry("b", 4, 4) + data;
    std::vector<DirectoryCase> cases = {
        {"well formed", good, {"a", "b"}},
        {"data past the end is skipped",
         Header(2) + Entry("a", 0, 4) + Entry("b", 30, 1000),
         {"a"}},
        {"negative offset or size skipped",
         Header(3) + Entry("a", -1, 2) + Entry("b", 0, -5) + Entry("c", 0, 1) + data,
         {"c"}},
        {"first of two equal names stays", Header(2) + Entry("A", 0, 1) + Entry("a", 0, 2), {"a"}},
        {"count far beyond the file", Header(0x7FFFFFFF) + Entry("a", 0, 4) + data, {"a"}},
        {"negative count", Header(-3) + Entry("a", 0, 4), {}},
        {"huge name length", Header(1) + std::string("\xFF\xFF\xFF\x7F", 4) + "abc", {}},
        {"negative name length", Header(1) + std::string("\xFF\xFF\xFF\xFF", 4) + "abc", {}},
        {"only the magic", "ARC", {}},
        {"nothing at all", "", {}},
    };
    // good is 7 + 13 + 13 + 20 = 53 bytes and the loop stops before byte 33, where b's record
    // ends, so every cut leaves b incomplete.
    for (size_t cut = 0; cut < good.size() - data.size(); ++cut) {
        std::vector<std::string> expected;
        // From byte 20 on, the header and a's 13-byte record are whole and a's 4 bytes at offset 0
        // lie inside the file.
        if (cut >= 7 + 13)
            expected.push_back("a");
        cases.push_back({"cut short", good.substr(0, cut), expected});
    }
    for (const DirectoryCase& c : cases)
        EXPECT_EQ(ReadNames(c.plain), c.expectedNames)
            << c.what << " (" << c.plain.size() << " bytes)";
}

// Only the magic differs from a sound empty header: "ARB" is refused, while "ARC" with a count of
// 0 is accepted with no names.
TEST(PakDirectoryTest, WrongMagicIsRejected) {
    bool accepted = true;
    EXPECT_TRUE(ReadNames("ARB" + Header(0).substr(3), &accepted).empty());
    EXPECT_FALSE(accepted);
    ReadNames(Header(0), &accepted);
    EXPECT_TRUE(accepted);
}

TEST(PakScramblerTest, KeyByteIsTheKeyRotatedByTheOffsetModulo32) {
    // With the top bit set, offset 1 rotates it into bit 0 next to the low bit, giving 0x03;
    // offset 31 leaves the low byte 0x00, and offset 97 behaves as 1.
    const uint32_t key = 0x80000001u;
    EXPECT_EQ(Lumo::PakKeyByte(key, 0), 0x01);
    EXPECT_EQ(Lumo::PakKeyByte(key, 1), 0x03);
    EXPECT_EQ(Lumo::PakKeyByte(key, 2), 0x06);
    EXPECT_EQ(Lumo::PakKeyByte(key, 31), 0x00);
    EXPECT_EQ(Lumo::PakKeyByte(key, 32), 0x01);
    EXPECT_EQ(Lumo::PakKeyByte(key, 33 + 64), 0x03);
    // Bits rotated out at the top come back in at the bottom.
    EXPECT_EQ(Lumo::PakKeyByte(0x000000FFu, 4), 0xF0);
    EXPECT_EQ(Lumo::PakKeyByte(0x000000FFu, 28), 0x0F);
    EXPECT_EQ(Lumo::PakKeyByte(0x000000FFu, 31), 0x7F);
}

// Two threads read different entries of one archive at the same time; each
// read must deliver exactly its own entry's bytes.
TEST_F(PakTest, TwoThreadsReadingOneArchiveGetByteExactData) {
    // Each pattern is 257 bytes, and the char conversion wraps values past 255.
    std::string first, second;
    for (int i = 0; i < 257; ++i) {
        first += char(i * 7 + 1);
        second += char(255 - i * 3);
    }
    WriteArchive(dir / "main.pak", {{"first.bin", first}, {"second.bin", second}});
    pak.Pak().AddPakFile("main.pak");

    // Starts run 0 to 199, so a 40-byte read ends by 239, always inside the 257 bytes; even rounds
    // read a block, odd rounds one byte, and a failed open reports -1.
    auto reader = [](const char* name, const std::string& expected, int* mismatches) {
        PakFileHandle file = Open(name);
        if (!file) {
            *mismatches = -1;
            return;
        }
        char buffer[300];
        for (int i = 0; i < 10000; ++i) {
            long start = i % 200;
            Lumo::PakFSeek(file.get(), start, SEEK_SET);
            if (i % 2 == 0) {
                int got = Lumo::PakFRead(buffer, 1, 40, file.get());
                if (got != 40 || std::string(buffer, 40) != expected.substr(size_t(start), 40))
                    ++*mismatches;
            } else if (Lumo::PakFGetC(file.get()) != (unsigned char)expected[size_t(start)]) {
                ++*mismatches;
            }
        }
    };
    // Each thread has its own counter and its own handle, so only the archive is shared between
    // them.
    int firstMismatches = 0, secondMismatches = 0;
    std::thread a(reader, "first.bin", std::cref(first), &firstMismatches);
    std::thread b(reader, "second.bin", std::cref(second), &secondMismatches);
    a.join();
    b.join();
    EXPECT_EQ(firstMismatches, 0);
    EXPECT_EQ(secondMismatches, 0);
}

}  // namespace

// Characters, small and large reads, seeks and ungets mixed on one archive
// entry give the entry's bytes, across the edges of the read-ahead.
TEST_F(PakTest, MixedReadsOfAnArchiveEntryGiveItsBytes) {
    // Ten thousand bytes of a repeating pattern, so a byte read from the wrong place differs from
    // the expected one.
    std::string bytes(10000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + 7) & 0xFF);
    WriteArchive(dir / "main.pak", {{"big.bin", bytes}});
    ASSERT_TRUE(pak.Pak().AddPakFile("main.pak"));
    PakFileHandle file = Open("big.bin");
    ASSERT_TRUE(file);

    std::string byChars;
    for (int c; (c = Lumo::PakFGetC(file.get())) >= 0;)
        byChars += char(c);
    EXPECT_EQ(byChars, bytes);

    // The 20 bytes from 4090 run to 4110, across offset 4096.
    ASSERT_EQ(Lumo::PakFSeek(file.get(), 4090, SEEK_SET), 0);
    char small[20];
    ASSERT_EQ(Lumo::PakFRead(small, 1, 20, file.get()), 20);
    EXPECT_EQ(std::string(small, 20), bytes.substr(4090, 20));
    // The byte ungot is bytes[4109], the last one read, so the next read must give it again.
    Lumo::PakUnGetC(small[19], file.get());
    EXPECT_EQ(Lumo::PakFGetC(file.get()), int(static_cast<unsigned char>(bytes[4109])));

    std::string large(8000, '\0');
    // After one byte at 100, the 8000-byte read covers 101 to 8100; the next read gets the 1899
    // bytes left and sets end-of-file.
    ASSERT_EQ(Lumo::PakFSeek(file.get(), 100, SEEK_SET), 0);
    EXPECT_EQ(Lumo::PakFGetC(file.get()), int(static_cast<unsigned char>(bytes[100])));
    ASSERT_EQ(Lumo::PakFRead(large.data(), 1, 8000, file.get()), 8000);
    EXPECT_EQ(large, bytes.substr(101, 8000));
    EXPECT_EQ(Lumo::PakFRead(large.data(), 1, 8000, file.get()), 10000 - 8101);
    EXPECT_TRUE(Lumo::PakFEof(file.get()));
}
