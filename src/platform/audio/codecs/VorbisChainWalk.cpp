#include "platform/audio/codecs/VorbisChainWalk.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/audio/codecs/OggPageWalk.h"
#include "platform/audio/codecs/VorbisHeaderCheck.h"

namespace Lumo::Platform {

int64_t VorbisChain::Frames() const {
    constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
    int64_t total = 0;
    for (const VorbisLink& link : links) {
        total = link.frames > kMost - total ? kMost : total + link.frames;
    }
    return total;
}

namespace {

// A packet's fields, least significant bit first; -1 past its end.
class PacketFields {
public:
    explicit PacketFields(const ogg_packet& packet) {
        oggpack_readinit(&mBits, packet.packet, static_cast<int>(packet.bytes));
    }
    long Read(int bits) { return bits == 0 ? 0 : oggpack_read(&mBits, bits); }

    // The header type and the word "vorbis" every header packet begins with.
    bool HasHeaderMark(long type) {
        if (Read(8) != type) {
            return false;
        }
        for (const char letter : {'v', 'o', 'r', 'b', 'i', 's'}) {
            if (Read(8) != static_cast<uint8_t>(letter)) {
                return false;
            }
        }
        return true;
    }

private:
    oggpack_buffer mBits{};
};

// What a link's identification header gives, read and checked as the decoder
// reads it.
struct Identification {
    int channels = 0;
    long rate = 0;
    long blockSizes[2] = {};
};

// Whether the packet opens a Vorbis stream: the first packet of its stream,
// an identification header.
bool IsIdentification(const ogg_packet& packet) {
    PacketFields fields(packet);
    return packet.b_o_s != 0 && fields.HasHeaderMark(1);
}

// False where the decoder refuses the header and so ends the link before it.
bool ReadIdentification(const ogg_packet& packet, Identification& id) {
    PacketFields fields(packet);
    fields.HasHeaderMark(1);
    if (fields.Read(32) != 0) {
        return false;  // a version of the format the decoder does not read
    }
    id.channels = static_cast<int>(fields.Read(8));
    id.rate = fields.Read(32);
    for (int i = 0; i < 3; ++i) {
        fields.Read(32);  // bit rates
    }
    const long shortBits = fields.Read(4);
    const long longBits = fields.Read(4);
    if (shortBits < 0 || longBits < 0) {
        return false;
    }
    id.blockSizes[0] = 1L << shortBits;
    id.blockSizes[1] = 1L << longBits;
    return id.rate >= 1 && id.channels >= 1 && id.blockSizes[0] >= 64 &&
           id.blockSizes[1] >= id.blockSizes[0] && id.blockSizes[1] <= 8192 && fields.Read(1) == 1;
}

// The frames a link's pages announce, found as a decoder that knows a file's
// length finds it: the first page of samples that gives a position places
// the link's first sample (the position, less what the packets up to there
// decode to: each packet after the first adds a quarter of its block and of
// the block before it), and the last position ends it.
class LinkFrames {
public:
    LinkFrames(const Identification& id, std::vector<bool> longBlockModes)
        : mLongBlockModes(std::move(longBlockModes)) {
        mBlockSizes[0] = id.blockSizes[0];
        mBlockSizes[1] = id.blockSizes[1];
        // An audio packet names its mode in as many bits as the decoder
        // counts for it here.
        for (size_t modes = mLongBlockModes.size(); modes > 1; modes >>= 1) {
            ++mModeBits;
        }
    }

    void TakePackets(ogg_stream_state& stream) {
        ogg_packet packet;
        int got;
        while ((got = ogg_stream_packetout(&stream, &packet)) != 0) {
            const long block = got > 0 ? BlockOf(packet) : 0;
            if (block <= 0 || mFirstKnown) {
                continue;  // a hole, or a packet of no samples
            }
            if (mLastBlock > 0) {
                mDecoded += (mLastBlock + block) >> 2;
            }
            mLastBlock = block;
        }
    }

    void TakePosition(int64_t granule) {
        if (granule < 0) {
            return;  // no packet ends on the page
        }
        mLastPosition = granule;
        if (!mFirstKnown) {
            mFirst = std::max<int64_t>(0, granule - mDecoded);
            mFirstKnown = true;
        }
    }

    int64_t Frames() const {
        return mLastPosition < 0 ? 0 : std::max<int64_t>(0, mLastPosition - mFirst);
    }

private:
    // The block an audio packet decodes; 0 for any other packet.
    long BlockOf(const ogg_packet& packet) const {
        PacketFields fields(packet);
        if (fields.Read(1) != 0) {
            return 0;
        }
        const long mode = fields.Read(mModeBits);
        if (mode < 0 || static_cast<size_t>(mode) >= mLongBlockModes.size()) {
            return 0;
        }
        return mBlockSizes[mLongBlockModes[static_cast<size_t>(mode)] ? 1 : 0];
    }

    std::vector<bool> mLongBlockModes;
    long mBlockSizes[2] = {};
    int mModeBits = 0;
    long mLastBlock = 0;
    int64_t mDecoded = 0;
    bool mFirstKnown = false;
    int64_t mFirst = 0;
    int64_t mLastPosition = -1;
};

uint32_t SerialOf(const ogg_page& page) {
    return static_cast<uint32_t>(ogg_page_serialno(&page));
}

// The walk: one stream state, taken from link to link as the decoder takes
// its own.
class ChainWalk {
public:
    ChainWalk(const std::vector<uint8_t>& file, VorbisChain& chain, std::string* reason)
        : mPages(file), mChain(chain), mReason(reason) {
        ogg_stream_init(&mStream, -1);
    }
    ~ChainWalk() { ogg_stream_clear(&mStream); }
    ChainWalk(const ChainWalk&) = delete;
    ChainWalk& operator=(const ChainWalk&) = delete;

    bool Walk();

private:
    enum class Begun { Yes, No, Refused };

    bool NextPage(ogg_page& page) {
        size_t offset = 0;
        if (!mPages.Next(page, offset)) {
            return false;
        }
        ++mChain.pages;
        return true;
    }
    uint32_t Serial() const { return static_cast<uint32_t>(mStream.serialno); }
    Begun BeginLink(ogg_page& page, Identification& id, VorbisSetupFigures& setup);
    bool TakeSetup(const ogg_packet& packet, int channels, VorbisSetupFigures& setup);
    bool Refuse(const char* why) {
        if (mReason != nullptr) {
            *mReason = why;
        }
        return false;
    }

    OggPageWalk mPages;
    ogg_stream_state mStream{};
    VorbisChain& mChain;
    std::string* mReason;
    size_t mLinksBegun = 0;
    uint64_t mEntriesInFile = 0;
};

// Reads a link's headers from its first page on: the first pages flagged as
// the first of their streams, of which the first holding an identification
// header gives the link's stream; then that stream's comment and set-up
// headers, passing over the pages of other streams. Answers No where the
// decoder gives up on the link (a stream of another codec, a damaged
// identification header, a hole among the headers, a second stream begun
// before the headers end, or the end of the file).
ChainWalk::Begun ChainWalk::BeginLink(ogg_page& page, Identification& id,
                                      VorbisSetupFigures& setup) {
    if (++mLinksBegun > kMostVorbisLinks) {
        Refuse("a chain of too many Ogg Vorbis streams");
        return Begun::Refused;
    }
    bool found = false;
    while (ogg_page_bos(&page) != 0) {
        if (!found) {
            ogg_stream_reset_serialno(&mStream, ogg_page_serialno(&page));
            ogg_stream_pagein(&mStream, &page);
            ogg_packet packet;
            if (ogg_stream_packetout(&mStream, &packet) > 0 && IsIdentification(packet)) {
                if (!ReadIdentification(packet, id)) {
                    return Begun::No;
                }
                found = true;
            }
        }
        if (!NextPage(page)) {
            return Begun::No;
        }
        if (found && SerialOf(page) == Serial()) {
            ogg_stream_pagein(&mStream, &page);
            break;
        }
    }
    if (!found) {
        return Begun::No;
    }
    int headers = 0;  // the comments, then the set-up
    bool otherStreamBegun = false;
    while (headers < 2) {
        ogg_packet packet;
        int got;
        while (headers < 2 && (got = ogg_stream_packetout(&mStream, &packet)) != 0) {
            if (got < 0) {
                return Begun::No;
            }
            if (headers == 1 && !TakeSetup(packet, id.channels, setup)) {
                return Begun::Refused;
            }
            ++headers;
        }
        while (headers < 2) {
            if (!NextPage(page)) {
                return Begun::No;
            }
            if (SerialOf(page) == Serial()) {
                ogg_stream_pagein(&mStream, &page);
                break;
            }
            if (ogg_page_bos(&page) != 0) {
                if (otherStreamBegun) {
                    return Begun::No;
                }
                otherStreamBegun = true;
            }
        }
    }
    return Begun::Yes;
}

bool ChainWalk::TakeSetup(const ogg_packet& packet, int channels, VorbisSetupFigures& setup) {
    if (!ReadVorbisSetup(packet.packet, static_cast<size_t>(packet.bytes), channels, setup)) {
        return Refuse("a damaged Ogg Vorbis set-up header");
    }
    mEntriesInFile += setup.entriesInAll;
    if (!SetupWithinBounds(setup, mReason)) {
        return false;
    }
    return mEntriesInFile <= VorbisSetupBounds::kMostEntriesInFile ||
           Refuse(
               "a chain of Ogg Vorbis streams declaring more codebook entries than any encoder "
               "writes");
}

// Link after link: the pages of the link's stream are its samples, a page
// flagged as the first of another stream begins the next link, and the
// pages of any other stream are passed over.
bool ChainWalk::Walk() {
    ogg_page page;
    if (!NextPage(page)) {
        return true;
    }
    for (;;) {
        Identification id;
        VorbisSetupFigures setup;
        const Begun begun = BeginLink(page, id, setup);
        if (begun != Begun::Yes) {
            return begun == Begun::No;
        }
        LinkFrames frames(id, setup.longBlockModes);
        frames.TakePackets(mStream);  // samples on the set-up's page
        bool more;
        while ((more = NextPage(page))) {
            if (SerialOf(page) != Serial()) {
                if (ogg_page_bos(&page) != 0) {
                    break;
                }
                continue;
            }
            ogg_stream_pagein(&mStream, &page);
            frames.TakePackets(mStream);
            frames.TakePosition(ogg_page_granulepos(&page));
        }
        mChain.links.push_back(VorbisLink{id.channels, id.rate, frames.Frames()});
        if (!more) {
            return true;
        }
    }
}

}  // namespace

bool WalkVorbisChain(const std::vector<uint8_t>& file, VorbisChain& chain, std::string* reason) {
    chain = VorbisChain();
    return ChainWalk(file, chain, reason).Walk();
}

}  // namespace Lumo::Platform
