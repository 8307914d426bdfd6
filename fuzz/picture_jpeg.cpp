// Feeds arbitrary bytes to the JPEG reader through the same decoding path as
// files opened through the pak layer.
#include <cstddef>
#include <cstdint>

#include "render/imagelib/JpegReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ImageLib::MemoryPictureSource picture(data, size);
    ImageLib::DecodeJpeg(picture);
    ImageLib::MemoryPictureSource header(data, size);
    int width = 0;
    int height = 0;
    ImageLib::ReadJpegSize(header, width, height);
    return 0;
}
