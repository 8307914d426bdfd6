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
        const int length = ReadGifSubBlock(mSource, mBlock);
        if (length < 0) {
            return Status::FileEnded;
        }
        if (length == 0) {
            return Status::ChainEnded;
        }
        mBlockLength = length;
        mBlockPosition = 0;
    }
    byte = mBlock[mBlockPosition++];
    return Status::Byte;
}

GifLzwDecoder::CodeStatus GifLzwDecoder::NextCode(GifSubBlockReader& reader, int width, int& code) {
    while (mBitCount < width) {
        uint8_t byte = 0;
        switch (reader.NextByte(byte)) {
            case GifSubBlockReader::Status::Byte:
                break;
            case GifSubBlockReader::Status::ChainEnded:
                return CodeStatus::ChainEnded;
            case GifSubBlockReader::Status::FileEnded:
                return CodeStatus::FileEnded;
        }
        mBitBuffer |= static_cast<uint32_t>(byte) << mBitCount;
        mBitCount += 8;
    }
    code = static_cast<int>(mBitBuffer & ((1u << width) - 1));
    mBitBuffer >>= width;
    mBitCount -= width;
    return CodeStatus::Code;
}

}  // namespace ImageLib
