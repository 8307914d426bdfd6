// Ogg Vorbis through Tremor, the integer decoder, reading from memory. The
// decoder is handed the file's pages one after the other, in the order the
// header check walks them, and has no way to seek: it reads no byte the check
// has not read as a page, in no other order. (A decoder that may seek finds
// the links of a chained file by jumping into the middle of the file, where
// it can land inside a page's body and read a whole link hidden there.)
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/codecs/OggPageWalk.h"
#include "platform/audio/codecs/StreamDecoder.h"
#include "platform/audio/codecs/VorbisChainWalk.h"

namespace Lumo::Platform {

namespace {

// The pages of a file held in memory, one after the other; the bytes between
// them, which no reader takes for a page, are left out.
class PageFeed {
public:
    explicit PageFeed(const std::vector<uint8_t>& file) : mFile(file), mPages(file) {}

    size_t Read(uint8_t* destination, size_t count) {
        size_t copied = 0;
        while (copied < count) {
            if (mAt == mEnd && !NextPage()) {
                break;
            }
            const size_t part = std::min(count - copied, mEnd - mAt);
            std::memcpy(destination + copied, mFile.data() + mAt, part);
            mAt += part;
            copied += part;
        }
        return copied;
    }

private:
    bool NextPage() {
        ogg_page page;
        size_t offset = 0;
        if (!mPages.Next(page, offset)) {
            return false;
        }
        mAt = offset;
        mEnd = offset + static_cast<size_t>(page.header_len) + static_cast<size_t>(page.body_len);
        return true;
    }

    const std::vector<uint8_t>& mFile;
    OggPageWalk mPages;
    // What is left of the page being handed over.
    size_t mAt = 0;
    size_t mEnd = 0;
};

// The decoder asks for bytes (elements of size 1); a larger element is served
// whole or not at all.
size_t ReadPages(void* destination, size_t size, size_t count, void* source) {
    if (size == 0) {
        return 0;
    }
    const size_t elements = std::min(count, std::numeric_limits<size_t>::max() / size);
    auto* feed = static_cast<PageFeed*>(source);
    return feed->Read(static_cast<uint8_t*>(destination), elements * size) / size;
}

class OggVorbisDecoder : public StreamDecoder {
public:
    explicit OggVorbisDecoder(std::vector<uint8_t> file) : mFile(std::move(file)) {}
    ~OggVorbisDecoder() override { Close(); }
    OggVorbisDecoder(const OggVorbisDecoder&) = delete;
    OggVorbisDecoder& operator=(const OggVorbisDecoder&) = delete;

    bool Open(std::string* error) {
        // The decoder builds every table a setup header declares before it
        // decodes a sample: the headers of every link it will reach are
        // measured first, on the pages it will read.
        if (!WalkVorbisChain(mFile, mChain, error)) {
            return false;
        }
        if (mChain.links.empty() || !Start()) {
            if (error) {
                *error = "not an Ogg Vorbis stream";
            }
            return false;
        }
        const vorbis_info* info = ov_info(&mVorbis, -1);
        if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
            if (error) {
                *error = "unsupported Ogg Vorbis channel count or rate";
            }
            return false;
        }
        mChannels = info->channels;
        mRate = static_cast<int>(info->rate);
        return true;
    }

    int Channels() const override { return mChannels; }
    int SampleRate() const override { return mRate; }

    // A chained file goes on into its next link only while that link has the
    // first one's format: samples of another channel count or rate would
    // play as noise, so such a link ends the stream until it is rewound. A
    // hole in the data is stepped over; the end of the file and any other
    // error end the stream.
    int Read(int16_t* interleaved, int frames) override {
        const int blockBytes = mChannels * 2;
        int bytes = 0;
        const int wanted = frames * blockBytes;
        auto* out = reinterpret_cast<char*>(interleaved);
        while (bytes < wanted && mOpen && !mEnded) {
            int link = 0;
            const long got = ov_read(&mVorbis, out + bytes, wanted - bytes, &link);
            if (got == OV_HOLE) {
                continue;
            }
            if (got <= 0 || (link != mLink && !LinkHasTheFirstFormat())) {
                mEnded = true;
                break;
            }
            mLink = link;
            bytes += static_cast<int>(got);
        }
        return bytes / blockBytes;
    }

    // The decoder cannot seek: it starts again from the first page.
    bool Rewind() override {
        Close();
        return Start();
    }
    // From the first page, decoding the frames before the one asked for; a
    // frame past the end leaves the stream at its start.
    bool SeekFrame(int64_t frame) override {
        if (frame < 0 || !Rewind()) {
            return false;
        }
        int16_t skipped[kSkipFrames * 2];
        while (frame > 0) {
            const int got = Read(skipped, static_cast<int>(std::min<int64_t>(frame, kSkipFrames)));
            if (got <= 0) {
                Rewind();
                return false;
            }
            frame -= got;
        }
        return true;
    }
    int64_t TotalFrames() const override { return mChain.Frames(); }
    // Every packet of a page costs at least the byte that gives its length,
    // and no Vorbis packet decodes to more than 4096 frames.
    int64_t MostFrames() const override {
        return static_cast<int64_t>(mFile.size()) * kMostFramesPerPacket;
    }

private:
    static constexpr int64_t kMostFramesPerPacket = 4096;
    static constexpr int kNoLinkYet = -1;
    static constexpr int kSkipFrames = 1024;

    // Opens the decoder on the file's first page.
    bool Start() {
        mFeed = std::make_unique<PageFeed>(mFile);
        const ov_callbacks pagesOnly{ReadPages, nullptr, nullptr, nullptr};
        mOpen = ov_open_callbacks(mFeed.get(), &mVorbis, nullptr, 0, pagesOnly) == 0;
        mEnded = false;
        mLink = kNoLinkYet;
        return mOpen;
    }
    void Close() {
        if (mOpen) {
            ov_clear(&mVorbis);
            mOpen = false;
        }
    }

    bool LinkHasTheFirstFormat() {
        const vorbis_info* info = ov_info(&mVorbis, -1);
        return info != nullptr && info->channels == mChannels && info->rate == mRate;
    }

    std::vector<uint8_t> mFile;
    // The links the check found, as the decoder plays them.
    VorbisChain mChain;
    std::unique_ptr<PageFeed> mFeed;
    OggVorbis_File mVorbis{};
    bool mOpen = false;
    int mChannels = 0;
    int mRate = 0;
    // The link the last samples came from (its format is checked when the
    // link changes), and whether the stream has ended.
    int mLink = kNoLinkYet;
    bool mEnded = false;
};

}  // namespace

std::unique_ptr<StreamDecoder> OpenOggVorbisDecoder(std::vector<uint8_t> file, std::string* error) {
    auto decoder = std::make_unique<OggVorbisDecoder>(std::move(file));
    if (!decoder->Open(error)) {
        return nullptr;
    }
    return decoder;
}

}  // namespace Lumo::Platform
