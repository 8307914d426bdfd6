// The pattern check reads a module's pattern headers where the module library
// reads them, so the rows it adds up are at least the rows the library sets
// up: for an XM, header by header the same rows.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "CraftedModules.h"
#include "MeasuredRun.h"
#include "platform/audio/codecs/StreamDecoder.h"
#include "platform/audio/codecs/TrackerPatternCheck.h"

namespace Lumo::Platform {
namespace {

using LumoTest::PutLittle;
using LumoTest::XmHeader;
using LumoTest::XmPattern;

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Patterns whose headers give their length as 8 bytes, each followed by two
// bytes of notes (the first of them the packed size's high byte): the library
// steps 8 bytes and the notes on to the next header, where a walk that takes
// every header as 9 bytes long reads a packed size of 65,280 and leaves the
// file after the second.
std::string XmOfEightByteHeaders(uint32_t patterns, uint32_t channels) {
    std::string xm = XmHeader(0x0104, channels, patterns);
    for (uint32_t p = 0; p < patterns; ++p) {
        xm += XmPattern(8, 1024, std::string("\x00\xFF", 2));
    }
    return xm;
}

// The rows of every pattern the library set up, times its channels (or 127,
// as the walk counts an IT's).
uint64_t LibraryCells(const std::string& file, bool itChannels = false) {
    const openmpt_module_initial_ctl settings[] = {
        {"load.skip_plugins", "1"}, {"load.skip_subsongs_init", "1"}, {nullptr, nullptr}};
    openmpt_module* module =
        openmpt_module_create_from_memory2(file.data(), file.size(), openmpt_log_func_silent,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, settings);
    if (module == nullptr) {
        return 0;
    }
    uint64_t rows = 0;
    for (int32_t p = 0; p < openmpt_module_get_num_patterns(module); ++p) {
        rows += static_cast<uint64_t>(openmpt_module_get_pattern_num_rows(module, p));
    }
    const auto channels =
        itChannels ? 127 : static_cast<uint64_t>(openmpt_module_get_num_channels(module));
    openmpt_module_destroy(module);
    return rows * channels;
}

// Each walk counts what the library sets up from the same file, header by
// header.
TEST(TrackerPatternWalkTest, AnXmWalkCountsThePatternRowsTheLibrarySetsUp) {
    const struct {
        const char* what;
        std::string file;
        uint64_t cells;
    } cases[] = {
        {"400 headers of 8 bytes in 32 channels", XmOfEightByteHeaders(400, 32),
         uint64_t{400} * 1024 * 32},
        {"a header longer than its 9 bytes",
         XmHeader(0x0104, 4, 2) + XmPattern(20, 100, "abc") + XmPattern(9, 30), (100 + 30) * 4},
        {"a header of 7 bytes: the library reads its rows and steps back into its fields",
         XmHeader(0x0104, 4, 3) + XmPattern(9, 100) + XmPattern(7, 1000) + XmPattern(9, 200) +
             std::string(64, '\0'),
         (100 + 1000 + 64) * 4},
        {"a header of no length read again for every pattern",
         XmHeader(0x0104, 4, 300) + std::string(4, '\0') + XmPattern(9, 1000).substr(4) +
             std::string(1200, '\0'),
         300 * 1000 * 4},
        {"a header the file does not hold",
         XmHeader(0x0104, 4, 3) + XmPattern(9, 100) + XmPattern(100000, 300).substr(0, 9) +
             std::string(40, '\0'),
         (100 + 300 + 64) * 4},
        {"notes past the end of the file",
         XmHeader(0x0104, 4, 3) + XmPattern(9, 100, "xyz").substr(0, 9) + "\xFF\xFF",
         (100 + 64 + 64) * 4},
        {"three headers of ten, then the file ends",
         XmHeader(0x0104, 4, 10) + XmPattern(9, 100) + XmPattern(9, 100) + XmPattern(9, 100),
         (3 * 100 + 7 * 64) * 4},
        {"a header that ends before the patterns' place", XmHeader(0x0104, 4, 2, 20), 2 * 64 * 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeclaredPatternCells(Bytes(c.file)), c.cells) << c.what;
        EXPECT_EQ(LibraryCells(c.file), c.cells) << c.what;
    }
}

// Where the walk does not follow the library header by header it counts more:
// patterns kept after the instruments (before version 1.04) count the most
// rows their version allows, and a header that ends past the file counts as
// past the bound. Over seeded random pattern areas it never counts fewer than
// the library sets up.
TEST(TrackerPatternWalkTest, AnXmWalkNeverCountsFewerRowsThanTheLibrarySetsUp) {
    const struct {
        const char* what;
        std::string file;
        uint64_t cells;
    } cases[] = {
        {"version 1.03 gives rows in two bytes", XmHeader(0x0103, 4, 2), 2 * 1024 * 4},
        {"version 1.02 in one", XmHeader(0x0102, 4, 2), 2 * 256 * 4},
        {"a header that ends past the file", XmHeader(0x0104, 4, 1, 100000), UINT64_MAX},
        {"a header that ends past the file, with no pattern", XmHeader(0x0104, 4, 0, 100000), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeclaredPatternCells(Bytes(c.file)), c.cells) << c.what;
        EXPECT_GE(c.cells, LibraryCells(c.file)) << c.what;
    }
    std::mt19937 random(83);
    const char bytes[] = {0, 3, 4, 9, '\xFF'};
    for (int run = 0; run < 2000; ++run) {
        const auto version = static_cast<uint32_t>(random() % 4 == 0 ? 0x0103 : 0x0104);
        const auto headerSize = static_cast<uint32_t>(random() % 8 == 0 ? random() % 300 : 276);
        std::string file = XmHeader(version, static_cast<uint32_t>(random() % 8 + 1),
                                    static_cast<uint32_t>(random() % 40 + 1), headerSize);
        for (uint32_t i = random() % 200; i > 0; --i) {
            file += random() % 6 == 0 ? static_cast<char>(random()) : bytes[random() % 5];
        }
        ASSERT_GE(DeclaredPatternCells(Bytes(file)), LibraryCells(file)) << run;
    }
}

// An IT's patterns stand where its offsets say; the walk counts the usual 64
// rows wherever the library makes a pattern of its own rows or none at all.
// Over seeded random offsets and pattern areas it never counts fewer rows.
TEST(TrackerPatternWalkTest, AnItWalkNeverCountsFewerRowsThanTheLibrarySetsUp) {
    std::mt19937 random(85);
    for (int run = 0; run < 300; ++run) {
        const auto orders = static_cast<uint32_t>(random() % 4 + 1);
        const auto patterns = static_cast<uint32_t>(random() % 20 + 1);
        std::string file = "IMPM" + std::string(26, '\0');
        PutLittle(file, 0x1004, 2);
        PutLittle(file, orders, 2);
        PutLittle(file, 0, 2);  // instruments
        PutLittle(file, 0, 2);  // samples
        PutLittle(file, patterns, 2);
        PutLittle(file, 0x0214, 2);
        PutLittle(file, 0x0214, 2);
        PutLittle(file, 1, 2);  // stereo
        PutLittle(file, 0, 2);
        file += std::string("\x80\x30\x06\x7D\x80\x00", 6) + std::string(10, '\0');
        file += std::string(64, '\x20') + std::string(64, '\x40');
        file += std::string(orders - 1, '\0') + '\xFF';
        const size_t area = file.size() + 4 * patterns;
        const size_t areaBytes = random() % 600;
        for (uint32_t p = 0; p < patterns; ++p) {
            const uint32_t choice = random() % 8;
            const auto offset =
                static_cast<uint32_t>(choice == 0   ? 0
                                      : choice == 1 ? random()
                                                    : area + random() % (areaBytes + 8));
            PutLittle(file, offset, 4);
        }
        const char bytes[] = {0, 1, 2, 3, '\x80', '\xFF'};
        for (size_t i = 0; i < areaBytes; ++i) {
            file += random() % 5 == 0 ? static_cast<char>(random()) : bytes[random() % 6];
        }
        ASSERT_GE(DeclaredPatternCells(Bytes(file)), LibraryCells(file, true)) << run;
    }
}

// Pattern areas of 40 KB that the walk lost track of while the library set
// up every declared pattern: 4,000 headers of 8 bytes (the walk stepped 9
// bytes a header and counted two; the library took 780 MB in 32 channels),
// and 10,000 patterns behind a first header that the file does not hold (the
// walk counted one; the library gave the others 64 rows each in 127
// channels: 490 MB, and 3.1 GB for 65,535 patterns in 262 KB). Refused in
// little time and memory.
TEST(TrackerPatternWalkTest, XmsWhosePatternsTheWalkOnceLostAreRefusedCheaply) {
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"4,000 headers of 8 bytes", XmOfEightByteHeaders(4000, 32)},
        {"10,000 patterns behind a header the file does not hold",
         XmHeader(0x0104, 127, 10000) + std::string(40016, '\xFF')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
            [&c] {
                std::string error;
                return OpenTrackerModuleDecoder(Bytes(c.file), &error) == nullptr &&
                       error == "a tracker module declaring more pattern rows than trackers write";
            },
            std::chrono::seconds(2));
        if (!run.ended) {
            continue;  // a failure already, naming the bound
        }
        EXPECT_TRUE(run.result);
        EXPECT_LT(run.peakBytes, size_t{16} << 20);
    }
}

}  // namespace
}  // namespace Lumo::Platform
