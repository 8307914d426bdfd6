#pragma once

#include <cstdio>
#include <memory>

namespace Lumo::Ext {

class StreamReader;
class StreamWriter;

// A byte stream of the extension layer, always held by shared pointer: readers
// and writers made from it share its ownership. There is no seek.
class Stream : public std::enable_shared_from_this<Stream> {
public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream() = default;

    virtual void Close() = 0;
    virtual bool IsReadable() const = 0;
    virtual bool IsWritable() const = 0;
    virtual bool IsSeekable() const = 0;
    virtual bool IsOpen() const = 0;
    // Bytes read or written; 0 without the matching access or once closed.
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* buffer, int count) = 0;
    virtual int Tell() const = 0;
    virtual int GetSize() const = 0;

    // A reader or writer sharing this stream; empty without the access.
    std::shared_ptr<StreamReader> GetReader();
    std::shared_ptr<StreamWriter> GetWriter();
};

// A stream on a disk file opened with the standard buffered I/O.
class PhysicalFileStream final : public Stream {
public:
    PhysicalFileStream(std::FILE* file, bool readable, bool writable);
    ~PhysicalFileStream() override;

    void Close() override;
    bool IsReadable() const override { return mReadable; }
    bool IsWritable() const override { return mWritable; }
    bool IsSeekable() const override { return mSeekable; }
    bool IsOpen() const override { return mFile != nullptr; }
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    int Tell() const override;
    // The size, found by moving to the end and back; the position is kept.
    int GetSize() const override;

private:
    std::FILE* mFile;
    bool mSeekable = true;
    bool mReadable;
    bool mWritable;
};

// The reading handle of a stream. Destroying it closes the stream, even when
// other owners remain: a file is read once, by one reader.
class StreamReader {
public:
    explicit StreamReader(std::shared_ptr<Stream> stream) : mStream(std::move(stream)) {}
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;
    virtual ~StreamReader();

    Stream& GetStream() const { return *mStream; }

private:
    std::shared_ptr<Stream> mStream;
};

// The writing handle of a stream. Destroying it only lets go of its share;
// the stream closes when its last owner lets go.
class StreamWriter {
public:
    explicit StreamWriter(std::shared_ptr<Stream> stream) : mStream(std::move(stream)) {}
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;
    virtual ~StreamWriter() = default;

    Stream& GetStream() const { return *mStream; }

private:
    std::shared_ptr<Stream> mStream;
};

// The rest of a reader's stream in memory, followed by a zero byte so that a
// non-empty block is always usable as text. Empty for a stream that cannot
// tell its size.
class DataBlock {
public:
    explicit DataBlock(StreamReader& reader);
    DataBlock(const DataBlock&) = delete;
    DataBlock& operator=(const DataBlock&) = delete;
    virtual ~DataBlock() = default;

    const char* GetData() const { return mData.get(); }
    // Bytes read, the terminating zero not counted.
    int GetSize() const { return mSize; }

private:
    std::unique_ptr<char[]> mData;
    int mSize = 0;
};

}  // namespace Lumo::Ext
