/*
 * Reads and writes demo files: a little-endian header (magic number, format version, seed, product
 * version text), a marker table from format 2 on, the total update count, then a bit-packed record
 * stream. Each record header holds a 4-bit update delta and a flag choosing a 1-bit sub-code or a
 * 5-bit code. Gaps over 15 updates are bridged by filler records. Loading runs
 * ReadDemoFileContents, then ParseDemoFile, then DemoStream::Load. The read helpers check the bits
 * left and mark the stream corrupt rather than read past its end.
 */
#include "app/DemoStream.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace Lumo {

namespace {

// The delta field is 4 bits wide, so 15 is the largest gap one header can express.
constexpr int kMaxDelta = 15;
// Delta, kind, sub-code and the 4-bit payload of a mouse button record; a
// long record takes at least as many.
constexpr uint64_t kShortestRecordBits = 10;
// Readers take at most this many bytes of the product version text.
constexpr uint32_t kMaxProductVersionLength = 255;
// The stream addresses bits with an int, so its bytes are bounded.
constexpr size_t kMaxRecordBytes = INT_MAX / 8;
const char kInvalidDemo[] = "Invalid demo file.";
// A busy hour of play records well under a megabyte; a file beyond this is
// not a demo, and is refused before any of it is read.
constexpr uintmax_t kMaxDemoFileBytes = 64 * 1024 * 1024;
// Bytes read from the file at a time.
constexpr size_t kReadChunk = 64 * 1024;

// Lets unique_ptr close the file on every return path of ReadDemoFileContents.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Bounds-checked little-endian reads over a file's bytes.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    // Checked reads never move mPosition past mSize, so this cannot wrap. Skip leaves that bound
    // to its caller.
    size_t Left() const { return mSize - mPosition; }
    bool ReadU16(uint32_t& value) { return ReadLittleEndian(2, value); }
    bool ReadU32(uint32_t& value) { return ReadLittleEndian(4, value); }
    bool ReadText(size_t length, std::string& text) {
        if (length > Left()) {
            return false;
        }
        text.assign(reinterpret_cast<const char*>(mData + mPosition), length);
        mPosition += length;
        return true;
    }
    const uint8_t* Current() const { return mData + mPosition; }
    void Skip(size_t count) { mPosition += count; }

private:
    // Byte i goes to bits 8i and up, so bytes 0x34, 0x12 read as 0x1234. If too few bytes are
    // left, it returns false and the position stays where it was.
    bool ReadLittleEndian(int bytes, uint32_t& value) {
        if (Left() < static_cast<size_t>(bytes)) {
            return false;
        }
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            value |= static_cast<uint32_t>(mData[mPosition + i]) << (8 * i);
        }
        mPosition += static_cast<size_t>(bytes);
        return true;
    }

    const uint8_t* mData;
    size_t mSize;
    size_t mPosition = 0;
};

// Expects a 32-bit count, then for each marker a 16-bit name length, the name's bytes and a 32-bit
// update number.
bool ParseMarkerTable(const uint8_t* data, size_t size, std::vector<DemoMarker>& markers) {
    ByteReader table(data, size);
    uint32_t count = 0;
    if (!table.ReadU32(count)) {
        return false;
    }
    // Each entry takes at least a length and an update number.
    if (count > table.Left() / 6) {
        return false;
    }
    // The vector is reserved only after the count check, so a forged count cannot ask for more
    // than the table's size divided by 6. For example, 60 bytes after the count allow at most 10
    // markers.
    markers.clear();
    markers.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        uint32_t update = 0;
        DemoMarker marker;
        if (!table.ReadU16(length)) {
            return false;
        }
        if (!table.ReadText(length, marker.name) || !table.ReadU32(update)) {
            return false;
        }
        // The stored 32-bit value is taken as an int.
        marker.update = static_cast<int>(update);
        markers.push_back(std::move(marker));
    }
    return true;
}

// Lowest byte first, matching ByteReader's little-endian reads.
void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

// Example: the last record is at update 0 and the next at 40. Fillers advance to 15 and then 30,
// and a delta of 10 is written. A filler is a long header of 4+1+5 bits, as long as
// kShortestRecordBits.
void DemoStream::WriteTimingPrefix(int updateCount) {
    while (updateCount - mLastRecordUpdate > kMaxDelta) {
        mStream.WriteBits(kMaxDelta, 4);
        mStream.WriteBits(0, 1);
        mStream.WriteBits(DemoCode::Filler, 5);
        mLastRecordUpdate += kMaxDelta;
    }
    mStream.WriteBits(static_cast<uint32_t>(updateCount - mLastRecordUpdate), 4);
    mLastRecordUpdate = updateCount;
}

// Six bits in all: the delta, the short flag set, and a 1-bit sub-code.
void DemoStream::WriteShortHeader(int updateCount, int subCode) {
    WriteTimingPrefix(updateCount);
    mStream.WriteBits(1, 1);
    mStream.WriteBits(static_cast<uint32_t>(subCode), 1);
}

// Ten bits in all: the delta, the flag clear, and a 5-bit code.
void DemoStream::WriteLongHeader(int updateCount, int code) {
    WriteTimingPrefix(updateCount);
    mStream.WriteBits(0, 1);
    mStream.WriteBits(static_cast<uint32_t>(code), 5);
}

// Once read, a header stays pending until mNeedHeader is set again. Meanwhile each call only
// compares its update with the pending record's. Returns true when that record falls on
// updateCount.
bool DemoStream::ReadRecordHeader(int updateCount) {
    if (mNeedHeader) {
        // The bits that pad the stream's last byte are too few for a record
        // and would otherwise read as a pointer move to (0, 0).
        if (!HasBitsLeft(kShortestRecordBits)) {
            // Moving the read position to the end keeps Exhausted true from here on.
            mStream.SetReadBitPos(mStream.GetDataBitSize());
            return false;
        }
        // The deltas accumulate, so mLastRecordUpdate holds the absolute update of the pending
        // record.
        mLastRecordUpdate += static_cast<int>(mStream.ReadBits(4));
        mHeaderShort = mStream.ReadBits(1) != 0;
        mHeaderCode = static_cast<int>(mStream.ReadBits(mHeaderShort ? 1 : 5));
        mNeedHeader = false;
    }
    return mLastRecordUpdate == updateCount;
}

// A pending header still counts as a record, even when no data follows it.
bool DemoStream::Exhausted() const {
    return mNeedHeader && !HasBitsLeft(kShortestRecordBits);
}

// Takes the next record whatever its update, so a sync can step through the records one by one.
// Returns false only once the stream is exhausted.
bool DemoStream::TakeRecordForSync(int updateCount) {
    ReadRecordHeader(updateCount);
    if (Exhausted()) {
        return false;
    }
    ConsumeRecord();
    return true;
}

// The difference is signed, so a read position past the end gives a negative count and false. The
// comparison is made in 64 bits, so large requests cannot wrap.
bool DemoStream::HasBitsLeft(uint64_t bits) const {
    const int64_t left = static_cast<int64_t>(mStream.GetDataBitSize()) - mStream.GetReadBitPos();
    return left >= 0 && bits <= static_cast<uint64_t>(left);
}

bool DemoStream::ReadCountedBytes(uint32_t count, std::vector<uint8_t>& bytes) {
    // count*8 is computed in 64 bits; in 32 bits a count of 0x20000000 would wrap to 0 and pass
    // the check.
    if (!HasBitsLeft(uint64_t{count} * 8)) {
        MarkCorrupt();
        return false;
    }
    bytes.resize(count);
    if (count > 0) {
        mStream.ReadBytes(bytes.data(), static_cast<int>(count));
    }
    return true;
}

bool DemoStream::ReadByteBlock(std::vector<uint8_t>& bytes) {
    // Only the 32-bit length is checked here; ReadCountedBytes checks the bytes it counts.
    if (!HasBitsLeft(32)) {
        MarkCorrupt();
        return false;
    }
    return ReadCountedBytes(mStream.ReadLong(), bytes);
}

bool DemoStream::ReadCheckedString(std::string& text) {
    if (!HasBitsLeft(16)) {
        MarkCorrupt();
        return false;
    }
    // A length of zero or less reads no bytes and leaves the text empty.
    const int length = mStream.ReadShort();
    std::vector<uint8_t> bytes;
    if (length > 0 && !ReadCountedBytes(static_cast<uint32_t>(length), bytes)) {
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

bool DemoStream::SkipBits(uint64_t bits) {
    if (!HasBitsLeft(bits)) {
        MarkCorrupt();
        return false;
    }
    // bits is at most the bits left, so the new position stays within the data.
    mStream.SetReadBitPos(mStream.GetReadBitPos() + static_cast<int>(bits));
    return true;
}

// Reads a countBits-wide byte count, then skips that many bytes; both steps are checked first.
bool DemoStream::SkipCountedBytes(int countBits) {
    if (!HasBitsLeft(static_cast<uint64_t>(countBits))) {
        MarkCorrupt();
        return false;
    }
    return SkipBits(uint64_t{mStream.ReadBits(countBits)} * 8);
}

bool DemoStream::SkipSyncPayload(int code) {
    switch (code) {
        case DemoCode::SettingRead:
            // The success bit; a found value's type, length and bytes follow.
            return mStream.ReadBits(1) == 0 || (SkipBits(32) && SkipCountedBytes(32));
        // Only the 1-bit result follows.
        case DemoCode::SettingWrite:
            mStream.ReadBits(1);
            return true;
        case DemoCode::TransferResult:
            // The transfer's id and result, then the content as a string.
            return SkipBits(40) && SkipCountedBytes(16);
        case DemoCode::ByteBlock:
            return SkipCountedBytes(32);
        // Other codes skip nothing here.
        default:
            return true;
    }
}

// Returns to an empty stream at update 0, with no pending header and no corruption, so the next
// demo starts clean.
void DemoStream::Reset() {
    mStream.Clear();
    mLastRecordUpdate = 0;
    mNeedHeader = true;
    mHeaderShort = false;
    mHeaderCode = 0;
    mCorrupt = false;
    mLastX = 0;
    mLastY = 0;
}

void DemoStream::Load(const std::vector<uint8_t>& recordBytes) {
    Reset();
    // For record bytes from ParseDemoFile, which refuses more than INT_MAX / 8 bytes, both the
    // size and its bit count fit an int.
    mStream.SetData(recordBytes.data(), static_cast<int>(recordBytes.size()));
    mStream.SeekFront();
}

bool ParseDemoFile(const std::vector<uint8_t>& bytes, const std::string& productVersion,
                   DemoFileContents& contents, std::string& error) {
    ByteReader file(bytes.data(), bytes.size());
    uint32_t magic = 0;
    // The magic number comes first; a file without it is refused as no demo.
    if (!file.ReadU32(magic) || magic != kDemoMagic) {
        error = kInvalidDemo;
        return false;
    }
    uint32_t versionLength = 0;
    if (!file.ReadU32(contents.version) || !file.ReadU32(contents.seed) ||
        !file.ReadU16(versionLength) ||
        !file.ReadText(std::min(versionLength, kMaxProductVersionLength),
                       contents.productVersion)) {
        error = kInvalidDemo;
        return false;
    }
    // A demo from another product version is refused, and the message names its version.
    if (contents.productVersion != productVersion) {
        error = "This demo file appears to be for '" + contents.productVersion + "'";
        return false;
    }
    contents.markers.clear();
    // Format 1 files have no marker table, so the markers stay empty.
    if (contents.version >= 2) {
        uint32_t tableLength = 0;
        // The table must be shorter than what remains, so the update count can follow and the Skip
        // below stays within bounds.
        if (!file.ReadU32(tableLength) || tableLength >= file.Left() ||
            !ParseMarkerTable(file.Current(), tableLength, contents.markers)) {
            error = kInvalidDemo;
            return false;
        }
        file.Skip(tableLength);
    }
    uint32_t totalUpdates = 0;
    // At least one record byte must follow the update count. There may be no more than
    // kMaxRecordBytes, so bit positions fit an int.
    if (!file.ReadU32(totalUpdates) || file.Left() == 0 || file.Left() > kMaxRecordBytes) {
        error = kInvalidDemo;
        return false;
    }
    contents.totalUpdates = static_cast<int>(totalUpdates);
    // Everything after the count is the record stream, kept for DemoStream::Load.
    contents.recordBytes.assign(file.Current(), file.Current() + file.Left());
    return true;
}

bool ReadDemoFileContents(const std::string& path, const std::string& productVersion,
                          DemoFileContents& contents, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code status;
    const fs::file_status kind = fs::status(path, status);
    // A missing file is checked first so that it gets its own message.
    if (kind.type() == fs::file_type::not_found) {
        error = "Demo file not found: " + path;
        return false;
    }
    if (status) {
        error = "Demo file could not be read: " + path;
        return false;
    }
    // A folder or a device is no demo; a huge file is refused by its size.
    const uintmax_t size = kind.type() == fs::file_type::regular ? fs::file_size(path, status) : 0;
    if (kind.type() != fs::file_type::regular || status || size > kMaxDemoFileBytes) {
        error = kInvalidDemo;
        return false;
    }
    // Binary mode, so the bytes are read unchanged.
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "Demo file could not be read: " + path;
        return false;
    }
    // Read up to the size measured above: a file that grows meanwhile is read
    // only that far, one that shrinks is parsed as what is left.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t filled = 0;
    // Reads 64 KB at a time. A zero read means end of file or an error; the ferror check below
    // tells them apart.
    while (filled < bytes.size()) {
        const size_t got = std::fread(bytes.data() + filled, 1,
                                      std::min(kReadChunk, bytes.size() - filled), file.get());
        filled += got;
        if (got == 0) {
            break;
        }
    }
    bytes.resize(filled);
    if (std::ferror(file.get())) {
        error = "Demo file could not be read: " + path;
        return false;
    }
    return ParseDemoFile(bytes, productVersion, contents, error);
}

// Writes the layout that ParseDemoFile reads: magic number, kDemoVersion, seed, the product
// version's 16-bit length and text, the marker table's length and bytes, the total update count,
// then the stream's bytes.
std::vector<uint8_t> SerializeDemoFile(uint32_t seed, const std::string& productVersion,
                                       const std::vector<DemoMarker>& markers, int totalUpdates,
                                       const Buffer& stream) {
    std::vector<uint8_t> out;
    AppendU32(out, kDemoMagic);
    AppendU32(out, kDemoVersion);
    AppendU32(out, seed);
    // The length is cut to 16 bits, and only that many bytes are written: a 70000-byte text writes
    // 4464.
    const uint16_t length = static_cast<uint16_t>(productVersion.size());
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.insert(out.end(), productVersion.begin(), productVersion.begin() + length);
    // ParseMarkerTable reads this table back as a count, then for each marker a 16-bit length, the
    // text and a 32-bit update.
    Buffer table;
    table.WriteLong(static_cast<uint32_t>(markers.size()));
    for (const DemoMarker& marker : markers) {
        table.WriteString(marker.name);
        table.WriteLong(static_cast<uint32_t>(marker.update));
    }
    AppendU32(out, static_cast<uint32_t>(table.GetDataLen()));
    // A buffer with no data pointer adds nothing, so no copy starts at null.
    if (table.GetData() != nullptr) {
        out.insert(out.end(), table.GetData(), table.GetData() + table.GetDataLen());
    }
    AppendU32(out, static_cast<uint32_t>(totalUpdates));
    if (stream.GetData() != nullptr) {
        out.insert(out.end(), stream.GetData(), stream.GetData() + stream.GetDataLen());
    }
    return out;
}

}  // namespace Lumo
