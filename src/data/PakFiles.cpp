/*
 * Implements the two PFILE handles. PhysicalFile passes each call to the C stdio stream it holds.
 * ArchivedFile serves one entry as a byte range of a borrowed archive and keeps its own position.
 * Its reads go through ReadDecoded, which reads at the entry's data offset plus that position and
 * unscrambles with the key. Bytes land either straight in the caller's memory or, through
 * FillBuffer, in the read-ahead buffer first. Writes and line reads on an entry deliver nothing.
 */
#include "data/PakFiles.h"

#include <algorithm>
#include <cstring>

#include "data/PakScrambler.h"

namespace Lumo {

PhysicalFile::~PhysicalFile() {
    // Close sets the stream to null, so a handle already closed is not closed a second time here.
    if (mStream != nullptr)
        std::fclose(mStream);
}

int PhysicalFile::Close() {
    int result = std::fclose(mStream);
    mStream = nullptr;
    return result;
}

int PhysicalFile::Seek(long offset, int origin) {
    return std::fseek(mStream, offset, origin);
}

long PhysicalFile::Tell() {
    return std::ftell(mStream);
}

int PhysicalFile::Read(void* destination, int elementSize, int elementCount) {
    // Zero or negative counts answer 0 without touching the stream, so they never turn into huge
    // size_t values.
    if (elementSize <= 0 || elementCount <= 0)
        return 0;
    return static_cast<int>(
        std::fread(destination, size_t(elementSize), size_t(elementCount), mStream));
}

int PhysicalFile::Write(const void* source, int elementSize, int elementCount) {
    if (elementSize <= 0 || elementCount <= 0)
        return 0;
    return static_cast<int>(
        std::fwrite(source, size_t(elementSize), size_t(elementCount), mStream));
}

int PhysicalFile::GetC() {
    return std::fgetc(mStream);
}

int PhysicalFile::UnGetC(int character) {
    return std::ungetc(character, mStream);
}

wchar_t* PhysicalFile::GetWideLine(wchar_t* buffer, int length) {
    return std::fgetws(buffer, length, mStream);
}

char* PhysicalFile::GetLine(char* buffer, int length) {
    return std::fgets(buffer, length, mStream);
}

int PhysicalFile::Eof() {
    return std::feof(mStream);
}

int ArchivedFile::Close() {
    return 0;
}

int ArchivedFile::Seek(long offset, int origin) {
    int64_t base = 0;
    switch (origin) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = mPosition;
            break;
        case SEEK_END:
            base = mDataSize;
            break;
        default:
            return -1;
    }
    // A target past the end is accepted: with a size of 100, SEEK_END and offset 10 give 110,
    // where Read answers 0 and Eof answers 1.
    int64_t target = base + offset;
    // A position before the entry would read bytes of whatever lies in front
    // of it in the archive; refuse it as fseek does.
    if (target < 0)
        return -1;
    mPosition = target;
    return 0;
}

long ArchivedFile::Tell() {
    return static_cast<long>(mPosition);
}

int ArchivedFile::Read(void* destination, int elementSize, int elementCount) {
    if (elementSize <= 0 || elementCount <= 0 || mPosition >= mDataSize)
        return 0;
    // The product is taken in 64 bits so it cannot overflow int. It is then cut to what is left:
    // with size 100 and position 90, reading 5 elements of 4 bytes gives count 10.
    int64_t wanted = int64_t(elementSize) * int64_t(elementCount);
    int64_t count = std::min(wanted, int64_t(mDataSize) - mPosition);
    auto* bytes = static_cast<unsigned char*>(destination);
    int64_t done = 0;
    while (done < count) {
        const int64_t left = count - done;
        // This path leaves the buffer as it was; a later small read outside it refills it.
        if (!BufferHolds(mPosition) && left >= int64_t(kReadAhead)) {
            // Large reads go straight to the caller.
            size_t got = ReadDecoded(mPosition, bytes + done, static_cast<size_t>(left));
            done += static_cast<int64_t>(got);
            mPosition += static_cast<int64_t>(got);
            break;
        }
        // FillBuffer fails only when no byte arrived, which ends the loop with whatever was
        // already copied.
        if (!BufferHolds(mPosition) && !FillBuffer(mPosition))
            break;
        const int64_t inBuffer = mBufferStart + int64_t(mBufferSize) - mPosition;
        const int64_t take = std::min(left, inBuffer);
        std::memcpy(bytes + done, mBuffer.data() + (mPosition - mBufferStart),
                    static_cast<size_t>(take));
        done += take;
        mPosition += take;
    }
    // Only whole elements are counted: 10 bytes with elementSize 4 answer 2, though the position
    // has moved past all 10 bytes.
    return static_cast<int>(done / elementSize);
}

bool ArchivedFile::BufferHolds(int64_t position) const {
    return position >= mBufferStart && position < mBufferStart + int64_t(mBufferSize);
}

size_t ArchivedFile::ReadDecoded(int64_t position, unsigned char* out, size_t count) {
    // The key depends on the absolute offset in the archive, not on the position inside the entry.
    const int64_t fileOffset = int64_t(mDataOffset) + position;
    size_t got = mArchive.ReadAt(fileOffset, out, count);
    PakScramble(out, got, fileOffset, mKey);
    return got;
}

bool ArchivedFile::FillBuffer(int64_t position) {
    // At most kReadAhead bytes, never past the entry's end. When nothing is read, mBufferSize is
    // 0, so BufferHolds is false for every position.
    const int64_t count = std::min(int64_t(kReadAhead), int64_t(mDataSize) - position);
    mBufferSize = count > 0 ? ReadDecoded(position, mBuffer.data(), static_cast<size_t>(count)) : 0;
    mBufferStart = position;
    return mBufferSize > 0;
}

int ArchivedFile::Write(const void*, int, int) {
    return 0;
}

int ArchivedFile::GetC() {
    unsigned char byte = 0;
    return Read(&byte, 1, 1) == 1 ? byte : -1;
}

int ArchivedFile::UnGetC(int character) {
    // At position 0 nothing moves, yet the character is still answered.
    if (mPosition > 0)
        --mPosition;
    return character;
}

wchar_t* ArchivedFile::GetWideLine(wchar_t*, int) {
    return nullptr;
}

char* ArchivedFile::GetLine(char*, int) {
    return nullptr;
}

int ArchivedFile::Eof() {
    // A position placed past the end by Seek also counts as the end.
    return mPosition >= mDataSize ? 1 : 0;
}

}  // namespace Lumo
