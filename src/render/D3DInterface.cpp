/*
 * Draws MemoryImages, rectangles, polygons and lines through a render device as textured or plain
 * vertex primitives. Each image gets a TextureData in its mD3DData, tracked in mImages under the
 * display lock, that holds a grid of texture tiles sized by GetBestTextureDimensions from the
 * device limits InitFromDisplay stores in the static members. Every draw first calls PreDraw to
 * bind the screen target and CreateImageTextures to build or refresh tiles, then sets blending and
 * filtering and sends vertices through DrawPrimitive. Transformed draws walk the tiles, map each
 * piece's corners through a matrix and clip to a rectangle with one-axis polygon passes; Cleanup
 * deletes the TextureData of every tracked image.
 */
#include "render/D3DInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/CritSect.h"
#include "platform/display/RenderDevice.h"
#include "render/DDInterface.h"
#include "render/DXErrorName.h"
#include "render/MemoryImage.h"
#include "render/RenderHost.h"

namespace Lumo {

// Device limits start at the values InitFromDisplay uses when the device reports no maximum
// texture width, and GetBestTextureDimensions reads them.
int D3DInterface::sMinTextureWidth = 64;
int D3DInterface::sMinTextureHeight = 64;
int D3DInterface::sMaxTextureWidth = 64;
int D3DInterface::sMaxTextureHeight = 64;
int D3DInterface::sMaxTextureAspect = 1;
uint32_t D3DInterface::sSupportedFormats = 0;
bool D3DInterface::sLinearFilter = false;
std::string D3DInterface::sErrorText;
bool D3DInterface::sRenderTargetLost = false;
bool D3DInterface::sBeginSceneFailed = false;

namespace {

// Codes that DrawPrimitive turns into Platform::Primitive values; any other code draws a triangle
// list.
enum PrimitiveKind { kTriangleList, kTriangleStrip, kTriangleFan, kLineStrip };

// Doubles from 1 until the value is reached, so 100 gives 128 and any value up to 1 gives 1.
int SmallestPowerOfTwo(int value) {
    int power = 1;
    while (power < value) {
        power <<= 1;
    }
    return power;
}

// T[i]: the next power of two when that wastes at most 64 texels, else the
// largest smaller power of two whose remainder is small or a power of two.
const int* BestSizeTable() {
    // Built on the first call and kept. E.g. 100: 128 wastes 28, so 128. 300: 512 wastes 212; half
    // of it, 256, leaves 44, below 64, so 256. 700: 1024 wastes 324; 512 and 256 both leave 188,
    // neither small nor a power of two; 128 leaves 60, so 128.
    static const std::vector<int> table = [] {
        std::vector<int> t(1024);
        for (int i = 0; i < 1024; ++i) {
            const int b = SmallestPowerOfTwo(i);
            if (b - i <= 64) {
                t[i] = b;
                continue;
            }
            int c = b / 2;
            while (c > 1) {
                const int remainder = i % c;
                if (remainder < 64 || (remainder & (remainder - 1)) == 0) {
                    break;
                }
                c /= 2;
            }
            t[i] = c;
        }
        return t;
    }();
    return table.data();
}

// Each component is masked to its byte, so out-of-range values wrap instead of carrying into the
// next byte as in Color::ToPackedArgb; e.g. red 256 packs as 0.
uint32_t PackColor(const Color& color) {
    return (static_cast<uint32_t>(color.mAlpha & 0xFF) << 24) |
           (static_cast<uint32_t>(color.mRed & 0xFF) << 16) |
           (static_cast<uint32_t>(color.mGreen & 0xFF) << 8) |
           static_cast<uint32_t>(color.mBlue & 0xFF);
}

// The integer format codes pass to the platform layer as they are.
Platform::TextureFormat ToPlatform(int format) {
    return static_cast<Platform::TextureFormat>(format);
}

float Component(const D3DVertex& v, VertexComponent component) {
    switch (component) {
        case VertexComponent::X:
            return v.x;
        case VertexComponent::Y:
            return v.y;
        case VertexComponent::Z:
            return v.z;
        case VertexComponent::U:
            return v.tu;
        case VertexComponent::V:
            return v.tv;
    }
    // Reached only for a component outside the enumeration.
    return 0;
}

// One pass of polygon clipping against a single line in one component. For each edge from prev to
// cur it keeps cur when both ends are inside, adds the crossing point when the edge leaves, and
// adds the crossing point then cur when it enters. out is cleared first, so in and out must be
// different lists; fewer than two input vertices give an empty result.
template <typename Inside>
void ClipPass(const VertexList& in, VertexList& out, VertexComponent component, float value,
              Inside inside) {
    out.Clear();
    const int count = in.Size();
    if (count < 2) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        // The previous index wraps, so the last edge joins the last vertex back to the first.
        const D3DVertex& prev = in[(i + count - 1) % count];
        const D3DVertex& cur = in[i];
        const bool prevIn = inside(Component(prev, component));
        const bool curIn = inside(Component(cur, component));
        auto intersection = [&] {
            // Only reached when one end is inside and the other not, so the two components differ
            // and the divisor is nonzero; e.g. prev 0, cur 10 and value 4 give t 0.4.
            const float t = (value - Component(prev, component)) /
                            (Component(cur, component) - Component(prev, component));
            return InterpolateVertex(prev, cur, t);
        };
        if (prevIn && curIn) {
            out.Add(cur);
        } else if (prevIn) {
            out.Add(intersection());
        } else if (curIn) {
            out.Add(intersection());
            out.Add(cur);
        }
    }
}

// Walks a source rectangle of a tiled texture piece by piece, each piece the
// part of the rectangle inside one tile. getTile finds the tile of a source
// position and cuts the piece's width and height to it; piece draws it at its
// place, which starts at (x, y) and advances by the pieces' sizes. A position
// outside the tiles ends the walk. Only the part of the rectangle inside the
// width x height picture is walked, at the place it has in the whole
// rectangle, as the memory and surface roads clip their sources.
template <typename GetTile, typename Piece>
void WalkTiles(Rect srcRect, int width, int height, float x, float y, GetTile getTile,
               Piece piece) {
    // A negative origin is cut off and the destination moves by the same amount; e.g. mX -5 and
    // width 20 become mX 0 and width 15, with x 5 further right.
    if (srcRect.mX < 0) {
        x -= static_cast<float>(srcRect.mX);
        srcRect.mWidth += srcRect.mX;
        srcRect.mX = 0;
    }
    if (srcRect.mY < 0) {
        y -= static_cast<float>(srcRect.mY);
        srcRect.mHeight += srcRect.mY;
        srcRect.mY = 0;
    }
    // The rectangle is then trimmed to the picture's right and bottom edges; a rectangle wholly
    // outside gets a width or height of zero or less and draws nothing.
    srcRect.mWidth = std::min(srcRect.mWidth, width - srcRect.mX);
    srcRect.mHeight = std::min(srcRect.mHeight, height - srcRect.mY);
    int sy = srcRect.mY;
    float dy = y;
    int leftH = srcRect.mHeight;
    while (leftH > 0) {
        int sx = srcRect.mX;
        float dx = x;
        int leftW = srcRect.mWidth;
        int rowHeight = leftH;
        while (leftW > 0) {
            int w = leftW;
            int h = leftH;
            float u1, v1, u2, v2;
            TextureTile* tile = getTile(sx, sy, w, h, u1, v1, u2, v2);
            // A missing tile or an empty piece ends the whole walk, not only the current row.
            if (tile == nullptr || w <= 0 || h <= 0) {
                return;
            }
            piece(*tile, dx, dy, w, h, u1, v1, u2, v2);
            sx += w;
            dx += static_cast<float>(w);
            leftW -= w;
            rowHeight = h;
        }
        sy += rowHeight;
        dy += static_cast<float>(rowHeight);
        leftH -= rowHeight;
    }
}

}  // namespace

// Sizes one texture for a width x height piece. When flags3D has the bit of value 2 set, both
// sides become 64 whatever was asked.
void GetBestTextureDimensions(int& width, int& height, bool powerOfTwo, uint32_t flags3D) {
    if (flags3D & 2) {
        width = 64;
        height = 64;
        return;
    }
    const int* table = BestSizeTable();
    // Plain powers of two are used when the caller asks for them or the image carries
    // D3DFLAG_MINSUBDIVIDE; e.g. 300 then gives 512 where the table gives 256.
    const bool plainPowers = powerOfTwo || (flags3D & MemoryImage::D3DFLAG_MINSUBDIVIDE);
    // A value at or past the device's maximum takes the maximum; below it the
    // powers of two stand in for the table when asked.
    auto pick = [&](int value, int maximum) {
        if (plainPowers) {
            return std::min(SmallestPowerOfTwo(std::max(value, 1)), maximum);
        }
        if (value >= maximum) {
            return maximum;
        }
        return table[std::clamp(value, 0, 1023)];
    };
    int w = pick(width, D3DInterface::sMaxTextureWidth);
    int h = pick(height, D3DInterface::sMaxTextureHeight);
    // After the pick each side is raised to the device minimum.
    w = std::max(w, D3DInterface::sMinTextureWidth);
    h = std::max(h, D3DInterface::sMinTextureHeight);
    // The shorter side is doubled until the longer is at most sMaxTextureAspect times it; with
    // aspect 1, 128 x 64 becomes 128 x 128. The limit is held in 64 bits so that aspect times side
    // cannot overflow.
    const int64_t aspect = D3DInterface::sMaxTextureAspect;
    if (h < w && aspect * h < w) {
        while (aspect * h < w) {
            h *= 2;
        }
    } else if (w < h && aspect * w < h) {
        while (aspect * w < h) {
            w *= 2;
        }
    }
    width = w;
    height = h;
}

// Moves x, y, tu and tv linearly from prev towards cur by t; every other field, z included, comes
// from prev.
D3DVertex InterpolateVertex(const D3DVertex& prev, const D3DVertex& cur, float t) {
    D3DVertex v = prev;
    v.x = prev.x + t * (cur.x - prev.x);
    v.y = prev.y + t * (cur.y - prev.y);
    v.tu = prev.tu + t * (cur.tu - prev.tu);
    v.tv = prev.tv + t * (cur.tv - prev.tv);
    // Colours are blended byte by byte only when they differ, truncating toward zero: a 0-to-255
    // channel at t 0.5 gives 127, and a 255-to-0 channel gives 128.
    if (prev.diffuse != cur.diffuse) {
        uint32_t colour = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((prev.diffuse >> shift) & 0xFF);
            const int b = static_cast<int>((cur.diffuse >> shift) & 0xFF);
            const int channel = a + static_cast<int>(t * static_cast<float>(b - a));
            colour |= static_cast<uint32_t>(channel & 0xFF) << shift;
        }
        v.diffuse = colour;
    }
    return v;
}

void ClipPolygonAtLeast(const VertexList& in, VertexList& out, VertexComponent component,
                        float value) {
    // Keeps the part where the component is at least value; the bound itself counts as inside.
    ClipPass(in, out, component, value, [value](float c) { return c >= value; });
}

void ClipPolygonBelow(const VertexList& in, VertexList& out, VertexComponent component,
                      float value) {
    // Keeps only the part strictly below value.
    ClipPass(in, out, component, value, [value](float c) { return c < value; });
}

// Clips to 0 <= u < 1 and 0 <= v < 1, passing the vertices back and forth between polygon and
// scratch so that the result ends in polygon.
void ClipToTextureRange(VertexList& polygon) {
    VertexList scratch;
    ClipPolygonAtLeast(polygon, scratch, VertexComponent::U, 0.0f);
    ClipPolygonAtLeast(scratch, polygon, VertexComponent::V, 0.0f);
    ClipPolygonBelow(polygon, scratch, VertexComponent::U, 1.0f);
    ClipPolygonBelow(scratch, polygon, VertexComponent::V, 1.0f);
}

D3DInterface::D3DInterface() = default;

D3DInterface::~D3DInterface() {
    // Destruction releases every tracked texture set and the screen target through Cleanup.
    Cleanup();
}

// Returns true when result is a failure code (negative) and false otherwise. The failure text is
// the label, a colon and the error name. A new text replaces sErrorText and is written to the
// application's setting store when a display with an application is attached.
bool D3DInterface::CheckD3DError(int32_t result, const char* label) {
    if (result >= 0) {
        return false;
    }
    std::string text = std::string(label) + ": " + DXErrorName(static_cast<uint32_t>(result));
    // A failing call usually fails on every draw of the frame: its record is
    // written once.
    if (text == sErrorText) {
        return true;
    }
    sErrorText = std::move(text);
    if (mDisplay != nullptr && mDisplay->GetApp() != nullptr) {
        mDisplay->GetApp()->StoreUnrecordedSettingString(sErrorText, "Test3D\\RuntimeError");
    }
    return true;
}

// Takes the display's render device and size and makes the screen target. It fails, with
// sErrorText set, when the display has no device or the target cannot be made; any previous screen
// target is dropped first.
bool D3DInterface::InitFromDisplay(DDInterface* display) {
    sErrorText.clear();
    mDisplay = display;
    mDevice = display->GetRenderDevice();
    mWidth = display->mWidth;
    mHeight = display->mHeight;
    mScreenTarget.reset();
    if (mDevice == nullptr) {
        sErrorText = "Query DrawSurface: " + DXErrorName(0x80004005u);
        return false;
    }
    // The 3D screen: a persistent target of the draw surface's size.
    const int32_t made = mDevice->CreateTarget(mWidth, mHeight, mScreenTarget);
    if (made < 0) {
        sErrorText =
            "CreateDevice IID_IDirect3DHALDevice: " + DXErrorName(static_cast<uint32_t>(made));
        return false;
    }
    const Platform::AdapterIdentity identity = mDevice->Identity();
    // A device that reports no maximum width gets the conservative 64 x 64 limits. Otherwise
    // textures may be as small as 1 texel and at most 1024 per side, matching the 1024 entries of
    // the size table, with practically no aspect limit.
    if (identity.maxTextureWidth == 0) {
        sMinTextureWidth = sMinTextureHeight = 64;
        sMaxTextureWidth = sMaxTextureHeight = 64;
        sMaxTextureAspect = 1;
    } else {
        sMinTextureWidth = 1;
        sMinTextureHeight = 1;
        sMaxTextureWidth = std::min(identity.maxTextureWidth, 1024);
        sMaxTextureHeight = std::min(identity.maxTextureHeight, 1024);
        sMaxTextureAspect = 65536;
    }
    sLinearFilter = false;
    sSupportedFormats = mDevice->SupportedTextureFormats();
    // The new target is cleared to opaque black and then unbound; PreDraw binds it again before
    // drawing.
    mDevice->SetTarget(mScreenTarget.get());
    mDevice->Clear(0xFF000000u);
    mDevice->SetTarget(nullptr);
    return true;
}

// Opens the scene for a draw call. It refuses without a device or target and while the application
// is minimized, and an open scene is reused without touching the device. Opening binds the screen
// target, resets blending, filtering and clipping, and sets sLinearFilter to match so that
// SetLinearFilter's cache stays true to the device.
bool D3DInterface::PreDraw() {
    if (mDevice == nullptr || mScreenTarget == nullptr) {
        return false;
    }
    if (mDisplay->GetApp() != nullptr && mDisplay->GetApp()->IsMinimized()) {
        return false;
    }
    if (mSceneOpen) {
        return true;
    }
    // A failed bind marks the target lost and the scene not begun; both flags are cleared again by
    // the next successful bind.
    if (mDevice->SetTarget(mScreenTarget.get()) < 0) {
        sRenderTargetLost = true;
        sBeginSceneFailed = true;
        return false;
    }
    sRenderTargetLost = false;
    sBeginSceneFailed = false;
    mDevice->SetAdditive(false);
    mDevice->SetLinearFilter(false);
    mDevice->SetClipRect(nullptr);
    mSceneOpen = true;
    sLinearFilter = false;
    return true;
}

// Closes the scene so the next PreDraw rebinds and resets state; the error text is cleared so that
// a repeated failure in the next scene is recorded again.
void D3DInterface::Flush() {
    if (mSceneOpen) {
        mSceneOpen = false;
        sErrorText.clear();
    }
}

// The image set is swapped out under the display lock and walked outside it. Each tracked image
// must still exist, since its mD3DData is deleted and nulled; the device is then forgotten, so
// later draws stop at PreDraw.
void D3DInterface::Cleanup() {
    Flush();
    std::set<MemoryImage*> images;
    if (mDisplay != nullptr) {
        ScopedLock lock(mDisplay->GetLock());
        images.swap(mImages);
    } else {
        images.swap(mImages);
    }
    for (MemoryImage* image : images) {
        delete static_cast<TextureData*>(image->mD3DData);
        image->mD3DData = nullptr;
    }
    mScreenTarget.reset();
    mDevice = nullptr;
}

void D3DInterface::SetDrawMode(int drawMode) {
    // Any nonzero draw mode draws additively.
    mDevice->SetAdditive(drawMode != 0);
}

void D3DInterface::SetLinearFilter(bool on) {
    // The device call is skipped when the cached state already matches.
    if (sLinearFilter == on) {
        return;
    }
    // On a lost device the failure is recorded and the cache is kept, so the next call tries
    // again.
    if (mDevice->IsLost()) {
        CheckD3DError(Platform::DisplayError::kSurfaceLost,
                      on ? "SetTextureStageState LINEAR" : "SetTextureStageState Point");
        return;
    }
    mDevice->SetLinearFilter(on);
    sLinearFilter = on;
}

void D3DInterface::ApplyTransform(D3DVertex& vertex) const {
    // Only the topmost matrix is applied; with an empty stack, vertices stay as given.
    if (mTransformStack.empty()) {
        return;
    }
    const Vector2 p = mTransformStack.back().TransformPoint(Vector2{vertex.x, vertex.y});
    vertex.x = p.mX;
    vertex.y = p.mY;
}

// Copies the vertices into the reused mDeviceVertices buffer, keeping position, colour and texture
// coordinates, and returns true when the device reports success.
bool D3DInterface::DrawPrimitive(int primitive, Platform::RenderTexture* texture,
                                 const D3DVertex* vertices, int count, const char* label) {
    mDeviceVertices.clear();
    for (int i = 0; i < count; ++i) {
        const D3DVertex& in = vertices[i];
        mDeviceVertices.push_back(Platform::RenderVertex{in.x, in.y, in.diffuse, in.tu, in.tv});
    }
    Platform::Primitive kind = Platform::Primitive::TriangleList;
    if (primitive == kTriangleStrip) {
        kind = Platform::Primitive::TriangleStrip;
    } else if (primitive == kTriangleFan) {
        kind = Platform::Primitive::TriangleFan;
    } else if (primitive == kLineStrip) {
        kind = Platform::Primitive::LineStrip;
    }
    return !CheckD3DError(mDevice->Draw(kind, texture, mDeviceVertices.data(), count), label);
}

void D3DInterface::DrawClippedPolygon(const VertexList& polygon, const Rect& clip,
                                      Platform::RenderTexture* texture) {
    VertexList a;
    VertexList b;
    // Four passes trim the polygon to the clip's left and top (inclusive) and right and bottom
    // (exclusive), alternating between a and b so that the result ends in b. Fewer than three
    // vertices left means nothing lies inside.
    ClipPolygonAtLeast(polygon, a, VertexComponent::X, static_cast<float>(clip.mX));
    ClipPolygonAtLeast(a, b, VertexComponent::Y, static_cast<float>(clip.mY));
    ClipPolygonBelow(b, a, VertexComponent::X, static_cast<float>(clip.mX + clip.mWidth));
    ClipPolygonBelow(a, b, VertexComponent::Y, static_cast<float>(clip.mY + clip.mHeight));
    if (b.Size() > 2) {
        DrawPrimitive(kTriangleFan, texture, b.Data(), b.Size(), "DrawPrimitive (Tri) 2");
    }
}

// ---- Textures ----

void D3DInterface::CreateTextureDimensions(MemoryImage* image, TextureData* data) {
    // Lays an image out as a grid of tiles. Inner tiles get pw x ph from the size table; the last
    // column, last row and corner get the remainders rounded up to powers of two. E.g. 700 x 100
    // with 1024 limits gives pw and ph of 128, a single row of 128 x 128 tiles, and a 64 x 128
    // corner for the last 60 columns, so the grid is 6 x 1.
    const int w = image->mWidth;
    const int h = image->mHeight;
    int pw = w;
    int ph = h;
    GetBestTextureDimensions(pw, ph, false, image->mD3DFlags);
    int rightW = pw;
    int rightH = ph;
    if (w % pw > 0) {
        rightW = w % pw;
        GetBestTextureDimensions(rightW, rightH, true, image->mD3DFlags);
    }
    int bottomW = pw;
    int bottomH = ph;
    if (h % ph > 0) {
        bottomH = h % ph;
        GetBestTextureDimensions(bottomW, bottomH, true, image->mD3DFlags);
    }
    int cornerW = rightW;
    int cornerH = bottomH;
    GetBestTextureDimensions(cornerW, cornerH, true, image->mD3DFlags);

    data->tileWidth = pw;
    data->tileHeight = ph;
    data->across = std::max(1, (w + pw - 1) / pw);
    data->down = std::max(1, (h + ph - 1) / ph);
    data->tiles.assign(static_cast<size_t>(data->across) * data->down, TextureTile{});
    for (int row = 0; row < data->down; ++row) {
        for (int column = 0; column < data->across; ++column) {
            TextureTile& tile = data->tiles[static_cast<size_t>(row) * data->across + column];
            const bool lastColumn = column == data->across - 1;
            const bool lastRow = row == data->down - 1;
            tile.width = pw;
            tile.height = ph;
            if (lastColumn) {
                tile.width = rightW;
                tile.height = rightH;
            }
            if (lastRow) {
                tile.width = bottomW;
                tile.height = bottomH;
            }
            if (lastColumn && lastRow) {
                tile.width = cornerW;
                tile.height = cornerH;
            }
        }
    }
    // maxU and maxV give the image's extent in inner-tile units, 700 / 128 = 5.47 and 100 / 128 =
    // 0.78 in the example; DrawTrianglesTex scales 0..1 coordinates by them.
    data->maxU = static_cast<float>(w) / pw;
    data->maxV = static_cast<float>(h) / ph;
}

// Copies the image part under one tile into its locked texture, converting each pixel to format; a
// palette image reads its colours through mColorTable. A failed lock returns false, while a failed
// unlock is only recorded. w and h stop at the image edge, so edge tiles may be only partly
// filled.
bool D3DInterface::UploadTextureTile(MemoryImage* image, TextureTile& tile, int x, int y,
                                     int format) {
    uint8_t* texels = nullptr;
    int pitch = 0;
    if (CheckD3DError(tile.texture->Lock(texels, pitch), "Lock Texture")) {
        return false;
    }
    const int w = std::min(tile.width, image->mWidth - x);
    const int h = std::min(tile.height, image->mHeight - y);
    const bool palette = image->mColorTable != nullptr;
    const uint32_t* pixels = palette ? nullptr : image->AccessPixels();
    auto pixelAt = [&](int px, int py) {
        const size_t i = static_cast<size_t>(py) * image->mWidth + px;
        return palette ? image->mColorTable[image->mColorIndices[i]] : pixels[i];
    };
    const int bytes = Platform::TexelBytes(ToPlatform(format));
    for (int row = 0; row < h; ++row) {
        uint8_t* out = texels + static_cast<size_t>(row) * pitch;
        for (int column = 0; column < w; ++column) {
            const uint32_t p = pixelAt(x + column, y + row);
            switch (format) {
                case D3DFMT_CODE_A8R8G8B8:
                    // The 32-bit pixel is copied in memory order as it is.
                    std::memcpy(out + column * 4, &p, 4);
                    break;
                case D3DFMT_CODE_A4R4G4B4: {
                    // Keeps the top four bits of each byte: 0xFF8040C0 becomes 0xF84C.
                    const uint16_t t =
                        static_cast<uint16_t>(((p >> 16) & 0xF000) | ((p >> 12) & 0xF00) |
                                              ((p >> 8) & 0xF0) | ((p >> 4) & 0xF));
                    std::memcpy(out + column * 2, &t, 2);
                    break;
                }
                case D3DFMT_CODE_R5G6B5: {
                    // Drops alpha and keeps the top 5, 6 and 5 bits of red, green and blue:
                    // 0xFF8040C0 becomes 0x8218.
                    const uint16_t t = static_cast<uint16_t>(
                        ((p >> 8) & 0xF800) | ((p >> 5) & 0x7E0) | ((p >> 3) & 0x1F));
                    std::memcpy(out + column * 2, &t, 2);
                    break;
                }
                default:
                    // Any other format writes the palette index itself, one byte per texel.
                    out[column] =
                        image->mColorIndices[static_cast<size_t>(y + row) * image->mWidth + x +
                                             column];
                    break;
            }
        }
        // One more texel repeats the last, so filtering at the edge reads the picture.
        if (w < tile.width && w > 0) {
            std::memcpy(out + w * bytes, out + (w - 1) * bytes, static_cast<size_t>(bytes));
        }
    }
    // Likewise the row below the picture part repeats its last row, copying a whole pitch.
    if (h < tile.height && h > 0) {
        std::memcpy(texels + static_cast<size_t>(h) * pitch,
                    texels + static_cast<size_t>(h - 1) * pitch, static_cast<size_t>(pitch));
    }
    // A palette texture also gets the image's colour table.
    if (palette) {
        tile.texture->SetPalette(image->mColorTable);
    }
    CheckD3DError(tile.texture->Unlock(true), "Texture Unlock");
    return true;
}

bool D3DInterface::CreateTextures(MemoryImage* image, TextureData* data) {
    // Picks a texture format, then makes or refreshes the tiles; the image's software caches are
    // dropped and its transparency flags brought up to date before the choice.
    image->DropSoftwareCaches();
    image->UpdateTransparencyFlags();
    int format = D3DFMT_CODE_A8R8G8B8;
    // An image without alpha or transparency goes to R5G6B5 when the device has it and the image
    // does not insist on A8R8G8B8; a colour table with PALETTE8 support overrides either choice.
    if (!image->mHasAlpha && !image->mHasTrans && (sSupportedFormats & D3DFMT_CODE_R5G6B5) &&
        !(image->mD3DFlags & MemoryImage::D3DFLAG_A8R8G8B8)) {
        format = D3DFMT_CODE_R5G6B5;
    }
    if (image->mColorTable != nullptr && (sSupportedFormats & D3DFMT_CODE_PALETTE8)) {
        format = D3DFMT_CODE_PALETTE8;
    }
    // A 32-bit choice falls back to A4R4G4B4 when the device lacks A8R8G8B8, and switches to it
    // when the image asks for A4R4G4B4 and the device has that format.
    if (format == D3DFMT_CODE_A8R8G8B8) {
        if (image->mD3DFlags & MemoryImage::D3DFLAG_A4R4G4B4) {
            if ((sSupportedFormats & D3DFMT_CODE_A4R4G4B4) ||
                !(sSupportedFormats & D3DFMT_CODE_A8R8G8B8)) {
                format = D3DFMT_CODE_A4R4G4B4;
            }
        } else if (!(sSupportedFormats & D3DFMT_CODE_A8R8G8B8)) {
            format = D3DFMT_CODE_A4R4G4B4;
        }
    }
    // Tiles are made anew only when size, flags or format changed or none exist; otherwise the
    // existing textures are refilled in place.
    const bool remake = data->width != image->mWidth || data->height != image->mHeight ||
                        data->flags3D != image->mD3DFlags || data->format != format ||
                        data->tiles.empty();
    if (remake) {
        data->tiles.clear();
        data->format = format;
        data->flags3D = image->mD3DFlags;
        data->width = image->mWidth;
        data->height = image->mHeight;
        data->textureMemory = 0;
        CreateTextureDimensions(image, data);
    }
    data->hasPalette = format == D3DFMT_CODE_PALETTE8;
    const int bytes = Platform::TexelBytes(ToPlatform(format));
    for (int row = 0; row < data->down; ++row) {
        for (int column = 0; column < data->across; ++column) {
            TextureTile& tile = data->tiles[static_cast<size_t>(row) * data->across + column];
            if (remake) {
                // A texture that cannot be made drops all tiles and sets format 0, which
                // CreateImageTextures reports as failure and retries on its next call.
                if (mDevice->CreateTexture(tile.width, tile.height, ToPlatform(format),
                                           tile.texture) < 0) {
                    data->format = 0;
                    data->tiles.clear();
                    return false;
                }
                // textureMemory counts each texture's size times its bytes per texel; a fixed 1024
                // is added for a palette.
                data->textureMemory += tile.width * tile.height * bytes;
            }
            UploadTextureTile(image, tile, column * data->tileWidth, row * data->tileHeight,
                              format);
        }
    }
    if (remake && data->hasPalette) {
        data->textureMemory += 1024;
    }
    // changeCount records which version of the image bits the textures now hold.
    data->changeCount = image->mBitsChangedCount;
    data->format = format;
    return true;
}

bool D3DInterface::CreateImageTextures(MemoryImage* image) {
    // Makes sure the image has current textures and returns whether it does. A missing device or
    // an empty image gives false. The first call for an image allocates its TextureData and
    // records the image in mImages under the display lock; later calls rebuild only when the last
    // build failed or the size, bits or flags changed.
    if (mDevice == nullptr || image->mWidth <= 0 || image->mHeight <= 0) {
        return false;
    }
    auto* data = static_cast<TextureData*>(image->mD3DData);
    bool fresh = false;
    if (data == nullptr) {
        data = new TextureData();
        image->mD3DData = data;
        ScopedLock lock(mDisplay->GetLock());
        mImages.insert(image);
        fresh = true;
    }
    const bool purge = image->mPurgeBits;
    if (data->format == 0 || data->width != image->mWidth || data->height != image->mHeight ||
        data->changeCount != image->mBitsChangedCount || data->flags3D != image->mD3DFlags) {
        CreateTextures(image, data);
    }
    // An image marked mPurgeBits releases its system copy of the bits only after its first texture
    // build.
    if (fresh && purge) {
        image->ReleaseSystemBits();
    }
    return data->format != 0;
}

void D3DInterface::RemoveImageTextures(MemoryImage* image) {
    // Deletes the image's tiles and stops tracking the image; the lock is taken only while a
    // display is attached.
    if (image->mD3DData == nullptr) {
        return;
    }
    delete static_cast<TextureData*>(image->mD3DData);
    image->mD3DData = nullptr;
    if (mDisplay != nullptr) {
        ScopedLock lock(mDisplay->GetLock());
        mImages.erase(image);
    } else {
        mImages.erase(image);
    }
}

bool D3DInterface::RecoverBits(MemoryImage* image) {
    // Reads the image's pixels back from its textures into a fresh 32-bit buffer that replaces
    // mBits. It works only while the textures hold the current bits and size; otherwise, or when a
    // tile cannot be locked, it returns false and leaves mBits untouched.
    auto* data = static_cast<TextureData*>(image->mD3DData);
    if (data == nullptr || data->format == 0 || data->changeCount != image->mBitsChangedCount ||
        data->width != image->mWidth || data->height != image->mHeight) {
        return false;
    }
    const size_t count = static_cast<size_t>(image->mWidth) * image->mHeight;
    // One extra element past the pixels holds kBitsGuard.
    auto* pixels = new uint32_t[count + 1];
    pixels[count] = MemoryImage::kBitsGuard;
    for (int row = 0; row < data->down; ++row) {
        for (int column = 0; column < data->across; ++column) {
            TextureTile& tile = data->tiles[static_cast<size_t>(row) * data->across + column];
            uint8_t* texels = nullptr;
            int pitch = 0;
            if (CheckD3DError(tile.texture->Lock(texels, pitch), "Lock Texture")) {
                delete[] pixels;
                return false;
            }
            const int x0 = column * data->tileWidth;
            const int y0 = row * data->tileHeight;
            const int w = std::min(tile.width, image->mWidth - x0);
            const int h = std::min(tile.height, image->mHeight - y0);
            const uint32_t* palette = tile.texture->Palette();
            for (int y = 0; y < h; ++y) {
                const uint8_t* in = texels + static_cast<size_t>(y) * pitch;
                uint32_t* out = pixels + static_cast<size_t>(y0 + y) * image->mWidth + x0;
                for (int x = 0; x < w; ++x) {
                    switch (data->format) {
                        case D3DFMT_CODE_A8R8G8B8:
                            std::memcpy(&out[x], in + x * 4, 4);
                            break;
                        case D3DFMT_CODE_R5G6B5: {
                            uint16_t t;
                            std::memcpy(&t, in + x * 2, 2);
                            // Each field moves to the top of its byte and alpha becomes opaque, so
                            // 0x8218 reads back as 0xFF8040C0.
                            out[x] = 0xFF000000u | (((t >> 11) & 0x1Fu) << 19) |
                                     (((t >> 5) & 0x3Fu) << 10) | ((t & 0x1Fu) << 3);
                            break;
                        }
                        case D3DFMT_CODE_A4R4G4B4: {
                            // The 4 bits of alpha are widened by 17 so that an
                            // opaque or clear texel reads back as 255 or 0.
                            uint16_t t;
                            std::memcpy(&t, in + x * 2, 2);
                            // The colour nibbles move to the top of their bytes without widening,
                            // so 0xF84C reads back as 0xFF8040C0.
                            out[x] = ((((t >> 12) & 0xFu) * 17) << 24) | (((t >> 8) & 0xFu) << 20) |
                                     (((t >> 4) & 0xFu) << 12) | ((t & 0xFu) << 4);
                            break;
                        }
                        default:
                            // Palette textures look each index up in the texture's palette.
                            out[x] = palette[in[x]];
                            break;
                    }
                }
            }
            tile.texture->Unlock(false);
        }
    }
    // The old bits are freed with delete[], so mBits is owned as an array from new[].
    delete[] image->mBits;
    image->mBits = pixels;
    return true;
}

// ---- Drawing ----

TextureTile* D3DInterface::GetTexture(TextureData* data, int sx, int sy, int& width, int& height,
                                      float& u1, float& v1, float& u2, float& v2) {
    // Finds the tile that holds source position (sx, sy), cuts width and height at that tile's
    // edge and gives the piece's texture coordinates as fractions of the tile's texture. E.g. tile
    // width 128, sx 200 and width 100 give column 1, px 72, width cut to 56 and u from 0.5625 to
    // 1. A negative position, or one past the grid, gives null.
    if (sx < 0 || sy < 0) {
        return nullptr;
    }
    const int column = sx / data->tileWidth;
    const int row = sy / data->tileHeight;
    if (column >= data->across || row >= data->down) {
        return nullptr;
    }
    TextureTile& tile = data->tiles[static_cast<size_t>(row) * data->across + column];
    const int px = sx % data->tileWidth;
    const int py = sy % data->tileHeight;
    const int right = std::min(px + width, tile.width);
    const int bottom = std::min(py + height, tile.height);
    width = right - px;
    height = bottom - py;
    u1 = static_cast<float>(px) / tile.width;
    v1 = static_cast<float>(py) / tile.height;
    u2 = static_cast<float>(right) / tile.width;
    v2 = static_cast<float>(bottom) / tile.height;
    return &tile;
}

// Draws a source rectangle of the image, unrotated, at (x, y) as one strip per tile piece, with
// color as every vertex's diffuse.
void D3DInterface::TextureBlt(TextureData* data, float x, float y, const Rect& srcRect,
                              uint32_t color) {
    auto getTile = [&](int sx, int sy, int& w, int& h, float& u1, float& v1, float& u2, float& v2) {
        return GetTexture(data, sx, sy, w, h, u1, v1, u2, v2);
    };
    WalkTiles(srcRect, data->width, data->height, x, y, getTile,
              [&](TextureTile& tile, float dx, float dy, int w, int h, float u1, float v1, float u2,
                  float v2) {
                  // Each piece is shifted half a pixel up and left, the usual Direct3D alignment
                  // of texel centres with pixel centres; the vertices run top-left, bottom-left,
                  // top-right, bottom-right for the strip.
                  const float left = dx - 0.5f;
                  const float top = dy - 0.5f;
                  const D3DVertex quad[4] = {
                      {left, top, 0, 1, color, 0, u1, v1},
                      {left, top + h, 0, 1, color, 0, u1, v2},
                      {left + w, top, 0, 1, color, 0, u2, v1},
                      {left + w, top + h, 0, 1, color, 0, u2, v2},
                  };
                  DrawPrimitive(kTriangleStrip, tile.texture.get(), quad, 4,
                                "DrawPrimitive (Tri) 1");
              });
}

void D3DInterface::Blt(MemoryImage* image, float x, float y, const Rect& srcRect,
                       const Color& color, int drawMode, bool linear) {
    // With a transform active, the draw goes through BltTransformed so the stack's matrix applies,
    // clipped to the whole screen and with linear filtering.
    if (!mTransformStack.empty()) {
        BltF(image, x, y, srcRect, Rect(0, 0, mWidth, mHeight), color, drawMode);
        return;
    }
    if (!PreDraw() || !CreateImageTextures(image)) {
        return;
    }
    SetDrawMode(drawMode);
    SetLinearFilter(linear);
    TextureBlt(static_cast<TextureData*>(image->mD3DData), x, y, srcRect, PackColor(color));
}

// Draws srcRect mapped through matrix: each tile piece's corners are placed relative to srcRect's
// top-left, or around its centre when centred, then transformed and moved by (tx, ty).
void D3DInterface::BltTransformed(MemoryImage* image, const Rect* clipRect, const Color& color,
                                  int drawMode, const Rect& srcRect, const Matrix3& matrix,
                                  bool linear, float tx, float ty, bool centred) {
    if (!PreDraw() || !CreateImageTextures(image)) {
        return;
    }
    SetDrawMode(drawMode);
    Matrix3 m = matrix;
    // With a transform active, filtering becomes linear and (tx, ty) is folded into m and cleared
    // before the stack's top matrix is combined with m.
    if (!mTransformStack.empty()) {
        linear = true;
        if (tx != 0 || ty != 0) {
            m.Translate(tx, ty);
            tx = 0;
            ty = 0;
        }
        m = Matrix3::Multiply(mTransformStack.back(), m);
    }
    SetLinearFilter(linear);
    auto* data = static_cast<TextureData*>(image->mD3DData);
    const uint32_t packed = PackColor(color);
    const float originX = centred ? -srcRect.mWidth / 2.0f : 0.0f;
    const float originY = centred ? -srcRect.mHeight / 2.0f : 0.0f;
    // Uncentred corners are shifted half a pixel as in TextureBlt; centred ones are not.
    const float pixelOffset = centred ? 0.0f : 0.5f;

    auto getTile = [&](int sx, int sy, int& w, int& h, float& u1, float& v1, float& u2, float& v2) {
        return GetTexture(data, sx, sy, w, h, u1, v1, u2, v2);
    };
    WalkTiles(
        srcRect, data->width, data->height, 0, 0, getTile,
        [&](TextureTile& tile, float offsetX, float offsetY, int w, int h, float u1, float v1,
            float u2, float v2) {
            const float lx = originX + offsetX;
            const float ly = originY + offsetY;
            const Vector2 corners[4] = {
                m.TransformPoint(Vector2{lx, ly}),
                m.TransformPoint(Vector2{lx, ly + h}),
                m.TransformPoint(Vector2{lx + w, ly}),
                m.TransformPoint(Vector2{lx + w, ly + h}),
            };
            const float us[4] = {u1, u1, u2, u2};
            const float vs[4] = {v1, v2, v1, v2};
            D3DVertex quad[4];
            bool inside = true;
            for (int i = 0; i < 4; ++i) {
                quad[i] = D3DVertex{corners[i].mX + tx - pixelOffset,
                                    corners[i].mY + ty - pixelOffset,
                                    0,
                                    1,
                                    packed,
                                    0,
                                    us[i],
                                    vs[i]};
                // A corner counts as inside the clip when it is at or past the left and top edges
                // and before the right and bottom ones.
                if (clipRect != nullptr &&
                    !(quad[i].x >= clipRect->mX && quad[i].x < clipRect->mX + clipRect->mWidth &&
                      quad[i].y >= clipRect->mY && quad[i].y < clipRect->mY + clipRect->mHeight)) {
                    inside = false;
                }
            }
            // Unclipped quads and quads wholly inside are drawn as strips; any other quad is
            // clipped as a polygon.
            if (clipRect == nullptr || inside) {
                DrawPrimitive(kTriangleStrip, tile.texture.get(), quad, 4, "DrawPrimitive (Tri) 3");
            } else {
                VertexList polygon;
                // The order 0, 1, 3, 2 walks the strip's corners around the quad's edge, as the
                // clipper needs.
                polygon.Add(quad[0]);
                polygon.Add(quad[1]);
                polygon.Add(quad[3]);
                polygon.Add(quad[2]);
                DrawClippedPolygon(polygon, *clipRect, tile.texture.get());
            }
        });
}

void D3DInterface::BltF(MemoryImage* image, float x, float y, const Rect& srcRect,
                        const Rect& clipRect, const Color& color, int drawMode) {
    // A plain translation to (x, y) with linear filtering and clipRect as the clip.
    Matrix3 matrix;
    matrix.Translate(x, y);
    BltTransformed(image, &clipRect, color, drawMode, srcRect, matrix, true, 0, 0, false);
}

void D3DInterface::BltMirror(const Rect& srcRect, MemoryImage* image, float x, float y,
                             const Color& color, int drawMode) {
    // Mirrors horizontally through a shift by minus the source width, a negated x scale and the
    // move to (x, y), with point filtering and no clip.
    Matrix3 matrix;
    matrix.Translate(static_cast<float>(-srcRect.mWidth), 0);
    matrix.Scale(-1, 1);
    matrix.Translate(x, y);
    BltTransformed(image, nullptr, color, drawMode, srcRect, matrix, false, 0, 0, false);
}

void D3DInterface::StretchBlt(const Rect& srcRect, const Rect& destRect, MemoryImage* image,
                              const Rect* clipRect, const Color& color, int drawMode,
                              bool fastStretch, bool mirror) {
    // An empty source would divide by zero in the scale factors, so nothing is drawn.
    if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0) {
        return;
    }
    // The scale factors map source size to destination size; e.g. 50 wide onto 100 gives 2.
    // fastStretch chooses point filtering.
    const float sx = static_cast<float>(destRect.mWidth) / srcRect.mWidth;
    const float sy = static_cast<float>(destRect.mHeight) / srcRect.mHeight;
    Matrix3 matrix;
    // The mirror uses the same shift and negated x scale as BltMirror, with the stretch folded in.
    if (mirror) {
        matrix.Translate(static_cast<float>(-srcRect.mWidth), 0);
        matrix.Scale(-sx, sy);
    } else {
        matrix.Scale(sx, sy);
    }
    matrix.Translate(static_cast<float>(destRect.mX), static_cast<float>(destRect.mY));
    BltTransformed(image, clipRect, color, drawMode, srcRect, matrix, !fastStretch, 0, 0, false);
}

void D3DInterface::BltRotated(MemoryImage* image, float x, float y, const Rect& srcRect,
                              const Color& color, int drawMode, float centerX, float centerY,
                              const Rect* clipRect, double angle) {
    // Rotates by angle about (centerX, centerY), measured from the source's top-left, then moves
    // that point to (x + centerX, y + centerY); filtering is linear.
    Matrix3 matrix;
    matrix.Translate(-centerX, -centerY);
    matrix.Rotate(static_cast<float>(angle));
    matrix.Translate(centerX + x, centerY + y);
    BltTransformed(image, clipRect, color, drawMode, srcRect, matrix, true, 0, 0, false);
}

void D3DInterface::DrawTrianglesTex(MemoryImage* image, const TexVertex (*triangles)[3], int count,
                                    const Color& color, int drawMode, float tx, float ty,
                                    bool linear) {
    // Draws textured triangles whose u and v run 0..1 over the whole image. Coordinates are scaled
    // by maxU and maxV into tile units, and a vertex colour of 0 takes the call's colour.
    if (!PreDraw() || !CreateImageTextures(image)) {
        return;
    }
    SetDrawMode(drawMode);
    SetLinearFilter(linear);
    auto* data = static_cast<TextureData*>(image->mD3DData);
    const uint32_t packed = PackColor(color);
    auto makeVertex = [&](const TexVertex& in) {
        D3DVertex v;
        v.x = in.mX + tx;
        v.y = in.mY + ty;
        v.diffuse = in.mColor != 0 ? in.mColor : packed;
        v.tu = in.mU * data->maxU;
        v.tv = in.mV * data->maxV;
        ApplyTransform(v);
        return v;
    };
    // An image that fits in one tile is drawn straight from tile 0's texture, up to 100 triangles
    // per call.
    if (data->maxU <= 1 && data->maxV <= 1) {
        std::vector<D3DVertex> batch;
        for (int first = 0; first < count; first += 100) {
            const int n = std::min(100, count - first);
            batch.clear();
            for (int t = 0; t < n; ++t) {
                for (int k = 0; k < 3; ++k) {
                    batch.push_back(makeVertex(triangles[first + t][k]));
                }
            }
            DrawPrimitive(kTriangleList, data->tiles[0].texture.get(), batch.data(),
                          static_cast<int>(batch.size()), "DrawPrimitive (TriList)");
        }
        return;
    }
    // Otherwise each triangle is cut up per tile: the tiles its u and v bounds touch are visited,
    // and its coordinates are shifted into each tile and clipped to 0..1.
    for (int t = 0; t < count; ++t) {
        D3DVertex v[3];
        float minU = data->maxU, minV = data->maxV, maxU = 0, maxV = 0;
        for (int k = 0; k < 3; ++k) {
            v[k] = makeVertex(triangles[t][k]);
            minU = std::min(minU, v[k].tu);
            minV = std::min(minV, v[k].tv);
            maxU = std::max(maxU, v[k].tu);
            maxV = std::max(maxV, v[k].tv);
        }
        // Bounds from 1.2 to 2.5 visit columns 1 and 2; an upper bound of exactly 3 also stops at
        // column 2.
        const int firstColumn = std::max(0, static_cast<int>(std::floor(minU)));
        const int lastColumn = std::min(data->across - 1, static_cast<int>(std::ceil(maxU)) - 1);
        const int firstRow = std::max(0, static_cast<int>(std::floor(minV)));
        const int lastRow = std::min(data->down - 1, static_cast<int>(std::ceil(maxV)) - 1);
        for (int i = firstRow; i <= lastRow; ++i) {
            for (int j = firstColumn; j <= lastColumn; ++j) {
                TextureTile& tile = data->tiles[static_cast<size_t>(i) * data->across + j];
                VertexList polygon;
                for (const D3DVertex& corner : v) {
                    D3DVertex c = corner;
                    c.tu -= static_cast<float>(j);
                    c.tv -= static_cast<float>(i);
                    // Tiles in the last row or column can differ in size from tile 0, so
                    // coordinates measured in tile 0's size are rescaled to theirs; e.g. with an
                    // inner width of 128 and a last tile of 64, u 0.4 becomes 0.8.
                    if (i == data->down - 1) {
                        c.tv *= static_cast<float>(data->tiles[0].height) / tile.height;
                    }
                    if (j == data->across - 1) {
                        c.tu *= static_cast<float>(data->tiles[0].width) / tile.width;
                    }
                    polygon.Add(c);
                }
                ClipToTextureRange(polygon);
                // Fewer than three vertices left means the triangle misses this tile.
                if (polygon.Size() >= 3) {
                    DrawPrimitive(kTriangleFan, tile.texture.get(), polygon.Data(), polygon.Size(),
                                  "DrawPrimitive (Tri) 4");
                }
            }
        }
    }
}

// An untextured quad, shifted half a pixel like TextureBlt's pieces and passed through the active
// transform.
void D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode) {
    if (!PreDraw()) {
        return;
    }
    SetDrawMode(drawMode);
    const uint32_t packed = PackColor(color);
    const float left = rect.mX - 0.5f;
    const float top = rect.mY - 0.5f;
    D3DVertex quad[4] = {
        {left, top, 0, 1, packed, 0, 0, 0},
        {left, top + rect.mHeight, 0, 1, packed, 0, 0, 0},
        {left + rect.mWidth, top, 0, 1, packed, 0, 0, 0},
        {left + rect.mWidth, top + rect.mHeight, 0, 1, packed, 0, 0, 0},
    };
    for (D3DVertex& v : quad) {
        ApplyTransform(v);
    }
    DrawPrimitive(kTriangleStrip, nullptr, quad, 4, "DrawPrimitive (Rect)");
}

void D3DInterface::FillPoly(const Point* points, int count, const Rect* clipRect,
                            const Color& color, int drawMode, int tx, int ty) {
    // Fewer than three points draw nothing.
    if (count < 3 || !PreDraw()) {
        return;
    }
    SetDrawMode(drawMode);
    const uint32_t packed = PackColor(color);
    VertexList polygon;
    for (int i = 0; i < count; ++i) {
        D3DVertex v;
        v.x = static_cast<float>(tx + points[i].mX);
        v.y = static_cast<float>(ty + points[i].mY);
        v.diffuse = packed;
        ApplyTransform(v);
        polygon.Add(v);
    }
    // The polygon goes out as one fan from its first point, through the clip passes when a clip
    // rectangle is given.
    if (clipRect != nullptr) {
        DrawClippedPolygon(polygon, *clipRect, nullptr);
    } else {
        DrawPrimitive(kTriangleFan, nullptr, polygon.Data(), polygon.Size(),
                      "DrawPrimitive (FillPoly)");
    }
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                            int drawMode) {
    if (!PreDraw()) {
        return;
    }
    SetDrawMode(drawMode);
    const uint32_t packed = PackColor(color);
    // A third point half a pixel right of and below the end carries the strip past the end point,
    // so that its pixel is covered.
    D3DVertex line[3] = {
        {static_cast<float>(x1), static_cast<float>(y1), 0, 1, packed, 0, 0, 0},
        {static_cast<float>(x2), static_cast<float>(y2), 0, 1, packed, 0, 0, 0},
        {static_cast<float>(x2 + 0.5), static_cast<float>(y2 + 0.5), 0, 1, packed, 0, 0, 0},
    };
    for (D3DVertex& v : line) {
        ApplyTransform(v);
    }
    DrawPrimitive(kLineStrip, nullptr, line, 3, "DrawPrimitive (Line)");
}

// Fills pixels with the screen target's mWidth x mHeight pixels, one row every mWidth entries. The
// buffer is zeroed first, and the result is true when the device read succeeds.
bool D3DInterface::ReadScreen(std::vector<uint32_t>& pixels) {
    if (mDevice == nullptr || mScreenTarget == nullptr) {
        return false;
    }
    pixels.assign(static_cast<size_t>(mWidth) * mHeight, 0);
    return mDevice->ReadPixels(mScreenTarget.get(), Platform::DisplayRect{0, 0, mWidth, mHeight},
                               pixels.data(), mWidth) >= 0;
}

}  // namespace Lumo
