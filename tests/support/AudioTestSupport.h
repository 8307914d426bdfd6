#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Sounds the audio tests make for themselves: synthesised PCM, written as
// WAV, Sun audio or Ogg Vorbis files.
namespace LumoTest {

// A sine tone of interleaved 16-bit samples (every channel the same).
std::vector<int16_t> SineTone(int channels, int rate, int frames, double hertz, double amplitude);

// Encodes interleaved 16-bit PCM into an Ogg Vorbis file through a helper
// program, at the reference encoder's quality (-0.1 to 1; the sample music is
// made at 0.4); false when the encoder fails.
bool EncodeOggVorbis(const std::vector<int16_t>& interleaved, int channels, int rate,
                     const std::filesystem::path& output, double quality = 0.4);

// An Ogg file with every page rewritten and its checksum made again: all
// pages given the serial number (two encodings with different serials
// concatenate into one chained file), or the last page the granule position
// (the length a damaged file announces).
std::string OggWithSerial(std::string ogg, uint32_t serial);
std::string OggWithLastGranule(std::string ogg, int64_t granule);
// The file without its page number index (counting from 0); the pages after
// it keep their numbers, so a reader finds a hole there.
std::string OggWithoutPage(const std::string& ogg, int index);

// Silence packs tightly: ten-second links of silent 44.1 kHz stereo, each
// with a serial of its own, chained until the whole decodes to more than
// `decodedBytes` (a few hundred kilobytes for minutes of sound). One link is
// written to `linkFile`; both strings are empty when the encoder fails.
struct SilentOggChain {
    static constexpr int kLinkSeconds = 10;
    std::string link;
    std::string chain;
    size_t links = 0;
};
SilentOggChain SilentOggChainPast(size_t decodedBytes, const std::filesystem::path& linkFile);

// Silent MPEG layer III frames: MPEG-1 at 44100 Hz in joint stereo (417
// bytes, 1152 frames each), or MPEG-2 at 22050 Hz in mono (208 bytes, 576
// frames each).
std::string SilentStereoMp3(int frames);
std::string SilentMonoMp3(int frames);

// A plain PCM WAV file's bytes.
std::string WavFileBytes(const std::vector<uint8_t>& samples, int channels, int rate, int bits,
                         int formatTag = 1);

// Little-endian bytes of 16-bit samples.
std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples);

// Root mean square of every step-th sample from first on (0 for step 2 and
// first 0: the left channel of interleaved stereo).
double Rms(const std::vector<int16_t>& samples, size_t first = 0, size_t step = 1);

}  // namespace LumoTest
