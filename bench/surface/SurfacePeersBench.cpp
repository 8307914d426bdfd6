// The surface benchmark's workloads through two peers on the same pictures and
// the same 800 x 600 screen at 32 bits and 5-6-5: pixman composites (SRC,
// OVER, ADD, a bilinear rotation) and SDL2 surface blits (none, blend, add).
// Sprites are premultiplied for pixman, as our native data is.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "SurfaceBenchScene.h"

namespace {

using namespace SurfaceBench;

// Any depth other than 32 gets the 5-6-5 format, so the registered arguments 32 and 16 pick
// x8r8g8b8 and r5g6b5.
pixman_format_code_t ScreenFormat(int bits) {
    return bits == 32 ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
}

// A pixman image drawn over pixels this struct owns: pixman works on the vector's own buffer, so
// mPixels is declared first to be filled before the image is made, and it outlives the image,
// which the destructor body unreferences.
struct PixmanPicture {
    std::vector<uint32_t> mPixels;
    pixman_image_t* mImage;

    // The row stride is width * 4 bytes, one uint32_t per pixel, which matches the 32-bit formats
    // this is built with.
    PixmanPicture(std::vector<uint32_t> pixels, int width, int height, pixman_format_code_t format)
        : mPixels(std::move(pixels)),
          mImage(pixman_image_create_bits(format, width, height, mPixels.data(), width * 4)) {}
    ~PixmanPicture() { pixman_image_unref(mImage); }
};

// The buffer always holds kScreenWidth * kScreenHeight 32-bit words, while the stride follows the
// depth; at 16 bits a row is kScreenWidth * 2 bytes, so pixman uses the first half of the buffer.
struct PixmanScreen {
    std::vector<uint32_t> mPixels;
    pixman_image_t* mImage;

    // For the 32-bit screen, 0x40404040 makes every pixel grey 64, 64, 64, the colour the SDL
    // screen is filled with.
    explicit PixmanScreen(int bits)
        : mPixels(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0x40404040),
          mImage(pixman_image_create_bits(ScreenFormat(bits), kScreenWidth, kScreenHeight,
                                          mPixels.data(), kScreenWidth * (bits / 8))) {}
    ~PixmanScreen() { pixman_image_unref(mImage); }
};

// There is no mask and the source origin is 0,0, so source pixel (0,0) lands on destination (x,
// y), covering width by height pixels.
void Composite(pixman_op_t op, pixman_image_t* source, pixman_image_t* dest, int x, int y,
               int width, int height) {
    pixman_image_composite32(op, source, nullptr, dest, 0, 0, 0, 0, x, y, width, height);
}

// The picture composited with op over the whole screen once per iteration.
void FullScreenComposite(benchmark::State& state, pixman_op_t op, const PixmanPicture& picture) {
    // state.range(0) is the depth given at registration, 32 or 16.
    PixmanScreen screen(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Composite(op, picture.mImage, screen.mImage, 0, 0, kScreenWidth, kScreenHeight);
        // ClobberMemory keeps the compiler from treating the screen writes as unused and dropping
        // them.
        benchmark::ClobberMemory();
    }
    // Each iteration covers the whole screen once.
    ReportPixels(state, int64_t{kScreenWidth} * kScreenHeight);
}

void BM_PixmanOpaqueBlit(benchmark::State& state) {
    // An opaque picture under SRC is a plain copy, converted to 5-6-5 when the screen is 16-bit.
    const PixmanPicture picture(MakeOpaque(kScreenWidth, kScreenHeight), kScreenWidth,
                                kScreenHeight, PIXMAN_x8r8g8b8);
    FullScreenComposite(state, PIXMAN_OP_SRC, picture);
}

void PixmanBlend(benchmark::State& state, pixman_op_t op) {
    // pixman's OVER and ADD take premultiplied colour, so the sprite is premultiplied here, while
    // the SDL peers blit it straight.
    const PixmanPicture sprite(Premultiplied(MakeSprite(kScreenWidth, kScreenHeight)), kScreenWidth,
                               kScreenHeight, PIXMAN_a8r8g8b8);
    FullScreenComposite(state, op, sprite);
}

void BM_PixmanSpriteBlit(benchmark::State& state) {
    PixmanBlend(state, PIXMAN_OP_OVER);
}
void BM_PixmanAdditiveBlit(benchmark::State& state) {
    PixmanBlend(state, PIXMAN_OP_ADD);
}

// The sprite turned by the angle about its centre, drawn over the bounding box
// of the turned sprite, bilinear, as the surface road's rotated loop does.
void SetRotation(pixman_image_t* sprite, int size, int box, double angle) {
    // pixman's transform maps destination pixels to source pixels, so it is built backwards: the
    // box centre moves to the origin, turns by -angle, then moves to the sprite centre, so the
    // box's middle pixel samples the sprite's middle.
    pixman_f_transform_t f;
    pixman_f_transform_init_translate(&f, -box / 2.0, -box / 2.0);
    pixman_f_transform_rotate(&f, nullptr, std::cos(-angle), std::sin(-angle));
    pixman_f_transform_translate(&f, nullptr, size / 2.0, size / 2.0);
    pixman_transform_t t;
    // The float matrix becomes pixman's fixed-point transform before it is set on the image.
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(sprite, &t);
    // Bilinear sampling blends four source pixels for each destination pixel.
    pixman_image_set_filter(sprite, PIXMAN_FILTER_BILINEAR, nullptr, 0);
}

int RotatedBox(int size, double angle) {
    return static_cast<int>(
        std::ceil(size * (std::fabs(std::cos(angle)) + std::fabs(std::sin(angle)))));
}

void BM_PixmanRotatedBlit(benchmark::State& state) {
    PixmanScreen screen(static_cast<int>(state.range(0)));
    const int size = 512;
    PixmanPicture sprite(Premultiplied(MakeSprite(size, size)), size, size, PIXMAN_a8r8g8b8);
    // The box is cut to the screen height so the centred composite stays within the screen's rows.
    const int box = std::min(RotatedBox(size, kAngle), kScreenHeight);
    SetRotation(sprite.mImage, size, box, kAngle);
    for (auto _ : state) {
        // The box is centred: its top-left corner sits half the leftover width and height in.
        Composite(PIXMAN_OP_OVER, sprite.mImage, screen.mImage, (kScreenWidth - box) / 2,
                  (kScreenHeight - box) / 2, box, box);
        benchmark::ClobberMemory();
    }
    // Reported as the sprite's 512 * 512 pixels, not the box area.
    ReportPixels(state, int64_t{size} * size);
}

// The surface benchmark's typical frame, composited by pixman.
void BM_PixmanTypicalFrame(benchmark::State& state) {
    // Every picture and fill the frame uses is made before the loop, so only the compositing is
    // timed.
    PixmanScreen screen(static_cast<int>(state.range(0)));
    PixmanPicture background(MakeOpaque(kScreenWidth, kScreenHeight), kScreenWidth, kScreenHeight,
                             PIXMAN_x8r8g8b8);
    PixmanPicture sprite(Premultiplied(MakeSprite(96, 96)), 96, 96, PIXMAN_a8r8g8b8);
    PixmanPicture glow(Premultiplied(MakeSprite(128, 128)), 128, 128, PIXMAN_a8r8g8b8);
    // Four 96-pixel sprites, each turned by its own angle, 0.2 to 0.8 radians in steps of 0.2,
    // with its own box.
    PixmanPicture pieces[4] = {
        PixmanPicture(Premultiplied(MakeSprite(96, 96)), 96, 96, PIXMAN_a8r8g8b8),
        PixmanPicture(Premultiplied(MakeSprite(96, 96)), 96, 96, PIXMAN_a8r8g8b8),
        PixmanPicture(Premultiplied(MakeSprite(96, 96)), 96, 96, PIXMAN_a8r8g8b8),
        PixmanPicture(Premultiplied(MakeSprite(96, 96)), 96, 96, PIXMAN_a8r8g8b8)};
    int boxes[4];
    for (int i = 0; i < 4; ++i) {
        // boxes[i] also sets where the piece is drawn below; for i = 0 it is 114.
        boxes[i] = RotatedBox(96, 0.2 * (i + 1));
        SetRotation(pieces[i].mImage, 96, boxes[i], 0.2 * (i + 1));
    }
    // pixman_color_t channels are 16-bit and premultiplied: the panel is black at half alpha.
    const pixman_color_t panel = {0, 0, 0, 0x8000};
    // Alpha is 200 * 257, that is 200 of 255, and the colour channels are roughly 30, 60, 90
    // scaled by that alpha, so premultiplied.
    const pixman_color_t badge = {30 * 200, 60 * 200, 90 * 200, 200 * 257};
    pixman_image_t* panelFill = pixman_image_create_solid_fill(&panel);
    pixman_image_t* badgeFill = pixman_image_create_solid_fill(&badge);
    // Used below as a mask, with its alpha full at 0xFFFF.
    const pixman_color_t tintColor = {0xFFFF, 200 * 257, 120 * 257, 0xFFFF};
    pixman_image_t* tint = pixman_image_create_solid_fill(&tintColor);
    int64_t pixels = 0;
    for (auto _ : state) {
        // Reset each iteration, so the report holds one frame: 480,000 + 40 * 9,216 + 12 * 16,384
        // + 4 * 9,216 + 60,800 + 7,200 = 1,150,112 pixels on the 800 x 600 screen.
        pixels = 0;
        Composite(PIXMAN_OP_SRC, background.mImage, screen.mImage, 0, 0, kScreenWidth,
                  kScreenHeight);
        pixels += int64_t{kScreenWidth} * kScreenHeight;
        for (int i = 0; i < 40; ++i) {
            // The modulus keeps each 96-pixel sprite inside the screen; sprite 39 lands at (3783 %
            // 704, 2067 % 504) = (263, 51).
            const int x = (i * 97) % (kScreenWidth - 96), y = (i * 53) % (kScreenHeight - 96);
            // Every fifth sprite, i = 0, 5, ..., 35, eight in all, goes through the tint mask.
            pixman_image_composite32(PIXMAN_OP_OVER, sprite.mImage, i % 5 == 0 ? tint : nullptr,
                                     screen.mImage, 0, 0, 0, 0, x, y, 96, 96);
            pixels += 96 * 96;
        }
        for (int i = 0; i < 12; ++i) {
            // The same scheme places the 128-pixel glows, which are added rather than blended.
            const int x = (i * 151) % (kScreenWidth - 128), y = (i * 71) % (kScreenHeight - 128);
            Composite(PIXMAN_OP_ADD, glow.mImage, screen.mImage, x, y, 128, 128);
            pixels += 128 * 128;
        }
        for (int i = 0; i < 4; ++i) {
            // Piece centres lie 150 apart on row 248, at x 148, 298, 448 and 598; each composite
            // starts half a box up and left of its centre.
            const int cx = 148 + i * 150, cy = 248;
            Composite(PIXMAN_OP_OVER, pieces[i].mImage, screen.mImage, cx - boxes[i] / 2,
                      cy - boxes[i] / 2, boxes[i], boxes[i]);
            // Counted at the sprite's 96 * 96, not the box area.
            pixels += 96 * 96;
        }
        Composite(PIXMAN_OP_OVER, panelFill, screen.mImage, 20, 500, 760, 80);
        Composite(PIXMAN_OP_OVER, badgeFill, screen.mImage, 600, 20, 180, 40);
        pixels += 760 * 80 + 180 * 40;
        benchmark::ClobberMemory();
    }
    // The solid fills have no wrapper, so they are released here by hand.
    pixman_image_unref(panelFill);
    pixman_image_unref(badgeFill);
    pixman_image_unref(tint);
    ReportPixels(state, pixels);
}

// ---- SDL2 surface blits ----

struct SdlScreen {
    SDL_Surface* mSurface;
    // RGB888 at 32 bits and RGB565 otherwise, as ScreenFormat picks for pixman, filled with the
    // same grey 64.
    explicit SdlScreen(int bits)
        : mSurface(SDL_CreateRGBSurfaceWithFormat(
              0, kScreenWidth, kScreenHeight, bits,
              bits == 32 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565)) {
        SDL_FillRect(mSurface, nullptr, SDL_MapRGB(mSurface->format, 64, 64, 64));
    }
    ~SdlScreen() { SDL_FreeSurface(mSurface); }
};

// The surface points into mPixels instead of copying it, so mPixels is declared first and is
// destroyed only after the destructor frees the surface.
struct SdlPicture {
    std::vector<uint32_t> mPixels;
    SDL_Surface* mSurface;
    SdlPicture(std::vector<uint32_t> pixels, int width, int height)
        : mPixels(std::move(pixels)),
          mSurface(SDL_CreateRGBSurfaceWithFormatFrom(mPixels.data(), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_ARGB8888)) {}
    ~SdlPicture() { SDL_FreeSurface(mSurface); }
};

void BM_SdlOpaqueBlit(benchmark::State& state) {
    SdlScreen screen(static_cast<int>(state.range(0)));
    SdlPicture picture(MakeOpaque(kScreenWidth, kScreenHeight), kScreenWidth, kScreenHeight);
    // Converted once to the screen's format, as our native data is.
    SDL_Surface* converted = SDL_ConvertSurface(picture.mSurface, screen.mSurface->format, 0);
    // With blending off, the blit is a straight copy between equal formats.
    SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
    for (auto _ : state) {
        // Null rectangles blit the whole source to the screen's top-left corner.
        SDL_BlitSurface(converted, nullptr, screen.mSurface, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(converted);
    ReportPixels(state, int64_t{kScreenWidth} * kScreenHeight);
}

void SdlBlend(benchmark::State& state, SDL_BlendMode mode) {
    SdlScreen screen(static_cast<int>(state.range(0)));
    // SDL blends straight alpha, so the sprite is left unpremultiplied, unlike the pixman peer.
    SdlPicture sprite(MakeSprite(kScreenWidth, kScreenHeight), kScreenWidth, kScreenHeight);
    // BLEND gives src * a + dst * (1 - a) and ADD gives src * a + dst, saturated; the ARGB sprite
    // is converted to the screen's format inside each blit.
    SDL_SetSurfaceBlendMode(sprite.mSurface, mode);
    for (auto _ : state) {
        SDL_BlitSurface(sprite.mSurface, nullptr, screen.mSurface, nullptr);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, int64_t{kScreenWidth} * kScreenHeight);
}

void BM_SdlSpriteBlit(benchmark::State& state) {
    SdlBlend(state, SDL_BLENDMODE_BLEND);
}
void BM_SdlAdditiveBlit(benchmark::State& state) {
    SdlBlend(state, SDL_BLENDMODE_ADD);
}

// Each benchmark runs once per depth, its argument read through state.range(0).
BENCHMARK(BM_PixmanOpaqueBlit)->Arg(32)->Arg(16);
BENCHMARK(BM_PixmanSpriteBlit)->Arg(32)->Arg(16);
BENCHMARK(BM_PixmanAdditiveBlit)->Arg(32)->Arg(16);
BENCHMARK(BM_PixmanRotatedBlit)->Arg(32)->Arg(16);
// The whole frame is reported in microseconds; the single blits keep the default unit.
BENCHMARK(BM_PixmanTypicalFrame)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlOpaqueBlit)->Arg(32)->Arg(16);
BENCHMARK(BM_SdlSpriteBlit)->Arg(32)->Arg(16);
BENCHMARK(BM_SdlAdditiveBlit)->Arg(32)->Arg(16);

}  // namespace
