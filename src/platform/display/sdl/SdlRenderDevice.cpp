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
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/display/FrameRecording.h"
#include "platform/display/NearestStretch.h"
#include "platform/display/ProcessorRasterizer.h"
#include "platform/display/RenderDevice.h"
#include "platform/display/Surface.h"
#include "platform/display/sdl/MemoryDrawing.h"
#include "platform/display/sdl/SdlDrawing.h"
#include "platform/display/sdl/SdlTextures.h"
#include "platform/display/sdl/SolidQuads.h"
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
using DisplayError::kSurfaceLost;

SDL_Rect ToSdl(const DisplayRect& rect) {
    return SDL_Rect{rect.x, rect.y, rect.width, rect.height};
}

class SdlRenderDevice final : public RenderDevice, public SdlTextureHost {
public:
    // Takes the renderer; owns it (and the output surface) when asked. On
    // SDL's software renderer, given the row loops, the targets are kept in
    // memory and drawn with them.
    SdlRenderDevice(SDL_Renderer* renderer, bool ownsRenderer, SDL_Surface* output,
                    ProcessorRasterizer* rasterizer)
        : mRenderer(renderer),
          mOwnsRenderer(ownsRenderer),
          mOutput(output),
          mSoftware(IsSoftwareRenderer(renderer)),
          mDrawer(renderer, mSoftware) {
        if (mSoftware && rasterizer != nullptr) {
            mMemoryDrawer = std::make_unique<MemoryDrawer>(*rasterizer);
            mSolidQuads = std::make_unique<SolidQuads>(*mMemoryDrawer);
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        mIdentity.rendererName = info.name ? info.name : "";
        const char* video = SDL_GetCurrentVideoDriver();
        mIdentity.videoDriver = output ? "offscreen" : (video ? video : "");
        mIdentity.accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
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
        if (!made->Build(mRenderer, DrawsInMemory())) {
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
        if (!DrawsInMemory()) {
            SDL_SetRenderTarget(mRenderer, mTarget ? mTarget->Native() : nullptr);
        }
        return kOk;
    }

    DisplayResult Clear(uint32_t argb) override {
        if (!Usable()) {
            return kSurfaceLost;
        }
        if (!mTarget || !mTarget->Native()) {
            return kInvalidParams;
        }
        return Submit(SdlDrawer::DescribeClear(argb, TargetArea(*mTarget)), nullptr, nullptr);
    }

    void SetAdditive(bool additive) override { mAdditive = additive; }
    void SetLinearFilter(bool linear) override { mLinear = linear; }
    void SetClipRect(const DisplayRect* clip) override {
        mHasClip = clip != nullptr;
        if (clip) {
            mClip = *clip;
        }
    }

    DisplayResult Draw(Primitive primitive, RenderTexture* texture, const RenderVertex* vertices,
                       int count) override {
        if (!Usable()) {
            return kSurfaceLost;
        }
        if (!mTarget || !mTarget->Native() || count < 0 || (count > 0 && vertices == nullptr)) {
            return kInvalidParams;
        }
        auto* sdlTexture = static_cast<SdlTexture*>(texture);
        if (sdlTexture && !sdlTexture->Native()) {
            return kSurfaceLost;
        }
        RecordedDraw draw =
            mDrawer.Describe(primitive, sdlTexture, vertices, count, mAdditive, mLinear,
                             mHasClip ? &mClip : nullptr, TargetArea(*mTarget));
        // Drawn in memory, every call changes inside an area exactly the
        // pixels the whole call would.
        if (mMemoryDrawer) {
            draw.clipExact = true;
        }
        return Submit(draw, vertices, sdlTexture);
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
        if (sdlTarget == mFrameTarget) {
            DrawPending();
        }
        if (sdlTarget->InMemory()) {
            const MemoryCanvas canvas = sdlTarget->Canvas();
            for (int y = 0; y < rect.height; ++y) {
                const uint32_t* from =
                    canvas.pixels + static_cast<size_t>(rect.y + y) * canvas.pitchPixels + rect.x;
                uint32_t* row = argb + static_cast<size_t>(y) * pitchPixels;
                for (int x = 0; x < rect.width; ++x) {
                    row[x] = from[x] | 0xFF000000u;
                }
            }
            return kOk;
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
        const DisplayResult drawn = FinishFrame(sdlTarget);
        const SDL_Rect src = ToSdl(source);
        const SDL_Rect dst = ToSdl(destination);
        BeginOutput(dst);
        const DisplayRect spriteArea =
            sprite && sprite->texture ? sprite->destination : DisplayRect{};
        if (!sdlTarget->InMemory() ||
            !StretchOntoOutput(*sdlTarget, source, destination, spriteArea)) {
            mShownValid = false;
            mChangedSinceShown.clear();
            if (sdlTarget->InMemory()) {
                const DisplayRect shown =
                    source.Intersect(DisplayRect{0, 0, target->Width(), target->Height()});
                if (!shown.IsEmpty() && !sdlTarget->UploadPixels(shown)) {
                    return DisplayError::kGeneric;
                }
            }
            SDL_RenderCopy(mRenderer, sdlTarget->Native(), &src, &dst);
        }
        if (sprite && sprite->texture) {
            if (SDL_Texture* native = static_cast<SdlTexture*>(sprite->texture)->Native()) {
                SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(native, SDL_ScaleModeNearest);
                const SDL_Rect spriteRect = ToSdl(sprite->destination);
                SDL_RenderCopy(mRenderer, native, nullptr, &spriteRect);
            }
        }
        const DisplayResult presented = EndOutput();
        return drawn < 0 ? drawn : presented;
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
        mShownValid = false;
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
        return !mSoftware && SDL_GetRendererInfo(mRenderer, &info) == 0 &&
               (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }

    DisplayResult Reset() override {
        // The targets' pictures are gone, and with them what the kept frame
        // would have been drawn over.
        ForgetFrame();
        SDL_SetRenderTarget(mRenderer, nullptr);
        for (auto& streaming : mStreaming) {
            SDL_DestroyTexture(streaming.texture);
        }
        mStreaming.clear();
        bool ok = true;
        for (SdlTarget* target : mTargets) {
            ok = target->Build(mRenderer, DrawsInMemory()) && ok;
        }
        for (SdlTexture* texture : mTextures) {
            ok = texture->Build(mRenderer) && ok;
        }
        mLost = !ok;
        if (mTarget && !DrawsInMemory()) {
            SDL_SetRenderTarget(mRenderer, mTarget->Native());
        }
        return ok ? kOk : kSurfaceLost;
    }

    void MarkLost() override { mLost = true; }
    bool IsLost() const override { return mLost; }

    bool BlendsOnProcessor() const override { return mSoftware; }
    bool DrawsInMemory() const override { return mMemoryDrawer != nullptr; }
    void BeforeTextureChange(const SdlTexture* texture) override {
        if (mFrameTarget && mFrame.Uses(texture, mDrawnCalls)) {
            DrawPending();
        }
    }
    void Forget(SdlTexture* texture) override {
        mTextures.erase(std::remove(mTextures.begin(), mTextures.end(), texture), mTextures.end());
    }
    void Forget(SdlTarget* target) override {
        mTargets.erase(std::remove(mTargets.begin(), mTargets.end(), target), mTargets.end());
        if (mFrameTarget == target) {
            ForgetFrame();
            mFrameTarget = nullptr;
        }
        if (mShown.target == target) {
            mShownValid = false;
        }
        if (mTarget == target) {
            mTarget = nullptr;
            SDL_SetRenderTarget(mRenderer, nullptr);
        }
    }
    // Rebuilds the device first when SDL has reset it since the last use;
    // false while it is lost.
    bool Usable() override {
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
    // A window whose size changed gets a new picture, which shows nothing
    // of what was stretched onto the old one.
    static int SDLCALL WatchForResets(void* device, SDL_Event* event) {
        if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET) {
            static_cast<SdlRenderDevice*>(device)->mResetPending = true;
        }
        if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            static_cast<SdlRenderDevice*>(device)->mOutputReplaced = true;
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

    static DisplayRect TargetArea(const SdlTarget& target) {
        return DisplayRect{0, 0, target.Width(), target.Height()};
    }

    // Draws a call into `target`: through SDL into the bound target, or
    // with the row loops into the target's pixels.
    DisplayResult Execute(SdlTarget& target, const RecordedDraw& draw, const RenderVertex* vertices,
                          SdlTexture* texture, const DisplayRect* area) {
        if (mMemoryDrawer) {
            return mMemoryDrawer->Execute(draw, vertices, texture, area, target.Canvas());
        }
        if (SDL_GetRenderTarget(mRenderer) != target.Native()) {
            SDL_SetRenderTarget(mRenderer, target.Native());
        }
        return mDrawer.Execute(draw, vertices, texture, area);
    }

    // The texture of a call of the frame being kept: it is alive, since a
    // texture that changes or goes first has the calls that use it drawn.
    static SdlTexture* TextureOf(const RecordedDraw& draw) {
        return static_cast<SdlTexture*>(const_cast<void*>(draw.texture));
    }

    // Where the processor draws, calls into the target last presented are
    // kept until it is presented again, so that only what differs from the
    // frame before is drawn; every other call is drawn at once.
    DisplayResult Submit(const RecordedDraw& draw, const RenderVertex* vertices,
                         SdlTexture* texture) {
        if (mSoftware && mTarget == mFrameTarget) {
            mDrawer.CoverSolid(draw, vertices, texture, mCover);
            if (mSolidQuads) {
                mSolidQuads->Cover(draw, vertices, texture, mTarget->Width(), mTarget->Height(),
                                   mCover);
            }
            mFrame.Add(draw, vertices);
            if (mFrameIsKept) {
                return kOk;
            }
            mDrawnCalls = mFrame.Size();
        }
        return Execute(*mTarget, draw, vertices, texture, nullptr);
    }

    // Draws the kept calls not drawn yet, whole: something is about to read
    // the target or change a picture they use. The rest of the frame is then
    // drawn as it comes. Before the frame's first call the target shows the
    // frame before, and the frame can still be kept.
    void DrawPending() {
        if (!mFrameTarget || mDrawnCalls == mFrame.Size()) {
            return;
        }
        for (size_t i = mDrawnCalls; i < mFrame.Size(); ++i) {
            const RecordedDraw& draw = mFrame.Draw(i);
            NoteResult(
                Execute(*mFrameTarget, draw, mFrame.Vertices(draw), TextureOf(draw), nullptr));
        }
        mDrawnCalls = mFrame.Size();
        mFrameIsKept = false;
    }

    // Brings `target` up to date before it is presented: where the frame is
    // kept and the one before is known, only the areas where their calls
    // differ are drawn, and those that no solid call covers, whose picture
    // builds on the one before. Elsewhere every pixel is painted solid by
    // the same calls as before, so drawing them again would change nothing.
    DisplayResult FinishFrame(SdlTarget* target) {
        if (!mSoftware) {
            return kOk;
        }
        if (target != mFrameTarget) {
            DrawPending();
            ForgetFrame();
            mFrameTarget = target;
            mChangedAll = true;
            mCover.Reset(target->Width(), target->Height());
            return std::exchange(mDeferredResult, kOk);
        }
        if (mFrameIsKept && mHavePrevious) {
            const std::vector<DisplayRect> areas =
                ChangedAreas(mPrevious, mFrame, TargetArea(*target), mCover.Uncovered());
            for (const DisplayRect& area : areas) {
                for (size_t i = 0; i < mFrame.Size(); ++i) {
                    const RecordedDraw& draw = mFrame.Draw(i);
                    if (!draw.bounds.Intersect(area).IsEmpty()) {
                        NoteResult(
                            Execute(*target, draw, mFrame.Vertices(draw), TextureOf(draw), &area));
                    }
                }
            }
            mChangedSinceShown.insert(mChangedSinceShown.end(), areas.begin(), areas.end());
        } else {
            DrawPending();
            mChangedAll = true;
        }
        std::swap(mPrevious, mFrame);
        mFrame.Clear();
        mHavePrevious = true;
        mDrawnCalls = 0;
        mFrameIsKept = true;
        mCover.Reset(target->Width(), target->Height());
        return std::exchange(mDeferredResult, kOk);
    }

    // Drops the kept frame and the one before: the target's picture is no
    // longer what they left.
    void ForgetFrame() {
        mChangedAll = true;
        mFrame.Clear();
        mPrevious.Clear();
        mHavePrevious = false;
        mDrawnCalls = 0;
        mFrameIsKept = true;
        if (mFrameTarget) {
            mCover.Reset(mFrameTarget->Width(), mFrameTarget->Height());
        }
    }

    void NoteResult(DisplayResult result) {
        if (result < 0 && mDeferredResult >= 0) {
            mDeferredResult = result;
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

    // Where SDL's copy of the in-memory target onto the output would be its
    // nearest stretch between pictures of one format, stretches the target's
    // pixels straight onto the output picture instead, to the same bytes:
    // the target is not handed to its texture first (which only SDL's copy
    // reads), and each source row is stretched once however many output
    // rows show it. Where the output still shows the target as presented
    // last, only the pixels that show its areas drawn since are stretched,
    // and those under the overlay then and now. The borders queued before
    // are drawn first; the overlay at `sprite` queued after is drawn over the
    // picture at the present. False where SDL must copy.
    bool StretchOntoOutput(SdlTarget& target, const DisplayRect& source,
                           const DisplayRect& destination, const DisplayRect& sprite) {
        SDL_Texture* texture = target.Native();
        SDL_Surface* output = OutputSurface();
        Uint32 format = 0;
        SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
        Uint8 red = 0;
        Uint8 green = 0;
        Uint8 blue = 0;
        Uint8 alpha = 0;
        float scaleX = 0;
        float scaleY = 0;
        int logicalWidth = 0;
        int logicalHeight = 0;
        SDL_RenderGetScale(mRenderer, &scaleX, &scaleY);
        SDL_RenderGetLogicalSize(mRenderer, &logicalWidth, &logicalHeight);
        if (output == nullptr || SDL_MUSTLOCK(output) ||
            SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0 ||
            format != output->format->format || output->format->BytesPerPixel != 4 ||
            SDL_GetTextureScaleMode(texture, &scaleMode) != 0 ||
            scaleMode != SDL_ScaleModeNearest ||
            SDL_GetTextureColorMod(texture, &red, &green, &blue) != 0 ||
            (red & green & blue) != 255 || SDL_GetTextureAlphaMod(texture, &alpha) != 0 ||
            alpha != 255 || scaleX != 1.0f || scaleY != 1.0f || logicalWidth != 0 ||
            logicalHeight != 0 || source.IsEmpty() || destination.IsEmpty() ||
            !TargetArea(target).Contains(source) ||
            !DisplayRect{0, 0, output->w, output->h}.Contains(destination)) {
            return false;
        }
        // The fills queued by BeginOutput are drawn now, before the picture.
        SDL_RenderFlush(mRenderer);
        const MemoryCanvas canvas = target.Canvas();
        const int pitch = output->pitch / 4;
        const PixelRect32 from{
            canvas.pixels + static_cast<size_t>(source.y) * canvas.pitchPixels + source.x,
            canvas.pitchPixels, source.width, source.height};
        const PixelRect32 to{static_cast<uint32_t*>(output->pixels) +
                                 static_cast<size_t>(destination.y) * pitch + destination.x,
                             pitch, destination.width, destination.height};
        const ShownPicture now{&target,   source,    destination,   output->pixels,
                               output->w, output->h, output->pitch, sprite};
        const bool replaced = mOutputReplaced.exchange(false);
        bool stretched = true;
        if (mShownValid && !replaced && !mChangedAll && mShown.SamePlace(now)) {
            for (const DisplayRect& area : mChangedSinceShown) {
                const DisplayRect inSource{area.x - source.x, area.y - source.y, area.width,
                                           area.height};
                stretched = mStretch.Stretch(from, to,
                                             NearestStretch::DestinationOf(
                                                 source.width, source.height, destination.width,
                                                 destination.height, inSource)) &&
                            stretched;
            }
            for (const DisplayRect& overlay : {mShown.sprite, sprite}) {
                const DisplayRect inDestination{overlay.x - destination.x,
                                                overlay.y - destination.y, overlay.width,
                                                overlay.height};
                stretched = mStretch.Stretch(from, to, inDestination) && stretched;
            }
        } else {
            stretched = mStretch.Stretch(from, to);
        }
        mShown = now;
        mShownValid = stretched;
        mChangedSinceShown.clear();
        mChangedAll = !stretched;
        return stretched;
    }

    // The picture the software renderer draws the output into: the
    // offscreen surface, or the window's own.
    SDL_Surface* OutputSurface() const {
        if (mOutput) {
            return mOutput;
        }
        SDL_Window* window = SDL_RenderGetWindow(mRenderer);
        return window ? SDL_GetWindowSurface(window) : nullptr;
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
    // SDL's software renderer: copies land only on whole pixels, and every
    // blended texel costs processor time.
    bool mSoftware;
    SdlDrawer mDrawer;
    // Present where the targets are kept in memory.
    std::unique_ptr<MemoryDrawer> mMemoryDrawer;
    // Tells which of the memory drawer's quads cover the kept frame solid.
    std::unique_ptr<SolidQuads> mSolidQuads;
    // Stretches in-memory targets onto the output.
    NearestStretch mStretch;
    // Where a processor-drawn target was last stretched onto the output,
    // and onto which picture of it.
    struct ShownPicture {
        const SdlTarget* target = nullptr;
        DisplayRect source;
        DisplayRect destination;
        const void* pixels = nullptr;
        int width = 0;
        int height = 0;
        int pitch = 0;
        // Where the overlay was drawn over it; empty without one.
        DisplayRect sprite;

        bool SamePlace(const ShownPicture& other) const {
            return target == other.target && source == other.source &&
                   destination == other.destination && pixels == other.pixels &&
                   width == other.width && height == other.height && pitch == other.pitch;
        }
    };
    // The output shows mShown, untouched since; the areas of the frame
    // target drawn since it was shown there (all of it when mChangedAll);
    // the output's picture replaced since by SDL.
    ShownPicture mShown;
    bool mShownValid = false;
    std::vector<DisplayRect> mChangedSinceShown;
    bool mChangedAll = true;
    std::atomic<bool> mOutputReplaced{false};
    bool mHasClip = false;
    DisplayRect mClip;
    bool mLost = false;
    std::atomic<bool> mResetPending{false};
    bool mRebuiltAfterReset = false;

    // The processor-drawn frame being kept: the target it goes into (the
    // one last presented), its calls, how many of them are drawn already,
    // and whether the rest waits for the present.
    SdlTarget* mFrameTarget = nullptr;
    FrameRecording mFrame;
    size_t mDrawnCalls = 0;
    bool mFrameIsKept = true;
    CoverMask mCover;
    // The frame presented last, which the target shows.
    FrameRecording mPrevious;
    bool mHavePrevious = false;
    // The first failure of a call drawn after it was made, for the present.
    DisplayResult mDeferredResult = kOk;
};

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::CreateForWindow(Window& window, std::string* error,
                                                            ProcessorRasterizer* rasterizer) {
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
    return std::make_unique<SdlRenderDevice>(renderer, false, nullptr, rasterizer);
}

std::unique_ptr<RenderDevice> RenderDevice::CreateOffscreen(int outputWidth, int outputHeight,
                                                            std::string* error,
                                                            ProcessorRasterizer* rasterizer) {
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
    return std::make_unique<SdlRenderDevice>(renderer, true, output, rasterizer);
}

}  // namespace Lumo::Platform
