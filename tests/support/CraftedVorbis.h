#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Ogg Vorbis files written field by field: the three headers of one stream
// and one silent audio packet, whose setup declares what a test asks for.
// Every codebook is a complete code (unless told otherwise) written in the
// ordered form, a few bytes however many entries it has, so the decoder builds
// it in full.
namespace LumoTest {

struct CraftedCodebook {
    uint32_t dimensions = 1;
    uint32_t entries = 2;
    // 0: no vector table; 1: a lattice of as many values as fit the entries
    // (a few bytes whatever the table's size); 2: a value for every entry
    // and dimension, written out.
    int lookup = 0;
    // When not 0, every entry gets a word of this length, whether or not
    // they fill the code space (a code the decoder refuses unless they do).
    uint32_t lengthOfAll = 0;
};

struct CraftedResidue {
    uint32_t type = 0;
    uint32_t begin = 0;
    uint32_t end = 128;
    uint32_t partitionSize = 16;
    uint32_t classifications = 1;
    uint32_t classBook = 0;
};

struct CraftedVorbisSetup {
    int channels = 1;
    long rate = 22050;
    std::vector<CraftedCodebook> codebooks{CraftedCodebook()};
    // Floors of type 0 of this order, or one floor of type 1 when 0.
    uint32_t floor0Order = 0;
    uint32_t floor0BarkMap = 256;
    std::vector<CraftedResidue> residues{CraftedResidue()};
    // Modes, each with its own mapping of this many submaps, every submap
    // naming the last residue.
    int modes = 1;
    uint32_t submaps = 1;
    // The comments the comment header declares, each of this length, with
    // none of their bytes written.
    uint32_t comments = 0;
    uint32_t commentLength = 0;
};

// How a crafted file lays its link out on pages.
struct CraftedOggLayout {
    uint32_t serial = 1;
    // Silent audio packets after the headers; each after the first decodes to
    // 128 frames (blocks of 256 samples).
    int audioPackets = 1;
    // Pages between the headers and the audio, each holding one packet that
    // the decoder passes over as no audio (its first bit is set): carried,
    // repeated up to at least carrierBytes. Whatever carried holds is a part
    // of that page's body to a reader that walks the file's pages in order.
    int carrierPages = 0;
    std::string carried;
    size_t carrierBytes = 0;
};

// The setup header packet alone, and the whole file (identification, comment
// and setup headers on pages of their own).
std::vector<uint8_t> CraftedVorbisSetupPacket(const CraftedVorbisSetup& setup);
std::string CraftedVorbisFile(const CraftedVorbisSetup& setup, uint32_t serial = 1);
std::string CraftedVorbisFile(const CraftedVorbisSetup& setup, const CraftedOggLayout& layout);

// A link of one page: the three headers together on a page flagged as the
// first of its stream, from which the decoder builds the setup as from any
// link's first pages.
std::string OnePageVorbisLink(const CraftedVorbisSetup& setup, uint32_t serial);

// Gives every whole page of the file its checksum anew, after a test changed
// a page's bytes.
void SealOggPages(std::string& file);

// The setup of a 595-byte file whose decoder once built 2 GB of codebooks:
// count codebooks of 8,388,607 entries in the ordered form.
CraftedVorbisSetup SetupOfHugeCodebooks(int count);

}  // namespace LumoTest
