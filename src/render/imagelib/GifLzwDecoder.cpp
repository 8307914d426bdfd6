/*
 * Turns GIF image data into LZW codes. GifSubBlockReader joins the length-prefixed sub-blocks into
 * one byte stream. NextCode packs those bytes into a bit buffer, least significant bit first, and
 * leftover bits stay there for the next code.
 */
#include "render/imagelib/GifLzwDecoder.h"

namespace ImageLib {

int ReadGifSubBlock(PictureSource& source, uint8_t* block) {
    uint8_t length = 0;
    if (source.Read(&length, 1) != 1) {
        return -1;
    }
    if (length > 0 && source.Read(block, length) != length) {
        return -1;
    }
    return length;
}

GifSubBlockReader::Status GifSubBlockReader::NextByte(uint8_t& byte) {
    if (mBlockPosition >= mBlockLength) {
        uint8_t length = 0;
        if (mFileEnded || mSource.Read(&length, 1) != 1) {
            return Status::FileEnded;
        }
        if (length == 0) {
            return Status::ChainEnded;
        }
        const size_t read = mSource.Read(mBlock, length);
        // A short read marks the file as ended, so once these bytes are handed out the next call
        // answers FileEnded without reading again.
        mFileEnded = read < length;
        if (read == 0) {
            return Status::FileEnded;
        }
        mBlockLength = static_cast<int>(read);
        mBlockPosition = 0;
    }
    byte = mBlock[mBlockPosition++];
    return Status::Byte;
}

bool GifLzwDecoder::NextCode(GifSubBlockReader& reader, int width, int& code) {
    while (mBitCount < width) {
        uint8_t byte = 0;
        if (reader.NextByte(byte) != GifSubBlockReader::Status::Byte) {
            return false;
        }
        mBitBuffer |= static_cast<uint32_t>(byte) << mBitCount;
        mBitCount += 8;
    }
    // The low width bits form the code: width 9 with buffer 0x3A5 gives 0x3A5 & 0x1FF = 0x1A5, and
    // the remaining bit shifts down.
    code = static_cast<int>(mBitBuffer & ((1u << width) - 1));
    mBitBuffer >>= width;
    mBitCount -= width;
    return true;
}

}  // namespace ImageLib
