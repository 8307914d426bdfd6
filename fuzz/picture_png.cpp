// Feeds arbitrary bytes to the PNG reader through the same decoding path as
// files opened through the pak layer.
#include <cstddef>
#include <cstdint>

#include "render/imagelib/PngReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ImageLib::MemoryPictureSource picture(data, size);
    ImageLib::DecodePng(picture);
    ImageLib::MemoryPictureSource header(data, size);
    int width = 0;
    int height = 0;
    ImageLib::ReadPngSize(header, width, height);
    return 0;
}
