/*
 * PcmDecoder serves an already decoded PcmBuffer as a stream by keeping a frame cursor into it.
 * DecodeWholeFile drains any StreamDecoder into one 16-bit buffer. It refuses lengths beyond the
 * decoder's bound or mostBytes before decoding, and charges memory through pay: first the
 * announced length, then each chunk that passes what has been paid.
 */
#include <algorithm>
#include <cstring>

#include "platform/audio/codecs/StreamDecoder.h"

namespace Lumo::Platform {

namespace {

// The most frames reserved from a file's announced length before any are
// decoded (about 95 s at 44.1 kHz): a longer sound grows as it decodes.
constexpr int64_t kMostReservedFrames = int64_t{1} << 22;

// Plays already decoded PCM as a stream; 8-bit samples are widened to 16.
class PcmDecoder : public StreamDecoder {
public:
    explicit PcmDecoder(std::shared_ptr<const PcmBuffer> sound) : mSound(std::move(sound)) {}

    int Channels() const override { return mSound->format.channels; }
    int SampleRate() const override { return mSound->format.samplesPerSecond; }

    // 8-bit samples are unsigned and centred at 128, so 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512. 16-bit samples are copied as they are, starting at byte offset first * 2.
    int Read(int16_t* interleaved, int frames) override {
        const int64_t count = std::min<int64_t>(frames, mSound->Frames() - mFrame);
        if (count <= 0) {
            return 0;
        }
        const size_t samples = static_cast<size_t>(count) * mSound->format.channels;
        const size_t first = static_cast<size_t>(mFrame) * mSound->format.channels;
        if (mSound->format.bitsPerSample == 8) {
            for (size_t i = 0; i < samples; ++i) {
                interleaved[i] = static_cast<int16_t>((mSound->bytes[first + i] - 128) * 256);
            }
        } else {
            std::memcpy(interleaved, mSound->bytes.data() + first * 2, samples * 2);
        }
        mFrame += count;
        return static_cast<int>(count);
    }

    bool Rewind() override { return SeekFrame(0); }
    // A frame equal to Frames() is accepted, and the next Read at that position returns 0.
    bool SeekFrame(int64_t frame) override {
        if (frame < 0 || frame > mSound->Frames()) {
            return false;
        }
        mFrame = frame;
        return true;
    }
    int64_t TotalFrames() const override { return mSound->Frames(); }

private:
    std::shared_ptr<const PcmBuffer> mSound;
    int64_t mFrame = 0;
};

}  // namespace

std::unique_ptr<StreamDecoder> OpenPcmDecoder(std::shared_ptr<const PcmBuffer> sound) {
    return std::make_unique<PcmDecoder>(std::move(sound));
}

bool DecodeWholeFile(std::unique_ptr<StreamDecoder> decoder, PcmBuffer& out, size_t mostBytes,
                     const PayForSamples& pay) {
    out = PcmBuffer{};
    if (decoder == nullptr) {
        return false;
    }
    PcmBuffer decoded;
    decoded.format = PcmFormat{decoder->Channels(), decoder->SampleRate(), 16};
    const int64_t announced = decoder->TotalFrames();
    const int64_t most = decoder->MostFrames();
    // For example, announced 5000 with most 4096 is refused here.
    if (most >= 0 && announced > most) {
        return false;  // it would end short of its announced length
    }
    const size_t block = static_cast<size_t>(decoded.format.BlockAlign());
    // Dividing instead of multiplying keeps the check from overflowing. For stereo, block is 4, so
    // 64 MiB allows at most 16777216 frames.
    if (block == 0 || (announced > 0 && static_cast<uint64_t>(announced) > mostBytes / block)) {
        return false;
    }
    // What has been paid for so far: the announced length, then each chunk
    // that goes past it.
    uint64_t paid = announced > 0 ? static_cast<uint64_t>(announced) * block : 0;
    if (paid > 0 && pay && !pay(paid)) {
        return false;
    }
    if (announced > 0) {
        // The reserve is capped at kMostReservedFrames, which is 16 MiB for stereo. Anything
        // beyond that grows only as samples arrive.
        decoded.bytes.reserve(static_cast<size_t>(std::min(announced, kMostReservedFrames)) *
                              block);
    }
    constexpr int kChunkFrames = 4096;
    std::vector<int16_t> chunk(static_cast<size_t>(kChunkFrames) * decoder->Channels());
    for (;;) {
        const int got = decoder->Read(chunk.data(), kChunkFrames);
        if (got <= 0) {
            break;
        }
        const size_t gotBytes = static_cast<size_t>(got) * block;
        // Because decoded.bytes never exceeds mostBytes after this check, the subtraction cannot
        // underflow.
        if (gotBytes > mostBytes - decoded.bytes.size()) {
            return false;
        }
        const uint64_t held = decoded.bytes.size() + gotBytes;
        // Only bytes past what has already been paid are charged. With 1000 announced stereo
        // frames, paid is 4000, and a chunk that brings held to 4400 charges 400.
        if (held > paid) {
            if (pay && !pay(held - paid)) {
                return false;
            }
            paid = held;
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(chunk.data());
        decoded.bytes.insert(decoded.bytes.end(), bytes, bytes + gotBytes);
    }
    // An announced value of -1 skips the length check. On any failure, out stays as the empty
    // buffer set at the start.
    if (decoded.bytes.empty() || (announced >= 0 && decoded.Frames() < announced)) {
        return false;
    }
    out = std::move(decoded);
    return true;
}

}  // namespace Lumo::Platform
