#include "render/imagelib/PngReader.h"

#include <png.h>

#include <cstdlib>
#include <vector>

#include "render/imagelib/PakPictureSource.h"

namespace ImageLib {

void PngReadCallback(png_structp png, png_bytep data, png_size_t length);

namespace {

// Ancillary chunks (text, colour profiles, private data) are read whole into
// memory, and their declared length comes from the file: without a ceiling a
// 300-byte file can ask for 2 GB. libpng only warns about a chunk above its
// limit and then still asks for the memory, so the limit is enforced twice:
// libpng's own (which also bounds decompressed text) and an allocator that
// refuses any single request above a fixed budget. The pixels are ours, not
// libpng's; its own largest need is a few rows.
constexpr png_alloc_size_t kMaxChunkBytes = 1024 * 1024;
constexpr png_alloc_size_t kMaxLibpngAllocation = 4 * kMaxChunkBytes;
// How many ancillary chunks (texts, suggested palettes, unknown chunks) are
// kept per file; each costs memory even when small.
constexpr png_uint_32 kMaxCachedChunks = 128;
// Chunks that nothing here reads: texts, colour profiles and suggested
// palettes. Skipped unread, so a compressed text or profile of a few hundred
// bytes is never opened to its megabyte (in each of the chunks kept).
constexpr png_byte kSkippedChunks[] = {'t',  'E',  'X', 't', '\0', 'z',  'T', 'X', 't',
                                       '\0', 'i',  'T', 'X', 't',  '\0', 'i', 'C', 'C',
                                       'P',  '\0', 's', 'P', 'L',  'T',  '\0'};

png_voidp BoundedMalloc(png_structp, png_alloc_size_t size) {
    return size <= kMaxLibpngAllocation ? std::malloc(size) : nullptr;
}

void BoundedFree(png_structp, png_voidp block) {
    std::free(block);
}

// Everything the decode owns. It lives in the caller's frame, so libpng's jump
// back into RunPngDecode leaves it intact and its destructor frees it.
struct PngDecodeJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::unique_ptr<Image> image;
    std::vector<png_bytep> rows;

    ~PngDecodeJob() {
        if (png != nullptr) {
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        }
    }
};

// Only plain data and the job live in this frame, so libpng's error handling
// may jump back to the setjmp here.
bool RunPngDecode(PngDecodeJob& job, PictureSource& source, bool headerOnly) {
    job.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr, nullptr,
                                       BoundedMalloc, BoundedFree);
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
    png_set_read_fn(job.png, &source, PngReadCallback);
    png_set_user_limits(job.png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_malloc_max(job.png, kMaxChunkBytes);
    png_set_chunk_cache_max(job.png, kMaxCachedChunks);
    png_set_keep_unknown_chunks(job.png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                static_cast<int>(sizeof kSkippedChunks / 5));
    png_read_info(job.png, job.info);
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(job.png, job.info, &job.width, &job.height, &bitDepth, &colorType, &interlace,
                 nullptr, nullptr);
    if (headerOnly) {
        return true;
    }
    if (!Image::IsAcceptableSize(job.width, job.height)) {
        return false;
    }
    // Every pixel arrives as the bytes blue, green, red, alpha: 0xAARRGGBB in
    // memory on the little-endian machines we run on.
    png_set_expand(job.png);
    png_set_filler(job.png, 0xFF, PNG_FILLER_AFTER);
    png_set_expand(job.png);
    png_set_gray_to_rgb(job.png);
    png_set_bgr(job.png);
    // Without these a 16-bit picture delivers 8 bytes a pixel and an interlaced
    // one delivers its rows in seven partial passes.
    png_set_strip_16(job.png);
    png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    if (png_get_rowbytes(job.png, job.info) != static_cast<size_t>(job.width) * 4) {
        return false;
    }
    job.image = std::make_unique<Image>();
    // png_read_image writes every row, or fails and the record is dropped.
    if (!PayForPicture(job.width, job.height) ||
        !job.image->AllocateForOverwrite(static_cast<int>(job.width),
                                         static_cast<int>(job.height))) {
        return false;
    }
    job.rows.resize(job.height);
    for (png_uint_32 y = 0; y < job.height; ++y) {
        job.rows[y] = reinterpret_cast<png_bytep>(job.image->GetPixels() +
                                                  static_cast<size_t>(y) * job.width);
    }
    png_read_image(job.png, job.rows.data());
    png_read_end(job.png, nullptr);
    return true;
}

}  // namespace

void PngReadCallback(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<PictureSource*>(png_get_io_ptr(png));
    if (source->Read(data, length) != length) {
        png_error(png, "Read Error");
    }
}

std::unique_ptr<Image> DecodePng(PictureSource& source) {
    PngDecodeJob job;
    if (!RunPngDecode(job, source, false)) {
        return nullptr;
    }
    return std::move(job.image);
}

bool ReadPngSize(PictureSource& source, int& width, int& height) {
    PngDecodeJob job;
    if (!RunPngDecode(job, source, true)) {
        return false;
    }
    width = static_cast<int>(job.width);
    height = static_cast<int>(job.height);
    return true;
}

std::unique_ptr<Image> LoadPng(const std::string& path) {
    return DecodePakFile(path, DecodePng);
}

bool ReadPngSize(const std::string& path, int& width, int& height) {
    return ReadPakFileSize(path, ReadPngSize, width, height);
}

}  // namespace ImageLib
