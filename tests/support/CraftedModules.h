#pragma once

#include <cstdint>
#include <string>

// Tracker modules written field by field, small enough to read in a test:
// the five classic formats the music player reads, and a few of the module
// library's others.
namespace LumoTest {

// A 31-sample MOD of one pattern whose first row plays a looped square wave in
// the first channel. The mark sets the format's variant; the channels must
// match it (4 for "M.K.", 8 for "8CHN" ...).
struct CraftedModOptions {
    std::string mark = "M.K.";
    int channels = 4;
    // Written over the start of the song's name (20 bytes) and of the first
    // sample's name (22 bytes).
    std::string songName = "tune";
    std::string firstSampleName = "square";
    uint8_t finetune = 0;
};
std::string CraftedMod(const CraftedModOptions& options = CraftedModOptions());

// The same tune as a MOD of 15 samples, which has no mark.
std::string CraftedFifteenSampleMod();

// An S3M of one pattern and one sample in four channels; the song's name
// (28 bytes) is written over with the given bytes.
std::string CraftedS3m(const std::string& songName = "tune");

// An MTM of one pattern of four tracks, one of them playing a note.
std::string CraftedMtm();

// A module of ST2 (STM), one empty pattern.
std::string CraftedStm();

// Appends the value's low bytes, least significant first.
void PutLittle(std::string& out, uint32_t value, int bytes);

// An XM's header of the given version, channels and patterns, whose size
// field says where its patterns begin (276 bytes on: right after it), and
// its order list.
std::string XmHeader(uint32_t version, uint32_t channels, uint32_t patterns,
                     uint32_t headerSize = 276);

// An XM pattern's header of the given length, rows and packed size, and as
// many bytes of notes. A header shorter than its 9 bytes of fields ends
// inside them: the notes stand over the fields it leaves out.
std::string XmPattern(uint32_t headerLength, uint32_t rows, const std::string& notes = "");

// An XM of empty patterns (9-byte headers, no notes) of the given rows.
std::string XmOfEmptyPatterns(int patterns, int rows, int channels, int version = 0x0104);

// An XM of one empty pattern and one instrument whose one sample holds the
// given bytes, with the given sample flags (0x10: 16-bit, 0x20: stereo).
std::string XmWithSample(const std::string& sampleBytes, uint8_t flags);

// An IT whose patterns all point at one pattern of the given rows (a null
// offset when rows is 0) holding one note in channel 64; with sampleFrames,
// one sample of that many compressed 16-bit stereo frames, none of them in the
// file.
std::string ItOfSharedPattern(int patterns, int rows, uint16_t maker = 0x0214,
                              uint32_t sampleFrames = 0);

// An IT whose order list names its one pattern of the given rows that many
// times.
std::string ItOfLongOrderList(int orders, int rows);

// An IT whose patterns all point at one pattern of the given rows, after a
// chunk naming 127 channels, with the given mark ("IMPM", or "tpm." of
// MPTM's first files).
std::string ItWithChannelNames(int patterns, int rows, const std::string& mark = "IMPM");

}  // namespace LumoTest
