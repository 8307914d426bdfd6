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
// program; false when the encoder fails.
bool EncodeOggVorbis(const std::vector<int16_t>& interleaved, int channels, int rate,
                     const std::filesystem::path& output);

// A plain PCM WAV file's bytes.
std::string WavFileBytes(const std::vector<uint8_t>& samples, int channels, int rate, int bits,
                         int formatTag = 1);

// Little-endian bytes of 16-bit samples.
std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples);

// Root mean square of every step-th sample from first on (0 for step 2 and
// first 0: the left channel of interleaved stereo).
double Rms(const std::vector<int16_t>& samples, size_t first = 0, size_t step = 1);

}  // namespace LumoTest
