/*
 * Tests a bit-level buffer whose writes and reads share one byte array but keep separate write and
 * read bit positions. Values are packed least significant bit first, so a field that starts
 * mid-byte spills its high bits into the next byte, and multi-byte numbers come out little-endian.
 * Whole-byte and string reads that run short answer zero, while ReadBits returns the bits that
 * remain. SetData, SeekFront and Clear move the positions between writing and reading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Buffer.h"

namespace {

// Returns an empty vector for a buffer with no array yet, because GetData answers null then.
std::vector<uint8_t> Bytes(const Lumo::Buffer& buffer) {
    const uint8_t* data = buffer.GetData();
    return data ? std::vector<uint8_t>(data, data + buffer.GetDataLen()) : std::vector<uint8_t>();
}

// The 5 fills bits 0-2 as 101 and 0xFF lands in bits 3-10, so byte 0 is 0xF8|0x05 = 0xFD and byte
// 1 takes the top three ones, 0x07.
TEST(Buffer, ThreeBitsThenAByteStraddleTwoBytes) {
    Lumo::Buffer buffer;
    buffer.WriteBits(5, 3);
    buffer.WriteByte(0xFF);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0xFD, 0x07}));
    EXPECT_EQ(buffer.GetDataBitSize(), 11);
    EXPECT_EQ(buffer.ReadBits(3), 5u);
    EXPECT_EQ(buffer.ReadByte(), 0xFF);
    EXPECT_TRUE(buffer.AtEnd());
}

// Bits 1,0,1,1 written low first make 1101 = 13. With sign extension the top bit read fills the
// upper bits, giving 0xFFFFFFFD, and a zero-bit read gives 0.
TEST(Buffer, SignExtensionUsesTheLastBitRead) {
    Lumo::Buffer buffer;
    for (uint32_t bit : {1u, 0u, 1u, 1u})
        buffer.WriteBits(bit, 1);
    EXPECT_EQ(buffer.ReadBits(4, true), 0xFFFFFFFDu);
    buffer.SeekFront();
    EXPECT_EQ(buffer.ReadBits(4, false), 13u);
    buffer.SeekFront();
    EXPECT_EQ(buffer.ReadBits(0, true), 0u);
}

TEST(Buffer, ReadingPastTheEndAnswersZeroWithoutMoving) {
    Lumo::Buffer buffer;
    buffer.WriteByte(0xAB);
    buffer.ReadBits(4);
    EXPECT_EQ(buffer.ReadByte(), 0);
    EXPECT_EQ(buffer.GetReadBitPos(), 4);  // 4 bits remain, but not a whole byte
    EXPECT_EQ(buffer.ReadBits(8), 0xAu);   // ReadBits gives what it can
    EXPECT_EQ(buffer.GetReadBitPos(), 8);
    EXPECT_EQ(buffer.ReadLong(), 0u);
    EXPECT_EQ(buffer.ReadString(), "");
}

// Only 24 bits are present, yet ReadLong takes them, so the missing top byte reads as zero.
TEST(Buffer, SetDataThenReadLong) {
    const uint8_t three[] = {0x11, 0x22, 0x33};
    Lumo::Buffer buffer;
    buffer.SetData(three, 3);
    EXPECT_EQ(buffer.GetDataLen(), 3);
    EXPECT_EQ(buffer.ReadLong(), 0x00332211u);
    EXPECT_EQ(buffer.GetReadBitPos(), 24);
    EXPECT_TRUE(buffer.AtEnd());
}

TEST(Buffer, NumbersAndStringsRoundTripAtAnyBitOffset) {
    Lumo::Buffer buffer;
    buffer.WriteLong(0x12345678);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
    // The single bit pushes every later field off a byte boundary, so the short, strings, boolean
    // and raw bytes are all checked unaligned.
    buffer.WriteBits(1, 1);
    buffer.WriteShort(0xBEEF);
    buffer.WriteString("pear");
    buffer.WriteString("");
    buffer.WriteBoolean(true);
    const uint8_t raw[] = {1, 2, 3};
    buffer.WriteBytes(raw, 3);

    EXPECT_EQ(buffer.ReadLong(), 0x12345678u);
    EXPECT_EQ(buffer.ReadBits(1), 1u);
    EXPECT_EQ(buffer.ReadShort(), 0xBEEF);
    EXPECT_EQ(buffer.ReadString(), "pear");
    // An empty string still costs its 16-bit length field.
    int before = buffer.GetReadBitPos();
    EXPECT_EQ(buffer.ReadString(), "");
    EXPECT_EQ(buffer.GetReadBitPos(), before + 16);
    EXPECT_TRUE(buffer.ReadBoolean());
    uint8_t back[3] = {};
    buffer.ReadBytes(back, 3);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(raw, raw + 3));
    EXPECT_TRUE(buffer.AtEnd());
}

TEST(Buffer, SizesAndEmptiness) {
    Lumo::Buffer buffer;
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_TRUE(buffer.AtEnd());
    // A zero-bit write adds nothing, and nine bits then round up to two bytes.
    buffer.WriteBits(0x1FF, 0);
    EXPECT_EQ(buffer.GetDataLen(), 0);
    buffer.WriteBits(0x1FF, 9);
    EXPECT_EQ(buffer.GetDataLen(), 2);
    EXPECT_FALSE(buffer.AtEnd());
    buffer.Clear();
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetDataLen(), 0);
    EXPECT_EQ(buffer.GetWriteBitPos(), 0);
}

TEST(Buffer, EmptyStringIsTwoZeroBytes) {
    Lumo::Buffer buffer;
    buffer.WriteString("");
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0, 0}));
}

// The length is 16 bits unsigned: texts of 32 KiB and more come back whole,
// and a longer one is cut to the 65535 bytes the length can count, so the
// length always matches the bytes that follow it.
TEST(Buffer, StringLengthIsSixteenBitsUnsigned) {
    struct Case {
        size_t written;
        size_t readBack;
    };
    for (const Case& c : {Case{0x7FFF, 0x7FFF}, Case{0x8000, 0x8000}, Case{0xFFFF, 0xFFFF},
                          Case{0x10000, 0xFFFF}, Case{70000, 0xFFFF}}) {
        SCOPED_TRACE(c.written);
        std::string text(c.written, 'a');
        // The 'z' marks the last byte the length can keep, so a cut anywhere else shows up in the
        // string read back. For example, 0x10000 is written with length 65535 and a total of
        // 3+16+65535*8+8 bits.
        text[c.readBack - 1] = 'z';
        Lumo::Buffer buffer;
        buffer.WriteBits(1, 3);  // off a byte boundary
        buffer.WriteString(text);
        buffer.WriteByte(0x5C);
        EXPECT_EQ(buffer.GetDataBitSize(), static_cast<int>(3 + 16 + c.readBack * 8 + 8));
        EXPECT_EQ(buffer.ReadBits(3), 1u);
        EXPECT_EQ(buffer.ReadString(), text.substr(0, c.readBack));
        EXPECT_EQ(buffer.ReadByte(), 0x5C);
        EXPECT_TRUE(buffer.AtEnd());
    }
}

// The length 0x8002 has its top bit set and must still read back as 32770 bytes.
TEST(Buffer, LengthAbove32767IsNotTakenAsNegative) {
    Lumo::Buffer buffer;
    buffer.WriteShort(0x8002);
    std::string stored(0x8002, 'q');
    buffer.WriteBytes(reinterpret_cast<const uint8_t*>(stored.data()), 0x8002);
    EXPECT_EQ(buffer.ReadString(), stored);
}

// Twenty zero bits leave the write position at bit 20. After SetData with one byte, the next byte
// write covers bits 20-27, so the array grows to four bytes while reading starts at the new
// content.
TEST(Buffer, WriteAfterSetDataStaysInsideTheArray) {
    Lumo::Buffer buffer;
    buffer.WriteBits(0, 20);
    const uint8_t one[] = {0x5A};
    buffer.SetData(one, 1);
    buffer.WriteByte(0x77);  // write position 20 lies beyond the new content
    EXPECT_EQ(buffer.GetDataLen(), 4);
    EXPECT_EQ(buffer.ReadByte(), 0x5A);
}

}  // namespace
