#pragma once

namespace Lumo {

class Image;

// Whether the pixel of a picture is not fully transparent: pictures answer
// per-pixel hit tests with it. A picture without transparency (or one that is
// no memory picture) is opaque everywhere; a point outside it is not.
bool IsOpaqueAt(Image& picture, int x, int y);

}  // namespace Lumo
