/*
 * Builds audio inputs for tests: interleaved sine samples, Ogg Vorbis files made by running an
 * external encoder, silent MP3 frame streams and WAV file bytes. It also edits Ogg pages at the
 * byte level (serial, last granule, removing a page) and measures RMS. Every Ogg edit finds pages
 * by walking page lengths from offset 0 through OggPageStarts, and any page it changes gets its
 * checksum recomputed. SilentOggChainPast combines these pieces into a chain of silent links long
 * enough to decode past a given byte count.
 */
#include "AudioTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "TempDir.h"

namespace LumoTest {

std::vector<int16_t> SineTone(int channels, int rate, int frames, double hertz, double amplitude) {
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        // Every channel of a frame gets the same value. Amplitude 1.0 maps to ±32767, and
        // amplitude 0 gives silence.
        const double value = amplitude * std::sin(2.0 * M_PI * hertz * i / rate);
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<size_t>(i) * channels + c] =
                static_cast<int16_t>(std::lround(value * 32767.0));
        }
    }
    return samples;
}

bool EncodeOggVorbis(const std::vector<int16_t>& interleaved, int channels, int rate,
                     const std::filesystem::path& output, double quality) {
    // The raw samples go to a temporary file beside the output, which is removed whether or not
    // the encoder succeeds.
    const std::filesystem::path raw = output.string() + ".raw";
    std::filesystem::create_directories(output.parent_path());
    {
        std::ofstream out(raw, std::ios::binary);
        out.write(reinterpret_cast<const char*>(interleaved.data()),
                  static_cast<std::streamsize>(interleaved.size() * 2));
    }
    // The encoder's path comes from the FENWOLD_OGG_ENCODER macro. The arguments are channels,
    // rate, raw path, output path and quality, with both paths quoted.
    const std::string command = std::string("\"") + FENWOLD_OGG_ENCODER + "\" " +
                                std::to_string(channels) + " " + std::to_string(rate) + " \"" +
                                raw.string() + "\" \"" + output.string() + "\" " +
                                std::to_string(quality);
    const bool ok = RunCommand(command) == 0;
    std::filesystem::remove(raw);
    return ok;
}

namespace {

// An Ogg page: "OggS", version, flags, granule position (8 bytes at 6),
// serial number (at 14), page number (at 18), checksum (at 22), the segment
// count (at 26) and the segment table, then the body.
constexpr size_t kOggHeaderBytes = 27;

size_t OggPageLength(const std::string& ogg, size_t at) {
    // A page's length is the 27 header bytes, plus one lacing byte per segment, plus the sum of
    // those lacing bytes. For example, one segment of 255 gives 27 + 1 + 255 = 283.
    const auto segments = static_cast<uint8_t>(ogg[at + 26]);
    size_t length = kOggHeaderBytes + segments;
    for (size_t i = 0; i < segments; ++i) {
        length += static_cast<uint8_t>(ogg[at + kOggHeaderBytes + i]);
    }
    return length;
}

std::vector<size_t> OggPageStarts(const std::string& ogg) {
    std::vector<size_t> starts;
    // The walk stops once fewer than 27 bytes remain after the current position.
    for (size_t at = 0; at + kOggHeaderBytes <= ogg.size(); at += OggPageLength(ogg, at)) {
        starts.push_back(at);
    }
    return starts;
}

// Writes the low width bytes of value, least significant first.
void PutLittle(std::string& bytes, size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// The page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected,
// starting at 0, over the page with its checksum field zero.
void ResealOggPage(std::string& ogg, size_t at) {
    // The checksum field is zeroed first because the checksum is computed over the page with that
    // field cleared. Each byte is fed in most significant bit first.
    PutLittle(ogg, at + 22, 0, 4);
    uint32_t crc = 0;
    const size_t length = OggPageLength(ogg, at);
    for (size_t i = 0; i < length; ++i) {
        crc ^= static_cast<uint32_t>(static_cast<uint8_t>(ogg[at + i])) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    PutLittle(ogg, at + 22, crc, 4);
}

}  // namespace

std::string OggWithSerial(std::string ogg, uint32_t serial) {
    for (size_t at : OggPageStarts(ogg)) {
        PutLittle(ogg, at + 14, serial, 4);
        ResealOggPage(ogg, at);
    }
    return ogg;
}

std::string OggWithLastGranule(std::string ogg, int64_t granule) {
    const size_t last = OggPageStarts(ogg).back();
    // The granule position is 8 bytes at offset 6 of the final page only, and only that page is
    // resealed.
    PutLittle(ogg, last + 6, static_cast<uint64_t>(granule), 8);
    ResealOggPage(ogg, last);
    return ogg;
}

std::string OggWithoutPage(const std::string& ogg, int index) {
    const size_t at = OggPageStarts(ogg)[static_cast<size_t>(index)];
    // The page is cut out by joining the bytes before and after it; no other page is changed or
    // resealed.
    return ogg.substr(0, at) + ogg.substr(at + OggPageLength(ogg, at));
}

std::string SilentStereoMp3(int frames) {
    std::string file;
    for (int i = 0; i < frames; ++i) {
        // Each frame is the same 4 header bytes followed by 413 zero bytes, 417 bytes per frame.
        file += std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\0');
    }
    return file;
}

std::string SilentMonoMp3(int frames) {
    std::string file;
    for (int i = 0; i < frames; ++i) {
        // Each mono frame is its 4 header bytes followed by 204 zero bytes, 208 bytes per frame.
        file += std::string("\xFF\xF3\x80\xC4", 4) + std::string(204, '\0');
    }
    return file;
}

std::string WavFileBytes(const std::vector<uint8_t>& samples, int channels, int rate, int bits,
                         int formatTag) {
    std::string out;
    auto put = [&out](uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            out.push_back(static_cast<char>(value >> (8 * i)));
        }
    };
    // Block is bytes per frame, for example 2 channels × 16 bits / 8 = 4, and the byte rate is
    // rate × block. The RIFF size of 36 + data counts the 4-byte "WAVE" tag, the 24-byte fmt chunk
    // and the 8-byte data chunk header.
    const int block = channels * bits / 8;
    out += "RIFF";
    put(static_cast<uint32_t>(36 + samples.size()), 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(static_cast<uint32_t>(formatTag), 2);
    put(static_cast<uint32_t>(channels), 2);
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate * block), 4);
    put(static_cast<uint32_t>(block), 2);
    put(static_cast<uint32_t>(bits), 2);
    out += "data";
    put(static_cast<uint32_t>(samples.size()), 4);
    out.append(samples.begin(), samples.end());
    return out;
}

std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples) {
    // Bytes are written little-endian whatever the host order, unlike the raw file in
    // EncodeOggVorbis.
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        bytes[i * 2] = static_cast<uint8_t>(samples[i] & 0xFF);
        bytes[i * 2 + 1] = static_cast<uint8_t>((samples[i] >> 8) & 0xFF);
    }
    return bytes;
}

double Rms(const std::vector<int16_t>& samples, size_t first, size_t step) {
    double sum = 0.0;
    size_t count = 0;
    // With first as a channel index and step as the channel count, this measures one channel of
    // interleaved samples. No samples gives 0.
    for (size_t i = first; i < samples.size(); i += step) {
        sum += static_cast<double>(samples[i]) * samples[i];
        ++count;
    }
    return count == 0 ? 0.0 : std::sqrt(sum / count);
}

SilentOggChain SilentOggChainPast(size_t decodedBytes, const std::filesystem::path& linkFile) {
    constexpr int kRate = 44100;
    const int frames = kRate * SilentOggChain::kLinkSeconds;
    SilentOggChain silent;
    // If encoding fails, the default chain is returned as it stands.
    if (!EncodeOggVorbis(SineTone(2, kRate, frames, 441.0, 0.0), 2, kRate, linkFile)) {
        return silent;
    }
    silent.link = ReadFile(linkFile);
    // Each link decodes to frames × 4 bytes (2 channels × 2 bytes). Integer division plus 1 makes
    // the links' total exceed decodedBytes: if decodedBytes is exactly one link's size, links is
    // 2.
    silent.links = decodedBytes / (static_cast<size_t>(frames) * 4) + 1;
    for (size_t i = 0; i < silent.links; ++i) {
        // Each copy gets its own serial, 1000 + i, so consecutive links are distinct logical
        // streams in the chain.
        silent.chain += OggWithSerial(silent.link, static_cast<uint32_t>(1000 + i));
    }
    return silent;
}

}  // namespace LumoTest
