/*
 * Encodes an Image as an 8-bit RGBA PNG into a string, then writes the string to the path
 * atomically. RunPngWrite drives libpng behind a setjmp. PngWriteJob owns the write and info
 * structs and the output, so an error jump just returns false and the destructor frees them.
 */
#include <png.h>

#include "platform/files/AtomicFile.h"
#include "render/imagelib/PictureWriter.h"

namespace ImageLib {

namespace {

struct PngWriteJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string encoded;

    ~PngWriteJob() {
        if (png != nullptr) {
            png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        }
    }
};

// libpng's write callback: the io pointer is the job registered in RunPngWrite, and each piece of
// output is appended to its string.
void AppendEncoded(png_structp png, png_bytep data, size_t length) {
    static_cast<PngWriteJob*>(png_get_io_ptr(png))
        ->encoded.append(reinterpret_cast<const char*>(data), length);
}

// All output already sits in the string, so there is nothing to flush.
void FlushNothing(png_structp) {}

// Only plain data and the job live in this frame, so libpng's error handling
// may jump back to the setjmp here.
bool RunPngWrite(PngWriteJob& job, const Image& image) {
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (job.png == nullptr) {
        return false;
    }
    job.info = png_create_info_struct(job.png);
    if (job.info == nullptr) {
        return false;
    }
    if (setjmp(png_jmpbuf(job.png))) {
        return false;
    }
    png_set_write_fn(job.png, &job, AppendEncoded, FlushNothing);
    const auto width = static_cast<png_uint_32>(image.GetWidth());
    const auto height = static_cast<png_uint_32>(image.GetHeight());
    png_set_IHDR(job.png, job.info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_8 significantBits{};
    significantBits.red = 8;
    significantBits.green = 8;
    significantBits.blue = 8;
    significantBits.alpha = 8;
    // Records that all four channels use their full 8 bits.
    png_set_sBIT(job.png, job.info, &significantBits);
    png_write_info(job.png, job.info);
    // In memory each pixel is the bytes blue, green, red, alpha; the file wants
    // red, green, blue, alpha.
    png_set_bgr(job.png);
    const uint32_t* pixels = image.GetPixels();
    for (png_uint_32 y = 0; y < height; ++y) {
        // Each row is width pixels of 4 bytes, taken straight from the image's contiguous buffer.
        png_write_row(job.png,
                      reinterpret_cast<png_const_bytep>(pixels + static_cast<size_t>(y) * width));
    }
    png_write_end(job.png, job.info);
    return true;
}

}  // namespace

bool SavePng(const std::string& path, const Image& image) {
    if (image.GetPixels() == nullptr) {
        return false;
    }
    PngWriteJob job;
    // The file is touched only after encoding succeeded.
    return RunPngWrite(job, image) && Lumo::Platform::WriteFileAtomically(path, job.encoded);
}

}  // namespace ImageLib
