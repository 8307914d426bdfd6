/*
 * Tunes glibc's allocator so freed blocks below 32 MB stay on the heap; without glibc the call
 * does nothing.
 */
#include "platform/system/MemoryReuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Lumo::Platform {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    constexpr int kOwnMappingBytes = 32 << 20;
    constexpr int kReturnedTopBytes = 128 << 20;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    mallopt(M_TRIM_THRESHOLD, kReturnedTopBytes);
#endif
}

}  // namespace Lumo::Platform
