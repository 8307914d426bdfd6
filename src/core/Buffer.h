#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

// A growable byte array read and written as one little-endian bit stream:
// stream bit n is bit (n mod 8) of byte (n div 8). Reading and writing keep
// their own positions, counted in bits. Carries the demo stream and what is
// synchronised through it, so its layout is a file format.
//
// Reading past the stored bytes never fails loudly: ReadByte answers 0 and
// stays where it is, ReadBits answers the bits it could read. Readers check
// AtEnd before a record.
class Buffer {
public:
    Buffer() = default;
    virtual ~Buffer() = default;

    // No bytes; data size and both positions 0.
    void Clear();
    void SeekFront() { mReadBitPos = 0; }
    // Replaces the bytes by a copy of count bytes; data size = count x 8 bits.
    // The positions are left alone (used on a fresh or cleared buffer).
    void SetData(const uint8_t* data, int count);

    // Appends the low count (0..32) bits of value, bit 0 first.
    void WriteBits(uint32_t value, int count);
    void WriteByte(uint8_t value);
    void WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
    void WriteShort(uint16_t value);
    void WriteLong(uint32_t value);
    // The most bytes a string's 16-bit length counts.
    static constexpr size_t kMaxStringLength = 0xFFFF;
    // The length as 16 bits, then the bytes; a longer text is cut to its
    // first kMaxStringLength bytes.
    void WriteString(const std::string& text);
    void WriteBytes(const uint8_t* data, int count);

    // count (0..32) bits from the read position, bit 0 first; with signExtend
    // and the last bit read being 1, the bits above are set too.
    uint32_t ReadBits(int count, bool signExtend = false);
    uint8_t ReadByte();
    bool ReadBoolean() { return ReadByte() != 0; }
    uint16_t ReadShort();
    uint32_t ReadLong();
    // A 16-bit unsigned length, then that many bytes (zeros past the end).
    std::string ReadString();
    void ReadBytes(uint8_t* destination, int count);

    // Null when the buffer holds no bytes.
    const uint8_t* GetData() const { return mData.empty() ? nullptr : mData.data(); }
    // (data size in bits + 7) div 8.
    int GetDataLen() const { return (mDataBitSize + 7) / 8; }
    bool AtEnd() const { return mReadBitPos >= mDataBitSize; }

    // Positions in bits; the demo playback remembers the read position and
    // puts it back when a record is not yet due.
    int GetReadBitPos() const { return mReadBitPos; }
    void SetReadBitPos(int bitPos) { mReadBitPos = bitPos; }
    int GetWriteBitPos() const { return mWriteBitPos; }
    int GetDataBitSize() const { return mDataBitSize; }

private:
    // Makes sure the byte holding stream bit (bitPos) exists.
    void EnsureByteFor(int bitPos);
    void AdvanceWrite(int bits);

    std::vector<uint8_t> mData;
    int mDataBitSize = 0;
    int mReadBitPos = 0;
    int mWriteBitPos = 0;
};

}  // namespace Lumo
