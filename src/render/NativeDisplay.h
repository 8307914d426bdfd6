#pragma once

#include <cstdint>

namespace Lumo {

// The display's pixel format. The display device derives from it; images read
// it to build and read back pixels in the display's layout. All fields stay 0
// until a display set-up reads the real format.
class NativeDisplay {
public:
    virtual ~NativeDisplay() = default;

    int mRGBBits = 0;  // 16 or 32
    uint32_t mRedMask = 0;
    uint32_t mGreenMask = 0;
    uint32_t mBlueMask = 0;
    int mRedBits = 0;
    int mGreenBits = 0;
    int mBlueBits = 0;
    int mRedShift = 0;
    int mGreenShift = 0;
    int mBlueShift = 0;
};

}  // namespace Lumo
