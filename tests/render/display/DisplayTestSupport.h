#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/DDImage.h"
#include "render/DDInterface.h"

namespace LumoTest {

// A display device without an application and without a window: its output
// is an offscreen picture, its 3D device SDL's software renderer; 800 x 600
// at the given depth (16 bits: 5-6-5, or 5-5-5 when asked).
inline std::unique_ptr<Lumo::DDInterface> MakeDisplay(bool use3D, int colorDepth = 32,
                                                      bool rgb555 = false) {
    auto display = std::make_unique<Lumo::DDInterface>(nullptr);
    display->GetOptions().width = 800;
    display->GetOptions().height = 600;
    display->GetOptions().colorDepth = colorDepth;
    display->GetOptions().rgb555 = rgb555;
    display->GetSystemProbe().desktopWidth = 1680;
    display->GetSystemProbe().desktopHeight = 1050;
    display->GetSystemProbe().desktopBits = colorDepth;
    display->GetSystemProbe().refreshRate = 60;
    display->Set3D(use3D);
    return display;
}

// An image of the given size filled by a function of (x, y).
template <typename Fill>
std::unique_ptr<Lumo::DDImage> MakePicture(Lumo::DDInterface* display, int width, int height,
                                           Fill fill) {
    auto image = std::make_unique<Lumo::DDImage>(display);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<size_t>(y) * width + x] = fill(x, y);
        }
    }
    image->SetBits(pixels.data(), width, height, true);
    return image;
}

inline uint32_t At(const std::vector<uint32_t>& pixels, int x, int y, int width = 800) {
    return pixels[static_cast<size_t>(y) * width + x] | 0xFF000000u;
}

}  // namespace LumoTest
