#include "platform/display/sdl/SolidQuads.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/display/OpacityMap.h"
#include "platform/display/sdl/SdlQuads.h"

namespace Lumo::Platform {

namespace {

// How many answers are kept: a screen's backdrop tiles and a few more.
constexpr size_t kKeptAnswers = 64;

// The pixels the quad covers where the call is four corners of a rectangle
// along the axes in one opaque colour, drawn as two triangles that share a
// diagonal (corners 0 and 3 of a strip, 0 and 2 of a fan, face each other).
bool FindUprightQuad(const RecordedDraw& draw, const RenderVertex* v, DisplayRect& pixels) {
    if (draw.isClear || draw.additive || draw.vertexCount != 4 ||
        (draw.primitive != Primitive::TriangleStrip && draw.primitive != Primitive::TriangleFan)) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (v[i].color != v[0].color) {
            return false;
        }
    }
    if ((v[0].color >> 24) != 255) {
        return false;
    }
    const int facing = draw.primitive == Primitive::TriangleStrip ? 3 : 2;
    const int others[2] = {1, facing == 3 ? 2 : 3};
    const RenderVertex& a = v[0];
    const RenderVertex& b = v[facing];
    // The other two corners are the remaining ones of the rectangle.
    const RenderVertex& c = v[others[0]];
    const RenderVertex& d = v[others[1]];
    const bool upright = a.x != b.x && a.y != b.y &&
                         ((c.x == a.x && c.y == b.y && d.x == b.x && d.y == a.y) ||
                          (c.x == b.x && c.y == a.y && d.x == a.x && d.y == b.y));
    if (!upright) {
        return false;
    }
    const SDL_FRect covered = CoveredPixels(std::min(a.x, b.x), std::min(a.y, b.y),
                                            std::max(a.x, b.x), std::max(a.y, b.y));
    if (!(std::abs(covered.x) < 1e9f && std::abs(covered.y) < 1e9f && covered.w < 1e9f &&
          covered.h < 1e9f)) {
        return false;
    }
    pixels = DisplayRect{static_cast<int>(covered.x), static_cast<int>(covered.y),
                         static_cast<int>(covered.w), static_cast<int>(covered.h)};
    return !pixels.IsEmpty();
}

// Whether every texel a quad can sample (its texture rectangle and one texel
// round it, for bilinear taps) is opaque.
bool SamplesOpaqueTexels(const SdlTexture& texture, const RenderVertex* v,
                         std::vector<OpacityMap::Piece>& pieces) {
    float lowU = v[0].u;
    float highU = v[0].u;
    float lowV = v[0].v;
    float highV = v[0].v;
    for (int i = 1; i < 4; ++i) {
        lowU = std::min(lowU, v[i].u);
        highU = std::max(highU, v[i].u);
        lowV = std::min(lowV, v[i].v);
        highV = std::max(highV, v[i].v);
    }
    const float width = static_cast<float>(texture.Width());
    const float height = static_cast<float>(texture.Height());
    if (!(lowU >= -1 && highU <= 2 && lowV >= -1 && highV <= 2)) {
        return false;
    }
    const int left = std::max(static_cast<int>(std::floor(lowU * width)) - 1, 0);
    const int top = std::max(static_cast<int>(std::floor(lowV * height)) - 1, 0);
    const int right = std::min(static_cast<int>(std::ceil(highU * width)) + 1, texture.Width());
    const int bottom = std::min(static_cast<int>(std::ceil(highV * height)) + 1, texture.Height());
    if (left >= right || top >= bottom) {
        return false;
    }
    const DisplayRect sampled{left, top, right - left, bottom - top};
    texture.FineOpacity().Split(sampled, pieces);
    int64_t solid = 0;
    for (const OpacityMap::Piece& piece : pieces) {
        if (piece.coverage != OpacityMap::Coverage::Solid) {
            return false;
        }
        solid += static_cast<int64_t>(piece.rect.width) * piece.rect.height;
    }
    return solid == static_cast<int64_t>(sampled.width) * sampled.height;
}

void FillScratch(const MemoryCanvas& canvas, const DisplayRect& rect, uint32_t pixel) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        uint32_t* row = canvas.pixels + static_cast<size_t>(y) * canvas.pitchPixels + rect.x;
        std::fill(row, row + rect.width, pixel);
    }
}

}  // namespace

void SolidQuads::Cover(const RecordedDraw& draw, const RenderVertex* vertices,
                       const SdlTexture* texture, int width, int height, CoverMask& cover) {
    DisplayRect pixels;
    if (width <= 0 || height <= 0 || !FindUprightQuad(draw, vertices, pixels)) {
        return;
    }
    AlignedCopy copy{};
    if (texture != nullptr && draw.primitive == Primitive::TriangleStrip &&
        FindAlignedCopy(texture->Width(), texture->Height(), vertices, true, copy) &&
        SamplesTexelForTexel(copy, draw.linear)) {
        return;
    }
    ++mAsked;
    for (Answer& answer : mAnswers) {
        if (SameCall(answer, draw, vertices, width, height)) {
            answer.lastAsked = mAsked;
            cover.Cover(answer.solid);
            return;
        }
    }
    // A quad that samples a texel short of opaque is not tried: it is taken
    // to paint nothing solid. Only answers found by trial are kept, so that
    // such quads, still or moving, never push out the ones that took drawing.
    if (texture != nullptr && !SamplesOpaqueTexels(*texture, vertices, mPieces)) {
        return;
    }
    Answer answer;
    answer.lastAsked = mAsked;
    answer.draw = draw;
    std::copy(vertices, vertices + 4, answer.vertices);
    answer.width = width;
    answer.height = height;
    answer.solid = Try(draw, vertices, texture, pixels, width, height);
    cover.Cover(answer.solid);
    if (mAnswers.size() < kKeptAnswers) {
        mAnswers.push_back(answer);
    } else {
        // A quad that stands still is asked for at every frame and stays;
        // the one asked for longest ago (one that moved on) makes room.
        *std::min_element(mAnswers.begin(), mAnswers.end(), [](const Answer& a, const Answer& b) {
            return a.lastAsked < b.lastAsked;
        }) = answer;
    }
}

bool SolidQuads::SameCall(const Answer& answer, const RecordedDraw& draw,
                          const RenderVertex* vertices, int width, int height) {
    const RecordedDraw& kept = answer.draw;
    return answer.width == width && answer.height == height && kept.texture == draw.texture &&
           kept.textureVersion == draw.textureVersion && kept.primitive == draw.primitive &&
           kept.linear == draw.linear && kept.hasClip == draw.hasClip &&
           (!kept.hasClip || kept.clip == draw.clip) &&
           std::memcmp(answer.vertices, vertices, sizeof(answer.vertices)) == 0;
}

DisplayRect SolidQuads::Try(const RecordedDraw& draw, const RenderVertex* vertices,
                            const SdlTexture* texture, const DisplayRect& pixels, int width,
                            int height) {
    const DisplayRect whole{0, 0, width, height};
    const DisplayRect painted = pixels.Intersect(draw.hasClip ? whole.Intersect(draw.clip) : whole);
    if (painted.IsEmpty()) {
        return DisplayRect{};
    }
    mScratch.resize(static_cast<size_t>(width) * height);
    const MemoryCanvas canvas{mScratch.data(), width, width, height};
    FillScratch(canvas, painted, 0x000000u);
    mDrawer.Execute(draw, vertices, texture, nullptr, canvas);
    mOverBlack.resize(static_cast<size_t>(painted.width) * painted.height);
    for (int y = 0; y < painted.height; ++y) {
        const uint32_t* row =
            canvas.pixels + static_cast<size_t>(painted.y + y) * width + painted.x;
        std::copy(row, row + painted.width,
                  mOverBlack.begin() + static_cast<std::ptrdiff_t>(y) * painted.width);
    }
    FillScratch(canvas, painted, 0xFFFFFFu);
    mDrawer.Execute(draw, vertices, texture, nullptr, canvas);
    // A pixel blended by any alpha below 255 differs over black and white.
    for (int y = 0; y < painted.height; ++y) {
        const uint32_t* row =
            canvas.pixels + static_cast<size_t>(painted.y + y) * width + painted.x;
        if (!std::equal(row, row + painted.width,
                        mOverBlack.begin() + static_cast<std::ptrdiff_t>(y) * painted.width)) {
            return DisplayRect{};
        }
    }
    return painted;
}

}  // namespace Lumo::Platform
