/*
 * Writes a file under a randomly tagged temporary name beside the target path, and renames it onto
 * that path only on Commit. Calls go Open, then writes through the returned FILE*, then Commit. A
 * failed Commit, a new Open, or destruction without a successful Commit closes and removes the
 * temporary file.
 */
#include "render/imagelib/AtomicOutputFile.h"

#include <cinttypes>
#include <random>

namespace ImageLib {

AtomicOutputFile::AtomicOutputFile(std::string path) : mPath(std::move(path)) {}

AtomicOutputFile::~AtomicOutputFile() {
    if (!mCommitted) {
        Discard();
    }
}

std::FILE* AtomicOutputFile::Open() {
    // Drops a temporary file left by an earlier Open before making a new one.
    Discard();
    // A random part keeps two writers of the same path (threads or processes)
    // off each other's temporary file; "x" refuses to reuse an existing one.
    std::random_device random;
    const uint64_t tag = (static_cast<uint64_t>(random()) << 32) ^ random();
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016" PRIx64 ".tmp", tag);
    mTemporaryPath = mPath + suffix;
    mFile = std::fopen(mTemporaryPath.c_str(), "wbx");
    if (mFile == nullptr) {
        mTemporaryPath.clear();
    }
    return mFile;
}

bool AtomicOutputFile::Commit() {
    if (mFile == nullptr) {
        return false;
    }
    const bool written = std::fflush(mFile) == 0 && std::ferror(mFile) == 0;
    const bool closed = std::fclose(mFile) == 0;
    mFile = nullptr;
    // The rename runs only after the flush and the close both succeeded; otherwise whatever was
    // already at the path is left untouched.
    if (!written || !closed || std::rename(mTemporaryPath.c_str(), mPath.c_str()) != 0) {
        Discard();
        return false;
    }
    mTemporaryPath.clear();
    mCommitted = true;
    return true;
}

void AtomicOutputFile::Discard() {
    if (mFile != nullptr) {
        std::fclose(mFile);
        mFile = nullptr;
    }
    if (!mTemporaryPath.empty()) {
        std::remove(mTemporaryPath.c_str());
        mTemporaryPath.clear();
    }
}

}  // namespace ImageLib
