// What a tracker module's headers make the module library set up before it
// reads a note: the patterns of an XM or an IT are added up first, the other
// formats' tables stay within the library's own bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CraftedModules.h"
#include "ModuleCosts.h"
#include "platform/audio/codecs/StreamDecoder.h"
#include "platform/audio/codecs/TrackerPatternCheck.h"

namespace Lumo::Platform {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

using LumoTest::ItOfSharedPattern;
using LumoTest::ItWithChannelNames;
using LumoTest::PutLittle;
using LumoTest::XmOfEmptyPatterns;

struct Declared {
    const char* what;
    std::string file;
    uint64_t cells;
};

TEST(TrackerPatternCheckTest, ThePatternHeadersOfXmAndItFilesAreAddedUp) {
    const std::vector<Declared> cases = {
        {"an XM of 3 patterns of 64 rows in 8 channels", XmOfEmptyPatterns(3, 64, 8), 3 * 64 * 8},
        {"an XM pattern of no rows counts as 64", XmOfEmptyPatterns(1, 0, 4), 64 * 4},
        {"an XM pattern of 2,000 rows counts as 1,024", XmOfEmptyPatterns(1, 2000, 4), 1024 * 4},
        {"an XM of version 1.02 counts 256 rows a pattern", XmOfEmptyPatterns(2, 16, 4, 0x0102),
         2 * 256 * 4},
        {"an XM cut off after 2 of its 5 pattern headers: the others get 64 rows",
         XmOfEmptyPatterns(5, 64, 4).substr(0, 336 + 2 * 9), 5 * 64 * 4},
        {"an IT counts 127 channels", ItOfSharedPattern(3, 100), 3 * 100 * 127},
        {"an IT's null pattern is 64 empty rows", ItOfSharedPattern(2, 0), 2 * 64 * 127},
        {"a MOD", std::string(1080, '\0') + "M.K." + std::string(1024, '\0'), 0},
    };
    for (const Declared& c : cases) {
        EXPECT_EQ(DeclaredPatternCells(Bytes(c.file)), c.cells) << c.what;
    }
}

// A few kilobytes of pattern headers once made the library take hundreds of
// megabytes (an XM of 65,535 such patterns in 127 channels, 51 GB): refused
// before it sees them, in little time and memory.
TEST(TrackerPatternCheckTest, ModulesDeclaringHugePatternsAreRefusedBeforeTheLibrarySetsThemUp) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"an XM of 4,000 patterns of 1,024 rows in 32 channels", XmOfEmptyPatterns(4000, 1024, 32)},
        {"an XM of 256 patterns of 1,024 rows in 127 channels", XmOfEmptyPatterns(256, 1024, 127)},
        {"an IT of 240 patterns of 1,024 rows", ItOfSharedPattern(240, 1024)},
        {"an IT of 120 patterns of 1,024 rows given 127 channels by their names",
         ItWithChannelNames(120, 1024)},
    };
    LumoTest::ExpectModulesRefusedCheaply(
        cases, "a tracker module declaring more pattern rows than trackers write");
}

// Modules of the size trackers write play, XM and IT alike.
TEST(TrackerPatternCheckTest, ModulesOfUsualPatternsPlay) {
    const std::string cases[] = {XmOfEmptyPatterns(128, 64, 32), XmOfEmptyPatterns(64, 256, 16),
                                 ItOfSharedPattern(200, 200)};
    for (const std::string& file : cases) {
        std::string error;
        auto decoder = OpenTrackerModuleDecoder(Bytes(file), &error);
        ASSERT_NE(decoder, nullptr) << error;
        int16_t block[512];
        EXPECT_EQ(decoder->Read(block, 256), 256);
    }
}

// What the library bounds itself: an S3M declaring 65,535 patterns keeps 255
// of 64 rows in 32 channels, and an IT sample declaring 268 million
// compressed frames with none in the file takes no memory for them.
TEST(TrackerPatternCheckTest, TheLibrarysOwnBoundsKeepOtherDeclarationsSmall) {
    std::string s3m = std::string(28, 's') + '\x1A' + '\x10' + std::string(2, '\0');
    PutLittle(s3m, 2, 2);       // orders
    PutLittle(s3m, 0, 2);       // instruments
    PutLittle(s3m, 65535, 2);   // patterns
    PutLittle(s3m, 0, 2);       // flags
    PutLittle(s3m, 0x1320, 2);  // tracker
    PutLittle(s3m, 2, 2);       // unsigned samples
    s3m += "SCRM" + std::string("\x40\x06\x7D\xB0\x10\x00", 6) + std::string(10, '\0');
    for (int c = 0; c < 32; ++c) {
        s3m += static_cast<char>(c % 16);
    }
    s3m += std::string("\x00\xFF", 2) + std::string(2 * 65535, '\0');

    const std::string it = ItOfSharedPattern(1, 64, 0x0214, 0x0FFFFFFF);

    LumoTest::ExpectModulesPlayCheaply({{"an S3M", s3m}, {"an IT", it}});
}

}  // namespace
}  // namespace Lumo::Platform
