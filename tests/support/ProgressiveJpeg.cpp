/*
 * Writes a progressive JPEG through libjpeg's in-memory destination, then edits finished JPEG
 * bytes for decoder tests. WithDeclaredJpegSize walks the marker segments to rewrite the frame
 * size, and WithLastScanRepeated appends copies of the final scan. Both edits end the process when
 * the part they change is missing.
 */
#include "ProgressiveJpeg.h"

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace LumoTest {

std::string ProgressiveJpeg(int width, int height, int components, int lumaH, int lumaV) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // With the standard error manager, a library error ends the process instead of returning here.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    // Set before jpeg_set_defaults, which derives the stored colour space from it. The sampling
    // factors come after that call because it resets them.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_UNKNOWN;
    jpeg_set_defaults(&info);
    info.comp_info[0].h_samp_factor = lumaH;
    info.comp_info[0].v_samp_factor = lumaV;
    for (int component = 1; component < components; ++component) {
        info.comp_info[component].h_samp_factor = 1;
        info.comp_info[component].v_samp_factor = 1;
    }
    // Built only now, because the scan script depends on the final component count and colour
    // space.
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * components);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            for (int component = 0; component < components; ++component) {
                // Interleaved per pixel: at x = 10, row 2, component 1 the sample is (50 + 6 + 40)
                // & 255 = 96.
                row[static_cast<size_t>(x) * components + component] =
                    static_cast<JSAMPLE>((x * 5 + info.next_scanline * 3 + component * 40) & 255);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    // The library allocated and grew this buffer itself, and size became final only in
    // jpeg_finish_compress.
    std::free(buffer);
    return bytes;
}

std::string WithDeclaredJpegSize(std::string bytes, int width, int height) {
    // Starts past the two-byte start-of-image marker and takes each position to hold 0xFF and then
    // a marker code; i + 9 < size keeps the width bytes at i + 8 in range.
    for (size_t i = 2; i + 9 < bytes.size();) {
        const auto byte = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
        const uint8_t marker = byte(i + 1);
        // Start-of-frame markers: baseline, extended, progressive.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            // After the marker come two length bytes and one precision byte, so height sits at i +
            // 5 and width at i + 7, big-endian; only their low 16 bits are written.
            bytes[i + 5] = static_cast<char>(height >> 8);
            bytes[i + 6] = static_cast<char>(height & 0xFF);
            bytes[i + 7] = static_cast<char>(width >> 8);
            bytes[i + 8] = static_cast<char>(width & 0xFF);
            return bytes;
        }
        // The length counts its own two bytes, so a segment FF E0 00 10 at i = 2 moves i to 2 + 2
        // + 16 = 20.
        i += 2 + (static_cast<size_t>(byte(i + 2)) << 8) + byte(i + 3);
    }
    std::fprintf(stderr, "no frame header in the JPEG bytes\n");
    std::abort();
}

std::string WithLastScanRepeated(const std::string& bytes, int count) {
    const size_t scan = bytes.rfind("\xFF\xDA");
    const size_t end = bytes.rfind("\xFF\xD9");
    if (scan == std::string::npos || end == std::string::npos || end < scan) {
        std::fprintf(stderr, "no scan before the end marker in the JPEG bytes\n");
        std::abort();
    }
    // Copies from the last start-of-scan marker up to the end marker, header and data together.
    // With the scan at 100 and the end at 130, count 3 adds 90 bytes; a count of 0 or less leaves
    // the bytes unchanged.
    const std::string lastScan = bytes.substr(scan, end - scan);
    std::string repeated = bytes.substr(0, end);
    for (int i = 0; i < count; ++i) {
        repeated += lastScan;
    }
    return repeated + bytes.substr(end);
}

}  // namespace LumoTest
