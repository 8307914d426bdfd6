/*
 * Builds the paths and bytes of the decoded-sound cache and reads whole files for the loaders.
 * SoundCachePath and MusicCachePath return a path, or an empty string when the name is refused or
 * no per-user folder exists. BuildCachedSoundFile and BuildPlainWavFile lay out WAV bytes with the
 * small put helpers. WriteCacheFile stores them and returns false on an empty path, so a refused
 * name needs no special case. SourceFileTime supplies the time stamped into the "dep " chunk.
 */
#include "assets/SoundCache.h"

#include <fstream>

#include "core/PathUtils.h"
#include "data/PakInterface.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/PathResolver.h"

namespace Lumo {

namespace {

constexpr int kSeekSet = 0;
constexpr int kSeekEnd = 2;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr uint64_t kFileTimeEpochOffset = 11644473600ULL;

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Any path component that is exactly "..".
bool ClimbsOut(const std::string& name) {
    // Walks the components between separators of either kind. The loop runs start up to size()
    // inclusive, so the last component is checked too, even an empty one after a trailing
    // separator. In "a/../b" the second component spans 2..4 and matches.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) {
            ++end;
        }
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    // Copies exactly four bytes and never the terminator, so every tag passed must be four
    // characters.
    out.insert(out.end(), tag, tag + 4);
}

// Writes the least significant byte first and drops bits above width*8: 0x12345 at width 2 gives
// 45 23.
void PutLittle(std::vector<uint8_t>& out, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void PutFormatChunk(std::vector<uint8_t>& out, const Platform::PcmFormat& format) {
    const int block = format.BlockAlign();
    PutTag(out, "fmt ");
    // The body is 16 bytes, starting with format tag 1, which ReadFormatChunk insists on.
    PutLittle(out, 16, 4);
    PutLittle(out, 1, 2);
    PutLittle(out, static_cast<uint64_t>(format.channels), 2);
    PutLittle(out, static_cast<uint64_t>(format.samplesPerSecond), 4);
    // The byte rate is the rate times the block align: with a 4-byte block, 22050 Hz gives 88200.
    PutLittle(out, static_cast<uint64_t>(format.samplesPerSecond) * block, 4);
    PutLittle(out, static_cast<uint64_t>(block), 2);
    PutLittle(out, static_cast<uint64_t>(format.bitsPerSample), 2);
}

}  // namespace

std::string SoundCachePath(const std::string& name) {
    // The colon test catches drive forms such as "C:x". An accepted name such as "sfx\boom"
    // becomes the folder plus "cached\sfx\boom.wav", keeping its own subfolder.
    if (name.size() <= 2 || IsSeparator(name[0]) || name[1] == ':' || ClimbsOut(name)) {
        return {};
    }
    const std::string folder = UserDataFolder();
    if (folder.empty()) {
        return {};
    }
    return folder + "cached\\" + name + ".wav";
}

std::string MusicCachePath(const std::string& file) {
    const std::string stem = GetFileStem(file);
    // find_first_not_of also returns npos for an empty stem, so both "" and "..." are refused.
    if (stem.find_first_not_of('.') == std::string::npos) {
        return {};
    }
    const std::string folder = UserDataFolder();
    if (folder.empty()) {
        return {};
    }
    return folder + "cached\\" + stem + ".wav";
}

std::vector<uint8_t> BuildCachedSoundFile(const Platform::PcmBuffer& sound,
                                          const std::string& sourcePath, uint64_t sourceTime) {
    // The dep chunk stores the path length in two bytes, so the path is cut to 65535 characters.
    const std::string path = sourcePath.substr(0, 0xFFFF);
    std::vector<uint8_t> out;
    // The headers take 71 bytes (12 RIFF, 24 fmt, 18 dep without the path, 9 xor, 8 data), within
    // the 80 extra.
    out.reserve(sound.bytes.size() + path.size() + 80);
    PutTag(out, "RIFF");
    PutLittle(out, sound.bytes.size() + 36, 4);
    PutTag(out, "WAVE");
    PutFormatChunk(out, sound.format);
    PutTag(out, "dep ");
    // The body holds the 2-byte length, the path and the 8-byte time: a 5-character path gives 15.
    PutLittle(out, path.size() + 10, 4);
    PutLittle(out, path.size(), 2);
    out.insert(out.end(), path.begin(), path.end());
    PutLittle(out, sourceTime, 8);
    PutTag(out, "xor ");
    PutLittle(out, 1, 4);
    out.push_back(kSoundCacheScrambleByte);
    PutTag(out, "data");
    PutLittle(out, sound.bytes.size(), 4);
    for (uint8_t byte : sound.bytes) {
        out.push_back(byte ^ kSoundCacheScrambleByte);
    }
    return out;
}

std::vector<uint8_t> BuildPlainWavFile(const Platform::PcmBuffer& sound) {
    std::vector<uint8_t> out;
    out.reserve(sound.bytes.size() + 44);
    PutTag(out, "RIFF");
    PutLittle(out, sound.bytes.size() + 36, 4);
    PutTag(out, "WAVE");
    PutFormatChunk(out, sound.format);
    PutTag(out, "data");
    PutLittle(out, sound.bytes.size(), 4);
    out.insert(out.end(), sound.bytes.begin(), sound.bytes.end());
    return out;
}

uint64_t SourceFileTime(const std::string& path) {
    const uint64_t seconds = FileModifiedTime(path);
    // Adds the epoch offset and scales to 100 ns units: 1 second gives (1 + 11644473600) *
    // 10000000 = 116444736010000000. A 0 stays 0 instead of becoming the bare offset.
    return seconds == 0 ? 0 : (seconds + kFileTimeEpochOffset) * 10000000ULL;
}

bool WriteCacheFile(const std::string& cachePath, const std::vector<uint8_t>& bytes) {
    if (cachePath.empty()) {
        return false;
    }
    // The folders are made first because a name may hold separators that put the file in a
    // subfolder of cached. The result is not checked.
    MakeDirectoryPath(DirectoryOfPath(cachePath));
    return Platform::WriteFileAtomically(Platform::ResolveDataPath(cachePath), bytes.data(),
                                         bytes.size());
}

bool ReadPakFileBytes(const std::string& name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    PFILE* file = PakFOpen(name.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    // The size comes from seeking to the end and reading the position back, then rewinding; a
    // negative tell fails the read.
    bool ok = PakFSeek(file, 0, kSeekEnd) == 0;
    const int size = ok ? PakFTell(file) : -1;
    ok = ok && size >= 0 && PakFSeek(file, 0, kSeekSet) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        // A zero-length file skips PakFRead and succeeds with no bytes.
        ok = size == 0 || PakFRead(bytes.data(), 1, size, file) == size;
    }
    PakFClose(file);
    // On failure no partial contents are left for the caller.
    if (!ok) {
        bytes.clear();
    }
    return ok;
}

bool ReadDiskFileBytes(const std::string& name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::ifstream in(Platform::ResolveDataPath(name), std::ios::binary);
    if (!in) {
        return false;
    }
    // In blocks, not a character at a time: music files run to megabytes
    // and are read at every start. The file's own length decides the size.
    char block[1 << 16];
    // The last, short block makes read fail, but gcount still reports its bytes, so the loop runs
    // once more for them and stops when gcount is 0.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        bytes.insert(bytes.end(), block, block + in.gcount());
    }
    // End of file sets eof and fail, which are expected here; only bad marks a read error.
    return !in.bad();
}

}  // namespace Lumo
