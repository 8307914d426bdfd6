#include "core/Buffer.h"

#include <algorithm>
#include <climits>

namespace Lumo {

void Buffer::Clear() {
    mData.clear();
    mDataBitSize = 0;
    mReadBitPos = 0;
    mWriteBitPos = 0;
}

void Buffer::SetData(const uint8_t* data, int count) {
    // Positions are 32-bit bit counts; a larger block cannot be addressed.
    if (count < 0 || !data)
        count = 0;
    count = std::min(count, INT_MAX / 8);
    mData.assign(data, data + count);
    mDataBitSize = count * 8;
}

void Buffer::EnsureByteFor(int bitPos) {
    size_t byteIndex = static_cast<size_t>(bitPos) / 8;
    if (mData.size() <= byteIndex)
        mData.resize(byteIndex + 1, 0);
}

void Buffer::AdvanceWrite(int bits) {
    mWriteBitPos += bits;
    mDataBitSize = std::max(mDataBitSize, mWriteBitPos);
}

// Writing sets each bit at the write position. While a buffer is written from
// the start (the only way it is used) that is an append: each new byte starts
// as zero. Setting rather than OR-ing, and growing to the position, keeps a
// write after SetData or a moved position inside the array.
void Buffer::WriteBits(uint32_t value, int count) {
    count = std::clamp(count, 0, 32);
    for (int i = 0; i < count; ++i) {
        int bitPos = mWriteBitPos + i;
        EnsureByteFor(bitPos);
        uint8_t mask = static_cast<uint8_t>(1u << (bitPos % 8));
        uint8_t& byte = mData[static_cast<size_t>(bitPos) / 8];
        if ((value >> i) & 1u)
            byte |= mask;
        else
            byte &= static_cast<uint8_t>(~mask);
    }
    AdvanceWrite(count);
}

void Buffer::WriteByte(uint8_t value) {
    int shift = mWriteBitPos % 8;
    size_t index = static_cast<size_t>(mWriteBitPos) / 8;
    EnsureByteFor(mWriteBitPos + 7);
    if (shift == 0) {
        mData[index] = value;
    } else {
        // The low (8 - shift) bits fill the top of the current byte, the high
        // shift bits start the next one.
        uint8_t lowMask = static_cast<uint8_t>((1u << shift) - 1);
        mData[index] = static_cast<uint8_t>((mData[index] & lowMask) | (value << shift));
        mData[index + 1] = static_cast<uint8_t>((mData[index + 1] & ~(0xFFu >> (8 - shift))) |
                                                (value >> (8 - shift)));
    }
    AdvanceWrite(8);
}

void Buffer::WriteShort(uint16_t value) {
    WriteByte(static_cast<uint8_t>(value));
    WriteByte(static_cast<uint8_t>(value >> 8));
}

void Buffer::WriteLong(uint32_t value) {
    for (int i = 0; i < 4; ++i)
        WriteByte(static_cast<uint8_t>(value >> (8 * i)));
}

void Buffer::WriteString(const std::string& text) {
    // The length field holds 16 bits: a longer text is cut to the bytes it
    // can count, so length and bytes always agree.
    const size_t length = std::min(text.size(), kMaxStringLength);
    WriteShort(static_cast<uint16_t>(length));
    WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(length));
}

void Buffer::WriteBytes(const uint8_t* data, int count) {
    for (int i = 0; i < count; ++i)
        WriteByte(data[i]);
}

uint32_t Buffer::ReadBits(int count, bool signExtend) {
    count = std::clamp(count, 0, 32);
    uint32_t value = 0;
    int read = 0;
    uint32_t lastBit = 0;
    for (; read < count; ++read) {
        if (mReadBitPos < 0 || static_cast<size_t>(mReadBitPos) / 8 >= mData.size())
            break;
        lastBit = (mData[static_cast<size_t>(mReadBitPos) / 8] >> (mReadBitPos % 8)) & 1u;
        value |= lastBit << read;
        ++mReadBitPos;
    }
    if (signExtend && read > 0 && lastBit && read < 32)
        value |= ~0u << read;
    return value;
}

uint8_t Buffer::ReadByte() {
    if (mReadBitPos < 0 || (static_cast<size_t>(mReadBitPos) + 7) / 8 >= mData.size())
        return 0;
    size_t index = static_cast<size_t>(mReadBitPos) / 8;
    int shift = mReadBitPos % 8;
    uint8_t value = mData[index];
    if (shift > 0)
        value = static_cast<uint8_t>((mData[index] >> shift) | (mData[index + 1] << (8 - shift)));
    mReadBitPos += 8;
    return value;
}

uint16_t Buffer::ReadShort() {
    uint16_t low = ReadByte();
    uint16_t high = ReadByte();
    return static_cast<uint16_t>(low | (high << 8));
}

uint32_t Buffer::ReadLong() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(ReadByte()) << (8 * i);
    return value;
}

std::string Buffer::ReadString() {
    // Unsigned: the writer counts up to 65535 bytes.
    const int length = ReadShort();
    if (length == 0)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    ReadBytes(reinterpret_cast<uint8_t*>(text.data()), length);
    return text;
}

void Buffer::ReadBytes(uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i)
        destination[i] = ReadByte();
}

}  // namespace Lumo
