/*
 * Packs and unpacks colours as 0xAARRGGBB and adds them with clamping; the packed constructor
 * treats a zero alpha byte as opaque, while SetFromInt keeps it.
 */
#include "render/Color.h"

namespace Lumo {

const Color Color::Black(0, 0, 0, 255);
const Color Color::White(255, 255, 255, 255);

Color::Color(uint32_t packedArgb) {
    SetFromInt(packedArgb);
    if (mAlpha == 0) {
        mAlpha = 255;
    }
}

uint32_t Color::ToPackedArgb() const {
    uint32_t packed = static_cast<uint32_t>(mAlpha);
    // A component above 255 carries into the next byte up; e.g. red 256 sets the lowest alpha bit.
    packed = (packed << 8) | static_cast<uint32_t>(mRed);
    packed = (packed << 8) | static_cast<uint32_t>(mGreen);
    packed = (packed << 8) | static_cast<uint32_t>(mBlue);
    return packed;
}

void Color::SetFromInt(uint32_t packedArgb) {
    mRed = static_cast<int>((packedArgb >> 16) & 0xFF);
    mGreen = static_cast<int>((packedArgb >> 8) & 0xFF);
    mBlue = static_cast<int>(packedArgb & 0xFF);
    mAlpha = static_cast<int>(packedArgb >> 24);
}

namespace {
int ClampChannel(int value) {
    if (value > 255) {
        return 255;
    }
    if (value < 0) {
        return 0;
    }
    return value;
}
}  // namespace

Color Color::operator+(const Color& other) const {
    // E.g. red 200 plus red 100 gives 255.
    return Color(ClampChannel(mRed + other.mRed), ClampChannel(mGreen + other.mGreen),
                 ClampChannel(mBlue + other.mBlue), ClampChannel(mAlpha + other.mAlpha));
}

}  // namespace Lumo
