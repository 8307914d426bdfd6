#include "platform/display/sdl/SdlTextures.h"

#include <algorithm>
#include <atomic>

namespace Lumo::Platform {

namespace {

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

uint64_t NextTextureVersion() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

}  // namespace

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr &&
           std::strcmp(info.name, "software") == 0;
}

SdlTexture::SdlTexture(SdlTextureHost* device, int width, int height, TextureFormat format)
    : SdlDeviceTexture(device),
      mWidth(width),
      mHeight(height),
      mFormat(format),
      mPitch(width * TexelBytes(format)),
      mTexels(static_cast<size_t>(mPitch) * height, 0) {
    std::fill(std::begin(mPalette), std::end(mPalette), 0xFF000000u);
}

SdlTexture::~SdlTexture() {
    if (mDevice) {
        mDevice->BeforeTextureChange(this);
        mDevice->Forget(this);
    }
    Destroy();
}

DisplayResult SdlTexture::Lock(uint8_t*& texels, int& pitch) {
    if (mDevice == nullptr || !mDevice->Usable()) {
        return DisplayError::kSurfaceLost;
    }
    if (mLocked) {
        return DisplayError::kSurfaceBusy;
    }
    mLocked = true;
    texels = mTexels.data();
    pitch = mPitch;
    return DisplayError::kOk;
}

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
    const bool mapOpacity = mDevice != nullptr && mDevice->BlendsOnProcessor();
    const auto mapFrom = [&](const uint32_t* argb, int pitchPixels) {
        mFineOpacity.Build(argb, mWidth, mHeight, pitchPixels);
        mOpacity.Build(mFineOpacity);
    };
    mOpacity.Forget();
    mFineOpacity.Forget();
    if (mFormat != TextureFormat::Palette8) {
        if (mapOpacity && mFormat == TextureFormat::A8R8G8B8) {
            mapFrom(reinterpret_cast<const uint32_t*>(mTexels.data()), mPitch / 4);
        }
        return SDL_UpdateTexture(mTexture, nullptr, mTexels.data(), mPitch) == 0;
    }
    std::vector<uint32_t> colours(static_cast<size_t>(mWidth) * mHeight);
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i] = mPalette[mTexels[i]];
    }
    if (mapOpacity) {
        mapFrom(colours.data(), mWidth);
    }
    return SDL_UpdateTexture(mTexture, nullptr, colours.data(), mWidth * 4) == 0;
}

bool SdlTarget::Build(SDL_Renderer* renderer) {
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

SdlTarget::~SdlTarget() {
    if (mDevice) {
        mDevice->Forget(this);
    }
    Destroy();
}

}  // namespace Lumo::Platform
