// MP3 through mpg123 in feed mode: the whole file is handed over at once and
// decoded block by block.
#include <mpg123.h>

#include <algorithm>
#include <mutex>

#include "platform/audio/codecs/StreamDecoder.h"

namespace Lumo::Platform {

namespace {

// mpg123_init runs at most once across all threads, and every later call gets its cached result. A
// failed start is never retried.
bool StartMpg123() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = mpg123_init() == MPG123_OK; });
    return started;
}

// Holds the whole file. Every open, rewind and seek goes through Restart, which reopens the feed
// and hands mpg123 the entire file again, so decoding always starts from byte 0.
class Mp3Decoder : public StreamDecoder {
public:
    explicit Mp3Decoder(std::vector<uint8_t> file) : mFile(std::move(file)) {}
    ~Mp3Decoder() override {
        if (mHandle != nullptr) {
            mpg123_close(mHandle);
            mpg123_delete(mHandle);
        }
    }

    bool Open(std::string* error) {
        if (!StartMpg123()) {
            return Fail(error, "the MP3 decoder did not start");
        }
        mHandle = mpg123_new(nullptr, nullptr);
        if (mHandle == nullptr) {
            return Fail(error, "the MP3 decoder did not start");
        }
        mpg123_param(mHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Clears every output format and then allows only signed 16-bit mono or stereo at each
        // rate mpg123 supports, so the bytes mpg123_read produces are always int16_t frames.
        mpg123_format_none(mHandle);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i) {
            mpg123_format(mHandle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        }
        if (!Restart()) {
            return Fail(error, "not an MP3 stream");
        }
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        // The whole file is already fed, so this reads the first frame's format. Channel counts
        // outside 1..2 are refused because Read and SeekFrame's scratch buffer assume at most
        // stereo.
        if (mpg123_getformat(mHandle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
            channels < 1 || channels > 2) {
            return Fail(error, "not an MP3 stream");
        }
        mRate = static_cast<int>(rate);
        mChannels = channels;
        return true;
    }

    int Channels() const override { return mChannels; }
    int SampleRate() const override { return mRate; }

    // A format change in mid-stream is not followed: it ends the stream until
    // it is rewound, since the samples after it would be read in the first
    // part's format.
    int Read(int16_t* interleaved, int frames) override {
        const size_t blockBytes = static_cast<size_t>(mChannels) * 2;
        // For example, 1000 stereo frames give blockBytes 4 and wanted 4000 bytes.
        const size_t wanted = static_cast<size_t>(frames) * blockBytes;
        size_t bytes = 0;
        auto* out = reinterpret_cast<unsigned char*>(interleaved);
        while (bytes < wanted && !mEnded) {
            size_t done = 0;
            const int result = mpg123_read(mHandle, out + bytes, wanted - bytes, &done);
            bytes += done;
            // The bytes decoded before the format change still count. A change of rate or channels
            // sets mEnded, which stops this loop and every later Read until Restart.
            if (result == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                mpg123_getformat(mHandle, &rate, &channels, &encoding);
                mEnded = rate != mRate || channels != mChannels;
                continue;
            }
            // This covers MPG123_NEED_MORE at the end of the fed data and any error. Whatever was
            // decoded so far is returned.
            if (result != MPG123_OK || done == 0) {
                break;
            }
        }
        // A trailing partial frame is dropped by the integer division.
        return static_cast<int>(bytes / blockBytes);
    }

    bool Rewind() override { return Restart(); }

    bool SeekFrame(int64_t frame) override {
        if (!Restart()) {
            return false;
        }
        // The 2048 samples hold 1024 stereo frames, so each read is capped at 1024 frames. Seeking
        // to 2500 reads 1024, 1024 and then 452.
        int16_t scratch[2048];
        while (frame > 0) {
            const int got = Read(scratch, static_cast<int>(std::min<int64_t>(frame, 1024)));
            // If the stream ends before the frame is reached, the result is false and the decoder
            // is left wherever reading stopped.
            if (got <= 0) {
                return false;
            }
            frame -= got;
        }
        return true;
    }

private:
    static bool Fail(std::string* error, const char* reason) {
        if (error) {
            *error = reason;
        }
        return false;
    }

    // Resetting mEnded lets a stream that ended on a format change play again after a rewind.
    bool Restart() {
        mpg123_close(mHandle);
        mEnded = false;
        return mpg123_open_feed(mHandle) == MPG123_OK &&
               mpg123_feed(mHandle, mFile.data(), mFile.size()) == MPG123_OK;
    }

    std::vector<uint8_t> mFile;
    mpg123_handle* mHandle = nullptr;
    int mChannels = 0;
    int mRate = 0;
    bool mEnded = false;
};

}  // namespace

// When Open fails, the destructor still frees any handle that was created.
std::unique_ptr<StreamDecoder> OpenMp3Decoder(std::vector<uint8_t> file, std::string* error) {
    auto decoder = std::make_unique<Mp3Decoder>(std::move(file));
    if (!decoder->Open(error)) {
        return nullptr;
    }
    return decoder;
}

// Only mpg123 is checked here, and a failure names it in error.
bool MusicCodecsAvailable(std::string* error) {
    if (!StartMpg123()) {
        if (error) {
            *error = "mpg123";
        }
        return false;
    }
    return true;
}

}  // namespace Lumo::Platform
