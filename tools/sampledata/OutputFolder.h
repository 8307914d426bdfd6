#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace SampleData {

// The folder the sample data goes to. A file whose bytes are already there is
// left untouched (its time stamp too), so a rerun rewrites only what changed;
// a changed file is written to a temporary name and renamed into place.
class OutputFolder {
public:
    explicit OutputFolder(std::string root) : mRoot(std::move(root)) {}

    // Writes bytes to root/relativePath, creating folders. False with a
    // message on failure.
    bool Write(const std::string& relativePath, const std::string& bytes);

    const std::string& Root() const { return mRoot; }
    int FilesWritten() const { return mWritten; }
    int FilesUnchanged() const { return mUnchanged; }
    const std::string& Error() const { return mError; }

private:
    std::string mRoot;
    std::mutex mLock;
    int mWritten = 0;
    int mUnchanged = 0;
    std::string mError;
};

// How hard a PNG's pixels are compressed: the data set's pictures are packed
// small, pictures only looked over once (the contact sheets) are written fast.
enum class PngPacking { kSmall, kFast };

// Encodes 0xAARRGGBB pixels as an 8-bit RGBA PNG in memory (deterministic:
// no time chunk, fixed compression settings for each packing).
std::string EncodePng(const std::vector<uint32_t>& argb, int width, int height,
                      PngPacking packing = PngPacking::kSmall);

}  // namespace SampleData
