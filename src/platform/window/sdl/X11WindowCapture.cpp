// Reading a window's picture back from the X server, where SDL runs on X11.
#include "platform/window/sdl/SdlWindow.h"

// After the program's own headers: Xlib's macros (None, Bool, Status) would
// change their meaning.
#include <X11/Xutil.h>

#include "platform/window/sdl/X11Handles.h"

namespace Lumo::Platform::SdlBackend {

namespace {

// How far a channel mask lies from bit 0, and how many bits it has.
void MaskShape(unsigned long mask, int& shift, int& bits) {
    shift = 0;
    bits = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    while ((mask & 1u) != 0) {
        mask >>= 1;
        ++bits;
    }
}

// One channel of a server pixel widened to 8 bits, repeating its top bits
// where the server keeps fewer.
uint32_t Channel8(unsigned long pixel, int shift, int bits) {
    if (bits == 0) {
        return 0;
    }
    const uint32_t value = static_cast<uint32_t>((pixel >> shift) & ((1ul << bits) - 1));
    if (bits >= 8) {
        return value >> (bits - 8);
    }
    uint32_t wide = 0;
    for (int filled = 0; filled < 8; filled += bits) {
        wide = (wide << bits) | value;
    }
    return wide >> (((8 + bits - 1) / bits) * bits - 8);
}

}  // namespace

bool SdlWindow::ReadFromServer(std::vector<uint32_t>& pixels, int& width, int& height) {
    Display* display = nullptr;
    ::Window window = 0;
    if (mHeadless || !X11WindowOf(mWindow, display, window)) {
        return false;
    }
    // Whatever the renderers sent (pictures, buffer swaps) is on the screen
    // before the read.
    XSync(display, False);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.width <= 0 ||
        attributes.height <= 0 || attributes.map_state != IsViewable) {
        return false;
    }
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(&IgnoreXError);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (image == nullptr) {
        return false;
    }
    int redShift = 0;
    int redBits = 0;
    int greenShift = 0;
    int greenBits = 0;
    int blueShift = 0;
    int blueBits = 0;
    MaskShape(image->red_mask, redShift, redBits);
    MaskShape(image->green_mask, greenShift, greenBits);
    MaskShape(image->blue_mask, blueShift, blueBits);
    const bool trueColour = redBits > 0 && greenBits > 0 && blueBits > 0;
    if (trueColour) {
        width = image->width;
        height = image->height;
        pixels.assign(static_cast<size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                pixels[static_cast<size_t>(y) * width + x] =
                    0xFF000000u | Channel8(pixel, redShift, redBits) << 16 |
                    Channel8(pixel, greenShift, greenBits) << 8 |
                    Channel8(pixel, blueShift, blueBits);
            }
        }
    }
    XDestroyImage(image);
    return trueColour;
}

}  // namespace Lumo::Platform::SdlBackend
