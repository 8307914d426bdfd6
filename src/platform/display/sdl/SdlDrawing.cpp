#include "platform/display/sdl/SdlDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Lumo::Platform {

namespace {

SDL_Rect SdlRectOf(const DisplayRect& rect) {
    return SDL_Rect{rect.x, rect.y, rect.width, rect.height};
}

// Every pixel the vertices can reach, with a pixel to spare on each side for
// the renderers' rounding; anything not finite may reach anywhere.
DisplayRect VertexBounds(const RenderVertex* vertices, int count, const DisplayRect& whole) {
    if (count <= 0) {
        return {};
    }
    float left = vertices[0].x;
    float right = left;
    float top = vertices[0].y;
    float bottom = top;
    for (int i = 0; i < count; ++i) {
        const float x = vertices[i].x;
        const float y = vertices[i].y;
        if (!std::isfinite(x) || !std::isfinite(y)) {
            return whole;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    const auto pixel = [](float value, float limit) {
        return static_cast<int>(std::clamp(value, -limit, limit));
    };
    const float limit = 1 << 24;
    const int x0 = pixel(std::floor(left), limit) - 1;
    const int y0 = pixel(std::floor(top), limit) - 1;
    const int x1 = pixel(std::ceil(right), limit) + 2;
    const int y1 = pixel(std::ceil(bottom), limit) + 2;
    return DisplayRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

RecordedDraw SdlDrawer::Describe(Primitive primitive, const SdlTexture* texture,
                                 const RenderVertex* vertices, int count, bool additive,
                                 bool linear, const DisplayRect* clip,
                                 const DisplayRect& whole) const {
    RecordedDraw draw;
    draw.primitive = primitive;
    draw.texture = texture;
    draw.textureVersion = texture != nullptr ? texture->Version() : 0;
    draw.additive = additive;
    draw.linear = linear;
    draw.hasClip = clip != nullptr;
    if (clip != nullptr) {
        draw.clip = *clip;
    }
    draw.vertexCount = static_cast<uint32_t>(count);
    AlignedCopy copy{};
    if (primitive == Primitive::LineStrip) {
        draw.bounds = VertexBounds(vertices, count, whole);
        draw.clipExact = true;
    } else if (texture != nullptr && primitive == Primitive::TriangleStrip && count == 4 &&
               FindAlignedCopy(texture->Width(), texture->Height(), vertices, mSoftware, copy) &&
               mSoftware) {
        draw.bounds = DisplayRect{static_cast<int>(copy.dst.x), static_cast<int>(copy.dst.y),
                                  static_cast<int>(copy.dst.w), static_cast<int>(copy.dst.h)};
        draw.clipExact = IsTexelForTexel(copy);
    } else {
        draw.bounds = VertexBounds(vertices, count, whole);
    }
    if (clip != nullptr) {
        draw.bounds = draw.bounds.Intersect(*clip);
    }
    draw.bounds = draw.bounds.Intersect(whole);
    return draw;
}

RecordedDraw SdlDrawer::DescribeClear(uint32_t argb, const DisplayRect& whole) {
    RecordedDraw draw;
    draw.isClear = true;
    draw.clearColor = argb;
    draw.bounds = whole;
    draw.clipExact = true;
    return draw;
}

void SdlDrawer::CoverSolid(const RecordedDraw& draw, const RenderVertex* vertices,
                           const SdlTexture* texture, CoverMask& cover) {
    if (draw.isClear) {
        cover.CoverAll();
        return;
    }
    AlignedCopy copy{};
    if (!mSoftware || texture == nullptr || draw.additive ||
        draw.primitive != Primitive::TriangleStrip || draw.vertexCount != 4 ||
        (vertices[0].color >> 24) != 255 ||
        !FindAlignedCopy(texture->Width(), texture->Height(), vertices, mSoftware, copy) ||
        !SamplesTexelForTexel(copy, draw.linear)) {
        return;
    }
    texture->FineOpacity().Split(DisplayRect{copy.src.x, copy.src.y, copy.src.w, copy.src.h},
                                 mPieces);
    for (const OpacityMap::Piece& piece : mPieces) {
        if (piece.coverage != OpacityMap::Coverage::Solid) {
            continue;
        }
        DisplayRect painted{static_cast<int>(copy.dst.x) + piece.rect.x - copy.src.x,
                            static_cast<int>(copy.dst.y) + piece.rect.y - copy.src.y,
                            piece.rect.width, piece.rect.height};
        if (draw.hasClip) {
            painted = painted.Intersect(draw.clip);
        }
        cover.Cover(painted);
    }
}

DisplayResult SdlDrawer::Execute(const RecordedDraw& draw, const RenderVertex* vertices,
                                 SdlTexture* texture, const DisplayRect* area) {
    if (draw.isClear) {
        return Clear(draw.clearColor, area);
    }
    if (area != nullptr) {
        const DisplayRect inside = draw.hasClip ? area->Intersect(draw.clip) : *area;
        if (inside.IsEmpty()) {
            return DisplayError::kOk;
        }
        const SDL_Rect clip = SdlRectOf(inside);
        SDL_RenderSetClipRect(mRenderer, &clip);
    } else if (draw.hasClip) {
        const SDL_Rect clip = SdlRectOf(draw.clip);
        SDL_RenderSetClipRect(mRenderer, &clip);
    } else {
        SDL_RenderSetClipRect(mRenderer, nullptr);
    }
    const int count = static_cast<int>(draw.vertexCount);
    const SDL_BlendMode blend = draw.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (draw.primitive == Primitive::LineStrip) {
        return DrawLines(vertices, count, blend);
    }
    if (texture != nullptr && draw.primitive == Primitive::TriangleStrip && count == 4 &&
        CopyAlignedQuad(*texture, vertices, blend, draw.linear)) {
        return DisplayError::kOk;
    }
    return DrawGeometry(draw, vertices, texture, blend);
}

// SDL copies an aligned quad texel for texel, where its triangle rasteriser
// may sample a neighbouring texel.
bool SdlDrawer::CopyAlignedQuad(SdlTexture& texture, const RenderVertex* v, SDL_BlendMode blend,
                                bool linear) {
    SDL_Texture* native = texture.Native();
    AlignedCopy copy{};
    if (native == nullptr ||
        !FindAlignedCopy(texture.Width(), texture.Height(), v, mSoftware, copy)) {
        return false;
    }
    const uint32_t c = v[0].color;
    SDL_SetTextureColorMod(native, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    SDL_SetTextureAlphaMod(native, c >> 24);
    SDL_SetTextureBlendMode(native, blend);
    SDL_SetTextureScaleMode(native, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const int result = mSoftware && IsTexelForTexel(copy)
                           ? CopyByOpacity(texture, copy.src, copy.dst, blend, c >> 24)
                           : SDL_RenderCopyExF(mRenderer, native, &copy.src, &copy.dst, 0.0,
                                               nullptr, static_cast<SDL_RendererFlip>(copy.flip));
    SDL_SetTextureColorMod(native, 255, 255, 255);
    SDL_SetTextureAlphaMod(native, 255);
    return result == 0;
}

// A processor-drawn copy texel for texel, cut by the picture's opacity: clear
// blocks are left out, solid ones copied without the blend when nothing fades
// them; the result is the same as one blended copy.
int SdlDrawer::CopyByOpacity(const SdlTexture& texture, const SDL_Rect& src, const SDL_FRect& dst,
                             SDL_BlendMode blend, uint32_t alphaMod) {
    SDL_Texture* native = texture.Native();
    texture.Opacity().Split(DisplayRect{src.x, src.y, src.w, src.h}, mPieces);
    const bool solidIsCopy = blend == SDL_BLENDMODE_BLEND && alphaMod == 255;
    int result = 0;
    for (const bool solidPass : {true, false}) {
        const bool copy = solidPass && solidIsCopy;
        SDL_SetTextureBlendMode(native, copy ? SDL_BLENDMODE_NONE : blend);
        for (const OpacityMap::Piece& piece : mPieces) {
            if ((piece.coverage == OpacityMap::Coverage::Solid) != solidPass) {
                continue;
            }
            const SDL_Rect from{piece.rect.x, piece.rect.y, piece.rect.width, piece.rect.height};
            const SDL_FRect to{dst.x + static_cast<float>(from.x - src.x),
                               dst.y + static_cast<float>(from.y - src.y),
                               static_cast<float>(from.w), static_cast<float>(from.h)};
            if (SDL_RenderCopyF(mRenderer, native, &from, &to) != 0) {
                result = -1;
            }
        }
    }
    return result;
}

// A line strip lights the pixels of each segment from its first end up to,
// not including, its last, as 3D hardware rasterises lines; pixel centres lie
// on whole coordinates. Renderers disagree on line ends (OpenGL draws the
// last point off by one row), so the pixels are worked out here and drawn as
// points, the same on every renderer.
DisplayResult SdlDrawer::DrawLines(const RenderVertex* vertices, int count, SDL_BlendMode blend) {
    if (count < 2) {
        return DisplayError::kOk;
    }
    mPoints.clear();
    for (int i = 0; i + 1 < count; ++i) {
        AppendSegmentPixels(vertices[i], vertices[i + 1], mPoints);
    }
    if (mPoints.empty()) {
        return DisplayError::kOk;
    }
    const uint32_t color = vertices[0].color;
    SDL_SetRenderDrawBlendMode(mRenderer, blend);
    SDL_SetRenderDrawColor(mRenderer, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF,
                           color >> 24);
    return SDL_RenderDrawPoints(mRenderer, mPoints.data(), static_cast<int>(mPoints.size())) == 0
               ? DisplayError::kOk
               : DisplayError::kGeneric;
}

DisplayResult SdlDrawer::DrawGeometry(const RecordedDraw& draw, const RenderVertex* vertices,
                                      SdlTexture* texture, SDL_BlendMode blend) {
    const int count = static_cast<int>(draw.vertexCount);
    mVertices.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const RenderVertex& in = vertices[i];
        SDL_Vertex& out = mVertices[static_cast<size_t>(i)];
        // Pixel centres lie on integers above, on halves in SDL.
        out.position = SDL_FPoint{in.x + 0.5f, in.y + 0.5f};
        out.color = SDL_Color{static_cast<Uint8>(in.color >> 16), static_cast<Uint8>(in.color >> 8),
                              static_cast<Uint8>(in.color), static_cast<Uint8>(in.color >> 24)};
        // SDL refuses a whole draw when one texture coordinate lies outside
        // [0, 1]; callers clip to that range, so only rounding of the clipped
        // edges lands outside, and clamping it changes no texel.
        out.tex_coord = SDL_FPoint{std::clamp(in.u, 0.0f, 1.0f), std::clamp(in.v, 0.0f, 1.0f)};
    }
    if (mSoftware) {
        SnapRectangleToPixels(vertices, count);
    }
    mIndices.clear();
    switch (draw.primitive) {
        case Primitive::TriangleList:
            for (int i = 0; i + 2 < count; i += 3) {
                mIndices.insert(mIndices.end(), {i, i + 1, i + 2});
            }
            break;
        case Primitive::TriangleStrip:
            for (int i = 0; i + 2 < count; ++i) {
                mIndices.insert(mIndices.end(), {i, i + 1, i + 2});
            }
            break;
        case Primitive::TriangleFan:
            for (int i = 1; i + 1 < count; ++i) {
                mIndices.insert(mIndices.end(), {0, i, i + 1});
            }
            break;
        case Primitive::LineStrip:
            break;
    }
    if (mIndices.empty()) {
        return DisplayError::kOk;
    }
    SDL_Texture* native = nullptr;
    if (texture != nullptr) {
        native = texture->Native();
        if (native == nullptr) {
            return DisplayError::kSurfaceLost;
        }
        SDL_SetTextureBlendMode(native, blend);
        SDL_SetTextureScaleMode(native, draw.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    } else {
        SDL_SetRenderDrawBlendMode(mRenderer, blend);
    }
    if (SDL_RenderGeometry(mRenderer, native, mVertices.data(), count, mIndices.data(),
                           static_cast<int>(mIndices.size())) != 0) {
        return DisplayError::kGeneric;
    }
    return DisplayError::kOk;
}

// SDL's software renderer draws two triangles that make an upright
// rectangle as a rectangle copy, cutting its fractional corner and size down
// to whole pixels separately: two pieces of a picture meeting on a fractional
// edge (a clipped button end beside its middle) leave a column between them.
// Such a rectangle is given the edges of the pixels whose centres it covers,
// so neighbours share theirs exactly, as a rasteriser's would.
void SdlDrawer::SnapRectangleToPixels(const RenderVertex* vertices, int count) {
    if (count != 4 && count != 6) {
        return;
    }
    float left = vertices[0].x;
    float right = left;
    float top = vertices[0].y;
    float bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, vertices[i].x);
        right = std::max(right, vertices[i].x);
        top = std::min(top, vertices[i].y);
        bottom = std::max(bottom, vertices[i].y);
    }
    for (int i = 0; i < count; ++i) {
        const float x = vertices[i].x;
        const float y = vertices[i].y;
        if ((x != left && x != right) || (y != top && y != bottom)) {
            return;
        }
    }
    const SDL_FRect covered = CoveredPixels(left, top, right, bottom);
    for (int i = 0; i < count; ++i) {
        SDL_FPoint& position = mVertices[static_cast<size_t>(i)].position;
        position.x = vertices[i].x == left ? covered.x : covered.x + covered.w;
        position.y = vertices[i].y == top ? covered.y : covered.y + covered.h;
    }
}

DisplayResult SdlDrawer::Clear(uint32_t argb, const DisplayRect* area) {
    SDL_SetRenderDrawColor(mRenderer, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF,
                           argb >> 24);
    if (area == nullptr) {
        SDL_RenderSetClipRect(mRenderer, nullptr);
        SDL_RenderClear(mRenderer);
        return DisplayError::kOk;
    }
    // Inside an area a clear is a fill that replaces what is there.
    const SDL_Rect fill = SdlRectOf(*area);
    SDL_RenderSetClipRect(mRenderer, &fill);
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
    return SDL_RenderFillRect(mRenderer, &fill) == 0 ? DisplayError::kOk : DisplayError::kGeneric;
}

}  // namespace Lumo::Platform
