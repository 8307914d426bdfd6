// Feeds arbitrary bytes to the JPEG 2000 reader (codestreams and JP2 files)
// through the same decoding path as files opened through the pak layer.
#include <cstddef>
#include <cstdint>

#include "render/imagelib/J2kCodec.h"
#include "render/imagelib/J2kReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool codecOn = ImageLib::LoadJ2kCodec() != nullptr;
    if (!codecOn) {
        return 0;
    }
    ImageLib::MemoryPictureSource picture(data, size);
    ImageLib::DecodeJ2k(picture);
    ImageLib::MemoryPictureSource header(data, size);
    int width = 0;
    int height = 0;
    ImageLib::ReadJ2kSize(header, width, height);
    return 0;
}
