#include "platform/audio/codecs/VorbisHeaderCheck.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/codecs/VorbisChainWalk.h"

namespace Lumo::Platform {

namespace {

// A packet's bits, read least significant first as Vorbis packs them; a read
// past the end marks the reader failed and answers 0.
class PacketBits {
public:
    PacketBits(const uint8_t* packet, size_t bytes) : mBytes(bytes) {
        oggpack_readinit(&mBuffer, const_cast<uint8_t*>(packet), static_cast<long>(bytes));
    }

    uint32_t Read(int bits) {
        if (mFailed || bits == 0) {
            return 0;
        }
        const long value = oggpack_read(&mBuffer, bits);
        if (value < 0) {
            mFailed = true;
            return 0;
        }
        return static_cast<uint32_t>(value);
    }

    // Steps over count bits, failing when the packet holds fewer.
    void Skip(uint64_t count) {
        if (mFailed) {
            return;
        }
        if (count > BitsLeft()) {
            mFailed = true;
            return;
        }
        constexpr uint64_t kStep = uint64_t{1} << 30;
        while (count > 0) {
            const uint64_t step = std::min(count, kStep);
            oggpack_adv(&mBuffer, static_cast<int>(step));
            count -= step;
        }
    }

    uint64_t BitsLeft() const {
        const auto used =
            static_cast<uint64_t>(oggpack_bits(const_cast<oggpack_buffer*>(&mBuffer)));
        return uint64_t{mBytes} * 8 - std::min<uint64_t>(used, uint64_t{mBytes} * 8);
    }

    bool Failed() const { return mFailed; }

private:
    oggpack_buffer mBuffer{};
    size_t mBytes;
    bool mFailed = false;
};

// The bits needed to write the value (0 for 0).
int BitsOf(uint32_t value) {
    int bits = 0;
    while (value != 0) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

// base to the power, or limit + 1 once that passes limit.
uint64_t PowerUpTo(uint64_t base, uint32_t power, uint64_t limit) {
    if (power == 0 || base == 1) {
        return 1;
    }
    uint64_t result = 1;
    for (uint32_t i = 0; i < power; ++i) {
        if (base != 0 && result > limit / base) {
            return limit + 1;
        }
        result *= base;
    }
    return result;
}

// The values of a lookup table of type 1: the largest r whose power of the
// dimensions is at most the entries.
uint64_t LatticeValues(uint32_t entries, uint32_t dimensions) {
    if (dimensions == 0) {
        return 0;
    }
    auto r = static_cast<uint64_t>(std::pow(static_cast<double>(entries), 1.0 / dimensions));
    while (r > 0 && PowerUpTo(r, dimensions, entries) > entries) {
        --r;
    }
    while (PowerUpTo(r + 1, dimensions, entries) <= entries) {
        ++r;
    }
    return r;
}

// Every header packet begins with its type and the word "vorbis".
bool HasHeaderMark(PacketBits& bits, uint32_t type) {
    if (bits.Read(8) != type) {
        return false;
    }
    for (const char letter : {'v', 'o', 'r', 'b', 'i', 's'}) {
        if (bits.Read(8) != static_cast<uint8_t>(letter)) {
            return false;
        }
    }
    return !bits.Failed();
}

// The share of the code space a codebook's words take, in units of a word of
// 32 bits. The decoder builds the tree of a complete code only (the whole
// space taken, or a single word of one bit); it gives up on any other when it
// gets ready to decode, long after it has opened the file, and then divides
// by zero decoding through the codebook it gave up on.
class CodeSpace {
public:
    void Take(uint32_t length, uint64_t words) {
        if (words == 0) {
            return;
        }
        if (length > 32) {
            mBroken = true;
            return;
        }
        mTaken += words << (32 - length);
        mWords += words;
        mBroken = mBroken || mTaken > kWhole;
    }
    bool Complete() const {
        return !mBroken &&
               (mWords == 0 || mTaken == kWhole || (mWords == 1 && mTaken == kWhole / 2));
    }

private:
    static constexpr uint64_t kWhole = uint64_t{1} << 32;
    uint64_t mTaken = 0;
    uint64_t mWords = 0;
    bool mBroken = false;
};

bool ReadCodebook(PacketBits& bits, VorbisSetupFigures& figures, uint32_t& dimensions) {
    constexpr uint32_t kSync = 0x564342;
    if (bits.Read(24) != kSync) {
        return false;
    }
    dimensions = bits.Read(16);
    const uint32_t entries = bits.Read(24);
    CodeSpace space;
    if (bits.Read(1) == 0) {
        // Lengths one by one, each entry first flagged as used when sparse.
        const bool sparse = bits.Read(1) != 0;
        for (uint32_t entry = 0; entry < entries && !bits.Failed(); ++entry) {
            if (!sparse || bits.Read(1) != 0) {
                space.Take(bits.Read(5) + 1, 1);
            }
        }
    } else {
        // Runs of entries of one length, the length growing by one a run.
        uint32_t length = bits.Read(5) + 1;
        for (uint32_t entry = 0; entry < entries && !bits.Failed(); ++length) {
            const uint32_t run = bits.Read(BitsOf(entries - entry));
            if (run > entries - entry) {
                return false;
            }
            space.Take(length, run);
            entry += run;
        }
    }
    if (!space.Complete()) {
        return false;
    }
    const uint32_t lookup = bits.Read(4);
    if (lookup > 2) {
        return false;
    }
    if (lookup != 0) {
        bits.Read(32);  // least value
        bits.Read(32);  // step
        const uint32_t valueBits = bits.Read(4) + 1;
        bits.Read(1);  // whether values accumulate
        const uint64_t values =
            lookup == 1 ? LatticeValues(entries, dimensions) : uint64_t{entries} * dimensions;
        bits.Skip(values * valueBits);
        figures.vectorValuesInAll += uint64_t{entries} * dimensions;
    }
    figures.mostEntries = std::max(figures.mostEntries, entries);
    figures.entriesInAll += entries;
    figures.mostDimensions = std::max(figures.mostDimensions, dimensions);
    return !bits.Failed();
}

// Reads a floor; barkMap gets the size of its Bark map (0 for type 1).
bool ReadFloor(PacketBits& bits, uint32_t& barkMap) {
    barkMap = 0;
    const uint32_t type = bits.Read(16);
    if (type == 0) {
        bits.Read(8);   // order
        bits.Read(16);  // rate
        barkMap = bits.Read(16);
        bits.Read(6);  // amplitude bits
        bits.Read(8);  // amplitude offset
        const uint32_t books = bits.Read(4) + 1;
        for (uint32_t i = 0; i < books; ++i) {
            bits.Read(8);
        }
        return !bits.Failed();
    }
    if (type != 1) {
        return false;
    }
    const uint32_t partitions = bits.Read(5);
    uint32_t classOf[31] = {};
    int mostClass = -1;
    for (uint32_t p = 0; p < partitions; ++p) {
        classOf[p] = bits.Read(4);
        mostClass = std::max(mostClass, static_cast<int>(classOf[p]));
    }
    uint32_t classDimensions[16] = {};
    for (int c = 0; c <= mostClass; ++c) {
        classDimensions[c] = bits.Read(3) + 1;
        const uint32_t subclasses = bits.Read(2);
        if (subclasses != 0) {
            bits.Read(8);  // master book
        }
        for (uint32_t j = 0; j < (1u << subclasses); ++j) {
            bits.Read(8);  // subclass book, plus one
        }
    }
    bits.Read(2);  // multiplier
    const int rangeBits = static_cast<int>(bits.Read(4));
    for (uint32_t p = 0; p < partitions; ++p) {
        for (uint32_t j = 0; j < classDimensions[classOf[p]]; ++j) {
            bits.Read(rangeBits);  // a point's position
        }
    }
    return !bits.Failed();
}

// What readying one residue builds.
struct ResidueMap {
    uint64_t words = 0;
    uint64_t values = 0;
};

// Held just past any bound, so that sums of such figures cannot overflow.
constexpr uint64_t kHeld = uint64_t{1} << 40;

bool ReadResidue(PacketBits& bits, const std::vector<uint32_t>& bookDimensions, ResidueMap& map) {
    if (bits.Read(16) > 2) {
        return false;
    }
    bits.Read(24);  // begin
    bits.Read(24);  // end
    bits.Read(24);  // partition size, less one
    const uint32_t classifications = bits.Read(6) + 1;
    const uint32_t classBook = bits.Read(8);
    uint32_t books = 0;
    for (uint32_t c = 0; c < classifications; ++c) {
        uint32_t cascade = bits.Read(3);
        if (bits.Read(1) != 0) {
            cascade |= bits.Read(5) << 3;
        }
        books += static_cast<uint32_t>(__builtin_popcount(cascade));
    }
    for (uint32_t i = 0; i < books; ++i) {
        bits.Read(8);
    }
    if (classBook < bookDimensions.size()) {
        const uint32_t dimensions = bookDimensions[classBook];
        map.words = PowerUpTo(classifications, dimensions, kHeld);
        map.values = std::min(map.words * std::min<uint64_t>(dimensions, kHeld), kHeld);
    }
    return !bits.Failed();
}

// A submap names a floor and a residue.
struct Submap {
    uint32_t floor = 0;
    uint32_t residue = 0;
};

bool ReadMapping(PacketBits& bits, int channels, std::vector<Submap>& submaps) {
    if (bits.Read(16) != 0) {
        return false;
    }
    submaps.resize(bits.Read(1) != 0 ? bits.Read(4) + 1 : 1);
    if (bits.Read(1) != 0) {
        const uint32_t steps = bits.Read(8) + 1;
        const int channelBits = BitsOf(static_cast<uint32_t>(std::max(channels - 1, 0)));
        for (uint32_t i = 0; i < steps; ++i) {
            bits.Read(channelBits);  // magnitude
            bits.Read(channelBits);  // angle
        }
    }
    bits.Read(2);  // reserved
    if (submaps.size() > 1) {
        for (int c = 0; c < channels; ++c) {
            bits.Read(4);  // the channel's submap
        }
    }
    for (Submap& submap : submaps) {
        bits.Read(8);  // unused
        submap.floor = bits.Read(8);
        submap.residue = bits.Read(8);
    }
    return !bits.Failed();
}

// Reads a count of the given width, plus one, and hands each index to read;
// false as soon as one fails.
template <typename ReadOne>
bool ReadEach(PacketBits& bits, int width, int& count, ReadOne readOne) {
    count = static_cast<int>(bits.Read(width)) + 1;
    for (int i = 0; i < count; ++i) {
        if (!readOne() || bits.Failed()) {
            return false;
        }
    }
    return !bits.Failed();
}

}  // namespace

bool ReadVorbisSetup(const uint8_t* packet, size_t bytes, int channels,
                     VorbisSetupFigures& figures) {
    figures = VorbisSetupFigures();
    PacketBits bits(packet, bytes);
    if (!HasHeaderMark(bits, 5)) {
        return false;
    }
    std::vector<uint32_t> bookDimensions;
    const bool booksRead = ReadEach(bits, 8, figures.codebooks, [&] {
        uint32_t dimensions = 0;
        const bool read = ReadCodebook(bits, figures, dimensions);
        bookDimensions.push_back(dimensions);
        return read;
    });
    int transforms = 0;
    if (!booksRead || !ReadEach(bits, 6, transforms, [&] { return bits.Read(16) == 0; })) {
        return false;
    }
    std::vector<uint32_t> barkMaps;
    std::vector<ResidueMap> residueMaps;
    std::vector<std::vector<Submap>> mappings;
    std::vector<uint32_t> modeMappings;
    const bool read = ReadEach(bits, 6, figures.floors,
                               [&] {
                                   barkMaps.push_back(0);
                                   return ReadFloor(bits, barkMaps.back());
                               }) &&
                      ReadEach(bits, 6, figures.residues,
                               [&] {
                                   residueMaps.emplace_back();
                                   return ReadResidue(bits, bookDimensions, residueMaps.back());
                               }) &&
                      ReadEach(bits, 6, figures.mappings,
                               [&] {
                                   mappings.emplace_back();
                                   return ReadMapping(bits, channels, mappings.back());
                               }) &&
                      ReadEach(bits, 6, figures.modes, [&] {
                          figures.longBlockModes.push_back(bits.Read(1) != 0);
                          bits.Read(16);  // window type
                          bits.Read(16);  // transform type
                          modeMappings.push_back(bits.Read(8));
                          return true;
                      });
    if (!read || bits.Read(1) != 1) {
        return false;
    }
    // What readying each mode builds; a piece named out of range builds
    // nothing (the decoder refuses such a setup).
    for (const uint32_t mapping : modeMappings) {
        if (mapping >= mappings.size()) {
            continue;
        }
        for (const Submap& submap : mappings[mapping]) {
            ++figures.submapsBuilt;
            if (submap.floor < barkMaps.size()) {
                figures.barkMapsBuilt += barkMaps[submap.floor];
            }
            if (submap.residue < residueMaps.size()) {
                const ResidueMap& map = residueMaps[submap.residue];
                figures.partitionWordsBuilt =
                    std::min(figures.partitionWordsBuilt + map.words, kHeld);
                figures.partitionValuesBuilt =
                    std::min(figures.partitionValuesBuilt + map.values, kHeld);
            }
        }
    }
    return true;
}

bool SetupWithinBounds(const VorbisSetupFigures& figures, std::string* reason) {
    using B = VorbisSetupBounds;
    const char* broken = nullptr;
    if (figures.mostEntries > B::kMostEntries || figures.entriesInAll > B::kMostEntriesInAll) {
        broken = "codebooks of more entries";
    } else if (figures.mostDimensions > B::kMostDimensions ||
               figures.vectorValuesInAll > B::kMostVectorValuesInAll) {
        broken = "codebooks of larger vectors";
    } else if (figures.barkMapsBuilt > B::kMostBarkMapsBuilt) {
        broken = "floors of larger maps";
    } else if (figures.partitionWordsBuilt > B::kMostPartitionWordsBuilt ||
               figures.partitionValuesBuilt > B::kMostPartitionValuesBuilt) {
        broken = "residues of more classifications";
    }
    if (broken != nullptr && reason != nullptr) {
        *reason =
            std::string("an Ogg Vorbis set-up declaring ") + broken + " than any encoder writes";
    }
    return broken == nullptr;
}

bool CheckVorbisHeaders(const std::vector<uint8_t>& file, std::string* reason) {
    VorbisChain chain;
    return WalkVorbisChain(file, chain, reason);
}

}  // namespace Lumo::Platform
