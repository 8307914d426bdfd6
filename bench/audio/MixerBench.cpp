// The software mixer's cost: 32 voices, each at its own pitch and pan, mixed
// into one second of 44100 Hz stereo per iteration. The counter
// "core_percent" is the share of one core that one second of audio takes
// (goal: under 2 %).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MixerVoice.h"
#include "platform/audio/MusicChannel.h"

namespace {

using namespace Lumo::Platform;

// The buffer holds frames × BlockAlign() bytes, and each byte, whatever the sample width or
// channel count, gets 128 + 100·sin(0.05·i), a value from 28 to 228.
std::shared_ptr<const PcmBuffer> Tone(int channels, int rate, int bits, int frames) {
    auto sound = std::make_shared<PcmBuffer>();
    sound->format = PcmFormat{channels, rate, bits};
    sound->bytes.resize(static_cast<size_t>(frames) * sound->format.BlockAlign());
    for (size_t i = 0; i < sound->bytes.size(); ++i) {
        sound->bytes[i] = static_cast<uint8_t>(128 + 100 * std::sin(i * 0.05));
    }
    return sound;
}

constexpr int kBlockFrames = 1024;

// Renders whole blocks of kBlockFrames into the same buffer until at least kMixRate frames are
// done, so the count rounds up: at a rate of 44100 that is 44 blocks, 45056 frames. Each block
// overwrites the one before.
void RenderOneSecond(AudioMixer& mixer, std::vector<int16_t>& block) {
    for (int done = 0; done < kMixRate; done += kBlockFrames) {
        mixer.Render(block.data(), kBlockFrames);
    }
}

// With kIsRate the value is divided by the run's seconds, and kInvert turns that over, giving
// seconds × 100 / iterations: 1000 iterations in 10 s give 10 / 10 = 1, inverted 1, that is 10 ms
// per iteration or 1 %.
void ReportCoreShare(benchmark::State& state) {
    // Seconds of wall time per second of audio, as a percentage.
    state.counters["core_percent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ThirtyTwoVoicesWithPitchAndPan(benchmark::State& state) {
    auto mixer = std::make_shared<AudioMixer>();
    const std::shared_ptr<const PcmBuffer> sounds[] = {
        Tone(1, 22050, 16, 30000), Tone(2, 44100, 16, 30000), Tone(1, 11025, 8, 30000),
        Tone(2, 22050, 8, 30000)};
    // Voices stay in this vector so that all 32 remain alive while the loop below renders.
    std::vector<std::unique_ptr<MixerVoice>> voices;
    // Index i picks the sound with i % 4 and a value k = i % 9 - 4 from -4 to 4. Frequency is the
    // sound's own rate times the constant to the power k, pan is k × 2000 (-8000 to 8000), and
    // volume is 0, -300, -600 or -900.
    for (int i = 0; i < 32; ++i) {
        auto voice = std::make_unique<MixerVoice>(mixer, sounds[i % 4]);
        voice->SetFrequency(static_cast<uint32_t>(sounds[i % 4]->format.samplesPerSecond *
                                                  std::pow(1.0594630943592953, i % 9 - 4)));
        voice->SetPan((i % 9 - 4) * 2000);
        voice->SetVolume(-300 * (i % 4));
        voice->Play(true);
        voices.push_back(std::move(voice));
    }
    std::vector<int16_t> block(static_cast<size_t>(kBlockFrames) * 2);
    for (auto _ : state) {
        RenderOneSecond(*mixer, block);
        benchmark::DoNotOptimize(block.data());
    }
    ReportCoreShare(state);
}
BENCHMARK(BM_ThirtyTwoVoicesWithPitchAndPan)->Unit(benchmark::kMillisecond);

// A music stream converted from 22050 Hz to the mixer's rate.
void BM_MusicStreamResampled(benchmark::State& state) {
    auto mixer = std::make_shared<AudioMixer>();
    // Ten seconds of 16-bit stereo at 22050 Hz, looping, so the stream never runs out however many
    // iterations run.
    MusicChannel channel(mixer, OpenPcmDecoder(Tone(2, 22050, 16, 22050 * 10)));
    channel.SetVolume(0.8);
    channel.SetLooping(true);
    channel.Play(true);
    std::vector<int16_t> block(static_cast<size_t>(kBlockFrames) * 2);
    for (auto _ : state) {
        RenderOneSecond(*mixer, block);
        benchmark::DoNotOptimize(block.data());
    }
    ReportCoreShare(state);
}
BENCHMARK(BM_MusicStreamResampled)->Unit(benchmark::kMillisecond);

// An Ogg Vorbis track (20 s of 44100 Hz stereo, made by the tests' encoder
// program) decoded while it plays, as the music player streams it.
void BM_OggVorbisStream(benchmark::State& state) {
#ifdef FENWOLD_OGG_ENCODER
    const std::string folder = std::filesystem::temp_directory_path() / "fenwold_bench_ogg";
    std::filesystem::create_directories(folder);
    const std::string raw = folder + "/track.raw";
    const std::string ogg = folder + "/track.ogg";
    {
        // The inner braces close the stream, which flushes the raw file before the encoder command
        // reads it.
        std::ofstream out(raw, std::ios::binary);
        // kMixRate × 20 frames, each written as a left then a right 16-bit sample in native byte
        // order.
        for (int i = 0; i < kMixRate * 20; ++i) {
            const auto left =
                static_cast<int16_t>(8000 * std::sin(i * 0.031) + 3000 * std::sin(i * 0.0071));
            const auto right = static_cast<int16_t>(8000 * std::sin(i * 0.027));
            out.write(reinterpret_cast<const char*>(&left), 2);
            out.write(reinterpret_cast<const char*>(&right), 2);
        }
    }
    // Every path is quoted so that a folder name with spaces still forms one argument.
    const std::string command =
        std::string("\"") + FENWOLD_OGG_ENCODER + "\" 2 44100 \"" + raw + "\" \"" + ogg + "\"";
    std::vector<uint8_t> bytes;
    // bytes stays empty unless the command exits with status 0.
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(ogg, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The folder is removed before timing starts; from here on the track exists only in bytes.
    std::filesystem::remove_all(folder);
    auto mixer = std::make_shared<AudioMixer>();
    auto decoder = OpenOggVorbisDecoder(std::move(bytes), nullptr);
    if (decoder == nullptr) {
        state.SkipWithError("the Ogg Vorbis track could not be made");
        return;
    }
    MusicChannel channel(mixer, std::move(decoder));
    channel.SetVolume(0.8);
    channel.SetLooping(true);
    channel.Play(true);
    std::vector<int16_t> block(static_cast<size_t>(kBlockFrames) * 2);
    for (auto _ : state) {
        RenderOneSecond(*mixer, block);
        benchmark::DoNotOptimize(block.data());
    }
    ReportCoreShare(state);
#else
    state.SkipWithError("built without the tests' Ogg Vorbis encoder");
#endif
}
BENCHMARK(BM_OggVorbisStream)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
