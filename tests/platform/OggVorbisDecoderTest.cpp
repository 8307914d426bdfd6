// The Ogg Vorbis decoder reads a file's pages in the order the header check
// walks them, and no other bytes.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "CraftedVorbis.h"
#include "MeasuredRun.h"
#include "TempDir.h"
#include "platform/audio/codecs/StreamDecoder.h"
#include "platform/audio/codecs/VorbisChainWalk.h"
#include "platform/audio/codecs/VorbisHeaderCheck.h"

namespace Lumo::Platform {
namespace {

using LumoTest::CraftedOggLayout;
using LumoTest::CraftedVorbisSetup;

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A crafted link of mono 22,050 Hz silence: 1,024 frames in 9 packets.
std::string SilentLink(uint32_t serial, const CraftedVorbisSetup& setup = CraftedVorbisSetup()) {
    CraftedOggLayout layout;
    layout.serial = serial;
    layout.audioPackets = 9;
    return LumoTest::CraftedVorbisFile(setup, layout);
}

// A page of a stream of another codec: its first page, or its second.
std::string PageOfAnotherCodec(uint32_t serial, bool first) {
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));
    std::string pages[2];
    for (int number = 0; number < 2; ++number) {
        std::string bytes =
            "\x80"
            "another codec's packet";
        ogg_packet packet{};
        packet.packet = reinterpret_cast<unsigned char*>(bytes.data());
        packet.bytes = static_cast<long>(bytes.size());
        packet.b_o_s = number == 0 ? 1 : 0;
        packet.packetno = number;
        ogg_stream_packetin(&stream, &packet);
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) {
            pages[number].append(reinterpret_cast<const char*>(page.header),
                                 static_cast<size_t>(page.header_len));
            pages[number].append(reinterpret_cast<const char*>(page.body),
                                 static_cast<size_t>(page.body_len));
        }
    }
    ogg_stream_clear(&stream);
    return pages[first ? 0 : 1];
}

// Two links of mono 22,050 Hz silence, 1,024 frames each. The first carries,
// in the bodies of two pages of 60 KB between its headers and its samples,
// copies of a whole link of one page: to a reader that walks the pages from
// the start they are bytes of those bodies. Past 64 KB a decoder that finds
// the links of a chain by bisection seeks to the middle of the file, lands in
// such a body and syncs onto a hidden copy.
std::string FileHidingALink(const CraftedVorbisSetup& hidden) {
    CraftedOggLayout outer;
    outer.serial = 1;
    outer.audioPackets = 9;
    outer.carrierPages = 2;
    outer.carried = LumoTest::OnePageVorbisLink(hidden, 2);
    outer.carrierBytes = 60000;
    return LumoTest::CraftedVorbisFile(CraftedVorbisSetup(), outer) + SilentLink(3);
}

// A link whose set-up the check would refuse (32 codebooks of 8,388,607
// entries: 2 GB), and one it would let through, hidden where the walk from the
// start never reads: the decoder reads neither. It decodes the two links the
// walk finds, in little time and memory (a decoder that bisected the file
// built the hidden codebooks, or went round its links without end).
TEST(OggVorbisDecoderTest, ALinkHiddenInsideAPageBodyIsNeverRead) {
    const struct {
        const char* what;
        CraftedVorbisSetup hidden;
    } cases[] = {
        {"32 codebooks of 8,388,607 entries", LumoTest::SetupOfHugeCodebooks(32)},
        {"an ordinary set-up", CraftedVorbisSetup()},
    };
    for (const auto& c : cases) {
        const std::string file = FileHidingALink(c.hidden);
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(file.size()) + " bytes");
        std::string error;
        ASSERT_TRUE(CheckVorbisHeaders(Bytes(file), &error)) << error;
        const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
            [&file] {
                PcmBuffer whole;
                return DecodeWholeFile(OpenOggVorbisDecoder(Bytes(file), nullptr), whole) &&
                       whole.Frames() == 2048 && whole.format.channels == 1 &&
                       whole.format.samplesPerSecond == 22050;
            },
            std::chrono::seconds(2));
        if (!run.ended) {
            continue;  // a failure already, naming the bound
        }
        EXPECT_TRUE(run.result);
        EXPECT_LT(run.peakBytes, size_t{16} << 20);
    }
}

// The walk takes the pages as the decoder takes them, and the decoder plays
// exactly the links the walk finds, each with the frames its pages announce.
TEST(OggVorbisDecoderTest, TheDecoderPlaysTheLinksTheWalkFinds) {
    const std::string pageOfAnotherStream = PageOfAnotherCodec(9, false);
    const std::string silent = SilentLink(1);
    const struct {
        const char* what;
        std::string file;
        size_t pages;
        std::vector<int64_t> links;
    } cases[] = {
        {"one link", silent, 3, {1024}},
        {"a link hidden in two page bodies",
         FileHidingALink(CraftedVorbisSetup()),
         8,
         {1024, 1024}},
        {"a link of a serial an earlier link had, after another link",
         silent + SilentLink(2) + SilentLink(1),
         9,
         {1024, 1024, 1024}},
        {"a page of another stream amid the samples",
         silent.substr(0, silent.rfind("OggS")) + pageOfAnotherStream +
             silent.substr(silent.rfind("OggS")),
         4,
         {1024}},
        {"a stream of another codec begun first", PageOfAnotherCodec(9, true) + silent, 4, {1024}},
        {"bytes that are no page between the links",
         silent + std::string(300, 'x') + SilentLink(2),
         6,
         {1024, 1024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VorbisChain chain;
        std::string error;
        ASSERT_TRUE(WalkVorbisChain(Bytes(c.file), chain, &error)) << error;
        EXPECT_EQ(chain.pages, c.pages);
        std::vector<int64_t> links;
        for (const VorbisLink& link : chain.links) {
            EXPECT_EQ(link.channels, 1);
            EXPECT_EQ(link.rate, 22050);
            links.push_back(link.frames);
        }
        EXPECT_EQ(links, c.links);
        auto decoder = OpenOggVorbisDecoder(Bytes(c.file), &error);
        ASSERT_NE(decoder, nullptr) << error;
        EXPECT_EQ(decoder->TotalFrames(), chain.Frames());
        PcmBuffer whole;
        ASSERT_TRUE(DecodeWholeFile(std::move(decoder), whole));
        EXPECT_EQ(whole.Frames(), chain.Frames());
    }
}

// A link the decoder begins is walked whatever serial it has: after a link of
// serial 2, a link of serial 1 again begins a link, headers and all.
TEST(OggVorbisDecoderTest, TheSetupOfALinkReusingAnEarlierSerialIsWalked) {
    const std::string file =
        SilentLink(1) + SilentLink(2) + SilentLink(1, LumoTest::SetupOfHugeCodebooks(32));
    std::string error;
    EXPECT_EQ(OpenOggVorbisDecoder(Bytes(file), &error), nullptr);
    EXPECT_EQ(error,
              "an Ogg Vorbis set-up declaring codebooks of more entries than any encoder writes");
}

// The decoder cannot seek: rewinding opens the file again at its first page,
// and a jump decodes the frames before it. Music loops and starts at a
// position that way, and gets the samples a whole decode gives.
TEST(OggVorbisDecoderTest, AStreamRewindsAndJumpsByDecodingFromItsStart) {
    LumoTest::TempDir dir;
    const int frames = 44100;
    const auto tone = LumoTest::SineTone(2, 44100, frames, 441.0, 0.5);
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(tone, 2, 44100, dir / "tone.ogg"));
    const std::string link = LumoTest::ReadFile(dir / "tone.ogg");
    const std::vector<uint8_t> file = Bytes(link + LumoTest::OggWithSerial(link, 77));
    PcmBuffer whole;
    ASSERT_TRUE(DecodeWholeFile(OpenOggVorbisDecoder(file, nullptr), whole));
    ASSERT_EQ(whole.Frames(), 2 * frames);
    const auto samplesFrom = [&whole](int64_t frame, size_t count) {
        const size_t first = static_cast<size_t>(frame) * 4;
        return std::vector<uint8_t>(whole.bytes.begin() + static_cast<long>(first),
                                    whole.bytes.begin() + static_cast<long>(first + count * 4));
    };
    const auto readFrames = [](StreamDecoder& decoder, size_t count) {
        std::vector<int16_t> block(count * 2);
        const int got = decoder.Read(block.data(), static_cast<int>(count));
        const auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
        return std::vector<uint8_t>(bytes, bytes + std::max(got, 0) * 4);
    };

    auto decoder = OpenOggVorbisDecoder(file, nullptr);
    ASSERT_NE(decoder, nullptr);
    readFrames(*decoder, 5000);
    ASSERT_TRUE(decoder->Rewind());
    EXPECT_EQ(readFrames(*decoder, 3000), samplesFrom(0, 3000));
    // Into the second link, and back into the first.
    for (const int64_t frame : {int64_t{60000}, int64_t{20000}}) {
        ASSERT_TRUE(decoder->SeekFrame(frame)) << frame;
        EXPECT_EQ(readFrames(*decoder, 3000), samplesFrom(frame, 3000)) << frame;
    }
    // Past the end the stream stays at its start.
    EXPECT_FALSE(decoder->SeekFrame(2 * frames + 1));
    EXPECT_EQ(readFrames(*decoder, 3000), samplesFrom(0, 3000));
}

}  // namespace
}  // namespace Lumo::Platform
