// Ogg Vorbis through Tremor, the integer decoder, reading from memory.
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/audio/codecs/StreamDecoder.h"
#include "platform/audio/codecs/VorbisHeaderCheck.h"

namespace Lumo::Platform {

namespace {

struct MemoryFile {
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

size_t ReadMemory(void* destination, size_t size, size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    if (size == 0) {
        return 0;
    }
    const size_t left = file->bytes.size() - file->position;
    const size_t elements = std::min(count, left / size);
    // An empty file has no bytes to copy from at all.
    if (elements == 0) {
        return 0;
    }
    std::memcpy(destination, file->bytes.data() + file->position, elements * size);
    file->position += elements * size;
    return elements;
}

int SeekMemory(void* source, ogg_int64_t offset, int origin) {
    auto* file = static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    if (origin == SEEK_CUR) {
        base = static_cast<ogg_int64_t>(file->position);
    } else if (origin == SEEK_END) {
        base = static_cast<ogg_int64_t>(file->bytes.size());
    }
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(file->bytes.size())) {
        return -1;
    }
    file->position = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryFile*>(source)->position);
}

class OggVorbisDecoder : public StreamDecoder {
public:
    explicit OggVorbisDecoder(std::vector<uint8_t> file) { mFile.bytes = std::move(file); }
    ~OggVorbisDecoder() override {
        if (mOpen) {
            ov_clear(&mVorbis);
        }
    }

    bool Open(std::string* error) {
        // The decoder builds every table a setup header declares before it
        // decodes a sample, and keeps every link's setup: the headers are
        // measured first.
        if (!CheckVorbisHeaders(mFile.bytes, error)) {
            return false;
        }
        const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
        if (ov_open_callbacks(&mFile, &mVorbis, nullptr, 0, callbacks) < 0) {
            if (error) {
                *error = "not an Ogg Vorbis stream";
            }
            return false;
        }
        mOpen = true;
        // Finding the links of a chained file leaves the decoder in the last
        // one; the stream starts at the first.
        if (ov_streams(&mVorbis) > 1 && ov_raw_seek(&mVorbis, 0) != 0) {
            if (error) {
                *error = "a damaged chain of Ogg Vorbis streams";
            }
            return false;
        }
        const vorbis_info* info = ov_info(&mVorbis, 0);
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
    // hole in the data is stepped over; any other error ends the stream.
    int Read(int16_t* interleaved, int frames) override {
        const int blockBytes = mChannels * 2;
        int bytes = 0;
        const int wanted = frames * blockBytes;
        auto* out = reinterpret_cast<char*>(interleaved);
        while (bytes < wanted && !mEnded) {
            int link = 0;
            const long got = ov_read(&mVorbis, out + bytes, wanted - bytes, &link);
            if (got == OV_HOLE) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            if (link != mLink && !LinkHasTheFirstFormat(link)) {
                mEnded = true;
                break;
            }
            mLink = link;
            bytes += static_cast<int>(got);
        }
        return bytes / blockBytes;
    }

    bool Rewind() override { return SeekFrame(0); }
    bool SeekFrame(int64_t frame) override {
        if (ov_pcm_seek(&mVorbis, frame) != 0) {
            return false;
        }
        mEnded = false;
        mLink = kNoLinkYet;
        return true;
    }
    int64_t TotalFrames() const override {
        return ov_pcm_total(const_cast<OggVorbis_File*>(&mVorbis), -1);
    }
    // Every packet of a page costs at least the byte that gives its length,
    // and no Vorbis packet decodes to more than 4096 frames.
    int64_t MostFrames() const override {
        return static_cast<int64_t>(mFile.bytes.size()) * kMostFramesPerPacket;
    }

private:
    static constexpr int64_t kMostFramesPerPacket = 4096;
    static constexpr int kNoLinkYet = -1;

    bool LinkHasTheFirstFormat(int link) {
        const vorbis_info* info = ov_info(&mVorbis, link);
        return info != nullptr && info->channels == mChannels && info->rate == mRate;
    }

    MemoryFile mFile;
    OggVorbis_File mVorbis{};
    bool mOpen = false;
    int mChannels = 0;
    int mRate = 0;
    // The link the last samples came from (its format is checked when the
    // link changes), and whether a link of another format ended the stream.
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
