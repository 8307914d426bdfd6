/*
 * Switches the linked OpenJPEG codec on and off. LoadJ2kCodec checks the library's version string
 * and, when it is recent enough, publishes one static record in an atomic pointer. ActiveJ2kCodec
 * reads that pointer and UnloadJ2kCodec clears it.
 */
#include "render/imagelib/J2kCodec.h"

#include <openjpeg.h>

#include <atomic>
#include <cstdio>

namespace ImageLib {

namespace {

// Strict decoding (a cut-short codestream fails instead of decoding partly)
// arrived in OpenJPEG 2.5.
constexpr int kMinimumMajor = 2;
constexpr int kMinimumMinor = 5;

std::atomic<const J2kCodec*> gActiveCodec{nullptr};

bool LibraryIsRecentEnough(const char* version) {
    int major = 0;
    int minor = 0;
    // A version such as "2.5.0" parses to major 2 and minor 5; a string without a readable major
    // and minor counts as too old.
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2) {
        return false;
    }
    return major > kMinimumMajor || (major == kMinimumMajor && minor >= kMinimumMinor);
}

}  // namespace

const J2kCodec* LoadJ2kCodec() {
    static const J2kCodec codec{"OpenJPEG", opj_version()};
    if (!LibraryIsRecentEnough(codec.version)) {
        return nullptr;
    }
    gActiveCodec.store(&codec);
    return &codec;
}

bool UnloadJ2kCodec() {
    return gActiveCodec.exchange(nullptr) != nullptr;
}

const J2kCodec* ActiveJ2kCodec() {
    return gActiveCodec.load();
}

}  // namespace ImageLib
