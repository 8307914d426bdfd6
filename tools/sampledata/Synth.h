#pragma once

#include <map>
#include <string>
#include <vector>

namespace SampleData {

constexpr int kSampleRate = 44100;

// A mono or stereo buffer of float samples in -1..1 (interleaved for stereo).
struct AudioBuffer {
    int channels = 1;
    std::vector<float> samples;
    size_t Frames() const { return samples.size() / channels; }
};

// Instruments and shapes shared by the sound effects and the music.
float NoteFrequency(float midiNote);
// A soft plucked/struck note (sine partials with a fast attack and exponential
// decay); `brightness` 0..1 adds upper partials, `bell` adds inharmonic ones.
void AddPluck(std::vector<float>& out, size_t start, float freq, float seconds, float gain,
              float brightness = 0.3f, float bell = 0.0f);
// The samples AddPluck adds, from the note's start on.
std::vector<float> PluckSamples(float freq, float seconds, float gain, float brightness,
                                float bell);
// Adds samples into out from start on, as far as out reaches.
void AddSamples(std::vector<float>& out, size_t start, const std::vector<float>& samples);
// A slow-attack pad of detuned triangle-ish partials.
void AddPad(std::vector<float>& out, size_t start, float freq, float seconds, float gain);
// Deterministic white noise, one value per call index and seed.
float NoiseSample(uint32_t index, uint32_t seed);

// Builds the sound effect recipe `kind` ("click", "chime", ...) with its
// options; empty when the kind is unknown.
AudioBuffer SynthesizeEffect(const std::string& kind,
                             const std::map<std::string, std::string>& options, uint32_t seed);

// 16-bit PCM RIFF WAVE bytes of the buffer (peaks kept below full scale).
std::string EncodeWav(const AudioBuffer& buffer);

}  // namespace SampleData
