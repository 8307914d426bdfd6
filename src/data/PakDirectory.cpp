/*
 * Reads an archive's directory through a cursor that buffers raw bytes and descrambles each
 * buffer, passing PakScramble the file offset of its first byte, as the writer scrambles from
 * offset zero. Names are normalised as they enter the directory, so lookups must normalise the
 * same way. Damage to the directory is tolerated: whole entries read before a cut stay, and
 * entries pointing outside the file are dropped.
 */
#include "data/PakDirectory.h"

#include <algorithm>
#include <vector>

#include "data/PakScrambler.h"

namespace Lumo {

namespace {

// Reads the archive front to back through a buffer, descrambling each byte
// with the key for its own file offset. Every request is checked against the
// file size first, so a lying length never allocates or reads past the end.
class DirectoryCursor {
public:
    DirectoryCursor(const PakRawReader& readAt, int64_t fileSize, uint32_t key)
        : mReadAt(readAt), mFileSize(fileSize), mKey(key) {}

    bool ReadBytes(unsigned char* destination, size_t count) {
        // A count beyond the bytes left fails at once, before anything is copied or allocated.
        if (count > static_cast<uint64_t>(Remaining()))
            return false;
        while (count > 0) {
            // Refill answers false when nothing arrives, such as when the reader fails, so a short
            // file ends the read instead of looping.
            if (mBufferPos == mBuffer.size() && !Refill())
                return false;
            size_t take = std::min(count, mBuffer.size() - mBufferPos);
            std::copy_n(mBuffer.data() + mBufferPos, take, destination);
            mBufferPos += take;
            destination += take;
            count -= take;
            mPosition += static_cast<int64_t>(take);
        }
        return true;
    }

    bool ReadInt32(int32_t& value) {
        unsigned char bytes[4];
        if (!ReadBytes(bytes, sizeof bytes))
            return false;
        uint32_t raw = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                       uint32_t(bytes[3]) << 24;
        value = static_cast<int32_t>(raw);
        return true;
    }

    int64_t Remaining() const { return std::max<int64_t>(0, mFileSize - mPosition); }

private:
    bool Refill() {
        constexpr size_t kChunk = 64 * 1024;
        // At most 64 KiB is read, never past fileSize; a short read shrinks the buffer to what
        // arrived, and only those bytes are descrambled.
        size_t want = static_cast<size_t>(std::min<int64_t>(kChunk, Remaining()));
        mBuffer.resize(want);
        size_t got = want == 0 ? 0 : mReadAt(mPosition, mBuffer.data(), want);
        mBuffer.resize(got);
        mBufferPos = 0;
        PakScramble(mBuffer.data(), got, mPosition, mKey);
        return got > 0;
    }

    const PakRawReader& mReadAt;
    int64_t mFileSize;
    uint32_t mKey;
    int64_t mPosition = 0;
    std::vector<unsigned char> mBuffer;
    size_t mBufferPos = 0;
};

}  // namespace

std::string NormalizePakName(const std::string& name) {
    std::string normalized = name;
    for (char& c : normalized) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return normalized;
}

bool ReadPakDirectory(const PakRawReader& readAt, int64_t fileSize, uint32_t key,
                      PakDirectory& directory) {
    directory.clear();
    DirectoryCursor cursor(readAt, fileSize, key);
    unsigned char magic[3];
    if (!cursor.ReadBytes(magic, sizeof magic) || magic[0] != 'A' || magic[1] != 'R' ||
        magic[2] != 'C')
        return false;

    int32_t count = 0;
    // A file holding only the magic counts as an empty archive.
    if (!cursor.ReadInt32(count))
        return true;
    for (int32_t i = 0; i < count; ++i) {
        int32_t nameLength = 0;
        // The length is checked against the bytes left before the string is allocated, so a
        // corrupt length cannot ask for gigabytes. break keeps the entries already read.
        if (!cursor.ReadInt32(nameLength) || nameLength < 0 || nameLength > cursor.Remaining())
            break;
        std::string name(static_cast<size_t>(nameLength), '\0');
        int32_t offset = 0;
        int32_t size = 0;
        if (!cursor.ReadBytes(reinterpret_cast<unsigned char*>(name.data()), name.size()) ||
            !cursor.ReadInt32(offset) || !cursor.ReadInt32(size))
            break;
        // continue is safe here because the entry was read whole, so the cursor sits at the next
        // record. The sum is taken in 64 bits to avoid int32 overflow; for example, offset 100
        // with size 50 in a 120-byte file is skipped.
        if (offset < 0 || size < 0 || int64_t(offset) + int64_t(size) > fileSize)
            continue;
        // emplace keeps the first of two names that normalise alike, such as "A.PNG" and "a.png".
        directory.emplace(NormalizePakName(name), PakEntry{offset, size});
    }
    return true;
}

}  // namespace Lumo
