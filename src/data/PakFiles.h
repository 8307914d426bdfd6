#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "data/PakInterface.h"
#include "platform/files/PositionedFile.h"

namespace Lumo {

// A file on disk, read through the C runtime's buffered stream.
class PhysicalFile : public PFILE {
public:
    explicit PhysicalFile(std::FILE* stream) : mStream(stream) {}
    ~PhysicalFile() override;

    int Close() override;
    int Seek(long offset, int origin) override;
    long Tell() override;
    int Read(void* destination, int elementSize, int elementCount) override;
    int Write(const void* source, int elementSize, int elementCount) override;
    int GetC() override;
    int UnGetC(int character) override;
    wchar_t* GetWideLine(wchar_t* buffer, int length) override;
    char* GetLine(char* buffer, int length) override;
    int Eof() override;

private:
    std::FILE* mStream;
};

// An entry of an archive. It reads its bytes with positioned reads on the
// archive it borrows, so handles on one archive never disturb each other,
// whichever thread they live on. Small reads and single characters come from
// a read-ahead buffer of the entry's decoded bytes, so a reader that takes
// one character at a time (the XML pull reader) costs no system call each.
class ArchivedFile : public PFILE {
public:
    ArchivedFile(const Platform::PositionedFile& archive, int32_t dataOffset, int32_t dataSize,
                 uint32_t key)
        : mArchive(archive), mDataOffset(dataOffset), mDataSize(dataSize), mKey(key) {}

    int Close() override;
    int Seek(long offset, int origin) override;
    long Tell() override;
    int Read(void* destination, int elementSize, int elementCount) override;
    int Write(const void* source, int elementSize, int elementCount) override;
    int GetC() override;
    // Moves back one byte; the character itself is not stored, the next read
    // delivers the archive's byte there again.
    int UnGetC(int character) override;
    wchar_t* GetWideLine(wchar_t* buffer, int length) override;
    char* GetLine(char* buffer, int length) override;
    int Eof() override;

private:
    static constexpr size_t kReadAhead = 4096;

    bool BufferHolds(int64_t position) const;
    // Reads and unscrambles count bytes of the entry at position.
    size_t ReadDecoded(int64_t position, unsigned char* out, size_t count);
    bool FillBuffer(int64_t position);

    const Platform::PositionedFile& mArchive;
    int32_t mDataOffset;
    int32_t mDataSize;
    // May lie past the end after a seek; reads there deliver nothing.
    int64_t mPosition = 0;
    uint32_t mKey;
    std::array<unsigned char, kReadAhead> mBuffer;
    int64_t mBufferStart = 0;
    size_t mBufferSize = 0;
};

}  // namespace Lumo
