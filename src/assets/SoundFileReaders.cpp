/*
 * Parses whole-file byte buffers into playable PCM through a bounds-checked ByteReader.
 * ReadWavFile walks chunks in order, keeping the latest format, scramble byte and source record
 * until the first "data" chunk ends the walk. ReadSunAudioFile reads a fixed big-endian header,
 * then decodes mu-law through MuLawToSample or flips 8-bit signs. Both check sizes and format,
 * then ask the pay callback, and only then allocate sample bytes. Each resets out on entry, so a
 * failed read leaves it empty.
 */
#include "assets/SoundFileReaders.h"

#include <cstring>

namespace Lumo {

namespace {

// The play rates a sound buffer accepts.
bool IsPlayableFormat(const Platform::PcmFormat& format) {
    return format.IsPlayable() &&
           format.samplesPerSecond >= static_cast<int>(Platform::kMinVoiceFrequency) &&
           format.samplesPerSecond <= static_cast<int>(Platform::kMaxVoiceFrequency);
}

// Reads forward over a borrowed buffer. Every read checks Left() first and fails without moving,
// so callers chain reads with && and stop at the first failure.
class ByteReader {
public:
    ByteReader(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) {}

    size_t Position() const { return mPosition; }
    size_t Left() const { return mSize - mPosition; }
    bool AtEnd() const { return mPosition >= mSize; }
    // Clamps to the end, so a seek past the buffer leaves AtEnd true instead of an out-of-range
    // position.
    void Seek(size_t position) { mPosition = position < mSize ? position : mSize; }
    const uint8_t* Here() const { return mBytes + mPosition; }

    bool Skip(size_t count) {
        if (count > Left()) {
            return false;
        }
        mPosition += count;
        return true;
    }
    bool Tag(const char* expected) {
        if (Left() < 4 || std::memcmp(Here(), expected, 4) != 0) {
            return false;
        }
        mPosition += 4;
        return true;
    }
    bool Little(int width, uint64_t& value) {
        if (Left() < static_cast<size_t>(width)) {
            return false;
        }
        value = 0;
        // Builds the value from the highest byte down: bytes 10 27 at width 2 give 0x2710, or
        // 10000.
        for (int i = width - 1; i >= 0; --i) {
            value = (value << 8) | mBytes[mPosition + i];
        }
        mPosition += width;
        return true;
    }
    bool Big32(uint32_t& value) {
        if (Left() < 4) {
            return false;
        }
        value = 0;
        // Reads the most significant byte first, as the Sun audio header stores its words.
        for (int i = 0; i < 4; ++i) {
            value = (value << 8) | mBytes[mPosition + i];
        }
        mPosition += 4;
        return true;
    }

private:
    const uint8_t* mBytes;
    size_t mSize;
    size_t mPosition = 0;
};

// Four printable ASCII characters: what a chunk id looks like.
bool LooksLikeChunkId(const ByteReader& reader) {
    // Used only for the pad-byte guess in ReadWavFile.
    if (reader.Left() < 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = reader.Here()[i];
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

bool ReadFormatChunk(ByteReader& reader, Platform::PcmFormat& format) {
    uint64_t tag = 0;
    uint64_t channels = 0;
    uint64_t rate = 0;
    uint64_t unused = 0;
    uint64_t bits = 0;
    // Byte rate and block align land in unused and are not checked. The extra bytes of a longer
    // chunk are passed over by the caller's seek past the chunk.
    if (!reader.Little(2, tag) || !reader.Little(2, channels) || !reader.Little(4, rate) ||
        !reader.Little(4, unused) || !reader.Little(2, unused) || !reader.Little(2, bits)) {
        return false;
    }
    if (tag != 1) {
        return false;
    }
    format.channels = static_cast<int>(channels);
    format.samplesPerSecond = static_cast<int>(rate);
    format.bitsPerSample = static_cast<int>(bits);
    return true;
}

bool ReadSourceChunk(ByteReader& reader, WavFile& out) {
    uint64_t length = 0;
    if (!reader.Little(2, length)) {
        return false;
    }
    if (length > 255) {
        length = 255;
    }
    // The path must fit in what is left before Here() is read as that many characters.
    if (reader.Left() < length) {
        return false;
    }
    out.sourcePath.assign(reinterpret_cast<const char*>(reader.Here()), length);
    reader.Skip(length);
    // hasSource is true only when the 8-byte time also follows the path.
    out.hasSource = reader.Little(8, out.sourceTime);
    return out.hasSource;
}

}  // namespace

bool ReadWavFile(const uint8_t* bytes, size_t size, WavFile& out,
                 const Platform::PayForSamples& pay) {
    out = WavFile{};
    ByteReader reader(bytes, size);
    uint64_t riffSize = 0;
    if (!reader.Tag("RIFF") || !reader.Little(4, riffSize) || !reader.Tag("WAVE")) {
        return false;
    }
    Platform::PcmFormat format;  // mono, 22050 Hz, 16 bits until a "fmt " says otherwise
    uint8_t scramble = 0;
    // Collects the source record and then the samples; it is moved into out only once a data chunk
    // is read in full.
    WavFile file;
    while (!reader.AtEnd()) {
        const size_t idAt = reader.Position();
        uint64_t chunkSize = 0;
        // The id is skipped here and compared afterwards through its saved offset; a truncated
        // chunk header fails the read.
        if (!reader.Skip(4) || !reader.Little(4, chunkSize)) {
            return false;
        }
        const uint8_t* id = bytes + idAt;
        const size_t body = reader.Position();
        if (std::memcmp(id, "data", 4) == 0) {
            // The size is checked against the bytes left before pay is asked or anything is
            // copied. The format must already be playable, so a "fmt " chunk after "data" is never
            // seen.
            if (chunkSize > reader.Left() || !IsPlayableFormat(format) ||
                (pay && !pay(chunkSize))) {
                return false;
            }
            file.sound.format = format;
            file.sound.bytes.assign(reader.Here(), reader.Here() + chunkSize);
            // Without an "xor " chunk this is zero, and plain WAV samples stay as they are.
            if (scramble != 0) {
                for (uint8_t& byte : file.sound.bytes) {
                    byte ^= scramble;
                }
            }
            out = std::move(file);
            return true;
        }
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (!ReadFormatChunk(reader, format)) {
                return false;
            }
        } else if (std::memcmp(id, "dep ", 4) == 0) {
            if (!ReadSourceChunk(reader, file)) {
                return false;
            }
        } else if (std::memcmp(id, "xor ", 4) == 0) {
            uint64_t value = 0;
            if (!reader.Little(1, value)) {
                return false;
            }
            scramble = static_cast<uint8_t>(value);
        }
        // A handler may read less than the chunk holds, so the position is set from body plus the
        // declared size. body never exceeds size, because the size field was read.
        if (chunkSize > size - body) {
            return false;
        }
        reader.Seek(body + chunkSize);
        // A 3-byte chunk followed by a zero byte and then "data" has its zero skipped, since zero
        // is not printable. When the next four bytes already look like an id, nothing is skipped.
        if ((chunkSize & 1) != 0 && !LooksLikeChunkId(reader) && !reader.AtEnd()) {
            reader.Skip(1);
        }
    }
    // Running out of chunks without finding "data" is a failure.
    return false;
}

int16_t MuLawToSample(uint8_t code) {
    // Setting the top bit folds both signs onto 128..255. Code 255 gives magnitude 0 and sample 0.
    // Code 128 gives 40672 - 32768 = 7904, times 4 = 31616. Code 0 gives the same magnitude
    // negated, -31616.
    const int m = code | 128;
    int magnitude;
    if (m >= 240) {
        magnitude = (255 - m) * 2;
    } else if (m >= 224) {
        magnitude = (247 - m) * 4;
    } else if (m >= 208) {
        magnitude = (235 - m) * 8;
    } else if (m >= 192) {
        magnitude = (221 - m) * 16;
    } else if (m >= 176) {
        magnitude = (206 - m) * 32;
    } else if (m >= 160) {
        magnitude = 12192 - 64 * m;
    } else if (m >= 144) {
        magnitude = 22368 - 128 * m;
    } else {
        // 129..143, and the loudest code 128 on the same line.
        magnitude = 40672 - 256 * m;
    }
    const int sign = code >= 128 ? 1 : -1;
    return static_cast<int16_t>(sign * magnitude * 4);
}

bool ReadSunAudioFile(const uint8_t* bytes, size_t size, Platform::PcmBuffer& out,
                      const Platform::PayForSamples& pay) {
    out = Platform::PcmBuffer{};
    constexpr uint32_t kMuLaw = 1;
    constexpr uint32_t kLinear8 = 2;
    ByteReader reader(bytes, size);
    uint32_t offset = 0;
    uint32_t count = 0;
    uint32_t encoding = 0;
    uint32_t rate = 0;
    uint32_t channels = 0;
    // The magic is followed by five big-endian words: data offset, data byte count, encoding, rate
    // and channels.
    if (!reader.Tag(".snd") || !reader.Big32(offset) || !reader.Big32(count) ||
        !reader.Big32(encoding) || !reader.Big32(rate) || !reader.Big32(channels)) {
        return false;
    }
    if (encoding != kMuLaw && encoding != kLinear8) {
        return false;
    }
    // Comparing count with size - offset, after offset is known to fit, avoids the overflow that
    // offset + count could cause.
    if (offset > size || count > size - offset) {
        return false;
    }
    Platform::PcmFormat format;
    // Channel counts above 2 and rates above 1000000 become 0 before the int casts, so no large
    // uint32 wraps into another int; IsPlayableFormat then decides.
    format.channels = static_cast<int>(channels > 2 ? 0 : channels);
    format.samplesPerSecond = static_cast<int>(rate > 1000000 ? 0 : rate);
    format.bitsPerSample = encoding == kMuLaw ? 16 : 8;
    if (!IsPlayableFormat(format)) {
        return false;
    }
    // Counted in 64 bits because each mu-law byte becomes two bytes, and a count near 4 GiB would
    // overflow 32 bits.
    const uint64_t decodedBytes = uint64_t{count} * (encoding == kMuLaw ? 2 : 1);
    if (pay && !pay(decodedBytes)) {
        return false;
    }
    const uint8_t* data = bytes + offset;
    out.format = format;
    if (encoding == kLinear8) {
        // Sun audio's 8-bit samples are signed; the mixer's are unsigned
        // around 128, so each sign bit flips.
        out.bytes.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            out.bytes[i] = static_cast<uint8_t>(data[i] ^ 0x80);
        }
        return true;
    }
    out.bytes.resize(static_cast<size_t>(count) * 2);
    for (uint32_t i = 0; i < count; ++i) {
        const int16_t sample = MuLawToSample(data[i]);
        // The sample's two bytes are stored in host byte order.
        std::memcpy(&out.bytes[static_cast<size_t>(i) * 2], &sample, 2);
    }
    return true;
}

}  // namespace Lumo
