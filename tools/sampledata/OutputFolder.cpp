/*
 * Writes generated files into an output folder and encodes pixels as PNG bytes in memory. Write
 * skips a file whose current bytes already match, otherwise writes a sibling ".tmp" file and
 * renames it over the target. The counters and error message are updated only under mLock, so
 * concurrent writers share them consistently. EncodePng sets up libpng, and EncodeRows runs the
 * libpng calls behind a setjmp error point, collecting output through the AppendBytes callback.
 */
#include "OutputFolder.h"

#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace SampleData {

namespace fs = std::filesystem;

bool OutputFolder::Write(const std::string& relativePath, const std::string& bytes) {
    const fs::path target = fs::path(mRoot) / relativePath;
    {
        // A missing file fails to open and falls through to writing.
        std::ifstream in(target, std::ios::binary);
        if (in) {
            const std::string old((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
            if (old == bytes) {
                std::lock_guard<std::mutex> guard(mLock);
                ++mUnchanged;
                return true;
            }
        }
    }
    std::error_code ec;
    // The error code is not checked here; a folder that cannot be made surfaces when the temp file
    // fails below.
    fs::create_directories(target.parent_path(), ec);
    // The temp file sits beside the target, so the rename stays within one folder.
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Checked after the write, so a stream that failed to open is caught here too.
        if (!out) {
            std::lock_guard<std::mutex> guard(mLock);
            mError = "cannot write " + temp.string();
            return false;
        }
    }
    fs::rename(temp, target, ec);
    // The lock is taken only after the file work, so writers do not wait on each other's disk I/O.
    std::lock_guard<std::mutex> guard(mLock);
    if (ec) {
        mError = "cannot rename " + temp.string() + ": " + ec.message();
        return false;
    }
    ++mWritten;
    return true;
}

namespace {

// The io pointer is the std::string handed to png_set_write_fn in EncodeRows.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

// Output lives in memory, so there is nothing to flush.
void FlushNothing(png_structp) {}

// Kept free of C++ objects with destructors: libpng's errors jump back here.
bool EncodeRows(png_structp png, png_infop info, std::string* out, const uint32_t* pixels,
                int width, int height, int level) {
    // libpng longjmps here on an error, and the function then returns false.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, out, AppendBytes, FlushNothing);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // A 0xAARRGGBB word is stored as B, G, R, A bytes on little-endian machines, and BGR mode
    // swaps them to the R, G, B, A order the header declares.
    png_set_bgr(png);  // memory holds blue, green, red, alpha on little-endian machines
    for (int y = 0; y < height; ++y) {
        png_write_row(png,
                      reinterpret_cast<png_const_bytep>(pixels + static_cast<size_t>(y) * width));
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

std::string EncodePng(const std::vector<uint32_t>& argb, int width, int height,
                      PngPacking packing) {
    // zlib level 6 for kSmall, 1 for kFast.
    const int level = packing == PngPacking::kSmall ? 6 : 1;
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // The info struct is created only if the write struct was.
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool ok =
        info != nullptr && EncodeRows(png, info, &out, argb.data(), width, height, level);
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    // Any failure yields an empty string, never a partial PNG.
    return ok ? out : std::string();
}

}  // namespace SampleData
