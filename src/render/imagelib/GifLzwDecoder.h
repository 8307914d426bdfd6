#pragma once

#include <cstdint>

#include "render/imagelib/PictureSource.h"

namespace ImageLib {

// Reads the data sub-blocks of a GIF image (a length byte n, 0 ending the chain,
// then n bytes) from the source, one 256-byte block at a time. A block cut
// short by the end of the file still hands out the bytes it has.
class GifSubBlockReader {
public:
    explicit GifSubBlockReader(PictureSource& source) : mSource(source) {}

    enum class Status { Byte, ChainEnded, FileEnded };
    // The next data byte of the chain.
    Status NextByte(uint8_t& byte);

private:
    PictureSource& mSource;
    uint8_t mBlock[256];
    int mBlockLength = 0;
    int mBlockPosition = 0;
    bool mFileEnded = false;
};

// Reads one data sub-block into block (room for 255 bytes); answers its length,
// 0 for the block that ends the chain, -1 when the file ends first.
int ReadGifSubBlock(PictureSource& source, uint8_t* block);

// Variable-width LZW decoding of GIF image data, as the GIF format defines it:
// codes least significant bit first, 12 bits at most, a clear code resetting
// the table. Fixed tables of 4096 entries; no allocation per picture.
class GifLzwDecoder {
public:
    enum class Result {
        Complete,  // every requested index was produced
        Stopped,   // the data ended first: the end code, the end of the sub-block
                   // chain or of the file, or a code that cannot be decoded
        Corrupt    // a minimum code size no GIF can have
    };

    // Decodes up to count colour indexes from the data after the minimum code
    // size byte; for each calls sink(index). Decoding stops quietly where the
    // data stops making sense, so that what was decoded before is kept.
    template <typename Sink>
    Result Decode(PictureSource& source, int minimumCodeSize, int64_t count, Sink&& sink);

private:
    static constexpr int kMaxCodeBits = 12;
    static constexpr int kTableSize = 1 << kMaxCodeBits;
    static constexpr int kNoCode = -1;

    // False when the sub-block chain or the file ends first.
    bool NextCode(GifSubBlockReader& reader, int width, int& code);

    uint16_t mPrefix[kTableSize];
    uint8_t mSuffix[kTableSize];
    uint8_t mStack[kTableSize + 1];
    uint32_t mBitBuffer = 0;
    int mBitCount = 0;
};

template <typename Sink>
GifLzwDecoder::Result GifLzwDecoder::Decode(PictureSource& source, int minimumCodeSize,
                                            int64_t count, Sink&& sink) {
    if (minimumCodeSize < 1 || minimumCodeSize > 8) {
        return Result::Corrupt;
    }
    GifSubBlockReader reader(source);
    mBitBuffer = 0;
    mBitCount = 0;
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    for (int i = 0; i < clearCode; ++i) {
        mPrefix[i] = 0;
        mSuffix[i] = static_cast<uint8_t>(i);
    }
    int width = minimumCodeSize + 1;
    int freeCode = clearCode + 2;
    int previous = kNoCode;
    uint8_t firstByte = 0;
    int64_t produced = 0;

    while (produced < count) {
        int code = 0;
        if (!NextCode(reader, width, code)) {
            return Result::Stopped;
        }
        if (code == clearCode) {
            width = minimumCodeSize + 1;
            freeCode = clearCode + 2;
            previous = kNoCode;
            continue;
        }
        if (code == endCode) {
            return Result::Stopped;
        }
        if (previous == kNoCode) {
            // The first code after a clear stands for itself: only a colour
            // index can.
            if (code >= clearCode) {
                return Result::Stopped;
            }
            firstByte = static_cast<uint8_t>(code);
            sink(firstByte);
            ++produced;
            previous = code;
            continue;
        }
        // freeCode is the one code that may be used before it is defined (it
        // is the previous string plus its own first byte); nothing beyond, and
        // nothing once the table is full.
        if (code > freeCode || code >= kTableSize) {
            return Result::Stopped;
        }
        int depth = 0;
        int walk = code;
        if (code == freeCode) {
            mStack[depth++] = firstByte;
            walk = previous;
        }
        // Every entry's prefix is a smaller code, so the walk ends within the
        // table's size and the stack (one longer than the table) cannot overflow.
        while (walk >= clearCode) {
            mStack[depth++] = mSuffix[walk];
            walk = mPrefix[walk];
        }
        firstByte = static_cast<uint8_t>(walk);
        mStack[depth++] = firstByte;
        while (depth > 0 && produced < count) {
            sink(mStack[--depth]);
            ++produced;
        }
        // A full table stays as it is until the next clear code: encoders may
        // go on with 12-bit codes of the existing entries.
        if (freeCode < kTableSize) {
            mPrefix[freeCode] = static_cast<uint16_t>(previous);
            mSuffix[freeCode] = firstByte;
            ++freeCode;
            if (freeCode == (1 << width) && width < kMaxCodeBits) {
                ++width;
            }
        }
        previous = code;
    }
    return Result::Complete;
}

}  // namespace ImageLib
