#include "render/imagelib/JpegReader.h"

#include <cstddef>
#include <cstdint>

#include "render/imagelib/JpegErrorManager.h"
#include "render/imagelib/JpegSource.h"
#include "render/imagelib/PakPictureSource.h"

namespace ImageLib {

namespace {

// Besides the coefficients below, the library holds its tables and the
// buffers of a few rows of blocks: a few megabytes at the widest side allowed.
constexpr size_t kDecoderRowsAndTables = 16 * 1024 * 1024;
// A progressive file may repeat scans without end, and each scan walks every
// block of the components it covers however few bytes it holds. Real pictures
// take about a dozen scans, each over one component or all of them: the scans
// are bounded, and so are the blocks they walk together, to this many walks
// over every block of the picture.
constexpr int kMaxScans = 1000;
constexpr size_t kMaxScanPasses = 64;

// The library's progress monitor with what the scans may still walk; the
// monitor comes first, so the library's pointer to it is the budget's.
struct ScanBudget {
    jpeg_progress_mgr monitor{};
    int lastScan = 0;
    size_t blocksLeft = 0;
};

// Everything the decode owns. It lives in the caller's frame, so the error exit's
// jump back into RunJpegDecode leaves it intact and its destructor frees it.
struct JpegDecodeJob {
    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    ScanBudget scans{};
    bool created = false;
    std::unique_ptr<Image> image;

    ~JpegDecodeJob() {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
};

size_t BlocksOf(const jpeg_component_info& component) {
    return static_cast<size_t>(component.width_in_blocks) * component.height_in_blocks;
}

// Called before each step of the input: a scan is charged when its first
// step comes, before any of its blocks are walked.
void ChargeScan(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* budget = reinterpret_cast<ScanBudget*>(info->progress);
    if (info->input_scan_number == budget->lastScan) {
        return;
    }
    budget->lastScan = info->input_scan_number;
    size_t blocks = 0;
    for (int index = 0; index < info->comps_in_scan; ++index) {
        blocks += BlocksOf(*info->cur_comp_info[index]);
    }
    if (budget->lastScan > kMaxScans || blocks > budget->blocksLeft) {
        JpegAbort(common);
    }
    budget->blocksLeft -= blocks;
}

// What the library keeps of the whole picture while it decodes a progressive
// or multi-scan file: every block of every component, its rows and columns
// rounded up to whole sampling units, 64 coefficients of 2 bytes each. For
// a picture inside the pixel bound that is at most about 200 MB (three
// components at full resolution); a single-scan file keeps none of it.
size_t CoefficientBytes(const jpeg_decompress_struct& info) {
    size_t total = 0;
    for (int index = 0; index < info.num_components; ++index) {
        const jpeg_component_info& component = info.comp_info[index];
        const auto roundUp = [](size_t count, int unit) {
            const auto step = static_cast<size_t>(unit);
            return (count + step - 1) / step * step;
        };
        total += roundUp(component.width_in_blocks, component.h_samp_factor) *
                 roundUp(component.height_in_blocks, component.v_samp_factor) * sizeof(JBLOCK);
    }
    return total;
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
    job.scans.monitor.progress_monitor = ChargeScan;
    job.info.progress = &job.scans.monitor;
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
    // Known before the decoder sets anything up, so a header of another
    // count of components is refused before its memory is taken.
    jpeg_calc_output_dimensions(&job.info);
    const int components = job.info.output_components;
    if (components != 1 && components != 3) {
        return false;
    }
    // Room for what this picture needs and no more: without it the library
    // would turn to temporary files, which it does not have here.
    job.info.mem->max_memory_to_use =
        static_cast<long>(CoefficientBytes(job.info) + kDecoderRowsAndTables);
    for (int index = 0; index < job.info.num_components; ++index) {
        job.scans.blocksLeft += kMaxScanPasses * BlocksOf(job.info.comp_info[index]);
    }
    // The picture is paid for before the decoder sets up its buffers.
    if (!PayForPicture(job.info.output_width, job.info.output_height)) {
        return false;
    }
    jpeg_start_decompress(&job.info);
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
