#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayTypes.h"

// The 3D device of the display layer: textured and untextured triangles and
// lines drawn with alpha or additive blending into render targets, the
// presentation of a finished frame (a render target, or a surface uploaded
// into a streaming texture) into the output, and the identity of the adapter
// behind it. Vertices use the 3D convention of the code above: pixel centres
// lie on integer coordinates, so a quad from (x - 0.5, y - 0.5) covers
// exactly the pixels from x on.
//
// Textures are managed: the device keeps every texel in system memory, the
// lock hands out that copy, the unlock uploads it, and a reset (a lost device)
// rebuilds every texture from it. Render targets survive a reset empty
// (black), as a real device loses them.
namespace Lumo::Platform {

class ProcessorRasterizer;
class Surface;
class Window;

enum class TextureFormat : uint32_t {
    None = 0,
    A8R8G8B8 = 1,
    A4R4G4B4 = 2,
    R5G6B5 = 4,
    Palette8 = 8,  // one index per texel, turned into colours on upload
};

int TexelBytes(TextureFormat format);

class RenderTexture {
public:
    virtual ~RenderTexture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual TextureFormat Format() const = 0;
    // The system copy of the texels: rows of pitch bytes. kSurfaceBusy when
    // already locked, kSurfaceLost while the device is lost.
    virtual DisplayResult Lock(uint8_t*& texels, int& pitch) = 0;
    // Uploads the system copy; read-only locks may say so to skip it.
    virtual DisplayResult Unlock(bool changed = true) = 0;
    // 256 entries 0xAARRGGBB for a palette texture; taken at the next upload.
    virtual void SetPalette(const uint32_t* argb) = 0;
    virtual const uint32_t* Palette() const = 0;
};

class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

struct RenderVertex {
    float x = 0;
    float y = 0;
    uint32_t color = 0xFFFFFFFF;  // 0xAARRGGBB, multiplies the texel
    float u = 0;
    float v = 0;
};

enum class Primitive { TriangleList, TriangleStrip, TriangleFan, LineStrip };

struct AdapterIdentity {
    std::string rendererName;  // the renderer backend ("software", "opengl", ...)
    std::string videoDriver;   // the video backend ("x11", "dummy", ...)
    std::string description;   // the card's name as the capability test reads it
    std::string driverFile;    // the library behind the renderer
    bool accelerated = false;
    int maxTextureWidth = 0;
    int maxTextureHeight = 0;
    std::array<uint8_t, 16> identifier{};  // stable per renderer and video backend
};

// A picture drawn over a presented frame (the software cursor).
struct OverlaySprite {
    RenderTexture* texture = nullptr;
    DisplayRect destination;  // output pixels
};

class RenderDevice {
public:
    // The device of a window made by the window layer; null with the reason in
    // error when the window has no renderer. Where the window's renderer is
    // the processor's own, a device given `rasterizer` draws with it into
    // render targets kept in memory.
    static std::unique_ptr<RenderDevice> CreateForWindow(Window& window, std::string* error,
                                                         ProcessorRasterizer* rasterizer = nullptr);
    // A software device whose output is a picture in memory of the given size
    // (read back with ReadOutput): the headless stand-in for a window. Given
    // `rasterizer`, it draws with it as above.
    static std::unique_ptr<RenderDevice> CreateOffscreen(int outputWidth, int outputHeight,
                                                         std::string* error,
                                                         ProcessorRasterizer* rasterizer = nullptr);
    virtual ~RenderDevice() = default;

    virtual AdapterIdentity Identity() const = 0;
    // The bit set of the TextureFormat codes the device accepts.
    virtual uint32_t SupportedTextureFormats() const = 0;
    virtual int OutputWidth() const = 0;
    virtual int OutputHeight() const = 0;

    virtual DisplayResult CreateTexture(int width, int height, TextureFormat format,
                                        std::shared_ptr<RenderTexture>& texture) = 0;
    virtual DisplayResult CreateTarget(int width, int height,
                                       std::shared_ptr<RenderTarget>& target) = 0;

    // Drawing goes into the target set here (null: none, nothing is drawn).
    virtual DisplayResult SetTarget(RenderTarget* target) = 0;
    virtual DisplayResult Clear(uint32_t argb) = 0;
    // Alpha blending (dest = src x srcA + dest x (1 - srcA)) or additive
    // (dest = src x srcA + dest).
    virtual void SetAdditive(bool additive) = 0;
    virtual void SetLinearFilter(bool linear) = 0;
    // Pixels outside the rectangle are never drawn; null removes it.
    virtual void SetClipRect(const DisplayRect* clip) = 0;
    // Untextured when texture is null; lines ignore the texture.
    virtual DisplayResult Draw(Primitive primitive, RenderTexture* texture,
                               const RenderVertex* vertices, int count) = 0;
    // The target's pixels as 0xAARRGGBB (alpha forced to 255).
    virtual DisplayResult ReadPixels(RenderTarget* target, const DisplayRect& rect, uint32_t* argb,
                                     int pitchPixels) = 0;

    // Shows the target scaled into the destination on black, with the sprite
    // on top when given.
    virtual DisplayResult PresentTarget(RenderTarget* target, const DisplayRect& source,
                                        const DisplayRect& destination,
                                        const OverlaySprite* sprite) = 0;
    // Uploads the surface's source rectangle into a streaming texture of the
    // surface's format and shows it scaled into the destination on black.
    virtual DisplayResult PresentSurface(Surface& surface, const DisplayRect& source,
                                         const DisplayRect& destination) = 0;
    // What the output shows now (offscreen devices; false for windows whose
    // system cannot read back).
    virtual bool ReadOutput(std::vector<uint32_t>& argb) = 0;
    // Whether a present waits for the monitor's next refresh (a window made
    // full screen on a display whose driver can wait); offscreen outputs and
    // the headless drivers never wait.
    virtual bool PresentsWaitForRefresh() const = 0;

    // The device was lost: every texture is rebuilt from its system copy and
    // every target comes back black.
    virtual DisplayResult Reset() = 0;
    // Makes the device lost (every call fails with kSurfaceLost) until
    // Reset; the failure path of a driver that drops the device.
    virtual void MarkLost() = 0;
    virtual bool IsLost() const = 0;
    // The system may reset the render targets or the whole device on its own
    // (a lost graphics device, a changed display); the device then rebuilds
    // itself as Reset does before it is used again. True once after such a
    // rebuild: whatever the targets held is gone and must be drawn again.
    virtual bool TakeResetNotice() = 0;
};

}  // namespace Lumo::Platform
