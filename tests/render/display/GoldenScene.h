#pragma once

// The fixed scene of the golden-image test and the display benchmark:
// pictures, fills, lines, additive sprites and a rotated image, drawn through
// a Graphics into the display's screen image on either road.
#include <cstdint>
#include <memory>
#include <vector>

#include "DisplayTestSupport.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/Graphics.h"

namespace LumoTest {

struct GoldenPictures {
    std::unique_ptr<Lumo::DDImage> backdrop;  // opaque 800 x 600 gradient
    std::unique_ptr<Lumo::DDImage> sprite;    // 64 x 64 disc with soft edge
    std::unique_ptr<Lumo::DDImage> cutout;    // 48 x 48 with transparent corners
};

inline GoldenPictures MakeGoldenPictures(Lumo::DDInterface* display) {
    GoldenPictures p;
    p.backdrop = MakePicture(display, 800, 600, [](int x, int y) -> uint32_t {
        return 0xFF000000u | static_cast<uint32_t>(x * 255 / 799) << 16 |
               static_cast<uint32_t>(y * 255 / 599) << 8 | 0x40u;
    });
    p.sprite = MakePicture(display, 64, 64, [](int x, int y) -> uint32_t {
        const int dx = x - 32;
        const int dy = y - 32;
        const int d2 = dx * dx + dy * dy;
        const uint32_t alpha = d2 >= 32 * 32 ? 0u : static_cast<uint32_t>(255 - d2 * 255 / 1024);
        return alpha << 24 | 0x00C08040u;
    });
    p.cutout = MakePicture(display, 48, 48, [](int x, int y) -> uint32_t {
        const bool corner = (x < 12 || x >= 36) && (y < 12 || y >= 36);
        return corner ? 0u : 0xFF2060E0u ^ static_cast<uint32_t>((x / 6 + y / 6) % 2) * 0x00FFFF00u;
    });
    return p;
}

inline void DrawGoldenScene(Lumo::DDImage* screen, GoldenPictures& p) {
    using namespace Lumo;
    Graphics g(screen);
    g.DrawImage(p.backdrop.get(), 0, 0);
    g.SetColor(Color(20, 30, 160));
    g.FillRect(40, 40, 200, 120);
    g.SetColor(Color(255, 255, 255, 128));
    g.FillRect(140, 100, 200, 120);
    g.SetColor(Color(255, 255, 0));
    for (int i = 0; i < 10; ++i) {
        g.DrawLine(400, 50 + i * 12, 780, 50 + i * 12);
        g.DrawLine(420 + i * 30, 200, 420 + i * 30, 320);
    }
    for (int i = 0; i < 12; ++i) {
        g.DrawImage(p.cutout.get(), 30 + i * 60, 360);
    }
    g.SetDrawMode(Image::DRAWMODE_ADDITIVE);
    for (int i = 0; i < 8; ++i) {
        g.DrawImage(p.sprite.get(), 60 + i * 40, 470 + (i % 2) * 20);
    }
    g.SetDrawMode(Image::DRAWMODE_NORMAL);
    g.DrawImageRotated(p.cutout.get(), 620, 460, 0.6, 24, 24);
}

}  // namespace LumoTest
