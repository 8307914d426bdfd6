// The 3D device over the SDL2 renderer: SDL_RenderGeometry for triangles,
// render-target textures for the 3D screen, streaming textures for surfaces.
// Headless it runs on SDL's software renderer (an offscreen surface, or the
// dummy video driver's window framebuffer).
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/display/RenderDevice.h"
#include "platform/display/Surface.h"
#include "platform/window/sdl/SdlWindow.h"

namespace Lumo::Platform {

int TexelBytes(TextureFormat format) {
    switch (format) {
        case TextureFormat::A8R8G8B8:
            return 4;
        case TextureFormat::A4R4G4B4:
        case TextureFormat::R5G6B5:
            return 2;
        case TextureFormat::Palette8:
            return 1;
        case TextureFormat::None:
            break;
    }
    return 0;
}

namespace {

using DisplayError::kInvalidParams;
using DisplayError::kOk;
using DisplayError::kOutOfVideoMemory;
using DisplayError::kSurfaceBusy;
using DisplayError::kSurfaceLost;

Uint32 SdlFormatOf(TextureFormat format) {
    switch (format) {
        case TextureFormat::A4R4G4B4:
            return SDL_PIXELFORMAT_ARGB4444;
        case TextureFormat::R5G6B5:
            return SDL_PIXELFORMAT_RGB565;
        default:
            return SDL_PIXELFORMAT_ARGB8888;  // palette textures are uploaded as colours
    }
}

SDL_Rect ToSdl(const DisplayRect& rect) {
    return SDL_Rect{rect.x, rect.y, rect.width, rect.height};
}

class SdlRenderDevice;

// What a texture and a render target share: the SDL texture behind them and
// the device that made them. A device that goes first detaches them, so they
// neither use nor tell a device that is gone.
class SdlDeviceTexture {
public:
    void Destroy() {
        if (mTexture) {
            SDL_DestroyTexture(mTexture);
            mTexture = nullptr;
        }
    }
    void Detach() {
        Destroy();
        mDevice = nullptr;
    }
    SDL_Texture* Native() const { return mTexture; }

protected:
    explicit SdlDeviceTexture(SdlRenderDevice* device) : mDevice(device) {}
    ~SdlDeviceTexture() = default;

    SdlRenderDevice* mDevice;
    SDL_Texture* mTexture = nullptr;
};

class SdlTexture final : public RenderTexture, public SdlDeviceTexture {
public:
    SdlTexture(SdlRenderDevice* device, int width, int height, TextureFormat format)
        : SdlDeviceTexture(device),
          mWidth(width),
          mHeight(height),
          mFormat(format),
          mPitch(width * TexelBytes(format)),
          mTexels(static_cast<size_t>(mPitch) * height, 0) {
        std::fill(std::begin(mPalette), std::end(mPalette), 0xFF000000u);
    }
    ~SdlTexture() override;

    int Width() const override { return mWidth; }
    int Height() const override { return mHeight; }
    TextureFormat Format() const override { return mFormat; }
    DisplayResult Lock(uint8_t*& texels, int& pitch) override;
    DisplayResult Unlock(bool changed) override;
    void SetPalette(const uint32_t* argb) override {
        std::memcpy(mPalette, argb, sizeof(mPalette));
    }
    const uint32_t* Palette() const override { return mPalette; }

    // (Re)creates the SDL texture and uploads the system copy.
    bool Build(SDL_Renderer* renderer);
    bool Upload();

private:
    int mWidth;
    int mHeight;
    TextureFormat mFormat;
    int mPitch;
    std::vector<uint8_t> mTexels;
    uint32_t mPalette[256];
    bool mLocked = false;
};

// A target is drawn opaque and read back opaque, so its alpha is never used.
// SDL's software renderer keeps it without one, in the layout of a window's
// own picture, so that presenting it is a plain stretch of rows rather than a
// conversion of every pixel.
Uint32 TargetFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr &&
                          std::strcmp(info.name, "software") == 0;
    return software ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
}

class SdlTarget final : public RenderTarget, public SdlDeviceTexture {
public:
    SdlTarget(SdlRenderDevice* device, int width, int height)
        : SdlDeviceTexture(device), mWidth(width), mHeight(height) {}
    ~SdlTarget() override;
    int Width() const override { return mWidth; }
    int Height() const override { return mHeight; }

    bool Build(SDL_Renderer* renderer) {
        Destroy();
        mTexture = SDL_CreateTexture(renderer, TargetFormat(renderer), SDL_TEXTUREACCESS_TARGET,
                                     mWidth, mHeight);
        if (!mTexture) {
            return false;
        }
        SDL_SetTextureBlendMode(mTexture, SDL_BLENDMODE_NONE);
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, mTexture);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderTarget(renderer, previous);
        return true;
    }

private:
    int mWidth;
    int mHeight;
};

class SdlRenderDevice final : public RenderDevice {
public:
    // Takes the renderer; owns it (and the output surface) when asked.
    SdlRenderDevice(SDL_Renderer* renderer, bool ownsRenderer, SDL_Surface* output)
        : mRenderer(renderer), mOwnsRenderer(ownsRenderer), mOutput(output) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        mIdentity.rendererName = info.name ? info.name : "";
        const char* video = SDL_GetCurrentVideoDriver();
        mIdentity.videoDriver = output ? "offscreen" : (video ? video : "");
        mIdentity.accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        mWholePixelCopies = mIdentity.rendererName == "software";
        // SDL reports 0 for a renderer without a size limit (the software one).
        mIdentity.maxTextureWidth = info.max_texture_width > 0 ? info.max_texture_width : 16384;
        mIdentity.maxTextureHeight = info.max_texture_height > 0 ? info.max_texture_height : 16384;
        mIdentity.description = ReadCardName();
        const std::string key =
            mIdentity.rendererName + "|" + mIdentity.videoDriver + "|" + mIdentity.description;
        // Two FNV-1a passes with different seeds fill the 16 bytes.
        uint64_t hashes[2] = {1469598103934665603ull, 1099511628211ull * 31};
        for (uint64_t& hash : hashes) {
            for (unsigned char c : key) {
                hash = (hash ^ c) * 1099511628211ull;
            }
        }
        std::memcpy(mIdentity.identifier.data(), hashes, 16);
        SDL_AddEventWatch(&SdlRenderDevice::WatchForResets, this);
    }

    ~SdlRenderDevice() override {
        SDL_DelEventWatch(&SdlRenderDevice::WatchForResets, this);
        for (SdlTexture* texture : mTextures) {
            texture->Detach();
        }
        for (SdlTarget* target : mTargets) {
            target->Detach();
        }
        for (auto& streaming : mStreaming) {
            SDL_DestroyTexture(streaming.texture);
        }
        if (mOwnsRenderer) {
            SDL_DestroyRenderer(mRenderer);
        } else {
            SDL_SetRenderTarget(mRenderer, nullptr);
        }
        if (mOutput) {
            SDL_FreeSurface(mOutput);
        }
    }

    AdapterIdentity Identity() const override { return mIdentity; }
    // R5G6B5 textures can be made, but the 3D screen is 32-bit: offering them
    // would let opaque pictures lose colour for memory the system does not lack.
    uint32_t SupportedTextureFormats() const override {
        return static_cast<uint32_t>(TextureFormat::A8R8G8B8) |
               static_cast<uint32_t>(TextureFormat::A4R4G4B4) |
               static_cast<uint32_t>(TextureFormat::Palette8);
    }
    int OutputWidth() const override { return OutputSize().first; }
    int OutputHeight() const override { return OutputSize().second; }

    DisplayResult CreateTexture(int width, int height, TextureFormat format,
                                std::shared_ptr<RenderTexture>& texture) override {
        texture.reset();
        if (!Usable()) {
            return kSurfaceLost;
        }
        if (width <= 0 || height <= 0 || TexelBytes(format) == 0) {
            return kInvalidParams;
        }
        auto made = std::make_shared<SdlTexture>(this, width, height, format);
        if (!made->Build(mRenderer)) {
            return kOutOfVideoMemory;
        }
        mTextures.push_back(made.get());
        texture = made;
        return kOk;
    }

    DisplayResult CreateTarget(int width, int height,
                               std::shared_ptr<RenderTarget>& target) override {
        target.reset();
        if (!Usable()) {
            return kSurfaceLost;
        }
        if (width <= 0 || height <= 0) {
            return kInvalidParams;
        }
        auto made = std::make_shared<SdlTarget>(this, width, height);
        if (!made->Build(mRenderer)) {
            return kOutOfVideoMemory;
        }
        mTargets.push_back(made.get());
        target = made;
        return kOk;
    }

    DisplayResult SetTarget(RenderTarget* target) override {
        if (!Usable()) {
            return kSurfaceLost;
        }
        mTarget = static_cast<SdlTarget*>(target);
        SDL_SetRenderTarget(mRenderer, mTarget ? mTarget->Native() : nullptr);
        ApplyClip();
        return kOk;
    }

    DisplayResult Clear(uint32_t argb) override {
        if (!Usable()) {
            return kSurfaceLost;
        }
        if (!BindTarget()) {
            return kInvalidParams;
        }
        SDL_RenderSetClipRect(mRenderer, nullptr);
        SDL_SetRenderDrawColor(mRenderer, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF,
                               argb >> 24);
        SDL_RenderClear(mRenderer);
        ApplyClip();
        return kOk;
    }

    void SetAdditive(bool additive) override { mAdditive = additive; }
    void SetLinearFilter(bool linear) override { mLinear = linear; }
    void SetClipRect(const DisplayRect* clip) override {
        mHasClip = clip != nullptr;
        if (clip) {
            mClip = *clip;
        }
        ApplyClip();
    }

    DisplayResult Draw(Primitive primitive, RenderTexture* texture, const RenderVertex* vertices,
                       int count) override {
        if (!Usable()) {
            return kSurfaceLost;
        }
        if (!BindTarget() || count < 0 || (count > 0 && vertices == nullptr)) {
            return kInvalidParams;
        }
        const SDL_BlendMode blend = mAdditive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (primitive == Primitive::LineStrip) {
            return DrawLines(vertices, count, blend);
        }
        if (texture && primitive == Primitive::TriangleStrip && count == 4 &&
            CopyAlignedQuad(static_cast<SdlTexture*>(texture), vertices, blend)) {
            return kOk;
        }
        mVertices.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const RenderVertex& in = vertices[i];
            SDL_Vertex& out = mVertices[static_cast<size_t>(i)];
            // Pixel centres lie on integers above, on halves in SDL.
            out.position = SDL_FPoint{in.x + 0.5f, in.y + 0.5f};
            out.color =
                SDL_Color{static_cast<Uint8>(in.color >> 16), static_cast<Uint8>(in.color >> 8),
                          static_cast<Uint8>(in.color), static_cast<Uint8>(in.color >> 24)};
            // SDL refuses a whole draw when one texture coordinate lies outside
            // [0, 1]; callers clip to that range, so only rounding of the
            // clipped edges lands outside, and clamping it changes no texel.
            out.tex_coord = SDL_FPoint{std::clamp(in.u, 0.0f, 1.0f), std::clamp(in.v, 0.0f, 1.0f)};
        }
        mIndices.clear();
        switch (primitive) {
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
            return kOk;
        }
        SDL_Texture* native = nullptr;
        if (texture) {
            native = static_cast<SdlTexture*>(texture)->Native();
            if (!native) {
                return kSurfaceLost;
            }
            SDL_SetTextureBlendMode(native, blend);
            SDL_SetTextureScaleMode(native, mLinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        } else {
            SDL_SetRenderDrawBlendMode(mRenderer, blend);
        }
        if (SDL_RenderGeometry(mRenderer, native, mVertices.data(), count, mIndices.data(),
                               static_cast<int>(mIndices.size())) != 0) {
            return DisplayError::kGeneric;
        }
        return kOk;
    }

    DisplayResult ReadPixels(RenderTarget* target, const DisplayRect& rect, uint32_t* argb,
                             int pitchPixels) override {
        if (!Usable()) {
            return kSurfaceLost;
        }
        auto* sdlTarget = static_cast<SdlTarget*>(target);
        if (!sdlTarget || !sdlTarget->Native() || rect.IsEmpty() ||
            !DisplayRect{0, 0, target->Width(), target->Height()}.Contains(rect)) {
            return kInvalidParams;
        }
        SDL_Texture* previous = SDL_GetRenderTarget(mRenderer);
        SDL_SetRenderTarget(mRenderer, sdlTarget->Native());
        const SDL_Rect area = ToSdl(rect);
        const int result =
            SDL_RenderReadPixels(mRenderer, &area, SDL_PIXELFORMAT_ARGB8888, argb, pitchPixels * 4);
        SDL_SetRenderTarget(mRenderer, previous);
        if (result != 0) {
            return DisplayError::kGeneric;
        }
        for (int y = 0; y < rect.height; ++y) {
            uint32_t* row = argb + static_cast<size_t>(y) * pitchPixels;
            for (int x = 0; x < rect.width; ++x) {
                row[x] |= 0xFF000000u;
            }
        }
        return kOk;
    }

    DisplayResult PresentTarget(RenderTarget* target, const DisplayRect& source,
                                const DisplayRect& destination,
                                const OverlaySprite* sprite) override {
        if (!Usable()) {
            return kSurfaceLost;
        }
        auto* sdlTarget = static_cast<SdlTarget*>(target);
        if (!sdlTarget || !sdlTarget->Native()) {
            return kInvalidParams;
        }
        const SDL_Rect src = ToSdl(source);
        const SDL_Rect dst = ToSdl(destination);
        BeginOutput(dst);
        SDL_RenderCopy(mRenderer, sdlTarget->Native(), &src, &dst);
        if (sprite && sprite->texture) {
            if (SDL_Texture* native = static_cast<SdlTexture*>(sprite->texture)->Native()) {
                SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(native, SDL_ScaleModeNearest);
                const SDL_Rect spriteRect = ToSdl(sprite->destination);
                SDL_RenderCopy(mRenderer, native, nullptr, &spriteRect);
            }
        }
        return EndOutput();
    }

    DisplayResult PresentSurface(Surface& surface, const DisplayRect& source,
                                 const DisplayRect& destination) override {
        if (!Usable()) {
            return kSurfaceLost;
        }
        if (surface.IsLost()) {
            return kSurfaceLost;
        }
        const PixelFormat& format = surface.Format();
        Uint32 sdlFormat = SDL_PIXELFORMAT_RGB888;
        if (format == PixelFormat::Rgb565()) {
            sdlFormat = SDL_PIXELFORMAT_RGB565;
        } else if (format == PixelFormat::Rgb555()) {
            sdlFormat = SDL_PIXELFORMAT_RGB555;
        } else if (!(format == PixelFormat::Rgb32())) {
            return DisplayError::kInvalidPixelFormat;
        }
        const DisplayRect whole{0, 0, surface.Width(), surface.Height()};
        if (source.IsEmpty() || !whole.Contains(source)) {
            return DisplayError::kInvalidRect;
        }
        SDL_Texture* streaming = StreamingTexture(sdlFormat, surface.Width(), surface.Height());
        if (!streaming) {
            return kOutOfVideoMemory;
        }
        const SDL_Rect src = ToSdl(source);
        if (SDL_UpdateTexture(streaming, &src,
                              surface.Row(source.y) + source.x * format.BytesPerPixel(),
                              surface.Pitch()) != 0) {
            return DisplayError::kGeneric;
        }
        const SDL_Rect dst = ToSdl(destination);
        BeginOutput(dst);
        SDL_RenderCopy(mRenderer, streaming, &src, &dst);
        return EndOutput();
    }

    bool ReadOutput(std::vector<uint32_t>& argb) override {
        const int width = OutputWidth();
        const int height = OutputHeight();
        argb.assign(static_cast<size_t>(width) * height, 0);
        if (mOutput) {
            for (int y = 0; y < height; ++y) {
                std::memcpy(argb.data() + static_cast<size_t>(y) * width,
                            static_cast<const uint8_t*>(mOutput->pixels) + y * mOutput->pitch,
                            static_cast<size_t>(width) * 4);
            }
            return true;
        }
        SDL_Texture* previous = SDL_GetRenderTarget(mRenderer);
        SDL_SetRenderTarget(mRenderer, nullptr);
        const bool ok = SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                             argb.data(), width * 4) == 0;
        SDL_SetRenderTarget(mRenderer, previous);
        return ok;
    }

    bool PresentsWaitForRefresh() const override {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (mOutput || !driver || std::strcmp(driver, "dummy") == 0 ||
            std::strcmp(driver, "offscreen") == 0) {
            return false;
        }
        // The software renderer copies into the window's own picture, which
        // the display server shows whenever it likes: nothing waits there.
        SDL_RendererInfo info{};
        return SDL_GetRendererInfo(mRenderer, &info) == 0 &&
               (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
               std::strcmp(info.name, "software") != 0;
    }

    DisplayResult Reset() override {
        SDL_SetRenderTarget(mRenderer, nullptr);
        for (auto& streaming : mStreaming) {
            SDL_DestroyTexture(streaming.texture);
        }
        mStreaming.clear();
        bool ok = true;
        for (SdlTarget* target : mTargets) {
            ok = target->Build(mRenderer) && ok;
        }
        for (SdlTexture* texture : mTextures) {
            ok = texture->Build(mRenderer) && ok;
        }
        mLost = !ok;
        if (mTarget) {
            SDL_SetRenderTarget(mRenderer, mTarget->Native());
        }
        return ok ? kOk : kSurfaceLost;
    }

    void MarkLost() override { mLost = true; }
    bool IsLost() const override { return mLost; }

    void Forget(SdlTexture* texture) {
        mTextures.erase(std::remove(mTextures.begin(), mTextures.end(), texture), mTextures.end());
    }
    void Forget(SdlTarget* target) {
        mTargets.erase(std::remove(mTargets.begin(), mTargets.end(), target), mTargets.end());
        if (mTarget == target) {
            mTarget = nullptr;
            SDL_SetRenderTarget(mRenderer, nullptr);
        }
    }
    // Rebuilds the device first when SDL has reset it since the last use;
    // false while it is lost.
    bool Usable() {
        if (mResetPending.exchange(false)) {
            Reset();
            mRebuiltAfterReset = true;
        }
        return !mLost;
    }

    bool TakeResetNotice() override {
        Usable();
        return std::exchange(mRebuiltAfterReset, false);
    }

private:
    struct Streaming {
        Uint32 format;
        int width;
        int height;
        SDL_Texture* texture;
    };

    // SDL announces by an event that it reset the render targets (their
    // pictures are gone) or the whole device (every texture must be made
    // again); the event may be pushed from inside any renderer call, so it
    // is only noted here and handled at the device's next use.
    static int SDLCALL WatchForResets(void* device, SDL_Event* event) {
        if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET) {
            static_cast<SdlRenderDevice*>(device)->mResetPending = true;
        }
        return 0;
    }

    // The card's own name where the renderer is OpenGL (the string the
    // driver reports, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"); otherwise
    // the renderer's name.
    std::string ReadCardName() const {
        if (mIdentity.rendererName.rfind("opengl", 0) == 0) {
            using GetStringFn = const unsigned char* (*)(unsigned int);
            auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
            if (getString) {
                const unsigned char* name = getString(0x1F01);  // GL_RENDERER
                if (name) {
                    return reinterpret_cast<const char*>(name);
                }
            }
        }
        return "SDL " + mIdentity.rendererName + " renderer";
    }

    // SDL answers the size of the current target texture when one is set, so
    // then the output itself is asked: its surface, or the window's size in
    // pixels. Unbinding the target to ask would flush its drawing and bind the
    // window's buffer, which a software OpenGL makes afresh at each binding (a
    // whole-window allocation and copy, twice per present on the 3D road).
    std::pair<int, int> OutputSize() const {
        int width = 0;
        int height = 0;
        if (SDL_GetRenderTarget(mRenderer) == nullptr) {
            SDL_GetRendererOutputSize(mRenderer, &width, &height);
        } else if (mOutput) {
            width = mOutput->w;
            height = mOutput->h;
        } else if (SDL_Window* window = SDL_RenderGetWindow(mRenderer)) {
            SDL_GetWindowSizeInPixels(window, &width, &height);
        }
        return {width, height};
    }

    bool BindTarget() {
        if (!mTarget || !mTarget->Native()) {
            return false;
        }
        if (SDL_GetRenderTarget(mRenderer) != mTarget->Native()) {
            SDL_SetRenderTarget(mRenderer, mTarget->Native());
            ApplyClip();
        }
        return true;
    }

    void ApplyClip() {
        if (mHasClip && mTarget) {
            const SDL_Rect clip = ToSdl(mClip);
            SDL_RenderSetClipRect(mRenderer, &clip);
        } else {
            SDL_RenderSetClipRect(mRenderer, nullptr);
        }
    }

    // The pixels a rectangle covers, as a rasteriser fills them: those whose
    // centre lies inside, the left and top edges included. SDL's software
    // renderer cuts a fractional rectangle's corner and size down to whole
    // pixels separately, which leaves a one-pixel seam where two stretched
    // pieces meet; whole edges make neighbours share theirs exactly. Edges a
    // rounding error away from a whole pixel count as on it.
    static SDL_FRect CoveredPixels(float left, float top, float right, float bottom) {
        constexpr float kOnEdge = 1e-3f;
        const float x0 = std::ceil(left - kOnEdge);
        const float y0 = std::ceil(top - kOnEdge);
        const float x1 = std::ceil(right - kOnEdge);
        const float y1 = std::ceil(bottom - kOnEdge);
        return SDL_FRect{x0, y0, x1 - x0, y1 - y0};
    }

    // An axis-aligned textured quad of one colour (every plain blit) is a
    // rectangle copy: SDL copies those texel for texel, where its triangle
    // rasteriser may sample a neighbouring texel.
    bool CopyAlignedQuad(SdlTexture* texture, const RenderVertex* v, SDL_BlendMode blend) {
        const bool aligned = v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[2].y &&
                             v[1].y == v[3].y && v[0].u == v[1].u && v[2].u == v[3].u &&
                             v[0].v == v[2].v && v[1].v == v[3].v;
        const bool oneColour =
            v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color;
        SDL_Texture* native = texture->Native();
        if (!aligned || !oneColour || !native) {
            return false;
        }
        const float srcX = std::min(v[0].u, v[2].u) * texture->Width();
        const float srcY = std::min(v[0].v, v[1].v) * texture->Height();
        const float srcW = std::abs(v[2].u - v[0].u) * texture->Width();
        const float srcH = std::abs(v[1].v - v[0].v) * texture->Height();
        const SDL_Rect src{static_cast<int>(std::lround(srcX)), static_cast<int>(std::lround(srcY)),
                           static_cast<int>(std::lround(srcW)),
                           static_cast<int>(std::lround(srcH))};
        if (src.w <= 0 || src.h <= 0 || std::abs(src.w - srcW) > 1e-3f ||
            std::abs(src.x - srcX) > 1e-3f || std::abs(src.y - srcY) > 1e-3f ||
            std::abs(src.h - srcH) > 1e-3f) {
            return false;
        }
        const float left = std::min(v[0].x, v[2].x);
        const float top = std::min(v[0].y, v[1].y);
        const float right = std::max(v[0].x, v[2].x);
        const float bottom = std::max(v[0].y, v[1].y);
        const SDL_FRect dst = mWholePixelCopies ? CoveredPixels(left, top, right, bottom)
                                                : SDL_FRect{left + 0.5f, top + 0.5f, right - left,
                                                            bottom - top};
        int flip = SDL_FLIP_NONE;
        if ((v[2].x - v[0].x) * (v[2].u - v[0].u) < 0) {
            flip |= SDL_FLIP_HORIZONTAL;
        }
        if ((v[1].y - v[0].y) * (v[1].v - v[0].v) < 0) {
            flip |= SDL_FLIP_VERTICAL;
        }
        const uint32_t c = v[0].color;
        SDL_SetTextureColorMod(native, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        SDL_SetTextureAlphaMod(native, c >> 24);
        SDL_SetTextureBlendMode(native, blend);
        SDL_SetTextureScaleMode(native, mLinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        const int result = SDL_RenderCopyExF(mRenderer, native, &src, &dst, 0.0, nullptr,
                                             static_cast<SDL_RendererFlip>(flip));
        SDL_SetTextureColorMod(native, 255, 255, 255);
        SDL_SetTextureAlphaMod(native, 255);
        return result == 0;
    }

    // A line strip lights the pixels of each segment from its first end up to,
    // not including, its last, as 3D hardware rasterises lines; pixel centres
    // lie on whole coordinates. Renderers disagree on line ends (OpenGL draws
    // the last point off by one row), so the pixels are worked out here and
    // drawn as points, the same on every renderer.
    DisplayResult DrawLines(const RenderVertex* vertices, int count, SDL_BlendMode blend) {
        if (count < 2) {
            return kOk;
        }
        mPoints.clear();
        for (int i = 0; i + 1 < count; ++i) {
            AppendSegmentPixels(vertices[i], vertices[i + 1], mPoints);
        }
        if (mPoints.empty()) {
            return kOk;
        }
        const uint32_t color = vertices[0].color;
        SDL_SetRenderDrawBlendMode(mRenderer, blend);
        SDL_SetRenderDrawColor(mRenderer, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF,
                               color >> 24);
        return SDL_RenderDrawPoints(mRenderer, mPoints.data(), static_cast<int>(mPoints.size())) ==
                       0
                   ? kOk
                   : DisplayError::kGeneric;
    }

    static int NearestPixel(float coordinate) {
        return static_cast<int>(std::floor(coordinate + 0.5f));
    }

    // Bresenham from the first end's pixel towards the last end's, the last
    // one left out.
    static void AppendSegmentPixels(const RenderVertex& from, const RenderVertex& to,
                                    std::vector<SDL_Point>& points) {
        int x = NearestPixel(from.x);
        int y = NearestPixel(from.y);
        const int endX = NearestPixel(to.x);
        const int endY = NearestPixel(to.y);
        const int dx = std::abs(endX - x);
        const int dy = -std::abs(endY - y);
        const int stepX = x < endX ? 1 : -1;
        const int stepY = y < endY ? 1 : -1;
        int error = dx + dy;
        while (x != endX || y != endY) {
            points.push_back(SDL_Point{x, y});
            const int doubled = 2 * error;
            if (doubled >= dy) {
                error += dy;
                x += stepX;
            }
            if (doubled <= dx) {
                error += dx;
                y += stepY;
            }
        }
    }

    // Binds the output and blackens what the picture at `picture` leaves
    // uncovered; the picture itself is copied over its area whole, so a
    // processor-drawn output is spared filling it first.
    void BeginOutput(const SDL_Rect& picture) {
        SDL_SetRenderTarget(mRenderer, nullptr);
        // The viewport kept from a smaller target would scale the output.
        SDL_RenderSetViewport(mRenderer, nullptr);
        SDL_RenderSetClipRect(mRenderer, nullptr);
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(mRenderer, &width, &height);
        const int left = std::clamp(picture.x, 0, width);
        const int top = std::clamp(picture.y, 0, height);
        const int right = std::clamp(picture.x + picture.w, left, width);
        const int bottom = std::clamp(picture.y + picture.h, top, height);
        const SDL_Rect borders[4] = {{0, 0, width, top},
                                     {0, bottom, width, height - bottom},
                                     {0, top, left, bottom - top},
                                     {right, top, width - right, bottom - top}};
        for (const SDL_Rect& border : borders) {
            if (border.w > 0 && border.h > 0) {
                SDL_RenderFillRect(mRenderer, &border);
            }
        }
    }

    DisplayResult EndOutput() {
        SDL_RenderPresent(mRenderer);
        // The next drawing binds its target again.
        mTarget = nullptr;
        return kOk;
    }

    SDL_Texture* StreamingTexture(Uint32 format, int width, int height) {
        for (const Streaming& streaming : mStreaming) {
            if (streaming.format == format && streaming.width == width &&
                streaming.height == height) {
                return streaming.texture;
            }
        }
        SDL_Texture* texture =
            SDL_CreateTexture(mRenderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            mStreaming.push_back(Streaming{format, width, height, texture});
        }
        return texture;
    }

    SDL_Renderer* mRenderer;
    bool mOwnsRenderer;
    SDL_Surface* mOutput;
    AdapterIdentity mIdentity;
    std::vector<SdlTexture*> mTextures;
    std::vector<SdlTarget*> mTargets;
    std::vector<Streaming> mStreaming;
    SdlTarget* mTarget = nullptr;
    bool mAdditive = false;
    bool mLinear = false;
    // SDL's software renderer draws copies only to whole pixels.
    bool mWholePixelCopies = false;
    bool mHasClip = false;
    DisplayRect mClip;
    bool mLost = false;
    std::atomic<bool> mResetPending{false};
    bool mRebuiltAfterReset = false;
    std::vector<SDL_Vertex> mVertices;
    std::vector<SDL_Point> mPoints;
    std::vector<int> mIndices;
};

SdlTexture::~SdlTexture() {
    if (mDevice) {
        mDevice->Forget(this);
    }
    Destroy();
}

DisplayResult SdlTexture::Lock(uint8_t*& texels, int& pitch) {
    if (mDevice == nullptr || !mDevice->Usable()) {
        return kSurfaceLost;
    }
    if (mLocked) {
        return kSurfaceBusy;
    }
    mLocked = true;
    texels = mTexels.data();
    pitch = mPitch;
    return kOk;
}

DisplayResult SdlTexture::Unlock(bool changed) {
    if (!mLocked) {
        return DisplayError::kNotLocked;
    }
    mLocked = false;
    if (changed && !Upload()) {
        return kSurfaceLost;
    }
    return kOk;
}

bool SdlTexture::Build(SDL_Renderer* renderer) {
    Destroy();
    mTexture = SDL_CreateTexture(renderer, SdlFormatOf(mFormat), SDL_TEXTUREACCESS_STATIC, mWidth,
                                 mHeight);
    return mTexture != nullptr && Upload();
}

bool SdlTexture::Upload() {
    if (!mTexture) {
        return false;
    }
    if (mFormat != TextureFormat::Palette8) {
        return SDL_UpdateTexture(mTexture, nullptr, mTexels.data(), mPitch) == 0;
    }
    std::vector<uint32_t> colours(static_cast<size_t>(mWidth) * mHeight);
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i] = mPalette[mTexels[i]];
    }
    return SDL_UpdateTexture(mTexture, nullptr, colours.data(), mWidth * 4) == 0;
}

SdlTarget::~SdlTarget() {
    if (mDevice) {
        mDevice->Forget(this);
    }
    Destroy();
}

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::CreateForWindow(Window& window, std::string* error) {
    auto* sdlWindow = dynamic_cast<SdlBackend::SdlWindow*>(&window);
    if (!sdlWindow) {
        if (error) {
            *error = "the window has no SDL renderer";
        }
        return nullptr;
    }
    // The window layer owns the window's one renderer; a present of black
    // makes it when it does not exist yet.
    SDL_Renderer* renderer = SDL_GetRenderer(sdlWindow->Native());
    if (!renderer) {
        window.Present(nullptr, 0);
        renderer = SDL_GetRenderer(sdlWindow->Native());
    }
    if (!renderer) {
        if (error) {
            *error = SDL_GetError();
        }
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 ||
        (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) {
        if (error) {
            *error = "the renderer cannot draw into textures";
        }
        return nullptr;
    }
    return std::make_unique<SdlRenderDevice>(renderer, false, nullptr);
}

std::unique_ptr<RenderDevice> RenderDevice::CreateOffscreen(int outputWidth, int outputHeight,
                                                            std::string* error) {
    SDL_Surface* output = SDL_CreateRGBSurfaceWithFormat(
        0, std::max(outputWidth, 1), std::max(outputHeight, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!output) {
        if (error) {
            *error = SDL_GetError();
        }
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(output);
    if (!renderer) {
        if (error) {
            *error = SDL_GetError();
        }
        SDL_FreeSurface(output);
        return nullptr;
    }
    return std::make_unique<SdlRenderDevice>(renderer, true, output);
}

}  // namespace Lumo::Platform
