// The costliest input families of the sound and music readers: sound effects
// decoded whole into one buffer (as the sound manager loads them) and tracker
// modules opened for playing (as the music player loads them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "CostBench.h"
#include "TempDir.h"
#include "assets/SoundFileReaders.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/codecs/StreamDecoder.h"

namespace {

using CostBench::InputBytes;
using CostBench::Measure;

std::vector<uint8_t> BytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

void AppendLittle32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>(value >> (8 * i));
    }
}

// Empty chunks of 8 bytes, the most a file of the size can hold, before a
// "data" chunk of a few samples.
void BM_WavManyChunks(benchmark::State& state) {
    const std::string plain =
        LumoTest::WavFileBytes(LumoTest::SampleBytes({1, 2, 3, 4}), 1, 22050, 16);
    std::string chunks;
    while (chunks.size() + plain.size() < InputBytes(state)) {
        chunks += "junk";
        AppendLittle32(chunks, 0);
    }
    // After "RIFF", its size and "WAVE"; "fmt " and "data" follow the chunks.
    const std::vector<uint8_t> bytes = BytesOf(plain.substr(0, 12) + chunks + plain.substr(12));
    Measure(state, bytes.size(), [&] {
        Lumo::WavFile file;
        benchmark::DoNotOptimize(Lumo::ReadWavFile(bytes.data(), bytes.size(), file));
    });
}
BENCHMARK(BM_WavManyChunks)->Apply(CostBench::AtBothSizes);

// Mu-law samples, each byte opening to two.
void BM_SunAudioMuLaw(benchmark::State& state) {
    std::string file = ".snd";
    for (uint32_t field : {24u, static_cast<uint32_t>(InputBytes(state)), 1u, 22050u, 1u}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            file += static_cast<char>(field >> shift);
        }
    }
    file += std::string(InputBytes(state), '\x55');
    const std::vector<uint8_t> bytes = BytesOf(file);
    Measure(state, bytes.size(), [&] {
        Lumo::Platform::PcmBuffer sound;
        benchmark::DoNotOptimize(Lumo::ReadSunAudioFile(bytes.data(), bytes.size(), sound));
    });
}
BENCHMARK(BM_SunAudioMuLaw)->Apply(CostBench::AtBothSizes);

// A chain of the shortest links an encoder makes (a few kilobytes of
// headers for a few samples), each with a serial of its own.
void BM_OggChainOfShortLinks(benchmark::State& state) {
    LumoTest::TempDir folder;
    if (!LumoTest::EncodeOggVorbis(LumoTest::SineTone(2, 44100, 64, 440, 0.5), 2, 44100,
                                   folder / "link.ogg")) {
        state.SkipWithError("the Ogg Vorbis encoder failed");
        return;
    }
    const std::string link = LumoTest::ReadFile(folder / "link.ogg");
    std::string chain;
    for (uint32_t serial = 1; chain.size() + link.size() <= InputBytes(state); ++serial) {
        chain += LumoTest::OggWithSerial(link, serial);
    }
    const std::vector<uint8_t> bytes = BytesOf(chain);
    Measure(state, bytes.size(), [&] {
        Lumo::Platform::PcmBuffer sound;
        benchmark::DoNotOptimize(Lumo::Platform::DecodeWholeFile(
            Lumo::Platform::OpenOggVorbisDecoder(bytes, nullptr), sound));
    });
    state.counters["links"] = static_cast<double>(chain.size() / link.size());
}
BENCHMARK(BM_OggChainOfShortLinks)->Apply(CostBench::AtBothSizes);

// Silent frames of MPEG-2 layer III, the most samples per byte.
void BM_Mp3SilentFrames(benchmark::State& state) {
    const std::vector<uint8_t> bytes =
        BytesOf(LumoTest::SilentMonoMp3(static_cast<int>(InputBytes(state) / 208)));
    Measure(state, bytes.size(), [&] {
        Lumo::Platform::PcmBuffer sound;
        benchmark::DoNotOptimize(
            Lumo::Platform::DecodeWholeFile(Lumo::Platform::OpenMp3Decoder(bytes, nullptr), sound));
    });
}
BENCHMARK(BM_Mp3SilentFrames)->Apply(CostBench::AtBothSizes);

// A 32-channel module of up to 128 patterns of empty rows played in order,
// then samples up to the size (a module holds at most 31 of 128 KB, so the
// sizes here are 512 KB and 4 MB).
std::string TrackerModule(size_t bytes) {
    const size_t patternBytes = 64 * 32 * 4;
    const size_t patterns = std::min<size_t>(128, bytes / 2 / patternBytes);
    const size_t sampleBytes = 128 * 1024;
    const size_t samples = std::min<size_t>(31, (bytes - patterns * patternBytes) / sampleBytes);
    std::string module(20, 'm');
    for (size_t sample = 0; sample < 31; ++sample) {
        module += std::string(22, 's');
        const uint16_t words = sample < samples ? sampleBytes / 2 - 1 : 0;
        module += static_cast<char>(words >> 8);
        module += static_cast<char>(words & 0xFF);
        module += std::string("\x00\x40\x00\x00\x00\x01", 6);
    }
    module += static_cast<char>(patterns);
    module += '\x7F';
    for (size_t order = 0; order < 128; ++order) {
        module += static_cast<char>(order < patterns ? order : 0);
    }
    module += "32CH";
    module += std::string(patterns * patternBytes, '\0');
    for (size_t sample = 0; sample < samples; ++sample) {
        for (size_t i = 0; i + 2 < sampleBytes; ++i) {
            module += static_cast<char>((i * 3) & 0x3F);
        }
    }
    return module;
}

void BM_TrackerModulePatternsAndSamples(benchmark::State& state) {
    const std::vector<uint8_t> bytes = BytesOf(TrackerModule(InputBytes(state) / 2));
    Measure(state, bytes.size(), [&] {
        benchmark::DoNotOptimize(Lumo::Platform::OpenTrackerModuleDecoder(bytes, nullptr));
    });
}
BENCHMARK(BM_TrackerModulePatternsAndSamples)->Apply(CostBench::AtBothSizes);

}  // namespace
