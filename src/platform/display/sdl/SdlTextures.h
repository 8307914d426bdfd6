// The pictures of the SDL 3D device: textures the game fills from the
// processor and render targets it draws into.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/display/OpacityMap.h"
#include "platform/display/ProcessorRasterizer.h"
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
    // Where the device draws with its own pixel loops into targets in
    // memory, textures keep their texels as 32-bit colours for them.
    virtual bool DrawsInMemory() const = 0;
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
    // The texels as colours, where the device draws in memory.
    MemoryTexels Texels() const;

private:
    int mWidth;
    int mHeight;
    TextureFormat mFormat;
    int mPitch;
    std::vector<uint8_t> mTexels;
    uint32_t mPalette[256];
    bool mLocked = false;
    uint64_t mVersion = 0;
    // Where the device draws in memory: the texels of a 16-bit or palette
    // texture as colours (a 32-bit one is read in place), and whether every
    // texel is opaque.
    std::vector<uint32_t> mColours;
    bool mOpaque = false;
    // What the device's rasterizer keeps with these texels; dropped with
    // every change of them. Drawing a texture does not change it, so it is
    // kept through the const texture the drawing sees.
    mutable std::unique_ptr<DerivedTexels> mDerived;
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

    // (Re)creates the target, black. `inMemory`: the device draws into
    // its pixels here and shows them through a streaming texture.
    bool Build(SDL_Renderer* renderer, bool inMemory);

    bool InMemory() const { return !mPixels.empty(); }
    MemoryCanvas Canvas();
    // Hands the pixels of `rect` to the streaming texture before a present.
    bool UploadPixels(const DisplayRect& rect);

private:
    int mWidth;
    int mHeight;
    std::vector<uint32_t> mPixels;
};

}  // namespace Lumo::Platform
