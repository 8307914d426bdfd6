// What an Ogg Vorbis file's headers make the decoder build before it decodes
// a sample, measured before the decoder sees the file.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "CraftedVorbis.h"
#include "MeasuredRun.h"
#include "TempDir.h"
#include "platform/audio/codecs/StreamDecoder.h"
#include "platform/audio/codecs/VorbisHeaderCheck.h"

namespace Lumo::Platform {
namespace {

using LumoTest::CraftedCodebook;
using LumoTest::CraftedResidue;
using LumoTest::CraftedVorbisSetup;

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A residue whose decoding map has classifications to the power of its class
// book's dimensions words, the class book (book 0) as large as the map.
CraftedVorbisSetup SetupOfResidueMap(uint32_t classifications, uint32_t dimensions, int modes,
                                     uint32_t submaps) {
    CraftedVorbisSetup setup;
    uint32_t words = 1;
    for (uint32_t i = 0; i < dimensions; ++i) {
        words *= classifications;
    }
    setup.codebooks = {CraftedCodebook{dimensions, words, 0}};
    CraftedResidue residue;
    residue.classifications = classifications;
    setup.residues = {residue};
    setup.modes = modes;
    setup.submaps = submaps;
    return setup;
}

// Floors of type 0 read their curve through a book with a vector table.
CraftedVorbisSetup SetupOfBarkMaps(uint32_t barkMap, int modes, uint32_t submaps) {
    CraftedVorbisSetup setup;
    setup.codebooks = {CraftedCodebook{1, 2, 1}};
    setup.floor0Order = 32;
    setup.floor0BarkMap = barkMap;
    setup.modes = modes;
    setup.submaps = submaps;
    return setup;
}

// Every table kept just within its bound, in one setup: 229,376 entries,
// 1 Mi vector values, four modes reading floors of type 0 over a Bark map of
// 65,535.
CraftedVorbisSetup SetupAtTheBounds() {
    CraftedVorbisSetup setup;
    setup.codebooks = {CraftedCodebook{32, 32768, 1}, CraftedCodebook{4, 65536, 0},
                       CraftedCodebook{1, 65536, 0}, CraftedCodebook{1, 65536, 0}};
    setup.floor0Order = 255;
    setup.floor0BarkMap = 65535;
    setup.modes = 4;
    CraftedResidue residue;
    residue.classifications = 4;
    residue.classBook = 1;
    setup.residues = {residue};
    return setup;
}

struct Refused {
    const char* what;
    CraftedVorbisSetup setup;
    const char* reason;
};

// Files of a few hundred bytes to a few kilobytes whose setups made the
// decoder take tens or thousands of megabytes (the codebooks of 8,388,607
// entries crash it: it sorts a codebook's codewords through a pointer an entry
// on the stack, 64 MB of it). Each is refused before the decoder sees it, in
// little time and memory.
TEST(VorbisHeaderCheckTest, SetupsDeclaringHugeTablesAreRefusedBeforeTheDecoderBuildsThem) {
    const std::string entries = "an Ogg Vorbis set-up declaring codebooks of more entries";
    const std::string vectors = "an Ogg Vorbis set-up declaring codebooks of larger vectors";
    const std::string floors = "an Ogg Vorbis set-up declaring floors of larger maps";
    const std::string residues = "an Ogg Vorbis set-up declaring residues of more classifications";
    CraftedVorbisSetup oneTooLarge;
    oneTooLarge.codebooks = {CraftedCodebook{1, 65537, 0}};
    CraftedVorbisSetup fiveAtTheLimit;
    fiveAtTheLimit.codebooks.assign(5, CraftedCodebook{1, 65536, 0});
    CraftedVorbisSetup wideLattices;
    wideLattices.codebooks.assign(8, CraftedCodebook{32, 32768, 1});
    CraftedVorbisSetup tooManyDimensions;
    tooManyDimensions.codebooks = {CraftedCodebook{257, 2, 0}};
    const std::vector<Refused> cases = {
        {"32 codebooks of 8,388,607 entries", LumoTest::SetupOfHugeCodebooks(32), entries.c_str()},
        {"256 codebooks of 8,388,607 entries", LumoTest::SetupOfHugeCodebooks(256),
         entries.c_str()},
        {"a codebook of 65,537 entries", oneTooLarge, entries.c_str()},
        {"five codebooks of 65,536 entries", fiveAtTheLimit, entries.c_str()},
        {"8 lattices of 32 dimensions over 32,768 entries", wideLattices, vectors.c_str()},
        {"a codebook of 257 dimensions", tooManyDimensions, vectors.c_str()},
        {"64 modes of 16 submaps reading a floor over a Bark map of 65,535",
         SetupOfBarkMaps(65535, 64, 16), floors.c_str()},
        {"64 modes of 16 submaps reading a residue of 65,536 decoding words",
         SetupOfResidueMap(16, 4, 64, 16), residues.c_str()},
    };
    for (const Refused& c : cases) {
        const std::string file = LumoTest::CraftedVorbisFile(c.setup);
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(file.size()) + " bytes");
        const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
            [&] {
                std::string error;
                std::unique_ptr<StreamDecoder> decoder = OpenOggVorbisDecoder(Bytes(file), &error);
                if (decoder != nullptr) {
                    // What a load would go on to do: the decoder readies
                    // every mode before its first sample.
                    int16_t block[512];
                    decoder->Read(block, 256);
                    return false;
                }
                return error == std::string(c.reason) + " than any encoder writes";
            },
            std::chrono::seconds(2));
        if (!run.ended) {
            continue;  // a failure already, naming the bound
        }
        EXPECT_TRUE(run.result);
        EXPECT_LT(run.peakBytes, size_t{16} << 20);
    }
}

// What the bounds let through costs the decoder little: a setup holding
// every table at its bound opens and decodes within a few tens of megabytes.
TEST(VorbisHeaderCheckTest, ASetupAtTheBoundsOpensAndDecodesCheaply) {
    const std::string file = LumoTest::CraftedVorbisFile(SetupAtTheBounds());
    const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
        [&] {
            std::unique_ptr<StreamDecoder> decoder = OpenOggVorbisDecoder(Bytes(file), nullptr);
            int16_t block[512];
            return decoder != nullptr && decoder->Read(block, 256) >= 0;
        },
        std::chrono::seconds(2));
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.result);
    EXPECT_LT(run.peakBytes, size_t{48} << 20);
}

// A chained file's decoder builds the codebooks of every link it reaches:
// links that each keep within the bounds may not together pass 1 Mi entries.
TEST(VorbisHeaderCheckTest, TheLinksOfAChainShareOneBoundOfEntries) {
    CraftedVorbisSetup link;
    link.codebooks.assign(4, CraftedCodebook{1, 65536, 0});
    std::string chain;
    for (uint32_t serial = 1; serial <= 4; ++serial) {
        chain += LumoTest::CraftedVorbisFile(link, serial);
    }
    std::string error;
    EXPECT_TRUE(CheckVorbisHeaders(Bytes(chain), &error)) << error;
    chain += LumoTest::CraftedVorbisFile(link, 5);
    EXPECT_FALSE(CheckVorbisHeaders(Bytes(chain), &error));
    EXPECT_EQ(error,
              "a chain of Ogg Vorbis streams declaring more codebook entries than any encoder "
              "writes");
}

// A page flagged as the first of its stream, of a serial already begun, is
// the next page of that stream to the decoder: its set-up header is walked
// as any other (it once passed unread, and 675 bytes built 671 MB).
TEST(VorbisHeaderCheckTest, ASetupOnAPageFlaggedFirstOfItsOwnStreamIsWalked) {
    std::string file = LumoTest::CraftedVorbisFile(LumoTest::SetupOfHugeCodebooks(32));
    const size_t second = file.find("OggS", 4);
    ASSERT_NE(second, std::string::npos);
    constexpr char kFirstPageFlag = 0x02;
    file[second + 5] = static_cast<char>(file[second + 5] | kFirstPageFlag);
    LumoTest::SealOggPages(file);
    std::string error;
    EXPECT_FALSE(CheckVorbisHeaders(Bytes(file), &error));
    EXPECT_EQ(error,
              "an Ogg Vorbis set-up declaring codebooks of more entries than any encoder writes");
}

// The walk reads a setup field by field as the decoder does: what it finds is
// what the setup declares, and a setup cut short anywhere is damaged.
TEST(VorbisHeaderCheckTest, TheWalkFindsWhatASetupDeclares) {
    struct Case {
        const char* what;
        CraftedVorbisSetup setup;
        VorbisSetupFigures expected;
    };
    VorbisSetupFigures atTheBounds;
    atTheBounds.codebooks = 4;
    atTheBounds.mostEntries = 65536;
    atTheBounds.entriesInAll = 32768 + 3 * 65536;
    atTheBounds.mostDimensions = 32;
    atTheBounds.vectorValuesInAll = 32768 * 32;
    atTheBounds.floors = 1;
    atTheBounds.residues = 1;
    atTheBounds.mappings = 4;
    atTheBounds.modes = 4;
    atTheBounds.submapsBuilt = 4;
    atTheBounds.barkMapsBuilt = 4 * 65535;
    atTheBounds.partitionWordsBuilt = 4 * 256;  // 4 classifications over 4 dimensions
    atTheBounds.partitionValuesBuilt = 4 * 256 * 4;
    VorbisSetupFigures submaps;
    submaps.codebooks = 1;
    submaps.mostEntries = 27;
    submaps.entriesInAll = 27;
    submaps.mostDimensions = 3;
    submaps.floors = 1;
    submaps.residues = 1;
    submaps.mappings = 5;
    submaps.modes = 5;
    submaps.submapsBuilt = 5 * 7;
    submaps.partitionWordsBuilt = 5 * 7 * 27;
    submaps.partitionValuesBuilt = 5 * 7 * 27 * 3;
    CraftedVorbisSetup stereo = SetupOfResidueMap(3, 3, 5, 7);
    stereo.channels = 2;
    const std::vector<Case> cases = {
        {"every table at its bound", SetupAtTheBounds(), atTheBounds},
        {"five modes of seven submaps in stereo", stereo, submaps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> packet = LumoTest::CraftedVorbisSetupPacket(c.setup);
        VorbisSetupFigures found;
        ASSERT_TRUE(ReadVorbisSetup(packet.data(), packet.size(), c.setup.channels, found));
        const VorbisSetupFigures& want = c.expected;
        EXPECT_EQ(found.codebooks, want.codebooks);
        EXPECT_EQ(found.mostEntries, want.mostEntries);
        EXPECT_EQ(found.entriesInAll, want.entriesInAll);
        EXPECT_EQ(found.mostDimensions, want.mostDimensions);
        EXPECT_EQ(found.vectorValuesInAll, want.vectorValuesInAll);
        EXPECT_EQ(found.floors, want.floors);
        EXPECT_EQ(found.residues, want.residues);
        EXPECT_EQ(found.mappings, want.mappings);
        EXPECT_EQ(found.modes, want.modes);
        EXPECT_EQ(found.submapsBuilt, want.submapsBuilt);
        EXPECT_EQ(found.barkMapsBuilt, want.barkMapsBuilt);
        EXPECT_EQ(found.partitionWordsBuilt, want.partitionWordsBuilt);
        EXPECT_EQ(found.partitionValuesBuilt, want.partitionValuesBuilt);
        for (size_t cut = 0; cut < packet.size(); ++cut) {
            ASSERT_FALSE(ReadVorbisSetup(packet.data(), cut, c.setup.channels, found)) << cut;
        }
    }
}

// What the reference encoder writes in its modes, from its lowest quality at
// 8 kHz to its highest at 48 kHz, opens and decodes to every frame.
TEST(VorbisHeaderCheckTest, TheReferenceEncodersModesOpen) {
    struct Mode {
        int channels;
        int rate;
        double quality;
    };
    const Mode modes[] = {
        {1, 8000, -0.1}, {2, 22050, 0.0}, {2, 44100, 0.4}, {1, 32000, 0.7}, {2, 48000, 1.0}};
    LumoTest::TempDir dir;
    for (const Mode& mode : modes) {
        SCOPED_TRACE(std::to_string(mode.channels) + " channels at " + std::to_string(mode.rate) +
                     " Hz, quality " + std::to_string(mode.quality));
        const int frames = mode.rate / 4;
        const auto tone = LumoTest::SineTone(mode.channels, mode.rate, frames, 441.0, 0.5);
        ASSERT_TRUE(
            LumoTest::EncodeOggVorbis(tone, mode.channels, mode.rate, dir / "m.ogg", mode.quality));
        const std::vector<uint8_t> file = Bytes(LumoTest::ReadFile(dir / "m.ogg"));
        std::string error;
        EXPECT_TRUE(CheckVorbisHeaders(file, &error)) << error;
        PcmBuffer whole;
        ASSERT_TRUE(DecodeWholeFile(OpenOggVorbisDecoder(file, nullptr), whole));
        EXPECT_EQ(whole.Frames(), frames);
    }
}

// The decoder builds the tree of a complete code only (the words fill the
// code space, or a single word of one bit), and gives up on any other only
// when it gets ready to decode, after it has opened the file; decoding through
// a codebook it gave up on then divides by zero. Such a setup is damaged.
TEST(VorbisHeaderCheckTest, CodebooksWhoseWordsDoNotFillTheCodeSpaceAreDamaged) {
    struct Case {
        uint32_t entries;
        uint32_t length;
        bool complete;
    };
    const Case cases[] = {{4, 2, true},  {3, 2, false},  {5, 2, false},  {1, 1, true},
                          {1, 2, false}, {256, 8, true}, {255, 8, false}};
    for (const Case& c : cases) {
        CraftedVorbisSetup setup;
        setup.codebooks = {CraftedCodebook{1, 2, 0}, CraftedCodebook{1, c.entries, 0, c.length}};
        std::string error;
        const bool opened =
            OpenOggVorbisDecoder(Bytes(LumoTest::CraftedVorbisFile(setup)), &error) != nullptr;
        EXPECT_EQ(opened, c.complete) << c.entries << " words of " << c.length << " bits";
        if (!c.complete) {
            EXPECT_EQ(error, "a damaged Ogg Vorbis set-up header");
        }
    }
}

// The identification header may declare up to 255 channels: a stream of
// more than two is refused once its headers are read, before the decoder
// takes buffers for its channels.
TEST(VorbisHeaderCheckTest, AStreamOfMoreThanTwoChannelsIsRefusedAfterItsHeaders) {
    for (const int channels : {3, 6, 255}) {
        CraftedVorbisSetup setup;
        setup.channels = channels;
        const std::string file = LumoTest::CraftedVorbisFile(setup);
        const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
            [&file] {
                std::string error;
                return OpenOggVorbisDecoder(Bytes(file), &error) == nullptr &&
                       error == "unsupported Ogg Vorbis channel count or rate";
            },
            std::chrono::seconds(2));
        ASSERT_TRUE(run.ended);
        EXPECT_TRUE(run.result) << channels << " channels";
        EXPECT_LT(run.peakBytes, size_t{16} << 20);
    }
}

// The decoder refuses a comment header that declares more comments or bytes
// than its packet holds, before it takes memory for them.
TEST(VorbisHeaderCheckTest, CommentsDeclaredBeyondTheirPacketAreRefusedByTheDecoder) {
    const std::pair<uint32_t, uint32_t> declared[] = {{0x7FFFFFFF, 0}, {1000, 2000000000}};
    for (const auto& [comments, length] : declared) {
        CraftedVorbisSetup setup;
        setup.comments = comments;
        setup.commentLength = length;
        const std::string file = LumoTest::CraftedVorbisFile(setup);
        const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
            [&] { return OpenOggVorbisDecoder(Bytes(file), nullptr) == nullptr; },
            std::chrono::seconds(2));
        ASSERT_TRUE(run.ended);
        EXPECT_TRUE(run.result) << comments << " comments of " << length << " bytes";
        EXPECT_LT(run.peakBytes, size_t{16} << 20);
    }
}

}  // namespace
}  // namespace Lumo::Platform
