/*
 * Measures the peak of heap memory used during a stretch of work by defining the C allocation
 * functions in the test program and forwarding each to the glibc __libc_ entry points. Every entry
 * point reports to three atomics: whether counting is on, the bytes now live and the highest level
 * seen. A request raises the peak before it is tried, and a granted block adds its usable size,
 * which a release subtracts. Start resets both counters and turns counting on; StopAndTakePeak
 * turns it off and returns the peak. In sanitizer builds none of this is defined and the functions
 * report that counting is unavailable.
 */
#include "CountingAllocator.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FENWOLD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FENWOLD_SANITIZED 1
#endif
#endif

#ifndef FENWOLD_SANITIZED

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<bool> gCounting{false};
std::atomic<int64_t> gLive{0};
std::atomic<int64_t> gPeak{0};

// The compare-exchange loop lets concurrent threads raise the peak without losing a higher value:
// a failed exchange reloads the current peak, and the loop ends once level is no higher or the
// store succeeds.
void RaisePeak(int64_t level) {
    int64_t peak = gPeak.load();
    while (level > peak && !gPeak.compare_exchange_weak(peak, level)) {
    }
}

// Counts a request of size bytes replacing a block of oldSize bytes.
void BeforeRequest(size_t size, size_t oldSize) {
    // For a realloc of a 40-byte block to 1000 bytes with 100 bytes live, the peak is raised to
    // 100 - 40 + 1000 = 1060 even when the call then fails.
    if (gCounting.load()) {
        RaisePeak(gLive.load() - static_cast<int64_t>(oldSize) + static_cast<int64_t>(size));
    }
}

void Granted(void* block) {
    if (block != nullptr && gCounting.load()) {
        // The usable size can exceed the requested size; Released subtracts the same measure, so a
        // block's bytes cancel out exactly.
        gLive += static_cast<int64_t>(malloc_usable_size(block));
        RaisePeak(gLive.load());
    }
}

void Released(void* block) {
    if (block != nullptr && gCounting.load()) {
        gLive -= static_cast<int64_t>(malloc_usable_size(block));
    }
}

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept {
    BeforeRequest(size, 0);
    void* block = __libc_malloc(size);
    Granted(block);
    return block;
}

void* calloc(size_t count, size_t size) noexcept {
    size_t total = 0;
    // When count times size overflows, no pre-count is made; the library call then fails and
    // nothing is granted.
    if (!__builtin_mul_overflow(count, size, &total)) {
        BeforeRequest(total, 0);
    }
    void* block = __libc_calloc(count, size);
    Granted(block);
    return block;
}

void* realloc(void* block, size_t size) noexcept {
    // The old size must be read before the library call, which may free the block.
    const size_t oldSize = block != nullptr ? malloc_usable_size(block) : 0;
    BeforeRequest(size, oldSize);
    // The old block is taken off first so that a moved block is not counted twice.
    Released(block);
    void* moved = __libc_realloc(block, size);
    if (moved == nullptr && size != 0 && block != nullptr) {
        // The old block stays when the request fails.
        Granted(block);
        return nullptr;
    }
    // A zero-size realloc that returns null leaves only the release counted.
    Granted(moved);
    return moved;
}

void free(void* block) noexcept {
    Released(block);
    __libc_free(block);
}

void* memalign(size_t alignment, size_t size) noexcept {
    BeforeRequest(size, 0);
    void* block = __libc_memalign(alignment, size);
    Granted(block);
    return block;
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    return memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) noexcept {
    // The alignment must be a power of two and at least pointer size: 24 fails since 24 & 23 is
    // 16; a rejected call leaves *result untouched.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* block = memalign(alignment, size);
    if (block == nullptr) {
        return ENOMEM;
    }
    *result = block;
    return 0;
}

void* valloc(size_t size) noexcept {
    return memalign(static_cast<size_t>(getpagesize()), size);
}

}  // extern "C"

namespace LumoTest::CountingAllocator {

bool Available() {
    return true;
}

void Start() {
    // Counting restarts from zero, so the peak is measured above the level at Start; blocks from
    // before Start that are freed while counting push the live count below zero, while the peak
    // never drops below zero.
    gLive = 0;
    gPeak = 0;
    gCounting = true;
}

size_t StopAndTakePeak() {
    // Counting is switched off before the peak is read, so allocations made by the caller
    // afterwards do not change it.
    gCounting = false;
    return static_cast<size_t>(gPeak.load());
}

}  // namespace LumoTest::CountingAllocator

#else

namespace LumoTest::CountingAllocator {

bool Available() {
    return false;
}

void Start() {}

size_t StopAndTakePeak() {
    return 0;
}

}  // namespace LumoTest::CountingAllocator

#endif
