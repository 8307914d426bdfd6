/*
 * Synthesizes sound effects and instrument notes into float sample buffers at kSampleRate, and
 * encodes buffers as 16-bit WAV bytes. SynthesizeEffect reads the length, base note and gain from
 * the options map and allocates a zeroed buffer. It then mixes the named recipe from building
 * blocks: plucks, filtered noise bursts, pitch glides and saw voices. Each block adds into the
 * buffer from a start frame and stops at the buffer's end. Looping kinds are cross-faded into
 * their own start by CloseLoop, and the other kinds get a short fade at the tail. All randomness
 * comes from the hash-based NoiseSample and Dice, so a seed always reproduces the same sound.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "Shapes.h"

namespace SampleData {

namespace {

constexpr float kTwoPi = 6.2831853f;

// A missing key gives the fallback. A value atof cannot parse reads as 0, so "len=abc" gives a
// zero-length buffer.
float Option(const std::map<std::string, std::string>& options, const std::string& key,
             float fallback) {
    const auto it = options.find(key);
    return it == options.end() ? fallback : static_cast<float>(std::atof(it->second.c_str()));
}

// Splits the value at commas, so "0,4,7" gives {0, 4, 7}. An empty value gives an empty list,
// which is not the fallback, and a trailing comma adds no entry.
std::vector<float> OptionList(const std::map<std::string, std::string>& options,
                              const std::string& key, std::vector<float> fallback) {
    const auto it = options.find(key);
    if (it == options.end()) {
        return fallback;
    }
    std::vector<float> values;
    std::stringstream in(it->second);
    std::string item;
    while (std::getline(in, item, ',')) {
        values.push_back(static_cast<float>(std::atof(item.c_str())));
    }
    return values;
}

// A sine oscillator: a 32-bit phase that wraps by itself, read from a
// 4096-entry table with linear interpolation. The synthesis takes hundreds of
// millions of samples, where std::sin (or even a division and floor per
// sample) would dominate the generator's run time.
class SineOscillator {
public:
    // `cycles` per second; frequencies above the sample rate fold back.
    explicit SineOscillator(double cycles)
        : mStep(static_cast<uint32_t>(std::fmod(cycles / kSampleRate, 1.0) * 4294967296.0)) {}

    // The top 12 bits of the phase pick a table entry and the low 20 bits interpolate towards the
    // next one. The value is read before the phase advances, so the first sample is sin(0) = 0.
    float Next() {
        // The table is built once and shared by every oscillator. It has 4097 entries so that
        // table[i + 1] is valid when i is 4095, because the last entry repeats sin of a whole
        // turn.
        static const std::vector<float> table = [] {
            std::vector<float> t(4097);
            for (size_t i = 0; i < t.size(); ++i) {
                t[i] = static_cast<float>(std::sin(i * 6.283185307179586 / 4096));
            }
            return t;
        }();
        const uint32_t phase = mPhase;
        mPhase += mStep;
        const uint32_t i = phase >> 20;
        const float fraction = static_cast<float>(phase & 0xFFFFF) * (1.0f / 1048576.0f);
        return table[i] + (table[i + 1] - table[i]) * fraction;
    }

private:
    // Cycles per sample as a fraction of 2^32. For 441 Hz this is 0.01 * 2^32 ≈ 42949673, so the
    // phase wraps every 100 samples.
    uint32_t mStep;
    uint32_t mPhase = 0;
};

// Truncates towards zero. The default 0.4 s gives 17640 frames.
size_t Frames(float seconds) {
    return static_cast<size_t>(seconds * kSampleRate);
}

// One-pole low-pass filter over a buffer; cutoff in Hz.
void LowPass(std::vector<float>& s, float cutoff) {
    // The smoothing factor for the cutoff. At 1000 Hz, exp(-0.1425) ≈ 0.867 gives k ≈ 0.133. The
    // state starts at 0, so every filtered buffer rises from silence and is changed in place.
    const float k = 1.0f - std::exp(-kTwoPi * cutoff / kSampleRate);
    float y = 0;
    for (float& v : s) {
        y += k * (v - y);
        v = y;
    }
}

// Noise through a low-pass whose cutoff follows the envelope, for hisses,
// swishes and rain.
void AddNoise(std::vector<float>& out, size_t start, float seconds, float gain, float cutoff,
              float attack, uint32_t seed, float highPass = 0) {
    // The burst is indexed from 0 whatever `start` is, so a seed gives the same burst wherever it
    // is placed.
    const size_t n = Frames(seconds);
    std::vector<float> burst(n);
    for (size_t i = 0; i < n; ++i) {
        burst[i] = NoiseSample(static_cast<uint32_t>(i), seed);
    }
    LowPass(burst, cutoff);
    // Subtracting a copy low-passed at `highPass` leaves roughly the band between highPass and
    // cutoff.
    if (highPass > 0) {
        std::vector<float> low = burst;
        LowPass(low, highPass);
        for (size_t i = 0; i < n; ++i) {
            burst[i] -= low[i];
        }
    }
    // The envelope rises linearly over `attack` seconds, with a floor of 1 ms so a zero attack
    // never divides by zero. It then falls as (1 - i/n)^1.5 to silence at the burst's end. Samples
    // past the end of out are dropped, not wrapped.
    for (size_t i = 0; i < n && start + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float env = std::min(1.0f, t / std::max(attack, 0.001f)) *
                          std::pow(1.0f - static_cast<float>(i) / n, 1.5f);
        out[start + i] += burst[i] * env * gain * 3.0f;
    }
}

// A sine whose pitch glides from f0 to f1, with a soft envelope.
void AddGlide(std::vector<float>& out, size_t start, float f0, float f1, float seconds,
              float gain) {
    // The pitch moves geometrically. Gliding from 300 to 900 Hz, halfway gives 300 * sqrt(3) ≈ 520
    // Hz. f0 must be nonzero because the ratio f1/f0 is taken. The phase accumulates per sample,
    // so changing pitch causes no jumps.
    const size_t n = Frames(seconds);
    float phase = 0;
    for (size_t i = 0; i < n && start + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / n;
        const float f = f0 * std::pow(f1 / f0, t);
        phase += kTwoPi * f / kSampleRate;
        // A 4 ms linear attack (176.4 samples), then a (1 - t)^2 fade to zero at the end.
        const float env = std::min(1.0f, i / (0.004f * kSampleRate)) * std::pow(1 - t, 2.0f);
        out[start + i] += std::sin(phase) * env * gain;
    }
}

// Makes a loop seamless: the last `fade` seconds are cross-faded into the start.
void CloseLoop(std::vector<float>& s, float fade) {
    // The fade is capped at half the buffer. With a 2 s buffer and 0.2 s fade, n = 8820. The first
    // n samples blend from the tail (t = 0) into the original (t = 1), then the tail is cut off.
    // The wrap from the new last sample to s[0] therefore continues exactly as the old tail did.
    // The buffer shrinks by n samples.
    const size_t n = std::min(Frames(fade), s.size() / 2);
    const size_t keep = s.size() - n;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / n;
        s[i] = s[i] * t + s[keep + i] * (1 - t);
    }
    s.resize(keep);
}

}  // namespace

// MIDI note 69 is 440 Hz. Note 72 gives 440 * 2^(3/12) ≈ 523.25 Hz. Fractional notes are allowed.
float NoteFrequency(float midiNote) {
    return 440.0f * std::pow(2.0f, (midiNote - 69) / 12.0f);
}

// The low 16 bits map 0 to -1 and 65535 to exactly 1.
float NoiseSample(uint32_t index, uint32_t seed) {
    return (Hash(index, seed, 0x51ED) & 0xFFFF) / 32767.5f - 1.0f;
}

void AddPluck(std::vector<float>& out, size_t start, float freq, float seconds, float gain,
              float brightness, float bell) {
    // A note starting past the end is skipped before it is synthesized. A note that only partly
    // fits is clipped by AddSamples.
    if (start < out.size()) {
        AddSamples(out, start, PluckSamples(freq, seconds, gain, brightness, bell));
    }
}

void AddSamples(std::vector<float>& out, size_t start, const std::vector<float>& samples) {
    // n is 0 when start is at or past the end, and otherwise the overlap of samples with out.
    const size_t n = start < out.size() ? std::min(samples.size(), out.size() - start) : 0;
    for (size_t i = 0; i < n; ++i) {
        out[start + i] += samples[i];
    }
}

std::vector<float> PluckSamples(float freq, float seconds, float gain, float brightness,
                                float bell) {
    std::vector<float> out(Frames(seconds));
    // Decays advance by one multiplication per sample instead of exp() calls.
    const float decay = 4.5f / seconds;
    const float step = std::exp(-decay / kSampleRate);
    float e1 = 1, e2 = 1, e15 = 1, e3 = 1;
    const float step2 = step * step, step15 = std::pow(step, 1.5f), step3 = step2 * step;
    SineOscillator fundamental(freq), second(2.0 * freq), third(3.0 * freq);
    SineOscillator bellLow(2.76 * freq), bellHigh(5.4 * freq);
    for (size_t i = 0; i < out.size(); ++i) {
        const float attack = std::min(1.0f, i / (0.004f * kSampleRate));
        float v = fundamental.Next();
        v += brightness * 0.5f * second.Next() * e1;
        v += brightness * 0.25f * third.Next() * e2;
        if (bell > 0) {
            v += bell * 0.4f * bellLow.Next() * e15;
            v += bell * 0.2f * bellHigh.Next() * e3;
        }
        // The final e1 factor applies to the whole sum. The fundamental therefore falls as e1, the
        // second partial as e1², the third as e1³, and the bell partials as e1^2.5 and e1^4.
        out[i] = v * attack * e1 * gain;
        e1 *= step;
        e2 *= step2;
        e15 *= step15;
        e3 *= step3;
    }
    return out;
}

// The partials are built in groups of three per detune (harmonics 1, 2, 3), which the inner loop
// reads as k, k+1 and k+2.
void AddPad(std::vector<float>& out, size_t start, float freq, float seconds, float gain) {
    const size_t n = Frames(seconds);
    // Attack and release shrink for short notes. A 2 s pad rises over 0.25 s and fades over its
    // last 0.4 s. A 0.5 s pad uses 0.15 s and 0.2 s.
    const float attack = std::min(0.25f, seconds * 0.3f), release = std::min(0.4f, seconds * 0.4f);
    std::vector<SineOscillator> partials;
    for (double detune : {0.997, 1.0, 1.003}) {
        for (int harmonic = 1; harmonic <= 3; ++harmonic) {
            partials.emplace_back(freq * detune * harmonic);
        }
    }
    for (size_t i = 0; i < n && start + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float env = std::min(1.0f, t / attack) * std::min(1.0f, (seconds - t) / release);
        float v = 0;
        for (size_t k = 0; k < partials.size(); k += 3) {
            v += partials[k].Next() + 0.18f * partials[k + 1].Next() +
                 0.08f * partials[k + 2].Next();
        }
        // Each detuned voice weighs its harmonics 1, 0.18 and 0.08. Dividing by 3 averages the
        // three detunes.
        out[start + i] += v / 3 * env * gain;
    }
}

// The defaults are 0.4 s, note 72 and gain 0.5. An unknown kind returns an empty buffer with no
// samples.
AudioBuffer SynthesizeEffect(const std::string& kind,
                             const std::map<std::string, std::string>& options, uint32_t seed) {
    AudioBuffer b;
    const float seconds = Option(options, "len", 0.4f);
    auto& s = b.samples;
    s.assign(Frames(seconds), 0.0f);
    const float base = Option(options, "base", 72);
    const float gain = Option(options, "gain", 0.5f);
    if (kind == "click") {
        AddPluck(s, 0, NoteFrequency(base + 12), 0.06f, gain, 0.6f);
        AddNoise(s, 0, 0.015f, gain * 0.25f, 3000, 0.001f, seed);
    } else if (kind == "chime") {
        const std::vector<float> notes = OptionList(options, "notes", {0, 4, 7, 12});
        const float step = Option(options, "step", 0.08f);
        const float bell = Option(options, "bell", 0.5f);
        // With the defaults, notes 0, 4, 7 and 12 start at 0, 0.08, 0.16 and 0.24 s. Each lasts at
        // least 0.2 s, even past the buffer's end where it is clipped, and each is quieter by 1/(1
        // + 0.15 i).
        for (size_t i = 0; i < notes.size(); ++i) {
            const size_t at = Frames(step * i);
            AddPluck(s, at, NoteFrequency(base + notes[i]), std::max(0.2f, seconds - step * i),
                     gain / (1 + 0.15f * i), 0.35f, bell);
        }
    } else if (kind == "glide") {
        AddGlide(s, 0, Option(options, "from", 300), Option(options, "to", 900), seconds, gain);
    } else if (kind == "noise") {
        AddNoise(s, 0, seconds, gain, Option(options, "cutoff", 2000),
                 Option(options, "attack", 0.01f), seed, Option(options, "highpass", 0));
    } else if (kind == "thud") {
        AddGlide(s, 0, Option(options, "from", 160), Option(options, "to", 60), seconds, gain);
        AddNoise(s, 0, 0.05f, gain * 0.4f, 600, 0.002f, seed);
    } else if (kind == "crackle") {
        Dice dice(seed);
        // The count is read again on each pass and compared as a float, with a default of 7. Dice
        // draws the start and then the gain for each burst in a fixed order, so a seed fixes the
        // layout. Starts fall in the first 70% of the length.
        for (int i = 0; i < Option(options, "count", 7); ++i) {
            AddNoise(s, Frames(dice.Range(0, seconds * 0.7f)), 0.03f, gain * dice.Range(0.4f, 1),
                     4000, 0.001f, seed + i, 500);
        }
    } else if (kind == "munch") {
        for (int i = 0; i < 4; ++i) {
            // Four bursts start at each quarter and last a fifth of the length, which leaves short
            // gaps between chews.
            AddNoise(s, Frames(i * seconds / 4), seconds / 5, gain, 1400, 0.01f, seed + i, 200);
        }
    } else if (kind == "caw") {
        // Two soft caws: a nasal buzz through a low-pass, pitch falling.
        for (int c = 0; c < 2; ++c) {
            // The second caw starts at 0.45 of the length and each caw lasts 0.35 of it, so the
            // two never overlap. The phase counts cycles, the pitch falls from 520 to 360 Hz, and
            // a half-sine shapes the loudness. The two low-passes in series roll off more steeply
            // than one.
            const size_t at = Frames(c * seconds * 0.45f);
            std::vector<float> caw(Frames(seconds * 0.35f));
            float phase = 0;
            for (size_t i = 0; i < caw.size(); ++i) {
                const float t = static_cast<float>(i) / caw.size();
                phase += (520 - 160 * t) / kSampleRate;
                const float saw = 2 * (phase - std::floor(phase)) - 1;
                caw[i] = saw * std::sin(3.1416f * t);
            }
            LowPass(caw, 1500);
            LowPass(caw, 2200);
            for (size_t i = 0; i < caw.size() && at + i < s.size(); ++i) {
                s[at + i] += caw[i] * gain;
            }
        }
    } else if (kind == "flaps") {
        for (int i = 0; i < 5; ++i) {
            // Five bursts of a seventh of the length start every fifth of it. Their gains fall 1,
            // 0.85, ... 0.4.
            AddNoise(s, Frames(i * seconds / 5), seconds / 7, gain * (1 - i * 0.15f), 900, 0.02f,
                     seed + i, 150);
        }
    } else if (kind == "buzz" || kind == "hum") {
        // Bees: several slightly detuned buzzes with a slow wobble; hum: a soft
        // electric tone. Both loop.
        const float f = Option(options, "freq", kind == "buzz" ? 210 : 110);
        const int voices = kind == "buzz" ? 3 : 1;
        // Voice v is tuned 3% higher per voice and wobbles ±2% at 1.3 + v Hz. Dividing by the
        // voice count keeps the sum's level.
        for (int v = 0; v < voices; ++v) {
            std::vector<float> voice(s.size());
            float phase = 0;
            for (size_t i = 0; i < voice.size(); ++i) {
                const float t = static_cast<float>(i) / kSampleRate;
                phase += f * (1 + 0.03f * v) * (1 + 0.02f * std::sin(kTwoPi * (1.3f + v) * t)) /
                         kSampleRate;
                const float saw = 2 * (phase - std::floor(phase)) - 1;
                voice[i] = kind == "buzz" ? saw : std::sin(kTwoPi * phase) + 0.2f * saw;
            }
            LowPass(voice, kind == "buzz" ? 900 : 400);
            for (size_t i = 0; i < s.size(); ++i) {
                s[i] += voice[i] * gain / voices;
            }
        }
        CloseLoop(s, 0.2f);
    } else if (kind == "rain" || kind == "water") {
        // A bed of soft noise with drops (rain) or bubbles (water); loops.
        std::vector<float> bed(s.size());
        // The bed is white noise, low-passed brighter for rain than for water.
        for (size_t i = 0; i < bed.size(); ++i) {
            bed[i] = NoiseSample(static_cast<uint32_t>(i), seed);
        }
        LowPass(bed, kind == "rain" ? 2500 : 700);
        for (size_t i = 0; i < s.size(); ++i) {
            s[i] += bed[i] * gain * 0.9f;
        }
        Dice dice(seed);
        // Rain gives 14 drops per second and water 6, so the default 0.4 s of rain gives int(5.6)
        // = 5. Each start is kept 0.12 s before the end.
        const int drops = static_cast<int>(seconds * (kind == "rain" ? 14 : 6));
        for (int i = 0; i < drops; ++i) {
            const size_t at = Frames(dice.Range(0, seconds - 0.12f));
            if (kind == "rain") {
                AddPluck(s, at, dice.Range(1800, 3200), 0.05f, gain * 0.12f);
            } else {
                const float f = dice.Range(300, 700);
                AddGlide(s, at, f, f * 1.8f, 0.07f, gain * 0.35f);
            }
        }
        CloseLoop(s, 0.25f);
    } else if (kind == "tick") {
        // Ticks are spaced evenly and alternate between the base note and 5 semitones below it.
        const int ticks = static_cast<int>(Option(options, "count", 1));
        for (int i = 0; i < ticks; ++i) {
            const size_t at = Frames(i * seconds / ticks);
            AddPluck(s, at, NoteFrequency(base + (i % 2 == 0 ? 0 : -5)), 0.05f, gain, 0.8f);
            AddNoise(s, at, 0.01f, gain * 0.3f, 5000, 0.001f, seed + i, 1500);
        }
    } else {
        return {};
    }
    // Sounds that do not loop end in a 5 ms fade, so a cut-off tail never clicks.
    const bool loops = kind == "buzz" || kind == "hum" || kind == "rain" || kind == "water";
    if (!loops) {
        const size_t fade = std::min(s.size(), Frames(0.005f));
        for (size_t i = 0; i < fade; ++i) {
            s[s.size() - 1 - i] *= static_cast<float>(i) / fade;
        }
    }
    return b;
}

// The scale changes only buffers whose peak exceeds 0.9, bringing the peak to 0.9. Quieter buffers
// keep their level.
std::string EncodeWav(const AudioBuffer& buffer) {
    float peak = 0;
    for (float v : buffer.samples) {
        peak = std::max(peak, std::fabs(v));
    }
    const float scale = peak > 0.9f ? 0.9f / peak : 1.0f;
    const auto dataBytes = static_cast<uint32_t>(buffer.samples.size() * 2);
    std::string out;
    // RIFF fields are little-endian, so the low byte is written first.
    const auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&out](uint32_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    out += "RIFF";
    // The RIFF size is the whole file minus the 8-byte RIFF header. That is 36 header bytes plus
    // the data.
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(static_cast<uint32_t>(buffer.channels));
    put32(kSampleRate);
    // The byte rate and block align follow from 2 bytes per sample per channel.
    put32(kSampleRate * 2 * buffer.channels);
    put16(2 * buffer.channels);
    put16(16);
    out += "data";
    put32(dataBytes);
    for (float v : buffer.samples) {
        // Each sample becomes a little-endian signed 16-bit value rounded from v * 32767.
        const auto q =
            static_cast<int16_t>(std::lround(std::clamp(v * scale, -1.0f, 1.0f) * 32767));
        put16(static_cast<uint16_t>(q));
    }
    return out;
}

}  // namespace SampleData
