#include "render/imagelib/JpegReader.h"

#include <cstdint>

#include "render/imagelib/JpegErrorManager.h"
#include "render/imagelib/JpegSource.h"
#include "render/imagelib/PakPictureSource.h"

namespace ImageLib {

namespace {

// The library's working memory for one picture: a progressive or multi-scan
// file keeps every coefficient of the picture, 3 bytes a pixel at 4:2:0 and 6 at
// 4:4:4, so this takes such pictures up to 11 to 22 million pixels (a
// single-scan file needs a few rows whatever its size). Beyond it the library
// would need temporary files, which it does not have here, so it fails cleanly,
// before the pixels are allocated. With the pixels (at most 128 MB) one decode
// thus stays below about 200 MB whatever a header declares.
constexpr long kMaxDecoderMemory = 64L * 1024 * 1024;
// A progressive file may repeat scans without end; real pictures use a dozen.
constexpr int kMaxScans = 1000;

// Everything the decode owns. It lives in the caller's frame, so the error exit's
// jump back into RunJpegDecode leaves it intact and its destructor frees it.
struct JpegDecodeJob {
    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    jpeg_progress_mgr progress{};
    bool created = false;
    std::unique_ptr<Image> image;

    ~JpegDecodeJob() {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
};

void LimitScans(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > kMaxScans) {
        JpegAbort(common);
    }
}

uint32_t GreyPixel(JSAMPLE value) {
    return 0xFF000000u | (static_cast<uint32_t>(value) * 0x010101u);
}

uint32_t RgbPixel(const JSAMPLE* sample) {
    return 0xFF000000u | (static_cast<uint32_t>(sample[0]) << 16) |
           (static_cast<uint32_t>(sample[1]) << 8) | static_cast<uint32_t>(sample[2]);
}

// Only plain data and the job live in this frame, so the error exit may jump
// back to the setjmp here.
bool RunJpegDecode(JpegDecodeJob& job, PictureSource& source, bool headerOnly) {
    job.info.err = InitJpegErrorManager(job.errors);
    if (setjmp(job.errors.returnPoint)) {
        return false;
    }
    job.created = true;
    jpeg_create_decompress(&job.info);
    job.info.mem->max_memory_to_use = kMaxDecoderMemory;
    job.progress.progress_monitor = LimitScans;
    job.info.progress = &job.progress;
    SetJpegSource(&job.info, source);
    jpeg_read_header(&job.info, TRUE);
    if (headerOnly) {
        return true;
    }
    if (!Image::IsAcceptableSize(job.info.image_width, job.info.image_height)) {
        return false;
    }
    if (job.info.jpeg_color_space == JCS_CMYK || job.info.jpeg_color_space == JCS_YCCK) {
        return false;
    }
    jpeg_start_decompress(&job.info);
    const int components = job.info.output_components;
    if (components != 1 && components != 3) {
        return false;
    }
    const int width = static_cast<int>(job.info.output_width);
    JSAMPARRAY row =
        (*job.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&job.info), JPOOL_IMAGE,
                                      static_cast<JDIMENSION>(width * components), 1);
    job.image = std::make_unique<Image>();
    if (!job.image->Allocate(width, static_cast<int>(job.info.output_height))) {
        return false;
    }
    while (job.info.output_scanline < job.info.output_height) {
        uint32_t* pixels =
            job.image->GetPixels() + static_cast<size_t>(job.info.output_scanline) * width;
        if (jpeg_read_scanlines(&job.info, row, 1) != 1) {
            return false;
        }
        const JSAMPLE* sample = row[0];
        if (components == 1) {
            for (int x = 0; x < width; ++x) {
                pixels[x] = GreyPixel(sample[x]);
            }
        } else {
            for (int x = 0; x < width; ++x) {
                pixels[x] = RgbPixel(sample + x * 3);
            }
        }
    }
    // A file cut short has been finished by the source's made-up end marker,
    // after the library's premature-end warning: what was decoded is kept.
    jpeg_finish_decompress(&job.info);
    return true;
}

}  // namespace

std::unique_ptr<Image> DecodeJpeg(PictureSource& source) {
    JpegDecodeJob job;
    if (!RunJpegDecode(job, source, false)) {
        return nullptr;
    }
    return std::move(job.image);
}

bool ReadJpegSize(PictureSource& source, int& width, int& height) {
    JpegDecodeJob job;
    if (!RunJpegDecode(job, source, true)) {
        return false;
    }
    width = static_cast<int>(job.info.image_width);
    height = static_cast<int>(job.info.image_height);
    return true;
}

std::unique_ptr<Image> LoadJpeg(const std::string& path) {
    return DecodePakFile(path, DecodeJpeg);
}

bool ReadJpegSize(const std::string& path, int& width, int& height) {
    return ReadPakFileSize(path, ReadJpegSize, width, height);
}

}  // namespace ImageLib
