#pragma once

// Internal to the JPEG reader and writer: the library's error manager with an
// exit that returns to the caller's setjmp instead of ending the process.

#include <csetjmp>
// jpeglib.h uses FILE and size_t without declaring them.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace ImageLib {

struct JpegErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf returnPoint;
};

// The library's standard error manager with JpegErrorExit as its exit.
jpeg_error_mgr* InitJpegErrorManager(JpegErrorManager& manager);

// Writes the library's message through its output routine (standard error) and
// jumps back to the returnPoint of the JpegErrorManager that owns the error
// manager. Nothing with a destructor may be live in the frames it leaves.
[[noreturn]] void JpegErrorExit(j_common_ptr info);

// Jumps back like JpegErrorExit, for refusals of our own that have no library
// message.
[[noreturn]] void JpegAbort(j_common_ptr info);

}  // namespace ImageLib
