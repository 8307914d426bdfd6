// The costliest input families of the picture readers. Each decodes from
// memory, as a file read through the archive is decoded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "CostBench.h"
#include "PictureBytes.h"
#include "PictureFixtures.h"
#include "ProgressiveJpeg.h"
#include "render/imagelib/GifReader.h"
#include "render/imagelib/J2kCodec.h"
#include "render/imagelib/J2kReader.h"
#include "render/imagelib/JpegReader.h"
#include "render/imagelib/PictureSource.h"
#include "render/imagelib/PngReader.h"
#include "render/imagelib/TgaReader.h"

namespace {

using CostBench::InputBytes;
using CostBench::Measure;

template <typename Decode>
void MeasureDecode(benchmark::State& state, const std::string& bytes, Decode decode) {
    Measure(state, bytes.size(), [&] {
        ImageLib::MemoryPictureSource source(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(decode(source));
    });
}

// Compressed text chunks of a few hundred bytes, each opening to a megabyte,
// before the pixels of a 1 x 1 picture.
void BM_PngCompressedTextChunks(benchmark::State& state) {
    const std::string chunk = LumoTest::CompressedTextChunk();
    std::string chunks;
    while (chunks.size() + chunk.size() < InputBytes(state)) {
        chunks += chunk;
    }
    MeasureDecode(state, LumoTest::PngWithChunksBeforeItsPixels(chunks),
                  [](ImageLib::PictureSource& source) { return ImageLib::DecodePng(source); });
}
BENCHMARK(BM_PngCompressedTextChunks)->Apply(CostBench::AtBothSizes);

// A progressive picture declaring the whole pixel bound at 4:4:4, its last
// scan (a few bytes) repeated to fill the file: each copy walks a third of
// the picture's blocks.
void BM_JpegRepeatedScans(benchmark::State& state) {
    const std::string picture =
        LumoTest::WithDeclaredJpegSize(LumoTest::ProgressiveJpeg(16, 16, 3, 1, 1), 8192, 4096);
    const size_t scan = picture.size() - picture.rfind(std::string("\xFF\xDA", 2)) - 2;
    const std::string bytes = LumoTest::WithLastScanRepeated(
        picture, static_cast<int>((InputBytes(state) - picture.size()) / scan));
    MeasureDecode(state, bytes,
                  [](ImageLib::PictureSource& source) { return ImageLib::DecodeJpeg(source); });
}
BENCHMARK(BM_JpegRepeatedScans)->Apply(CostBench::AtBothSizes);

// A 256-colour picture every pixel of which is a literal code, 1,024 pixels a row.
void BM_GifLiteralPixels(benchmark::State& state) {
    PictureTest::GifRecipe recipe;
    recipe.width = 1024;
    recipe.height = static_cast<int>(InputBytes(state) / 1024 * 2 / 3);
    for (int i = 0; i < 256; ++i) {
        recipe.palette.push_back(static_cast<uint32_t>(i * 0x010101));
    }
    recipe.indexes.resize(static_cast<size_t>(recipe.width) * recipe.height);
    for (size_t i = 0; i < recipe.indexes.size(); ++i) {
        recipe.indexes[i] = static_cast<uint8_t>(i * 7 + i / 1024);
    }
    MeasureDecode(state, PictureTest::MakeGif(recipe),
                  [](ImageLib::PictureSource& source) { return ImageLib::DecodeGif(source); });
}
BENCHMARK(BM_GifLiteralPixels)->Apply(CostBench::AtBothSizes);

// An uncompressed 32-bit picture, 1,024 pixels a row.
void BM_TgaPixels(benchmark::State& state) {
    const int height = static_cast<int>(InputBytes(state) / 4096);
    const auto image =
        PictureTest::MakeImage(1024, height, [](int x, int y) { return uint32_t(x * 31 + y); });
    MeasureDecode(state, PictureTest::MakeTga(*image),
                  [](ImageLib::PictureSource& source) { return ImageLib::DecodeTga(source); });
}
BENCHMARK(BM_TgaPixels)->Apply(CostBench::AtBothSizes);

// A 2,048 x 2,048 codestream in 4,096 tiles, each tile sent as tile-parts of
// 14 bytes that hold nothing: the most headers a file of the size can hold.
void BM_J2kEmptyTileParts(benchmark::State& state) {
    if (ImageLib::LoadJ2kCodec() == nullptr) {
        state.SkipWithError("the JPEG 2000 codec did not start");
        return;
    }
    const int parts = static_cast<int>(std::min<size_t>(255, InputBytes(state) / (4096 * 14)));
    MeasureDecode(state, LumoTest::J2kTileParts(2048, 32, parts),
                  [](ImageLib::PictureSource& source) { return ImageLib::DecodeJ2k(source); });
}
BENCHMARK(BM_J2kEmptyTileParts)->Apply(CostBench::AtBothSizes);

}  // namespace
