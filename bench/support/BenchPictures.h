#pragma once

// Pictures and the pixel-rate counter every drawing benchmark shares, so that
// our drawing and its peers are measured on the same pixels: a sprite with
// opaque runs, transparent runs and soft edges, and an opaque picture.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace BenchPictures {

inline std::vector<uint32_t> MakeSprite(int width, int height) {
    std::mt19937 random(42);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = (x - width / 2.0) / (width / 2.0);
            const double dy = (y - height / 2.0) / (height / 2.0);
            const double r = std::sqrt(dx * dx + dy * dy);
            const uint32_t alpha =
                r < 0.8 ? 255 : (r < 1.0 ? static_cast<uint32_t>((1.0 - r) * 5 * 255) : 0);
            pixels[static_cast<size_t>(y) * width + x] = (alpha << 24) | (random() & 0xFFFFFF);
        }
    }
    return pixels;
}

inline std::vector<uint32_t> MakeOpaque(int width, int height) {
    std::mt19937 random(7);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (auto& p : pixels) {
        p = 0xFF000000 | (random() & 0xFFFFFF);
    }
    return pixels;
}

// The pixels with each colour channel multiplied by alpha, as pixman and our
// native data keep them.
inline std::vector<uint32_t> Premultiplied(std::vector<uint32_t> pixels) {
    for (uint32_t& p : pixels) {
        const uint32_t a = p >> 24;
        const auto channel = [&](int shift) { return (((p >> shift) & 0xFF) * a / 255) << shift; };
        p = (a << 24) | channel(16) | channel(8) | channel(0);
    }
    return pixels;
}

inline void ReportPixels(benchmark::State& state, int64_t pixelsPerIteration) {
    state.counters["MPix/s"] =
        benchmark::Counter(static_cast<double>(pixelsPerIteration) * state.iterations() / 1e6,
                           benchmark::Counter::kIsRate);
}

}  // namespace BenchPictures
