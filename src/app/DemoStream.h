#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Buffer.h"

namespace Lumo {

// Record codes of the demo stream. Short records carry a 1-bit sub-code,
// long records a 5-bit code.
namespace DemoCode {
constexpr int ShortPointerMove = 0;
constexpr int ShortMouseButton = 1;
constexpr int PointerMoveAbsolute = 0;
constexpr int Activation = 1;
constexpr int SizeChange = 2;
constexpr int KeyDown = 3;
constexpr int KeyUp = 4;
constexpr int Character = 5;
constexpr int WindowClosed = 6;
constexpr int PointerEntered = 7;
constexpr int PointerLeft = 8;
constexpr int LoadingHandedOver = 9;
constexpr int SettingRead = 11;
constexpr int SettingWrite = 12;
constexpr int TransferResult = 17;
constexpr int ByteBlock = 18;
constexpr int MouseWheel = 21;
constexpr int DisplayMode = 23;
// A filler between records more than 15 updates apart, and the crash marker.
constexpr int Filler = 31;
}  // namespace DemoCode

// A named position of a demo: a name and an update number.
struct DemoMarker {
    std::string name;
    int update = 0;
};

// The timed record stream of a demo, with the record timing of both
// directions. Each record starts with the updates since the previous record
// (4 bits), its kind (1 = short, 0 = long) and its sub-code (1 bit) or code
// (5 bits); the payload follows. Playback reads from an untrusted file, so
// every count read from the stream is checked against the bits left: a
// record that claims more marks the stream corrupt instead of being read.
class DemoStream {
public:
    // Recording: the filler records owed since the last record, then the
    // delta of the next one; followed by the kind and the code.
    void WriteTimingPrefix(int updateCount);
    void WriteShortHeader(int updateCount, int subCode);
    void WriteLongHeader(int updateCount, int code);

    // Playback: with the need-header flag set, reads the next record's header
    // and adds its delta to the last record update; answers whether the held
    // record is due at this update. False when the stream is exhausted.
    bool ReadRecordHeader(int updateCount);
    // The held record has been read; the next call reads a new header.
    void ConsumeRecord() { mNeedHeader = true; }
    bool HeaderIsShort() const { return mHeaderShort; }
    int HeaderCode() const { return mHeaderCode; }
    // No record left to read: no header held, and what is left of the
    // stream (at most the bits that pad its last byte) is too short for one.
    bool Exhausted() const;
    // A synchronisation point takes the next record as its own, whatever its
    // code, and reads its payload next. False once the stream is exhausted:
    // the point then reads a record of zeros (the stream reads zero past its
    // end), so a replay that runs on past its demo's last record goes on
    // without outside data instead of taking the file for broken.
    bool TakeRecordForSync(int updateCount);

    // Payload readers that refuse counts larger than the bits left; false
    // (and the stream marked corrupt) on such a count.
    bool ReadByteBlock(std::vector<uint8_t>& bytes);
    bool ReadCountedBytes(uint32_t count, std::vector<uint8_t>& bytes);
    bool ReadCheckedString(std::string& text);
    bool HasBitsLeft(uint64_t bits) const;
    // Passes over the payload of a synchronisation point's record (a settings
    // answer, a transfer result, a byte block) whose header is held, so that
    // the next header is read where the next record starts; false (and the
    // stream marked corrupt) when the payload claims more than is left.
    bool SkipSyncPayload(int code);
    void MarkCorrupt() { mCorrupt = true; }
    bool IsCorrupt() const { return mCorrupt; }

    Buffer& Stream() { return mStream; }
    const Buffer& Stream() const { return mStream; }
    // Back to an empty stream and fresh timing (recording or playback start).
    void Reset();
    // Playback start: the stream holds these bytes, read from position 0.
    void Load(const std::vector<uint8_t>& recordBytes);

    // Last recorded pointer position, shared by recorder and replay.
    int mLastX = 0;
    int mLastY = 0;
    std::vector<DemoMarker> mMarkers;
    int mTotalUpdates = 0;

private:
    // Moves the read position on; false (corrupt) past the end.
    bool SkipBits(uint64_t bits);
    // A byte count of countBits bits and that many bytes.
    bool SkipCountedBytes(int countBits);

    Buffer mStream;
    int mLastRecordUpdate = 0;
    bool mNeedHeader = true;
    bool mHeaderShort = false;
    int mHeaderCode = 0;
    bool mCorrupt = false;
};

// What a demo file holds besides its records.
struct DemoFileContents {
    uint32_t version = 0;
    uint32_t seed = 0;
    std::string productVersion;
    std::vector<DemoMarker> markers;
    int totalUpdates = 0;
    std::vector<uint8_t> recordBytes;
};

constexpr uint32_t kDemoMagic = 0x42BEEF78;
constexpr uint32_t kDemoVersion = 2;

// Parses a demo file's bytes; on failure the error text says why
// ("Invalid demo file.", or the product version the file was made for).
bool ParseDemoFile(const std::vector<uint8_t>& bytes, const std::string& productVersion,
                   DemoFileContents& contents, std::string& error);
// Reads and parses the file: "Demo file not found: <path>" when there is no
// such file, "Demo file could not be read: <path>" when it exists but cannot be
// opened or read, "Invalid demo file." for a folder, a file too large to be a
// demo (checked before anything is read) and bad contents.
bool ReadDemoFileContents(const std::string& path, const std::string& productVersion,
                          DemoFileContents& contents, std::string& error);
// The file's bytes: header, marker table, total update count and records.
std::vector<uint8_t> SerializeDemoFile(uint32_t seed, const std::string& productVersion,
                                       const std::vector<DemoMarker>& markers, int totalUpdates,
                                       const Buffer& stream);

}  // namespace Lumo
