#include "render/imagelib/DecodedPictureMemo.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "data/DataFileKey.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureSource.h"

namespace ImageLib {

namespace {

// A larger file is decoded straight from its source and never kept, so a
// file's size never decides how much is read into memory at once.
constexpr int64_t kMostKeptFileBytes = int64_t{64} << 20;

struct KeptPicture {
    std::vector<uint8_t> bytes;
    std::unique_ptr<Image> picture;
};

// Shared by the loading threads, which decode side by side.
struct MemoState {
    std::mutex mutex;
    bool alive = false;
    std::map<std::pair<std::string, PictureDecoder>, KeptPicture> kept;
};

MemoState& State() {
    static MemoState state;
    return state;
}

// The whole file, or false when its size cannot be told, is too large to
// keep or the read comes up short.
bool ReadWhole(PictureSource& source, std::vector<uint8_t>& bytes) {
    const int64_t size = source.Size();
    if (size < 0 || size > kMostKeptFileBytes || !source.Seek(0)) {
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    return source.Read(bytes.data(), bytes.size()) == bytes.size();
}

}  // namespace

DecodedPictureMemo::DecodedPictureMemo() {
    MemoState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.alive = true;
}

DecodedPictureMemo::~DecodedPictureMemo() {
    MemoState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.alive = false;
    state.kept.clear();
}

std::unique_ptr<Image> DecodedPictureMemo::Decode(const std::string& path, PictureDecoder decode,
                                                  PictureSource& source) {
    MemoState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.alive) {
            return decode(source);
        }
    }
    std::vector<uint8_t> bytes;
    if (!ReadWhole(source, bytes)) {
        return source.Seek(0) ? decode(source) : nullptr;
    }
    const auto key = std::make_pair(Lumo::DataFileKey(path), decode);
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        const auto found = state.kept.find(key);
        if (found != state.kept.end() && found->second.bytes == bytes) {
            // The copy is paid for as the decode it stands for would be.
            const Image& kept = *found->second.picture;
            return PayForPicture(kept.GetWidth(), kept.GetHeight()) ? kept.Copy() : nullptr;
        }
    }
    MemoryPictureSource inMemory(bytes.data(), bytes.size());
    std::unique_ptr<Image> picture = decode(inMemory);
    if (picture == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Image> kept = picture->Copy();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.alive && kept != nullptr) {
        state.kept[key] = {std::move(bytes), std::move(kept)};
    }
    return picture;
}

}  // namespace ImageLib
