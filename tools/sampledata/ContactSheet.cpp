/*
 * Add shrinks each picture into a 96 by 96 straight-colour thumbnail stored at its slot. Write
 * lays the thumbnails out 16 by 10 per page in 112-pixel cells, each over an opaque checkerboard
 * with its name below. Each page is saved through WritePngFile, which encodes the canvas with
 * EncodePng's fast packing.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <fstream>

#include "OutputFolder.h"
#include "TextRaster.h"

namespace SampleData {

namespace {

constexpr int kCell = 112;
constexpr int kThumb = 96;
constexpr int kColumns = 16;
constexpr int kRows = 10;

}  // namespace

void ContactSheet::Add(size_t index, const std::string& name, const Canvas& picture) {
    // index must be below the count given to the constructor. Each call touches only its own slot,
    // and the vector is never resized.
    Thumb& thumb = mThumbs[index];
    thumb.name = name;
    thumb.pixels.assign(kThumb * kThumb, Rgba{0, 0, 0, 0});
    // The scale is capped at 1, so small pictures are not enlarged; a 300 by 150 picture gets
    // scale 0.32 and becomes 96 by 48.
    const float scale =
        std::min(1.0f, static_cast<float>(kThumb) / std::max(picture.Width(), picture.Height()));
    const int w = std::max(1, static_cast<int>(picture.Width() * scale));
    const int h = std::max(1, static_cast<int>(picture.Height() * scale));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Nearest-pixel sampling, clamped to the last source column and row. Thumbnail pixels
            // past w and h stay transparent.
            const int sx = std::min(picture.Width() - 1, static_cast<int>(x / scale));
            const int sy = std::min(picture.Height() - 1, static_cast<int>(y / scale));
            thumb.pixels[static_cast<size_t>(y) * kThumb + x] = picture.Get(sx, sy);
        }
    }
}

bool ContactSheet::Write(const std::string& prefix) const {
    // 160 thumbnails per page, so 170 pictures make page 0 full and page 1 with 10.
    const size_t perPage = kColumns * kRows;
    FaceRenderer label(DejaVuPath("DejaVuSans.ttf"), 9);
    for (size_t page = 0; page * perPage < mThumbs.size(); ++page) {
        Canvas sheet(kColumns * kCell, kRows * kCell);
        for (size_t i = 0; i < perPage && page * perPage + i < mThumbs.size(); ++i) {
            const Thumb& t = mThumbs[page * perPage + i];
            // The column's cell start plus (112 - 96) / 2 = 8 centres the thumbnail across its
            // cell.
            const int x0 = static_cast<int>(i % kColumns) * kCell + (kCell - kThumb) / 2;
            const int y0 = static_cast<int>(i / kColumns) * kCell + 2;
            for (int y = 0; y < kThumb; ++y) {
                for (int x = 0; x < kThumb; ++x) {
                    // 8-pixel squares are drawn opaque first, so the thumbnail's alpha shows
                    // against them.
                    const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
                    sheet.Blend(x0 + x, y0 + y, dark ? Hex(0xB8B8B8) : Hex(0xE8E8E8), 1);
                    // A slot that never got Add has no pixels and is drawn as transparent.
                    const Rgba& p = t.pixels.empty()
                                        ? Rgba{0, 0, 0, 0}
                                        : t.pixels[static_cast<size_t>(y) * kThumb + x];
                    sheet.Blend(x0 + x, y0 + y, p, 1);
                }
            }
            label.Draw(
                sheet, t.name.substr(0, 20), static_cast<float>(x0), y0 + kThumb + 10.0f,
                [](float, float, float) { return Hex(0x202020); }, Rgba{}, 0);
        }
        // Writing stops at the first page that fails; pages written before it stay on disk.
        if (!WritePngFile(prefix + "_" + std::to_string(page) + ".png", sheet)) {
            return false;
        }
    }
    return true;
}

bool WritePngFile(const std::string& path, const Canvas& picture) {
    std::ofstream out(path, std::ios::binary);
    const std::string png =
        EncodePng(picture.ToArgb(), picture.Width(), picture.Height(), PngPacking::kFast);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // The stream's state after the write reports failure, including a file that could not be
    // opened.
    return static_cast<bool>(out);
}

}  // namespace SampleData
