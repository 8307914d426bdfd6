#pragma once

#include <cstddef>

// The peak memory a piece of work asks for. The test program defines the C
// library's allocation functions itself, forwarding to the library's own, so
// every allocation (libpng's, OpenJPEG's, the C++ library's) passes here.
// While counting, the live bytes are tracked and their peak kept; a request
// counts before it is tried, so a loader that asks for 2 GB shows as 2 GB
// even when the request fails.
namespace LumoTest::CountingAllocator {

// False in a sanitizer build, whose allocator takes the functions' place.
bool Available();
// Starts counting from the current level.
void Start();
// Stops counting; answers the peak of bytes live above the level at Start.
size_t StopAndTakePeak();

}  // namespace LumoTest::CountingAllocator
