/*
 * Builds small tracker module files byte by byte as strings for tests: MOD, 15-sample MOD, S3M,
 * MTM, STM, XM and IT. Each builder appends fields in file order, so a field's offset is the sum
 * of the lengths appended before it. The IT and S3M offsets are computed from those sums, so they
 * must change if an earlier field grows. PutLittle and PutBig16 write integers, Field pads or cuts
 * text to a fixed width, and each IT helper fills an ItShape and passes it to CraftedIt.
 */
#include "CraftedModules.h"

#include <algorithm>
#include <cstddef>

namespace LumoTest {

// Writes the low byte first: value 0x1004 with 2 bytes appends 0x04 and then 0x10.
void PutLittle(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

namespace {

// Writes only the low 16 bits, high byte first: 16 becomes 0x00, 0x10.
void PutBig16(std::string& out, uint32_t value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

// Text over the start of a field of the given length, the rest zero.
std::string Field(const std::string& text, size_t length) {
    std::string field(length, '\0');
    // Text longer than the field is cut to its length, and shorter text leaves the tail zero:
    // "tune" in 20 bytes is four letters followed by sixteen zeros.
    field.replace(0, std::min(text.size(), length), text.substr(0, length));
    return field;
}

// A square wave of 8-bit samples.
std::string SquareWave(size_t bytes) {
    std::string wave;
    for (size_t i = 0; i < bytes; ++i) {
        // Runs of 8 samples alternate between +100 and -100, a period of 16, so the 32 bytes the
        // MODs append hold two periods.
        wave += static_cast<char>((i / 8) % 2 == 0 ? 100 : -100);
    }
    return wave;
}

// Counted in 16-bit words, as the MOD header counts lengths: 16 words are the 32 bytes of wave
// appended after the pattern.
constexpr uint32_t kSampleWords = 16;

// A MOD's sample header: the first sample loops over its 32 bytes, the others
// are empty.
std::string ModSampleHeader(bool first, const std::string& name, uint8_t finetune) {
    // Each header is 30 bytes: name 22, length 2, finetune 1, volume 1, loop start 2 and loop
    // length 2. The first sample loops from 0 over all 16 words, and the empty ones get a loop
    // length of 1.
    std::string header = Field(first ? name : "", 22);
    PutBig16(header, first ? kSampleWords : 0);
    header += static_cast<char>(first ? finetune : 0);
    header += static_cast<char>(first ? 64 : 0);
    PutBig16(header, 0);
    PutBig16(header, first ? kSampleWords : 1);
    return header;
}

// A MOD pattern of 64 rows whose first row plays sample 1 at period 428 in the
// first channel.
std::string ModPattern(int channels) {
    // Each row holds 4 bytes per channel: 1024 bytes for 4 channels, 2048 for 8. Only the first
    // cell is set: 428 is split over bytes 0x01 and 0xAC, and sample 1 sits in the high nibble of
    // the third byte.
    std::string pattern(static_cast<size_t>(64 * channels * 4), '\0');
    pattern[0] = static_cast<char>(428 >> 8);
    pattern[1] = static_cast<char>(428 & 0xFF);
    pattern[2] = static_cast<char>(1 << 4);
    return pattern;
}

// Parameters of CraftedIt. The defaults give one order, one pattern of 64 rows, no sample and no
// channel-name chunk.
struct ItShape {
    std::string mark = "IMPM";
    int patterns = 1;
    int rows = 64;
    uint16_t maker = 0x0214;
    uint32_t sampleFrames = 0;
    int orders = 1;
    bool namesChannels = false;
};

std::string CraftedIt(const ItShape& shape) {
    // A nonzero frame count adds exactly one sample. Zero writes neither a sample offset nor a
    // sample header.
    const int samples = shape.sampleFrames > 0 ? 1 : 0;
    std::string it = shape.mark + std::string(26, '\0');
    PutLittle(it, 0x1004, 2);
    // The count includes the 0xFF end marker appended below, so orders 1 is written as 2.
    PutLittle(it, static_cast<uint32_t>(shape.orders + 1), 2);
    PutLittle(it, 0, 2);  // instruments
    PutLittle(it, static_cast<uint32_t>(samples), 2);
    PutLittle(it, static_cast<uint32_t>(shape.patterns), 2);
    PutLittle(it, shape.maker, 2);
    PutLittle(it, 0x0214, 2);
    PutLittle(it, 1, 2);  // stereo
    PutLittle(it, 0, 2);
    it += std::string("\x80\x30\x06\x7D\x80\x00", 6);
    PutLittle(it, 0, 2);
    PutLittle(it, 0, 4);
    PutLittle(it, 0, 4);
    // Two 64-byte channel tables end the fixed header at offset 192, where the order list starts.
    it += std::string(64, '\x20') + std::string(64, '\x40');
    it += std::string(static_cast<size_t>(shape.orders), '\0') + '\xFF';
    std::string names;
    if (shape.namesChannels) {
        names = "CNAM";
        PutLittle(names, 127 * 20, 4);
        names += std::string(127 * 20, '\0');
    }
    // One note in the last channel of the first row, then the row's end: the
    // library gives the patterns every channel up to the highest used.
    const std::string notes("\xC0\x01\x3C\x00", 4);
    // The pattern follows the 4-byte sample and pattern offsets and the name chunk. With one
    // order, one pattern and no sample, that is 194 + 4 = 198; with a sample it is 202.
    const auto pattern =
        static_cast<uint32_t>(it.size() + 4 * (samples + shape.patterns) + names.size());
    // The sample header follows the pattern's 8-byte header and its 4 note bytes, so with a sample
    // it starts at 202 + 12 = 214.
    const auto sample = static_cast<uint32_t>(pattern + 8 + notes.size());
    if (samples > 0) {
        PutLittle(it, sample, 4);
    }
    for (int p = 0; p < shape.patterns; ++p) {
        // With rows 0 the pattern bytes are still appended below, even though no offset points at
        // them.
        PutLittle(it, shape.rows == 0 ? 0 : pattern, 4);
    }
    it += names;
    // The pattern header is the packed length, the row count and 4 zero bytes, which is why the
    // notes start 8 bytes past the pattern offset.
    PutLittle(it, static_cast<uint32_t>(notes.size()), 2);
    PutLittle(it, static_cast<uint32_t>(shape.rows), 2);
    PutLittle(it, 0, 4);
    it += notes;
    if (samples > 0) {
        // The sample header totals 80 bytes: 17 here, 3 flag bytes, 28 more, seven 4-byte fields
        // ending with the data offset, and 4 zeros. The data offset sample + 80 is therefore the
        // end of the string.
        it += "IMPS" + std::string(13, '\0');
        it += std::string("\x40\x0F\x40", 3);  // used, 16-bit, stereo, compressed
        it += std::string(26, '\0') + std::string("\x01\x00", 2);
        PutLittle(it, shape.sampleFrames, 4);
        PutLittle(it, 0, 4);
        PutLittle(it, 0, 4);
        PutLittle(it, 8363, 4);
        PutLittle(it, 0, 4);
        PutLittle(it, 0, 4);
        PutLittle(it, sample + 80, 4);  // its data: right after, and none there
        it += std::string(4, '\0');
    }
    return it;
}

}  // namespace

std::string CraftedMod(const CraftedModOptions& options) {
    // The name takes 20 bytes and the 31 headers reach 950. The length and restart bytes and the
    // 128-byte order list follow, then the mark at 1080 and the pattern at 1084.
    std::string mod = Field(options.songName, 20);
    for (int i = 0; i < 31; ++i) {
        mod += ModSampleHeader(i == 0, options.firstSampleName, options.finetune);
    }
    mod += '\x01';  // song length
    mod += '\x7F';  // restart
    mod += std::string(128, '\0');
    mod += options.mark;
    mod += ModPattern(options.channels);
    return mod + SquareWave(2 * kSampleWords);
}

std::string CraftedFifteenSampleMod() {
    // The layout matches the 31-sample MOD without a mark: the 15 headers end at 470 and the
    // pattern starts at 600.
    std::string mod = Field("tune", 20);
    for (int i = 0; i < 15; ++i) {
        mod += ModSampleHeader(i == 0, "square", 0);
    }
    mod += '\x01';
    mod += '\x78';  // the tempo, where later MODs keep their restart
    mod += std::string(128, '\0');
    mod += ModPattern(4);
    return mod + SquareWave(2 * kSampleWords);
}

std::string CraftedS3m(const std::string& songName) {
    // Name 28 bytes, then 0x1A, 0x10 and two zeros make 32. The six 2-byte fields below reach 44.
    std::string s3m = Field(songName, 28) + "\x1A\x10" + std::string(2, '\0');
    PutLittle(s3m, 2, 2);       // orders: pattern 0, end
    PutLittle(s3m, 1, 2);       // samples
    PutLittle(s3m, 1, 2);       // patterns
    PutLittle(s3m, 0, 2);       // flags
    PutLittle(s3m, 0x1320, 2);  // tracker
    PutLittle(s3m, 2, 2);       // unsigned samples
    s3m += "SCRM" + std::string("\x40\x06\x7D\xB0\x10\x00", 6) + std::string(10, '\0');
    for (int c = 0; c < 32; ++c) {
        // Channels 0 to 3 take their own index, and the other 28 take 0xFF.
        s3m += static_cast<char>(c < 4 ? c : 0xFF);
    }
    s3m += std::string("\x00\xFF", 2);
    // Offsets in paragraphs of 16 bytes: the sample header at 112, the
    // pattern at 192, the sample's bytes at 288.
    PutLittle(s3m, 112 / 16, 2);
    PutLittle(s3m, 192 / 16, 2);
    // Pads to the sample header's offset. The header then runs exactly 80 bytes, to 192, so the
    // later resize adds bytes only if a field here shrinks.
    s3m.resize(112, '\0');
    s3m += '\x01' + Field("square", 12);
    s3m += '\0';
    PutLittle(s3m, 288 / 16, 2);
    PutLittle(s3m, 32, 4);  // length
    PutLittle(s3m, 0, 4);   // loop
    PutLittle(s3m, 32, 4);
    s3m += std::string("\x40\x00\x00\x01", 4);  // volume, packing, flags: looped
    PutLittle(s3m, 8363, 4);
    s3m += std::string(12, '\0') + Field("square", 28) + "SCRS";
    s3m.resize(192, '\0');
    // Channel 0 plays C-4 with sample 1 at the first row; 64 rows end.
    const std::string rows = std::string("\x20\x40\x01", 3) + std::string(64, '\0');
    // The length field counts itself: 67 + 2 = 69.
    PutLittle(s3m, static_cast<uint32_t>(rows.size() + 2), 2);
    s3m += rows;
    // Pads from 261 to the sample data at 288.
    s3m.resize(288, '\0');
    for (size_t i = 0; i < 32; ++i) {
        // The square wave in unsigned form: 128 + 100 = 228 and 128 - 100 = 28.
        s3m += static_cast<char>((i / 8) % 2 == 0 ? 228 : 28);
    }
    return s3m;
}

std::string CraftedMtm() {
    // The mark and name reach 24. The counts and panning end at 66, the one 37-byte sample header
    // at 103, and the order list at 231.
    std::string mtm = std::string("MTM\x10", 4) + Field("tune", 20);
    PutLittle(mtm, 1, 2);                       // tracks
    mtm += std::string("\x00\x00", 2);          // last pattern, last order
    PutLittle(mtm, 0, 2);                       // comment
    mtm += std::string("\x01\x00\x40\x04", 4);  // samples, attribute, rows, channels
    mtm += std::string(32, '\x08');             // panning
    mtm += Field("square", 22);
    PutLittle(mtm, 32, 4);
    PutLittle(mtm, 0, 4);
    PutLittle(mtm, 32, 4);
    mtm += std::string("\x00\x40\x00", 3);
    mtm += std::string(128, '\0');  // orders: pattern 0
    std::string track(192, '\0');
    // Shifting by 2 puts note 24 in the upper six bits of the first byte of the track's 3-byte
    // row.
    track[0] = static_cast<char>(24 << 2);  // a note, instrument 1
    track[1] = static_cast<char>(1 << 4);
    mtm += track;
    // The sequence table has 32 two-byte slots: this one names track 1, and the 62 bytes after it
    // are zero.
    PutLittle(mtm, 1, 2);  // channel 0 plays track 1
    mtm += std::string(62, '\0');
    for (size_t i = 0; i < 32; ++i) {
        mtm += static_cast<char>((i / 8) % 2 == 0 ? 228 : 28);
    }
    return mtm;
}

std::string CraftedStm() {
    // The 20-byte name, 8-byte mark, 7 setting bytes and 13 zeros make a 48-byte header.
    std::string stm =
        Field("tune", 20) + "!Scream!" + std::string("\x1A\x02\x02\x15\x60\x01\x40", 7);
    stm += std::string(13, '\0');
    for (int i = 0; i < 31; ++i) {
        // Each header is 32 bytes, so the 31 of them end at 1040.
        std::string header = Field("", 12) + std::string(4, '\0');
        PutLittle(header, 0, 2);       // length
        PutLittle(header, 0, 2);       // loop start
        PutLittle(header, 0xFFFF, 2);  // loop end: none
        header += std::string("\x40\x00", 2);
        PutLittle(header, 8448, 2);
        header += std::string(6, '\0');
        stm += header;
    }
    // The 128-byte order list. The pattern after it is 64 rows times 4 channels times 4 bytes,
    // 1024 bytes.
    stm += '\0' + std::string(127, '\x63');  // pattern 0, then the end
    for (int cell = 0; cell < 64 * 4; ++cell) {
        stm += std::string("\xFF\x01\x80\x00", 4);  // empty
    }
    return stm;
}

std::string XmHeader(uint32_t version, uint32_t channels, uint32_t patterns, uint32_t headerSize) {
    // The 17-byte text, 20-byte name, 0x1A and 20-byte tracker name put the version at 58 and the
    // header size at 60.
    std::string xm = "Extended Module: " + std::string(20, 'x') + '\x1A' + std::string(20, 't');
    PutLittle(xm, version, 2);
    // The size counts from its own offset: 60 + 276 = 336, the end of the order list. Any other
    // value moves where a reader looks for the patterns.
    PutLittle(xm, headerSize, 4);
    PutLittle(xm, 1, 2);  // song length
    PutLittle(xm, 0, 2);  // restart
    PutLittle(xm, channels, 2);
    PutLittle(xm, patterns, 2);
    PutLittle(xm, 0, 2);  // instruments
    PutLittle(xm, 1, 2);  // linear frequencies
    PutLittle(xm, 6, 2);
    PutLittle(xm, 125, 2);
    return xm + std::string(256, '\0');  // the order list: pattern 0
}

std::string XmPattern(uint32_t headerLength, uint32_t rows, const std::string& notes) {
    std::string pattern;
    PutLittle(pattern, headerLength, 4);
    pattern += '\0';  // packing
    PutLittle(pattern, rows, 2);
    PutLittle(pattern, static_cast<uint32_t>(notes.size()), 2);
    // The 9 field bytes are cut when headerLength is shorter (5 keeps only the length and packing
    // bytes) or padded with zeros when it is longer (12 adds 3).
    if (headerLength < pattern.size()) {
        return pattern.substr(0, headerLength) + notes;
    }
    return pattern + std::string(headerLength - pattern.size(), '\0') + notes;
}

std::string XmOfEmptyPatterns(int patterns, int rows, int channels, int version) {
    std::string xm = XmHeader(static_cast<uint32_t>(version), static_cast<uint32_t>(channels),
                              static_cast<uint32_t>(patterns));
    for (int p = 0; p < patterns; ++p) {
        xm += XmPattern(9, static_cast<uint32_t>(rows));
    }
    return xm;
}

std::string XmWithSample(const std::string& sampleBytes, uint8_t flags) {
    std::string xm = XmOfEmptyPatterns(1, 64, 4);
    // Offset 72 is the low byte of the instrument count that XmHeader wrote as 0.
    xm[72] = '\x01';  // one instrument
    // The header size counts from this field: 4 + 22 + 1 + 2 + 4 = 33 bytes are written, and 230
    // zeros fill it out to 263.
    PutLittle(xm, 263, 4);
    xm += Field("instrument", 22) + '\0';
    PutLittle(xm, 1, 2);   // samples
    PutLittle(xm, 40, 4);  // the size of a sample header
    xm += std::string(263 - 33, '\0');
    // The sample header is the length, loop start, loop length, six single bytes and a 22-byte
    // name: 40 bytes, matching the size declared above.
    PutLittle(xm, static_cast<uint32_t>(sampleBytes.size()), 4);
    PutLittle(xm, 0, 4);
    PutLittle(xm, 0, 4);
    xm += std::string("\x40\x00", 2);
    xm += static_cast<char>(flags);
    xm += std::string("\x80\x00\x00", 3);
    xm += Field("sample", 22);
    // The sample bytes end the file, and their count is the declared length whatever the flags say
    // about bits or channels.
    return xm + sampleBytes;
}

std::string ItOfSharedPattern(int patterns, int rows, uint16_t maker, uint32_t sampleFrames) {
    ItShape shape;
    shape.patterns = patterns;
    shape.rows = rows;
    shape.maker = maker;
    shape.sampleFrames = sampleFrames;
    return CraftedIt(shape);
}

std::string ItOfLongOrderList(int orders, int rows) {
    ItShape shape;
    shape.rows = rows;
    shape.orders = orders;
    return CraftedIt(shape);
}

std::string ItWithChannelNames(int patterns, int rows, const std::string& mark) {
    ItShape shape;
    shape.mark = mark;
    shape.patterns = patterns;
    shape.rows = rows;
    shape.namesChannels = true;
    return CraftedIt(shape);
}

}  // namespace LumoTest
