#pragma once

#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

// How far a process's resident memory rises while it does a piece of work:
// call StartResidentCount, do the work, then ResidentRise. The pages the work
// touches count, whoever allocated them (the C++ library, a C library, a
// sanitizer's shadow), also where it reuses memory the process had freed.
namespace LumoTest {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when unread.
inline size_t StatusBytes(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return 0;
    }
    size_t kilobytes = 0;
    char line[256];
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            std::sscanf(line + length + 1, "%zu", &kilobytes);
            break;
        }
    }
    std::fclose(status);
    return kilobytes * 1024;
}

// Gives the free heap back to the system and starts the high-water mark of
// the resident memory anew; answers the resident bytes then.
inline size_t StartResidentCount() {
    malloc_trim(0);
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
    return StatusBytes("VmRSS");
}

// How far the resident memory rose above the start at its highest.
inline size_t ResidentRise(size_t start) {
    const size_t peak = StatusBytes("VmHWM");
    return peak > start ? peak - start : 0;
}

}  // namespace LumoTest
