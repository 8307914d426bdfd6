/*
 * Checks the offscreen software RenderDevice end to end. Each test makes a device with Offscreen,
 * creates targets and textures, binds a target, draws vertex quads or fans, and reads single
 * pixels back through ReadPixels or the whole output through ReadOutput. Vertex positions treat
 * pixel x as centred at x, so an edge at -0.5 is the left side of pixel 0, and a pixel is filled
 * when its centre lies inside the shape. Further tests cover device loss and recovery through
 * MarkLost and Reset, recovery after SDL reset events, and the rounding cases of clipped and
 * stretched geometry.
 */
#include <gtest/gtest.h>

#include <SDL_events.h>

#include <algorithm>
#include <cstring>

#include "platform/display/RenderDevice.h"
#include "platform/display/Surface.h"

using namespace Lumo::Platform;

namespace {

// Makes a software device with an offscreen output of the given size. A failed creation attaches
// the device's error text to the failure message, and the pointer is returned either way.
std::unique_ptr<RenderDevice> Offscreen(int width, int height) {
    std::string error;
    auto device = RenderDevice::CreateOffscreen(width, height, &error);
    EXPECT_NE(device, nullptr) << error;
    return device;
}

// Creates an A8R8G8B8 texture and fills every texel with argb through a lock. It returns null if
// creating, locking or unlocking fails, and the callers turn that into a failed ASSERT_NE.
std::shared_ptr<RenderTexture> OneColourTexture(RenderDevice& device, int width, int height,
                                                uint32_t argb) {
    std::shared_ptr<RenderTexture> texture;
    uint8_t* texels = nullptr;
    int pitch = 0;
    if (device.CreateTexture(width, height, TextureFormat::A8R8G8B8, texture) < 0 ||
        texture->Lock(texels, pitch) < 0) {
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        // Rows are reached through pitch rather than width * 4 because locked rows may be padded.
        // The cast to size_t keeps y * pitch from being computed in int.
        auto* row = reinterpret_cast<uint32_t*>(texels + static_cast<size_t>(y) * pitch);
        std::fill(row, row + width, argb);
    }
    // A failed unlock also yields null, so a texture whose write did not complete never reaches a
    // test.
    return texture->Unlock(true) < 0 ? nullptr : texture;
}

// Reads the pixel of target at (x, y) by asking ReadPixels for a 1x1 rectangle into a single
// uint32_t. A failed read is flagged and returns 0, which no test here expects, so the comparison
// that follows fails too.
uint32_t Read(RenderDevice& device, RenderTarget* target, int x, int y) {
    uint32_t pixel = 0;
    EXPECT_GE(device.ReadPixels(target, DisplayRect{x, y, 1, 1}, &pixel, 1), 0);
    return pixel;
}

}  // namespace

TEST(RenderDevice, IdentityNamesTheRendererAndItsLimits) {
    auto device = Offscreen(64, 64);
    const AdapterIdentity identity = device->Identity();
    EXPECT_EQ(identity.rendererName, "software");
    EXPECT_FALSE(identity.accelerated);
    EXPECT_GT(identity.maxTextureWidth, 0);
    EXPECT_EQ(device->SupportedTextureFormats(), 11u);  // no R5G6B5
    // Identity does not depend on the output size: an 8x8 device reports the same identifier as
    // this 64x64 one.
    EXPECT_EQ(Offscreen(8, 8)->Identity().identifier, identity.identifier);
}

// The output's size, not the bound target's, and asking leaves the target bound.
TEST(RenderDevice, OutputSizeIsTheOutputsWhileATargetIsBound) {
    auto device = Offscreen(40, 20);
    std::shared_ptr<RenderTarget> target;
    // The 16x8 target is smaller than the 40x20 output in both directions, so a size taken from
    // the bound target would show in the checks below.
    ASSERT_GE(device->CreateTarget(16, 8, target), 0);
    ASSERT_GE(device->SetTarget(target.get()), 0);
    ASSERT_GE(device->Clear(0xFF0000FFu), 0);
    EXPECT_EQ(device->OutputWidth(), 40);
    EXPECT_EQ(device->OutputHeight(), 20);
    // Pixel x has its centre at x, so edges at -0.5 and 2.5 enclose the centres 0, 1 and 2. The
    // quad is therefore a 3x3 green block in the target's corner.
    const RenderVertex quad[4] = {{-0.5f, -0.5f, 0xFF00FF00u, 0, 0},
                                  {-0.5f, 2.5f, 0xFF00FF00u, 0, 1},
                                  {2.5f, -0.5f, 0xFF00FF00u, 1, 0},
                                  {2.5f, 2.5f, 0xFF00FF00u, 1, 1}};
    ASSERT_GE(device->Draw(Primitive::TriangleStrip, nullptr, quad, 4), 0);
    // (1, 1) lies inside the green block. (10, 5) lies outside it and keeps the clear colour.
    EXPECT_EQ(Read(*device, target.get(), 1, 1), 0xFF00FF00u);
    EXPECT_EQ(Read(*device, target.get(), 10, 5), 0xFF0000FFu);
}

TEST(RenderDevice, PaletteTexturesAreConvertedOnUpload) {
    auto device = Offscreen(16, 16);
    std::shared_ptr<RenderTarget> target;
    ASSERT_GE(device->CreateTarget(16, 16, target), 0);
    std::shared_ptr<RenderTexture> texture;
    // Palette8 texels are one byte each, used as indices into the 256-entry palette set next.
    // Every entry except 3 stays 0.
    ASSERT_GE(device->CreateTexture(2, 1, TextureFormat::Palette8, texture), 0);
    uint32_t palette[256] = {};
    palette[3] = 0xFF00FF00u;
    texture->SetPalette(palette);
    uint8_t* texels = nullptr;
    int pitch = 0;
    ASSERT_GE(texture->Lock(texels, pitch), 0);
    // Both texels use index 3, so after conversion the whole 2x1 texture is opaque green.
    texels[0] = 3;
    texels[1] = 3;
    ASSERT_GE(texture->Unlock(true), 0);
    ASSERT_GE(device->SetTarget(target.get()), 0);
    // Edges at -0.5 and 1.5 across and -0.5 and 0.5 down cover only pixels (0, 0) and (1, 0), one
    // texel per pixel.
    const RenderVertex quad[4] = {{-0.5f, -0.5f, 0xFFFFFFFF, 0, 0},
                                  {-0.5f, 0.5f, 0xFFFFFFFF, 0, 1},
                                  {1.5f, -0.5f, 0xFFFFFFFF, 1, 0},
                                  {1.5f, 0.5f, 0xFFFFFFFF, 1, 1}};
    ASSERT_GE(device->Draw(Primitive::TriangleStrip, texture.get(), quad, 4), 0);
    EXPECT_EQ(Read(*device, target.get(), 1, 0), 0xFF00FF00u);
    // Pixel 2 lies past the right edge at 1.5, so it keeps the new target's content, which reads
    // back as opaque black.
    EXPECT_EQ(Read(*device, target.get(), 2, 0), 0xFF000000u);
}

TEST(RenderDevice, PresentedSurfaceLandsInTheDestinationOnBlack) {
    auto device = Offscreen(40, 20);
    Surface surface(10, 10, PixelFormat::Rgb565(), false);
    surface.Fill(nullptr, 0xF800);
    ASSERT_GE(
        device->PresentSurface(surface, DisplayRect{0, 0, 10, 10}, DisplayRect{10, 0, 20, 20}), 0);
    std::vector<uint32_t> output;
    ASSERT_TRUE(device->ReadOutput(output));
    // Only the low 24 bits are compared, so the output's alpha byte does not matter. Index 5 is
    // row 0, column 5, which is left of the destination.
    EXPECT_EQ(output[5] & 0xFFFFFF, 0u);
    EXPECT_EQ(output[15] & 0xFFFFFF, 0xFF0000u);
    // 19 * 40 + 29 is column 29 of the last row, the destination's bottom-right pixel. Column 30
    // beside it lies outside the destination.
    EXPECT_EQ(output[19 * 40 + 29] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(output[19 * 40 + 30] & 0xFFFFFF, 0u);
}

TEST(RenderDevice, LostDeviceFailsUntilResetAndKeepsTexturesAcrossIt) {
    auto device = Offscreen(8, 8);
    std::shared_ptr<RenderTarget> target;
    std::shared_ptr<RenderTexture> texture;
    ASSERT_GE(device->CreateTarget(8, 8, target), 0);
    ASSERT_GE(device->CreateTexture(1, 1, TextureFormat::R5G6B5, texture), 0);
    uint8_t* texels = nullptr;
    int pitch = 0;
    ASSERT_GE(texture->Lock(texels, pitch), 0);
    texels[0] = 0x1F;  // blue
    texels[1] = 0;
    // Read as a little-endian 16-bit value, the bytes 0x1F, 0x00 give 0x001F: full five-bit blue,
    // with no red or green.
    texture->Unlock(true);
    // From MarkLost until Reset the device refuses work, and SetTarget reports kSurfaceLost
    // instead of binding.
    device->MarkLost();
    EXPECT_EQ(device->SetTarget(target.get()), DisplayError::kSurfaceLost);
    // After Reset the texture created before the loss is drawn without being rewritten, so its
    // texels must have survived both the loss and the reset.
    ASSERT_GE(device->Reset(), 0);
    ASSERT_GE(device->SetTarget(target.get()), 0);
    const RenderVertex quad[4] = {{-0.5f, -0.5f, 0xFFFFFFFF, 0, 0},
                                  {-0.5f, 0.5f, 0xFFFFFFFF, 0, 1},
                                  {0.5f, -0.5f, 0xFFFFFFFF, 1, 0},
                                  {0.5f, 0.5f, 0xFFFFFFFF, 1, 1}};
    ASSERT_GE(device->Draw(Primitive::TriangleStrip, texture.get(), quad, 4), 0);
    // The five-bit blue at full value widens to 0xFF in A8R8G8B8, giving 0xFF0000FF.
    EXPECT_EQ(Read(*device, target.get(), 0, 0), 0xFF0000FFu);
}

// SDL announces by an event that it reset the render targets or the whole
// device; the device rebuilds itself before its next use and says so once.
TEST(RenderDevice, ASystemResetRebuildsTheDeviceBeforeItsNextUseAndIsReportedOnce) {
    auto device = Offscreen(8, 8);
    std::shared_ptr<RenderTarget> target;
    std::shared_ptr<RenderTexture> texture;
    ASSERT_GE(device->CreateTarget(8, 8, target), 0);
    ASSERT_GE(device->CreateTexture(1, 1, TextureFormat::A8R8G8B8, texture), 0);
    uint8_t* texels = nullptr;
    int pitch = 0;
    ASSERT_GE(texture->Lock(texels, pitch), 0);
    const uint32_t red = 0xFFFF0000u;
    // The red is copied as the four bytes of the uint32_t, so the texel reads back as 0xFFFF0000
    // in host order.
    std::memcpy(texels, &red, 4);
    ASSERT_GE(texture->Unlock(true), 0);
    const RenderVertex quad[4] = {{-0.5f, -0.5f, 0xFFFFFFFF, 0, 0},
                                  {-0.5f, 0.5f, 0xFFFFFFFF, 0, 1},
                                  {0.5f, -0.5f, 0xFFFFFFFF, 1, 0},
                                  {0.5f, 0.5f, 0xFFFFFFFF, 1, 1}};
    EXPECT_FALSE(device->TakeResetNotice());
    // Both SDL reset event types are tried in turn on the same device, so the second round also
    // shows the device still works after a first rebuild.
    for (Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
        SCOPED_TRACE(type);
        ASSERT_GE(device->SetTarget(target.get()), 0);
        ASSERT_GE(device->Draw(Primitive::TriangleStrip, texture.get(), quad, 4), 0);
        ASSERT_EQ(Read(*device, target.get(), 0, 0), red);

        SDL_Event event{};
        event.type = type;
        // The event is pushed and then flushed at once, so it leaves the queue before anything
        // polls. The test can pass only if the device notices the event as it is pushed.
        SDL_PushEvent(&event);
        SDL_FlushEvent(type);
        // The rebuild drops the target's contents, so the red drawn before now reads back as
        // opaque black.
        EXPECT_EQ(Read(*device, target.get(), 0, 0), 0xFF000000u);
        // TakeResetNotice reports the rebuild once and clears the notice, so the very next call
        // returns false.
        EXPECT_TRUE(device->TakeResetNotice());
        EXPECT_FALSE(device->TakeResetNotice());
        EXPECT_FALSE(device->IsLost());
        ASSERT_GE(device->SetTarget(target.get()), 0);
        // The texture is neither rewritten nor re-uploaded, yet it draws red again, so textures
        // survive the rebuild while target contents do not.
        ASSERT_GE(device->Draw(Primitive::TriangleStrip, texture.get(), quad, 4), 0);
        EXPECT_EQ(Read(*device, target.get(), 0, 0), red);
    }
}

// Clipping a polygon to a texture tile computes its new corners by
// interpolation, which can land a hair outside [0, 1]; SDL would refuse such a
// draw whole, and the frame would fail. The draw goes through and shows the tile.
TEST(RenderDevice, TextureCoordinatesRoundedPastTheTileEdgeStillDraw) {
    auto device = Offscreen(8, 8);
    std::shared_ptr<RenderTarget> target;
    ASSERT_GE(device->CreateTarget(8, 8, target), 0);
    std::shared_ptr<RenderTexture> texture = OneColourTexture(*device, 4, 4, 0xFF3060C0u);
    ASSERT_NE(texture, nullptr);
    ASSERT_GE(device->SetTarget(target.get()), 0);
    // 1.0000001f rounds to the next float above 1, and under is just below 0. These are the values
    // a clipper's interpolation could produce.
    const float over = 1.0000001f;
    const float under = -0.0000001f;
    const RenderVertex fan[4] = {{-0.5f, -0.5f, 0xFFFFFFFF, under, under},
                                 {3.5f, -0.5f, 0xFFFFFFFF, over, under},
                                 {3.5f, 3.5f, 0xFFFFFFFF, over, over},
                                 {-0.5f, 3.5f, 0xFFFFFFFF, under, over}};
    // The fan covers pixels 0 to 3 both ways over the texture's full extent. The draw must succeed
    // rather than be refused for out-of-range coordinates.
    ASSERT_GE(device->Draw(Primitive::TriangleFan, texture.get(), fan, 4), 0);
    EXPECT_EQ(Read(*device, target.get(), 1, 1), 0xFF3060C0u);
}

// Two pieces of a stretched picture that share a fractional edge (the halves
// of a button stretched to its width) fill the pixels whose centres they
// cover, as a rasteriser would: no pixel between them stays unfilled, and
// none outside them is filled.
TEST(RenderDevice, StretchedPiecesMeetingOnAFractionalEdgeLeaveNoSeam) {
    auto device = Offscreen(16, 4);
    std::shared_ptr<RenderTarget> target;
    ASSERT_GE(device->CreateTarget(16, 4, target), 0);
    std::shared_ptr<RenderTexture> texture = OneColourTexture(*device, 2, 2, 0xFF3060C0u);
    ASSERT_NE(texture, nullptr);
    ASSERT_GE(device->SetTarget(target.get()), 0);
    // Draws a full-height strip between two x edges, with the whole 2x2 single-colour texture
    // stretched over it.
    const auto piece = [&](float left, float right) {
        const RenderVertex strip[4] = {{left, -0.5f, 0xFFFFFFFF, 0.0f, 0.0f},
                                       {left, 3.5f, 0xFFFFFFFF, 0.0f, 1.0f},
                                       {right, -0.5f, 0xFFFFFFFF, 1.0f, 0.0f},
                                       {right, 3.5f, 0xFFFFFFFF, 1.0f, 1.0f}};
        ASSERT_GE(device->Draw(Primitive::TriangleStrip, texture.get(), strip, 4), 0);
    };
    // The first piece spans 0.2 to 5.6 and covers centres 1 to 5; the second spans 5.6 to 11.0 and
    // covers 6 to 10. A seam would leave pixel 5 or 6 unfilled.
    piece(0.2f, 5.6f);
    piece(5.6f, 11.0f);
    // Pixel 0's centre at 0 lies left of the edge at 0.2, so it stays black.
    EXPECT_EQ(Read(*device, target.get(), 0, 1), 0xFF000000u);
    for (int x = 1; x <= 10; ++x) {
        EXPECT_EQ(Read(*device, target.get(), x, 1), 0xFF3060C0u) << "at x " << x;
    }
    // Pixel 11's centre lies exactly on the right edge at 11.0 and is not filled, so a right edge
    // excludes centres that sit on it.
    EXPECT_EQ(Read(*device, target.get(), 11, 1), 0xFF000000u);
}

// The same for pieces that reach the device as triangle fans with texture
// coordinates inside the texels (a clipped, smoothed button end beside its
// middle): the software renderer turns them into rectangle copies, which
// must not leave the column between them unfilled.
TEST(RenderDevice, ClippedPiecesDrawnAsTrianglesMeetWithoutASeam) {
    auto device = Offscreen(24, 4);
    std::shared_ptr<RenderTarget> target;
    ASSERT_GE(device->CreateTarget(24, 4, target), 0);
    std::shared_ptr<RenderTexture> texture = OneColourTexture(*device, 16, 2, 0xFF3060C0u);
    ASSERT_NE(texture, nullptr);
    ASSERT_GE(device->SetTarget(target.get()), 0);
    const auto piece = [&](float left, float right) {
        // Half a texel of the 16-wide texture, so u runs from the first texel's centre to the last
        // one's. v runs from 0.25 to 0.75, the centres of the two texel rows.
        const float inset = 0.5f / 16;
        const RenderVertex fan[4] = {{left, -0.5f, 0xFFFFFFFF, inset, 0.25f},
                                     {right, -0.5f, 0xFFFFFFFF, 1.0f - inset, 0.25f},
                                     {right, 3.5f, 0xFFFFFFFF, 1.0f - inset, 0.75f},
                                     {left, 3.5f, 0xFFFFFFFF, inset, 0.75f}};
        ASSERT_GE(device->Draw(Primitive::TriangleFan, texture.get(), fan, 4), 0);
    };
    // The first piece spans 0 to 15.5 and covers centres 0 to 15, because the left edge at 0
    // includes centre 0. The second spans 15.5 to 22 and covers 16 to 21.
    piece(0.0f, 15.5f);
    piece(15.5f, 22.0f);
    for (int x = 0; x <= 21; ++x) {
        EXPECT_EQ(Read(*device, target.get(), x, 1), 0xFF3060C0u) << "at x " << x;
    }
    // Centre 22 lies on the right edge at 22.0, so it stays black.
    EXPECT_EQ(Read(*device, target.get(), 22, 1), 0xFF000000u);
}
