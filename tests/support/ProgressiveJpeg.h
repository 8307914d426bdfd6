#pragma once

#include <string>

// Small progressive JPEG files written with the JPEG library itself, for the
// tests and benchmarks of the picture reader's working memory.
namespace LumoTest {

// A progressive JPEG of the size with the given number of components: 1 is
// grey, 3 colour (YCbCr), any other count components without a colour space.
// The first component is sampled lumaH x lumaV times as densely as the
// others: 2 x 2 is the usual 4:2:0, 1 x 1 is 4:4:4. The picture is a smooth
// ramp.
std::string ProgressiveJpeg(int width, int height, int components, int lumaH, int lumaV);

// The bytes with the frame header's declared width and height replaced: the
// decoder then works on a picture of that size whose data ends early.
std::string WithDeclaredJpegSize(std::string bytes, int width, int height);

// The bytes with their last scan given count more times before the end: each
// copy is a few bytes, and each makes the decoder walk the blocks of the
// component it covers once more.
std::string WithLastScanRepeated(const std::string& bytes, int count);

}  // namespace LumoTest
