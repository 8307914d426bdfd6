#include "AudioTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "ChildProcess.h"

namespace LumoTest {

std::vector<int16_t> SineTone(int channels, int rate, int frames, double hertz, double amplitude) {
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2.0 * M_PI * hertz * i / rate);
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<size_t>(i) * channels + c] =
                static_cast<int16_t>(std::lround(value * 32767.0));
        }
    }
    return samples;
}

bool EncodeOggVorbis(const std::vector<int16_t>& interleaved, int channels, int rate,
                     const std::filesystem::path& output) {
    const std::filesystem::path raw = output.string() + ".raw";
    std::filesystem::create_directories(output.parent_path());
    {
        std::ofstream out(raw, std::ios::binary);
        out.write(reinterpret_cast<const char*>(interleaved.data()),
                  static_cast<std::streamsize>(interleaved.size() * 2));
    }
    const std::string command = std::string("\"") + FENWOLD_OGG_ENCODER + "\" " +
                                std::to_string(channels) + " " + std::to_string(rate) + " \"" +
                                raw.string() + "\" \"" + output.string() + "\"";
    const bool ok = RunCommand(command) == 0;
    std::filesystem::remove(raw);
    return ok;
}

std::string WavFileBytes(const std::vector<uint8_t>& samples, int channels, int rate, int bits,
                         int formatTag) {
    std::string out;
    auto put = [&out](uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            out.push_back(static_cast<char>(value >> (8 * i)));
        }
    };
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
    for (size_t i = first; i < samples.size(); i += step) {
        sum += static_cast<double>(samples[i]) * samples[i];
        ++count;
    }
    return count == 0 ? 0.0 : std::sqrt(sum / count);
}

}  // namespace LumoTest
