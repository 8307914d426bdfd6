/*
 * Builds Ogg Vorbis streams for tests by packing each header field with libogg's bit writer and
 * then paging the packets through an ogg_stream_state. CraftedVorbisSetupPacket turns a
 * CraftedVorbisSetup into codebooks, one time transform, one floor, residues, mappings and modes.
 * CraftedVorbisFile and OnePageVorbisLink add the identification and comment packets and flush the
 * pages into a string, numbering packets from 0 so that only the first carries the start flag.
 * SealOggPages recomputes page checksums after a test has edited bytes.
 */
#include "CraftedVorbis.h"

#include <ogg/ogg.h>

#include <cstring>

namespace LumoTest {

namespace {

// A packet written least significant bit first, as Vorbis packs its fields.
class PacketWriter {
public:
    // The writer owns the packing buffer from init to clear, so copying is deleted to keep two
    // writers from clearing one buffer.
    PacketWriter() { oggpack_writeinit(&mBuffer); }
    ~PacketWriter() { oggpack_writeclear(&mBuffer); }
    PacketWriter(const PacketWriter&) = delete;
    PacketWriter& operator=(const PacketWriter&) = delete;

    void Put(uint32_t value, int bits) {
        // Zero-width fields are skipped. BitsOf(0) is 0, so a run count of zero in PutCodebook
        // writes nothing.
        if (bits > 0) {
            oggpack_write(&mBuffer, value, bits);
        }
    }
    void PutMark(uint32_t type) {
        // The type byte followed by the six letters opens every header; the types used are 1, 3
        // and 5.
        Put(type, 8);
        for (const char letter : {'v', 'o', 'r', 'b', 'i', 's'}) {
            Put(static_cast<uint8_t>(letter), 8);
        }
    }
    std::vector<uint8_t> Bytes() {
        const unsigned char* data = oggpack_get_buffer(&mBuffer);
        return std::vector<uint8_t>(data, data + oggpack_bytes(&mBuffer));
    }

private:
    oggpack_buffer mBuffer{};
};

// Counts bits up to the highest set one: 0 gives 0, 1 gives 1, 8 gives 4, and 8388606 gives 23.
int BitsOf(uint32_t value) {
    int bits = 0;
    for (; value != 0; value >>= 1) {
        ++bits;
    }
    return bits;
}

// Returns the largest r whose power to dimensions stays within entries: for 8 entries in 3
// dimensions, 2^3 = 8 fits and 3^3 = 27 does not, so the result is 2. The inner loop stops once
// power passes entries, which keeps it inside 64 bits.
uint32_t LatticeValues(uint32_t entries, uint32_t dimensions) {
    if (dimensions == 0) {
        return 0;
    }
    uint32_t r = 1;
    for (;;) {
        uint64_t power = 1;
        for (uint32_t i = 0; i < dimensions && power <= entries; ++i) {
            power *= r + 1;
        }
        if (power > entries) {
            return r;
        }
        ++r;
    }
}

void PutLookup(PacketWriter& out, const CraftedCodebook& book) {
    out.Put(static_cast<uint32_t>(book.lookup), 4);
    if (book.lookup == 0) {
        return;
    }
    out.Put(0x60000000, 32);  // least value
    out.Put(0x60000000, 32);  // step
    out.Put(0, 4);            // one bit a value
    out.Put(0, 1);
    // A lattice table holds LatticeValues values, and a full table holds entries times dimensions;
    // each value is one bit, alternating 0 and 1.
    const uint64_t values = book.lookup == 1 ? LatticeValues(book.entries, book.dimensions)
                                             : uint64_t{book.entries} * book.dimensions;
    for (uint64_t i = 0; i < values; ++i) {
        out.Put(static_cast<uint32_t>(i & 1), 1);
    }
}

// A complete code in the ordered form: the entries that do not fit a full
// tree of the shorter length get the longer one.
void PutCodebook(PacketWriter& out, const CraftedCodebook& book) {
    out.Put(0x564342, 24);
    out.Put(book.dimensions, 16);
    out.Put(book.entries, 24);
    out.Put(1, 1);  // ordered
    if (book.lengthOfAll != 0) {
        out.Put(book.lengthOfAll - 1, 5);
        // One run of all entries at the first length; its count takes BitsOf(entries) bits.
        out.Put(book.entries, BitsOf(book.entries));
        PutLookup(out, book);
        return;
    }
    // longer is the depth a full tree needs. For 5 entries, BitsOf(4) = 3, so 8 - 5 = 3 entries
    // take length 2 and 2 take length 3, filling the space exactly (3/4 + 2/8 = 1).
    const int longer = BitsOf(book.entries - 1) == 0 ? 1 : BitsOf(book.entries - 1);
    const uint32_t shortOnes = (uint32_t{1} << longer) - book.entries;
    uint32_t written = 0;
    // When the entries fill the tree exactly, or when longer is 1 and a shorter length would be 0,
    // all entries get length longer in one run.
    if (shortOnes == 0 || longer == 1) {
        out.Put(static_cast<uint32_t>(longer - 1), 5);
    } else {
        out.Put(static_cast<uint32_t>(longer - 2), 5);
        // The run at length longer - 1 comes first. Each run count takes the bits of the entries
        // still left, so the 5-entry code writes 3 in 3 bits and then 2 in 2 bits.
        out.Put(shortOnes, BitsOf(book.entries));
        written = shortOnes;
    }
    out.Put(book.entries - written, BitsOf(book.entries - written));
    PutLookup(out, book);
}

std::vector<uint8_t> IdentificationPacket(const CraftedVorbisSetup& setup) {
    PacketWriter out;
    out.PutMark(1);
    // Version 0, then channels and rate; the three bitrate fields stay 0.
    out.Put(0, 32);
    out.Put(static_cast<uint32_t>(setup.channels), 8);
    out.Put(static_cast<uint32_t>(setup.rate), 32);
    out.Put(0, 32);
    out.Put(0, 32);
    out.Put(0, 32);
    out.Put(8, 4);   // short blocks of 256 samples
    out.Put(11, 4);  // long blocks of 2048
    // The framing bit is set; all three headers end this way.
    out.Put(1, 1);
    return out.Bytes();
}

std::vector<uint8_t> CommentPacket(const CraftedVorbisSetup& setup) {
    PacketWriter out;
    out.PutMark(3);
    const char vendor[] = "crafted";
    // Length of the vendor text without its terminator: 7.
    out.Put(sizeof vendor - 1, 32);
    for (const char letter : std::string(vendor)) {
        out.Put(static_cast<uint8_t>(letter), 8);
    }
    out.Put(setup.comments, 32);
    // At 1024 or more only the count is written, so the packet declares comments whose lengths it
    // does not hold.
    if (setup.comments < 1024) {
        for (uint32_t i = 0; i < setup.comments; ++i) {
            out.Put(setup.commentLength, 32);
        }
    }
    out.Put(1, 1);
    return out.Bytes();
}

void AddPacket(ogg_stream_state& stream, std::vector<uint8_t> bytes, int number, bool last,
               int64_t granule = 0) {
    ogg_packet packet{};
    packet.packet = bytes.data();
    packet.bytes = static_cast<long>(bytes.size());
    packet.b_o_s = number == 0 ? 1 : 0;
    packet.e_o_s = last ? 1 : 0;
    packet.granulepos = granule;
    packet.packetno = number;
    ogg_stream_packetin(&stream, &packet);
}

}  // namespace

std::vector<uint8_t> CraftedVorbisSetupPacket(const CraftedVorbisSetup& setup) {
    PacketWriter out;
    out.PutMark(5);
    // Counts in the setup are written minus one, so a single codebook is written as 0.
    out.Put(static_cast<uint32_t>(setup.codebooks.size() - 1), 8);
    for (const CraftedCodebook& book : setup.codebooks) {
        PutCodebook(out, book);
    }
    out.Put(0, 6);  // one time-domain transform
    out.Put(0, 16);
    out.Put(0, 6);  // one floor
    if (setup.floor0Order > 0) {
        out.Put(0, 16);
        out.Put(setup.floor0Order, 8);
        // The field is 16 bits, so 96000 is written as 65535, while 22050 is written unchanged.
        out.Put(setup.rate > 0xFFFF ? 0xFFFF : static_cast<uint32_t>(setup.rate), 16);
        out.Put(setup.floor0BarkMap, 16);
        out.Put(6, 6);   // amplitude bits
        out.Put(64, 8);  // amplitude offset
        out.Put(0, 4);   // one book
        out.Put(0, 8);
    } else {
        // Floor type 1 with no partitions, multiplier field 0 and 7 range bits.
        out.Put(1, 16);
        out.Put(0, 5);  // no partitions: the two end points alone
        out.Put(0, 2);
        out.Put(7, 4);
    }
    out.Put(static_cast<uint32_t>(setup.residues.size() - 1), 6);
    for (const CraftedResidue& residue : setup.residues) {
        out.Put(residue.type, 16);
        out.Put(residue.begin, 24);
        out.Put(residue.end, 24);
        out.Put(residue.partitionSize - 1, 24);
        out.Put(residue.classifications - 1, 6);
        out.Put(residue.classBook, 8);
        // Each classification uses no books in any pass: the 3 low bits are 0 and the flag for
        // more bits is cleared.
        for (uint32_t c = 0; c < residue.classifications; ++c) {
            out.Put(0, 3);
            out.Put(0, 1);
        }
    }
    const auto lastResidue = static_cast<uint32_t>(setup.residues.size() - 1);
    // There are as many mappings as modes, and mode m uses mapping m below.
    out.Put(static_cast<uint32_t>(setup.modes - 1), 6);  // a mapping a mode
    for (int m = 0; m < setup.modes; ++m) {
        out.Put(0, 16);
        out.Put(setup.submaps > 1 ? 1 : 0, 1);
        if (setup.submaps > 1) {
            out.Put(setup.submaps - 1, 4);
        }
        out.Put(0, 1);  // no coupling
        out.Put(0, 2);
        if (setup.submaps > 1) {
            // With several submaps, every channel's 4-bit mux selects submap 0.
            for (int c = 0; c < setup.channels; ++c) {
                out.Put(0, 4);
            }
        }
        for (uint32_t s = 0; s < setup.submaps; ++s) {
            // For each submap: an unused time byte, floor 0 and the last residue.
            out.Put(0, 8);
            out.Put(0, 8);
            out.Put(lastResidue, 8);
        }
    }
    out.Put(static_cast<uint32_t>(setup.modes - 1), 6);
    for (int m = 0; m < setup.modes; ++m) {
        // Block flag 0 makes every mode a short-block mode; the window and transform types are 0.
        out.Put(0, 1);
        out.Put(0, 16);
        out.Put(0, 16);
        out.Put(static_cast<uint32_t>(m), 8);
    }
    out.Put(1, 1);
    return out.Bytes();
}

std::string CraftedVorbisFile(const CraftedVorbisSetup& setup, uint32_t serial) {
    CraftedOggLayout layout;
    layout.serial = serial;
    return CraftedVorbisFile(setup, layout);
}

std::string CraftedVorbisFile(const CraftedVorbisSetup& setup, const CraftedOggLayout& layout) {
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(layout.serial));
    std::string file;
    // Flushes every queued packet into pages and appends each header and body. Calling it after
    // each packet puts that packet on a page of its own.
    const auto takePages = [&stream, &file] {
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) {
            file.append(reinterpret_cast<const char*>(page.header),
                        static_cast<size_t>(page.header_len));
            file.append(reinterpret_cast<const char*>(page.body),
                        static_cast<size_t>(page.body_len));
        }
    };
    int number = 0;
    AddPacket(stream, IdentificationPacket(setup), number++, false);
    // The identification packet gets the first page alone; the comment and setup packets then
    // share the next flush.
    takePages();
    AddPacket(stream, CommentPacket(setup), number++, false);
    AddPacket(stream, CraftedVorbisSetupPacket(setup), number++, false);
    takePages();
    for (int page = 0; page < layout.carrierPages; ++page) {
        std::vector<uint8_t> carrier{0x01};
        // Repeats carried after the 0x01 byte until the packet reaches carrierBytes: 3 carried
        // bytes with carrierBytes 8 grow it from 1 to 4, 7 and then 10 bytes. An empty carried
        // leaves the single byte.
        while (carrier.size() < layout.carrierBytes && !layout.carried.empty()) {
            carrier.insert(carrier.end(), layout.carried.begin(), layout.carried.end());
        }
        AddPacket(stream, std::move(carrier), number++, false);
        takePages();
    }
    // Silent audio packets (mode 0, an unused floor), so that the decoder
    // gets ready to decode.
    for (int packet = 0; packet < layout.audioPackets; ++packet) {
        // Each audio packet gets granule 128 times its index, and only the last is flagged as the
        // stream's end. With audioPackets 0, no packet carries that flag.
        AddPacket(stream, {0}, number++, packet + 1 == layout.audioPackets, int64_t{128} * packet);
    }
    takePages();
    ogg_stream_clear(&stream);
    return file;
}

std::string OnePageVorbisLink(const CraftedVorbisSetup& setup, uint32_t serial) {
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));
    AddPacket(stream, IdentificationPacket(setup), 0, false);
    AddPacket(stream, CommentPacket(setup), 1, false);
    AddPacket(stream, CraftedVorbisSetupPacket(setup), 2, false);
    std::string file;
    ogg_page page;
    // All three headers are queued before one flush, and the loop takes every page that flush
    // yields.
    while (ogg_stream_flush(&stream, &page) != 0) {
        file.append(reinterpret_cast<const char*>(page.header),
                    static_cast<size_t>(page.header_len));
        file.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
    ogg_stream_clear(&stream);
    return file;
}

void SealOggPages(std::string& file) {
    constexpr size_t kHeaderBytes = 27;
    // The scan starts at the first capture pattern and then jumps from page to page, so an "OggS"
    // inside a whole page's body is never taken as a page start.
    size_t at = file.find("OggS");
    while (at != std::string::npos && at + kHeaderBytes <= file.size()) {
        auto* data = reinterpret_cast<unsigned char*>(&file[at]);
        // Byte 26 is the segment count, and the lacing values after the 27-byte header sum to the
        // body length: segments of 255 and 10 give a 29-byte header and a 265-byte body.
        const size_t segments = data[26];
        size_t body = 0;
        for (size_t i = 0; i < segments && at + kHeaderBytes + i < file.size(); ++i) {
            body += data[kHeaderBytes + i];
        }
        const size_t header = kHeaderBytes + segments;
        // A page that runs past the end of the file stops the scan, leaving it and everything
        // after it untouched.
        if (at + header + body > file.size()) {
            return;
        }
        ogg_page page{data, static_cast<long>(header), data + header, static_cast<long>(body)};
        ogg_page_checksum_set(&page);
        at = file.find("OggS", at + header + body);
    }
}

CraftedVorbisSetup SetupOfHugeCodebooks(int count) {
    CraftedVorbisSetup setup;
    // 8388607 is 2^23 - 1, so PutCodebook writes one entry of length 22 and 8388606 of length 23:
    // a complete code in a few bytes.
    setup.codebooks.assign(static_cast<size_t>(count), CraftedCodebook{1, 8388607, 0});
    return setup;
}

}  // namespace LumoTest
