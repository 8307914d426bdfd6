// Which tracker modules the module library is handed: the five classic
// formats, told from their own headers, read by the library as that format and
// no other; every other format it reads is refused before it sees the file.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CraftedModules.h"
#include "CraftedVorbis.h"
#include "MeasuredRun.h"
#include "ModuleCosts.h"
#include "platform/audio/codecs/StreamDecoder.h"
#include "platform/audio/codecs/TrackerFormatCheck.h"

namespace Lumo::Platform {
namespace {

using LumoTest::CraftedModOptions;

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string Little32(uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
}

std::string WithByte(std::string file, size_t at, char value) {
    file[at] = value;
    return file;
}

std::string WithLittle32(std::string file, size_t at, uint32_t value) {
    file.replace(at, 4, Little32(value));
    return file;
}

std::string ModOf(const std::string& mark, int channels) {
    CraftedModOptions options;
    options.mark = mark;
    options.channels = channels;
    return LumoTest::CraftedMod(options);
}

// A MOD whose song's name is the start of a FAR header, which runs on into
// the first sample's header (its length, finetune, volume and loop all well
// formed): the library, left to itself, reads it as a FAR, a format it tries
// before MOD.
std::string ModNamedLikeAFarHeader() {
    std::string mod = LumoTest::CraftedMod();
    mod.replace(0, 4, "FAR\xFE");
    // The sample's length, finetune and volume; its loop start holds the
    // FAR's end-of-text mark and its header's length (98), its loop length
    // the FAR's version (0x10).
    const std::string sample = std::string("\x7F\xFF\x0D\x0A\x1A\x62\x00\x10", 8);
    mod.replace(42, sample.size(), sample);
    return mod;
}

// A MOD whose song's name is an XM's mark: its XM header (0 channels) is one
// the library refuses, so the library goes on and reads the MOD.
std::string ModNamedLikeAnXm() {
    CraftedModOptions options;
    options.songName = "Extended Module: ";
    return LumoTest::CraftedMod(options);
}

// What the library alone makes of a file: the format it read it as, or "".
std::string LibraryReadsAs(const std::string& file) {
    openmpt_module* module =
        openmpt_module_create_from_memory2(file.data(), file.size(), openmpt_log_func_silent,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (module == nullptr) {
        return "";
    }
    const char* type = openmpt_module_get_metadata(module, "type");
    std::string name = type != nullptr ? type : "";
    openmpt_free_string(type);
    openmpt_module_destroy(module);
    return name;
}

struct Recognised {
    const char* what;
    std::string file;
    TrackerFormat format;
};

TEST(TrackerFormatCheckTest, EachFormatIsToldByItsOwnHeaderAsItsLoaderChecksIt) {
    const std::string xm = LumoTest::XmOfEmptyPatterns(2, 64, 4);
    const std::string it = LumoTest::ItOfSharedPattern(1, 64);
    const std::string s3m = LumoTest::CraftedS3m();
    const std::string mtm = LumoTest::CraftedMtm();
    CraftedModOptions badFinetune;
    badFinetune.finetune = 16;
    const std::vector<Recognised> cases = {
        {"an XM", xm, TrackerFormat::Xm},
        {"an XM of no channels", LumoTest::XmOfEmptyPatterns(2, 64, 0), TrackerFormat::Unknown},
        {"an XM too short for its table of patterns", xm.substr(0, 85), TrackerFormat::Unknown},
        {"an XM whose sample holds an Ogg page", LumoTest::XmWithSample("OggS", 0),
         TrackerFormat::Unknown},
        {"an XM whose sample holds plain bytes", LumoTest::XmWithSample("Ogg!", 0),
         TrackerFormat::Xm},
        {"an IT", it, TrackerFormat::It},
        {"an IT of an older tracker that writes 0x0888", LumoTest::ItOfSharedPattern(1, 64, 0x0888),
         TrackerFormat::It},
        {"an MPTM", LumoTest::ItOfSharedPattern(1, 64, 0x0889), TrackerFormat::Unknown},
        {"an MPTM's first mark", LumoTest::ItWithChannelNames(1, 64, "tpm."),
         TrackerFormat::Unknown},
        {"an IT of 256 instruments", WithByte(it, 0x23, '\x01'), TrackerFormat::Unknown},
        {"an S3M", s3m, TrackerFormat::S3m},
        {"an S3M of a sample format of version 3", WithByte(s3m, 42, '\x03'),
         TrackerFormat::Unknown},
        {"an MTM", mtm, TrackerFormat::Mtm},
        {"an MTM whose comment and samples make it an ST2 header too",
         WithByte(WithByte(mtm + std::string(600, '\0'), 29, '\x02'), 30, '\x02'),
         TrackerFormat::Unknown},
        {"an MTM of a longer comment and more samples",
         WithByte(WithByte(mtm + std::string(600, '\0'), 29, '\x02'), 30, '\x03'),
         TrackerFormat::Mtm},
        {"an MTM of 33 channels", WithByte(mtm, 33, '\x21'), TrackerFormat::Unknown},
        {"a MOD", LumoTest::CraftedMod(), TrackerFormat::Mod},
        {"a MOD of 32 channels", ModOf("32CH", 32), TrackerFormat::Mod},
        {"a MOD of 33 channels", ModOf("33CH", 33), TrackerFormat::Unknown},
        {"a MOD whose sample has a finetune of 16", LumoTest::CraftedMod(badFinetune),
         TrackerFormat::Unknown},
        {"a MOD of 15 samples", LumoTest::CraftedFifteenSampleMod(), TrackerFormat::Unknown},
        {"a MOD named like an XM is an XM or nothing", ModNamedLikeAnXm(), TrackerFormat::Unknown},
        {"an ST2 module", LumoTest::CraftedStm(), TrackerFormat::Unknown},
    };
    for (const Recognised& c : cases) {
        EXPECT_EQ(RecogniseTrackerFormat(Bytes(c.file)), c.format) << c.what;
    }
}

TEST(TrackerFormatCheckTest, OnlyTheNamesBeforeAModsOrAnS3msMarkAreBlanked) {
    std::vector<uint8_t> mod = Bytes(ModNamedLikeAFarHeader());
    const std::vector<uint8_t> original = mod;
    BlankTrackerNames(TrackerFormat::Mod, mod);
    for (size_t at = 0; at < original.size(); ++at) {
        const size_t inHeader = at < 20 ? 0 : (at - 20) % 30;
        const bool name = at < 20 || (at < 20 + 31 * 30 && inHeader < 22);
        EXPECT_EQ(mod[at], name ? 0 : original[at]) << at;
    }
    std::vector<uint8_t> s3m = Bytes(LumoTest::CraftedS3m("tpm.tune"));
    BlankTrackerNames(TrackerFormat::S3m, s3m);
    EXPECT_EQ(s3m, Bytes(LumoTest::CraftedS3m("")));
    std::vector<uint8_t> xm = Bytes(LumoTest::XmOfEmptyPatterns(1, 64, 4));
    BlankTrackerNames(TrackerFormat::Xm, xm);
    EXPECT_EQ(xm, Bytes(LumoTest::XmOfEmptyPatterns(1, 64, 4)));
}

// Each classic format plays, and so does a file whose name would have the
// library read it as another format: with its names blanked, the library
// reads it as the format its mark declares (which the decoder checks).
TEST(TrackerFormatCheckTest, ModulesOfTheFiveFormatsPlayAsTheirHeadersDeclare) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a MOD", LumoTest::CraftedMod()},
        {"a MOD of 8 channels", ModOf("8CHN", 8)},
        {"a MOD of Startrekker", ModOf("FLT4", 4)},
        {"a MOD of 32 channels", ModOf("32CH", 32)},
        {"an MTM", LumoTest::CraftedMtm()},
        {"an S3M", LumoTest::CraftedS3m()},
        {"an XM", LumoTest::XmOfEmptyPatterns(2, 64, 8)},
        {"an IT", LumoTest::ItOfSharedPattern(2, 64)},
        {"an IT of an older tracker that writes 0x0888",
         LumoTest::ItOfSharedPattern(1, 64, 0x0888)},
        {"a MOD named like a FAR", ModNamedLikeAFarHeader()},
        {"an S3M named with an MPTM's first mark", LumoTest::CraftedS3m("tpm.")},
    };
    for (const auto& [what, file] : cases) {
        std::string error;
        auto decoder = OpenTrackerModuleDecoder(Bytes(file), &error);
        ASSERT_NE(decoder, nullptr) << what << ": " << error;
        int16_t block[512];
        EXPECT_EQ(decoder->Read(block, 256), 256) << what;
    }
    // Left to itself, the library would have read the last two as the
    // formats their names declare.
    EXPECT_EQ(LibraryReadsAs(ModNamedLikeAFarHeader()), "far");
    EXPECT_EQ(LibraryReadsAs(LumoTest::CraftedS3m("tpm.")), "mptm");
}

// The library reads these; the music player does not, and says so before the
// library sees them.
TEST(TrackerFormatCheckTest, TheLibrarysOtherFormatsAreRefused) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a MOD of 15 samples", LumoTest::CraftedFifteenSampleMod()},
        {"an ST2 module", LumoTest::CraftedStm()},
        {"an MPTM", LumoTest::ItOfSharedPattern(1, 64, 0x0889)},
        {"an MPTM's first mark", LumoTest::ItWithChannelNames(1, 64, "tpm.")},
        {"a MOD named like an XM whose header the library refuses", ModNamedLikeAnXm()},
    };
    for (const auto& [what, file] : cases) {
        ASSERT_NE(LibraryReadsAs(file), "") << what;
        std::string error;
        EXPECT_EQ(OpenTrackerModuleDecoder(Bytes(file), &error), nullptr) << what;
        EXPECT_EQ(error, kNotAClassicModule) << what;
    }
}

// A few kilobytes that made the library take gigabytes: an XM whose sample is
// a Vorbis stream declaring a gigabyte once decoded (the library allocates and
// decodes it whole at load), and an MPTM of the first mark, whose patterns the
// pattern check did not count, of 400 patterns of 1,024 rows in 127 channels.
TEST(TrackerFormatCheckTest, FormatsThatSetUpGigabytesFromAFewBytesAreRefusedCheaply) {
    const std::string vorbis = LumoTest::CraftedVorbisFile(LumoTest::CraftedVorbisSetup());
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"an XM of a Vorbis sample of 1 GB",
         LumoTest::XmWithSample(Little32(1u << 30) + vorbis, 0x30)},
        {"an MPTM of 400 patterns of 1,024 rows", LumoTest::ItWithChannelNames(400, 1024, "tpm.")},
    };
    LumoTest::ExpectModulesRefusedCheaply(cases, kNotAClassicModule);
}

// What the library bounds itself in the formats it is handed: a sample whose
// header declares a gigabyte (or 268 million frames) while the file holds a
// few bytes of it takes what the file holds.
TEST(TrackerFormatCheckTest, SamplesDeclaredBeyondTheFileCostWhatTheFileHolds) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"an XM",
         WithLittle32(LumoTest::XmWithSample(std::string(64, '\x01'), 0x30), 608, 1u << 30)},
        {"an S3M", WithLittle32(LumoTest::CraftedS3m(), 128, 0x0FFFFFFF)},
        {"an MTM", WithLittle32(LumoTest::CraftedMtm(), 88, 0x0FFFFFFF)},
    };
    LumoTest::ExpectModulesPlayCheaply(cases);
}

// An order list of 60,000 entries naming one pattern of 1,024 rows (60 KB)
// kept the library at its song-length scan for 31 s before the player could
// use the module; the player needs no length, and the module opens at once.
TEST(TrackerFormatCheckTest, ALongOrderListIsNotWalkedWhenTheModuleOpens) {
    const std::string file = LumoTest::ItOfLongOrderList(60000, 1024);
    const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
        [&file] {
            auto decoder = OpenTrackerModuleDecoder(Bytes(file), nullptr);
            int16_t block[512];
            return decoder != nullptr && decoder->Read(block, 256) == 256 &&
                   decoder->SeekOrder(3) && decoder->Read(block, 256) == 256;
        },
        std::chrono::seconds(2));
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.result);
}

}  // namespace
}  // namespace Lumo::Platform
