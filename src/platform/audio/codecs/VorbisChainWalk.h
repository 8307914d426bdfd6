#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An Ogg Vorbis file is a chain of one or more links, played one after the
// other. The decoder reads the file from its first byte to its last and never
// seeks, so it reads exactly the pages the walk below reads, in the same
// order: it begins a link at a page flagged as the first of a stream whose
// serial differs from the link it plays, reads the new link's three headers
// there and builds its set-up, and passes over the pages of other streams.
namespace Lumo::Platform {

// One link as the decoder plays it.
struct VorbisLink {
    int channels = 0;
    long rate = 0;
    // The frames the link's pages announce: the last granule position on a
    // page of its stream, less the position of its first sample (the first
    // position its pages give, less what the packets up to there decode to).
    int64_t frames = 0;
};

struct VorbisChain {
    std::vector<VorbisLink> links;
    // Every page the walk found.
    size_t pages = 0;

    // The frames of all the links, held at the largest int64_t.
    int64_t Frames() const;
};

// Walks the file's pages in order, takes them as the decoder takes them and
// reads the headers of every link the decoder begins. Answers false with the
// reason when the file begins more than kMostVorbisLinks links, a link's set-up
// header breaks the format (the decoder would refuse it too) or declares more
// than the bounds, or the set-ups of all the links hold more than
// kMostEntriesInFile codebook entries. chain gets the links the decoder plays:
// none when it would not open the file, and none after a link it could not
// begin (its decoding ends there).
bool WalkVorbisChain(const std::vector<uint8_t>& file, VorbisChain& chain, std::string* reason);

}  // namespace Lumo::Platform
