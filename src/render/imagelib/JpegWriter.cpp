/*
 * Encodes an Image as a JPEG in memory, then writes it to the path atomically. SaveJpeg refuses a
 * picture without pixels. RunJpegWrite drives libjpeg behind a setjmp, and a JpegWriteJob holds
 * all of its state, so a libjpeg error just returns false and the job's destructor frees the
 * compressor and the encoded buffer.
 */
#include <cstdint>
#include <cstdlib>

#include "platform/files/AtomicFile.h"
#include "render/imagelib/JpegErrorManager.h"
#include "render/imagelib/PictureWriter.h"

namespace ImageLib {

namespace {

constexpr int kJpegQuality = 80;

struct JpegWriteJob {
    jpeg_compress_struct info{};
    JpegErrorManager errors{};
    // Set before jpeg_create_compress, so the destructor destroys only a compressor whose creation
    // began.
    bool created = false;
    // The encoded file, grown by libjpeg with malloc.
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;

    ~JpegWriteJob() {
        if (created) {
            jpeg_destroy_compress(&info);
        }
        std::free(encoded);
    }
};

// Only plain data and the job live in this frame, so the error exit may jump
// back to the setjmp here.
bool RunJpegWrite(JpegWriteJob& job, const Image& image) {
    job.info.err = InitJpegErrorManager(job.errors);
    // A nonzero return is the error manager's jump back after a libjpeg failure; the job's
    // destructor does the cleanup.
    if (setjmp(job.errors.returnPoint)) {
        return false;
    }
    job.created = true;
    jpeg_create_compress(&job.info);
    jpeg_mem_dest(&job.info, &job.encoded, &job.encodedSize);
    const int width = image.GetWidth();
    job.info.image_width = static_cast<JDIMENSION>(width);
    job.info.image_height = static_cast<JDIMENSION>(image.GetHeight());
    job.info.input_components = 3;
    job.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&job.info);
    jpeg_set_quality(&job.info, kJpegQuality, TRUE);
    jpeg_start_compress(&job.info, TRUE);
    // One RGB row of width*3 bytes, reused for every scanline; it comes from the per-image pool,
    // so libjpeg frees it.
    JSAMPARRAY row =
        (*job.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&job.info), JPOOL_IMAGE,
                                      static_cast<JDIMENSION>(width * 3), 1);
    while (job.info.next_scanline < job.info.image_height) {
        const uint32_t* pixels =
            image.GetPixels() + static_cast<size_t>(job.info.next_scanline) * width;
        JSAMPLE* sample = row[0];
        for (int x = 0; x < width; ++x) {
            // The word is read as 0xAARRGGBB and alpha is dropped; each cast keeps the low byte,
            // so 0xFF336699 gives 0x33, 0x66, 0x99.
            sample[x * 3] = static_cast<JSAMPLE>(pixels[x] >> 16);
            sample[x * 3 + 1] = static_cast<JSAMPLE>(pixels[x] >> 8);
            sample[x * 3 + 2] = static_cast<JSAMPLE>(pixels[x]);
        }
        jpeg_write_scanlines(&job.info, row, 1);
    }
    jpeg_finish_compress(&job.info);
    return true;
}

}  // namespace

bool SaveJpeg(const std::string& path, const Image& image) {
    if (image.GetPixels() == nullptr) {
        return false;
    }
    JpegWriteJob job;
    // Nothing is written unless encoding returned true.
    return RunJpegWrite(job, image) &&
           Lumo::Platform::WriteFileAtomically(path, job.encoded, job.encodedSize);
}

}  // namespace ImageLib
