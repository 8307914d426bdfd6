// The pictures of the SDL 3D device: textures the game fills from the
// processor and render targets it draws into.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/display/OpacityMap.h"
#include "platform/display/RenderDevice.h"

namespace Lumo::Platform {

class SdlTexture;
class SdlTarget;

// SDL's software renderer: it blends on the processor and copies to whole
// pixels only.
bool IsSoftwareRenderer(SDL_Renderer* renderer);

// What the textures need of the device that made them.
class SdlTextureHost {
public:
    // Rebuilds a reset device first; false while it is lost.
    virtual bool Usable() = 0;
    // Where the processor blends, textures keep a map of their opacity.
    virtual bool BlendsOnProcessor() const = 0;
    // Told before a texture's pictures change or go, while the old ones
    // can still be drawn.
    virtual void BeforeTextureChange(const SdlTexture* texture) = 0;
    virtual void Forget(SdlTexture* texture) = 0;
    virtual void Forget(SdlTarget* target) = 0;

protected:
    ~SdlTextureHost() = default;
};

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
    explicit SdlDeviceTexture(SdlTextureHost* device) : mDevice(device) {}
    ~SdlDeviceTexture() = default;

    SdlTextureHost* mDevice;
    SDL_Texture* mTexture = nullptr;
};

class SdlTexture final : public RenderTexture, public SdlDeviceTexture {
public:
    SdlTexture(SdlTextureHost* device, int width, int height, TextureFormat format);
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
    // In blocks large enough to copy by, and in small ones that tell what
    // a copy paints solid down to the edge of a picture padded to its
    // texture's size.
    const OpacityMap& Opacity() const { return mOpacity; }
    const OpacityMap& FineOpacity() const { return mFineOpacity; }
    // Changes whenever the pictures do; no two textures ever share one.
    uint64_t Version() const { return mVersion; }

private:
    int mWidth;
    int mHeight;
    TextureFormat mFormat;
    int mPitch;
    std::vector<uint8_t> mTexels;
    uint32_t mPalette[256];
    bool mLocked = false;
    uint64_t mVersion = 0;
    // Kept only where blends are drawn by the processor.
    OpacityMap mOpacity{32};
    OpacityMap mFineOpacity{8};
};

class SdlTarget final : public RenderTarget, public SdlDeviceTexture {
public:
    SdlTarget(SdlTextureHost* device, int width, int height)
        : SdlDeviceTexture(device), mWidth(width), mHeight(height) {}
    ~SdlTarget() override;
    int Width() const override { return mWidth; }
    int Height() const override { return mHeight; }

    // (Re)creates the SDL texture, black.
    bool Build(SDL_Renderer* renderer);

private:
    int mWidth;
    int mHeight;
};

}  // namespace Lumo::Platform
