#pragma once

#include "render/MemoryImage.h"

namespace Lumo {

class LumoAppBase;

// The surface image: a MemoryImage that can also hold its picture in a surface
// of the display device. Every picture the application loads is one, and the
// shared-image table and image handles hold them by this type.
//
// Only the memory-image half exists so far: until the display device is built
// a surface image draws and stores exactly as a memory image does.
class DDImage : public MemoryImage {
public:
    DDImage() = default;
    explicit DDImage(LumoAppBase* app) : MemoryImage(app) {}
    DDImage(const DDImage& other) = default;
    ~DDImage() override = default;
};

}  // namespace Lumo
