/*
 * Keeps SDL textures for a display device. SdlTexture holds its texels in a packed buffer that
 * callers write between Lock and Unlock. Each upload pushes that buffer to a static SDL texture,
 * stamps a fresh version, and rebuilds the expanded colours and opacity maps the device needs.
 * SdlTarget is either an SDL target texture or, when the device draws in memory, a pixel array
 * copied into a streaming texture one rectangle at a time. Both tell their device before they
 * change and when they are destroyed.
 */
#include "platform/display/sdl/SdlTextures.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/display/DisplayTypes.h"

namespace Lumo::Platform {

namespace {

// A8R8G8B8, and any format not listed, also takes the default.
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

// A target is drawn opaque and read back opaque, so its alpha is never used.
// SDL's software renderer keeps it without one, in the layout of a window's
// own picture, so that presenting it is a plain stretch of rows rather than a
// conversion of every pixel.
Uint32 TargetFormat(SDL_Renderer* renderer) {
    return IsSoftwareRenderer(renderer) ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
}

// A texel of 4 bits a channel to 8: 0xF becomes 0xFF, as SDL's own
// conversion does.
uint32_t ExpandArgb4444(uint16_t texel) {
    uint32_t argb = 0;
    // Each nibble times 0x11 repeats itself: texel 0xF80A gives 0xAA, 0x00, 0x88 and 0xFF, which
    // is 0xFF8800AA.
    for (int channel = 0; channel < 4; ++channel) {
        const uint32_t nibble = (texel >> (channel * 4)) & 0xFu;
        argb |= (nibble * 0x11u) << (channel * 8);
    }
    return argb;
}

// Fills exactly colours.size() entries, so the caller sizes it to width times height. Rows have no
// padding, so texel i sits at i bytes or i*2 bytes. memcpy reads a 16-bit texel in host byte order
// without needing aligned storage.
void ExpandToColours(const uint8_t* texels, TextureFormat format, const uint32_t* palette,
                     std::vector<uint32_t>& colours) {
    for (size_t i = 0; i < colours.size(); ++i) {
        if (format == TextureFormat::Palette8) {
            colours[i] = palette[texels[i]];
        } else if (format == TextureFormat::A4R4G4B4) {
            uint16_t texel = 0;
            std::memcpy(&texel, texels + i * 2, 2);
            colours[i] = ExpandArgb4444(texel);
        } else {
            uint16_t texel = 0;
            std::memcpy(&texel, texels + i * 2, 2);
            colours[i] = UnpackPixel(PixelFormat::Rgb565(), texel);
        }
    }
}

// One counter for the whole process: the first call returns 1, and the increment is atomic across
// threads.
uint64_t NextTextureVersion() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

}  // namespace

// Also false when SDL cannot report the renderer's info.
bool IsSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr &&
           std::strcmp(info.name, "software") == 0;
}

// The pitch is width times texel size, so rows are packed. Texels start at zero and palette
// entries start as opaque black.
SdlTexture::SdlTexture(SdlTextureHost* device, int width, int height, TextureFormat format)
    : SdlDeviceTexture(device),
      mWidth(width),
      mHeight(height),
      mFormat(format),
      mPitch(width * TexelBytes(format)),
      mTexels(static_cast<size_t>(mPitch) * height, 0) {
    std::fill(std::begin(mPalette), std::end(mPalette), 0xFF000000u);
}

// Waiting draws are settled and the device drops this texture before the SDL texture is released.
SdlTexture::~SdlTexture() {
    if (mDevice) {
        mDevice->BeforeTextureChange(this);
        mDevice->Forget(this);
    }
    Destroy();
}

// Hands out the texture's own buffer, not SDL memory. A second Lock before Unlock fails rather
// than nesting.
DisplayResult SdlTexture::Lock(uint8_t*& texels, int& pitch) {
    if (mDevice == nullptr || !mDevice->Usable()) {
        return DisplayError::kSurfaceLost;
    }
    if (mLocked) {
        return DisplayError::kSurfaceBusy;
    }
    // Calls still waiting to be drawn from this texture draw what it shows
    // now: where the device draws in memory they read a 32-bit texture's
    // texels in place, which the writer is about to change, and its opacity
    // map, which only the upload remakes.
    mDevice->BeforeTextureChange(this);
    mDerived.reset();
    mLocked = true;
    texels = mTexels.data();
    pitch = mPitch;
    return DisplayError::kOk;
}

// With changed false, nothing is uploaded and the SDL texture keeps what it showed before Lock.
DisplayResult SdlTexture::Unlock(bool changed) {
    if (!mLocked) {
        return DisplayError::kNotLocked;
    }
    mLocked = false;
    if (changed && !Upload()) {
        return DisplayError::kSurfaceLost;
    }
    return DisplayError::kOk;
}

// Destroys any earlier SDL texture first, so calling it again rebuilds from the texture's own
// texels.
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
    if (mDevice) {
        mDevice->BeforeTextureChange(this);
    }
    mVersion = NextTextureVersion();
    mDerived.reset();
    // The fine opacity map is built first because the coarse one is made from it.
    const bool mapOpacity = mDevice != nullptr && mDevice->BlendsOnProcessor();
    const bool inMemory = mDevice != nullptr && mDevice->DrawsInMemory();
    mOpacity.Forget();
    mFineOpacity.Forget();
    mColours.clear();
    const uint32_t* colours = nullptr;
    // A8R8G8B8 is read in place and Palette8 is always expanded. 16-bit formats are expanded only
    // for in-memory drawing, so otherwise colours stays null and no opacity map is built for them.
    if (mFormat == TextureFormat::A8R8G8B8) {
        colours = reinterpret_cast<const uint32_t*>(mTexels.data());
    } else if (mFormat == TextureFormat::Palette8 || inMemory) {
        mColours.resize(static_cast<size_t>(mWidth) * mHeight);
        ExpandToColours(mTexels.data(), mFormat, mPalette, mColours);
        colours = mColours.data();
    }
    if (mapOpacity && colours != nullptr) {
        mFineOpacity.Build(colours, mWidth, mHeight, mWidth);
        mOpacity.Build(mFineOpacity);
    }
    if (inMemory) {
        mOpaque = std::all_of(colours, colours + static_cast<size_t>(mWidth) * mHeight,
                              [](uint32_t argb) { return (argb >> 24) == 0xFF; });
    }
    // Palette8 sends its expanded colours at 4 bytes a pixel. Other formats send raw texels, since
    // SdlFormatOf matched their layout.
    const bool uploaded = mFormat == TextureFormat::Palette8
                              ? SDL_UpdateTexture(mTexture, nullptr, colours, mWidth * 4) == 0
                              : SDL_UpdateTexture(mTexture, nullptr, mTexels.data(), mPitch) == 0;
    // Swapping with an empty vector releases the capacity, which clear alone would keep.
    if (mFormat == TextureFormat::Palette8 && !inMemory) {
        std::vector<uint32_t>().swap(mColours);
    }
    return uploaded;
}

MemoryTexels SdlTexture::Texels() const {
    MemoryTexels texels;
    // For formats other than A8R8G8B8 this points into mColours, which is empty unless the device
    // draws in memory. It stays valid only until the next upload.
    texels.argb = mFormat == TextureFormat::A8R8G8B8
                      ? reinterpret_cast<const uint32_t*>(mTexels.data())
                      : mColours.data();
    texels.width = mWidth;
    texels.height = mHeight;
    texels.opaque = mOpaque;
    texels.derived = &mDerived;
    return texels;
}

bool SdlTarget::Build(SDL_Renderer* renderer, bool inMemory) {
    Destroy();
    mPixels.clear();
    if (inMemory) {
        // The pixels start as zero, which is black, and the whole area is uploaded once so the
        // texture matches them.
        mTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     mWidth, mHeight);
        if (!mTexture) {
            return false;
        }
        SDL_SetTextureBlendMode(mTexture, SDL_BLENDMODE_NONE);
        mPixels.assign(static_cast<size_t>(mWidth) * mHeight, 0);
        return UploadPixels(DisplayRect{0, 0, mWidth, mHeight});
    }
    mTexture = SDL_CreateTexture(renderer, TargetFormat(renderer), SDL_TEXTUREACCESS_TARGET, mWidth,
                                 mHeight);
    if (!mTexture) {
        return false;
    }
    SDL_SetTextureBlendMode(mTexture, SDL_BLENDMODE_NONE);
    // The current target is saved and restored so that clearing does not redirect later drawing.
    // The new target starts opaque black.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, mTexture);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderTarget(renderer, previous);
    return true;
}

MemoryCanvas SdlTarget::Canvas() {
    // The stride is the width, counted in pixels.
    return MemoryCanvas{mPixels.data(), mWidth, mWidth, mHeight};
}

bool SdlTarget::UploadPixels(const DisplayRect& rect) {
    const SDL_Rect area{rect.x, rect.y, rect.width, rect.height};
    // The rectangle must lie inside the target. At (2,3) on a target 640 wide, first is pixel
    // 3*640+2=1922. The pitch of mWidth*4 makes SDL step by whole rows.
    const uint32_t* first = mPixels.data() + static_cast<size_t>(rect.y) * mWidth + rect.x;
    return mTexture != nullptr && SDL_UpdateTexture(mTexture, &area, first, mWidth * 4) == 0;
}

SdlTarget::~SdlTarget() {
    if (mDevice) {
        mDevice->Forget(this);
    }
    Destroy();
}

}  // namespace Lumo::Platform
