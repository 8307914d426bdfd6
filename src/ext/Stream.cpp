/*
 * Implements the stream handles over C buffered file I/O. Stream hands out readers and writers
 * that share its ownership through shared_from_this, so the stream must already be held by a
 * shared pointer. PhysicalFileStream checks its access flags and open file on each call. A
 * StreamReader closes the stream when destroyed, and DataBlock pulls the rest of a reader's stream
 * into one zero-terminated buffer.
 */
#include "ext/Stream.h"

namespace Lumo::Ext {

std::shared_ptr<StreamReader> Stream::GetReader() {
    if (!IsReadable()) {
        return nullptr;
    }
    return std::make_shared<StreamReader>(shared_from_this());
}

std::shared_ptr<StreamWriter> Stream::GetWriter() {
    if (!IsWritable()) {
        return nullptr;
    }
    return std::make_shared<StreamWriter>(shared_from_this());
}

PhysicalFileStream::PhysicalFileStream(std::FILE* file, bool readable, bool writable)
    : mFile(file), mReadable(readable), mWritable(writable) {}

PhysicalFileStream::~PhysicalFileStream() {
    // Close sets mFile to null, so closing earlier and then destroying closes the file only once.
    if (mFile != nullptr) {
        Close();
    }
}

void PhysicalFileStream::Close() {
    if (mFile != nullptr) {
        std::fclose(mFile);
        mFile = nullptr;
    }
}

int PhysicalFileStream::Read(void* buffer, int count) {
    if (!mReadable || mFile == nullptr || count <= 0) {
        return 0;
    }
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(count), mFile));
}

int PhysicalFileStream::Write(const void* buffer, int count) {
    if (!mWritable || mFile == nullptr || count <= 0) {
        return 0;
    }
    return static_cast<int>(std::fwrite(buffer, 1, static_cast<size_t>(count), mFile));
}

int PhysicalFileStream::Tell() const {
    return mFile != nullptr ? static_cast<int>(std::ftell(mFile)) : 0;
}

int PhysicalFileStream::GetSize() const {
    if (!mSeekable || mFile == nullptr) {
        return 0;
    }
    const long position = std::ftell(mFile);
    // Moves to the end to read the size, then back to the saved position so the next read goes on
    // where it was.
    std::fseek(mFile, 0, SEEK_END);
    const long size = std::ftell(mFile);
    std::fseek(mFile, position, SEEK_SET);
    return static_cast<int>(size);
}

StreamReader::~StreamReader() {
    if (mStream != nullptr && mStream->IsOpen()) {
        mStream->Close();
    }
}

DataBlock::DataBlock(StreamReader& reader) {
    Stream& stream = reader.GetStream();
    if (!stream.IsSeekable()) {
        return;
    }
    // The bytes from the current position on: a 100-byte file already read to 30 gives 70.
    const int remaining = stream.GetSize() - stream.Tell();
    if (remaining < 0) {
        return;
    }
    mData.reset(new char[static_cast<size_t>(remaining) + 1]);
    // Read may return fewer bytes than asked, and the zero is written after the bytes actually
    // read.
    mSize = stream.Read(mData.get(), remaining);
    mData[static_cast<size_t>(mSize)] = '\0';
}

}  // namespace Lumo::Ext
