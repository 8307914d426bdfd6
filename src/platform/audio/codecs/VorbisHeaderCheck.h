#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The Vorbis decoder builds everything a stream's setup header declares when it
// reads the header, before it decodes a sample: a Huffman tree and a value
// table for every codebook (a few bytes of the ordered form declare millions of
// entries) and a decoding map for every residue. These readers walk the headers
// first and measure what they declare, so that a file asking for more than any
// encoder writes is refused before the decoder sees it.
namespace Lumo::Platform {

// What one setup header makes the decoder build: its codebooks when it reads
// the header, and the tables of every mode when it gets ready to decode. For
// each mode, each submap of the mode's mapping gets the tables of its floor
// and its residue anew, so a setup of 64 modes builds them 64 times over.
struct VorbisSetupFigures {
    int codebooks = 0;
    // Entries of the largest codebook, and of all of them.
    uint32_t mostEntries = 0;
    uint64_t entriesInAll = 0;
    uint32_t mostDimensions = 0;
    // Entries times dimensions of the codebooks that map entries to vectors:
    // the decoder expands each into a table of that many values.
    uint64_t vectorValuesInAll = 0;
    int floors = 0;
    int residues = 0;
    int mappings = 0;
    int modes = 0;
    // Whether each mode decodes long blocks: an audio packet names its mode,
    // and so the samples it adds.
    std::vector<bool> longBlockModes;
    // Submaps readied over all modes, and what their tables hold: a floor of
    // type 0 a value for each step of its Bark map; a residue a decoding
    // word for each combination of its classifications over its class
    // book's dimensions, of as many values.
    int submapsBuilt = 0;
    uint64_t barkMapsBuilt = 0;
    uint64_t partitionWordsBuilt = 0;
    uint64_t partitionValuesBuilt = 0;
};

// Reads a setup header packet (type 5) of a stream of the given channel count
// into figures; false when it does not follow the format (ends early, a wrong
// codebook sync pattern, an unknown floor, residue, mapping or lookup type, a
// codebook whose lengths overrun its entries, ...).
bool ReadVorbisSetup(const uint8_t* packet, size_t bytes, int channels,
                     VorbisSetupFigures& figures);

// The largest setup a file may declare: far above what encoders write, far
// below what makes the decoder take seconds or hundreds of megabytes. Of the
// reference encoder's setups, at every quality from 8 to 192 kHz in one, two
// and six channels, the largest (six channels at 44.1 kHz, quality 0.9 and
// up) hold 49 codebooks, 19,413 entries and 85,928 vector values; the largest
// codebook (stereo, the sample music's mode among them) has 6,561 entries of
// 8 dimensions; no setup has more than two modes, four submaps over them,
// residue maps of 200 words in all, or a floor of type 0.
struct VorbisSetupBounds {
    // The decoder sorts a codebook's codewords through a pointer an entry
    // on the stack: 65,536 entries take 512 KB of it.
    static constexpr uint32_t kMostEntries = 65536;
    static constexpr uint64_t kMostEntriesInAll = 262144;
    // The links of a chained file, each built as the decoder reaches it.
    static constexpr uint64_t kMostEntriesInFile = 1048576;
    static constexpr uint32_t kMostDimensions = 256;
    static constexpr uint64_t kMostVectorValuesInAll = 1048576;
    static constexpr uint64_t kMostBarkMapsBuilt = 262144;
    static constexpr uint64_t kMostPartitionWordsBuilt = 65536;
    static constexpr uint64_t kMostPartitionValuesBuilt = 262144;
};

// Whether one setup keeps within the bounds; false with the reason.
bool SetupWithinBounds(const VorbisSetupFigures& figures, std::string* reason);

// The decoder builds a link's set-up when it reaches the link, and a link of
// a few bytes can declare a set-up that takes a great deal of time to build: a
// sound or a song is one link, or a few chained, and a file of more is refused
// before the decoder sees it.
constexpr size_t kMostVorbisLinks = 64;

// Walks the file's pages as the decoder reads them (WalkVorbisChain) and reads
// the set-up header of every link the decoder begins: false with the reason
// when the file begins more than kMostVorbisLinks links, a set-up header breaks
// the format (the decoder would refuse it too) or declares more than the
// bounds, or the codebooks of all its links hold more than kMostEntriesInFile
// entries.
bool CheckVorbisHeaders(const std::vector<uint8_t>& file, std::string* reason);

}  // namespace Lumo::Platform
