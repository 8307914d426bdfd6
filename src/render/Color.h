#pragma once

#include <cstdint>

namespace Lumo {

// A colour as four plain ints. Drawing code reads and writes the fields directly
// and treats the colour as a multiplier (White draws pictures unchanged), so the
// components are deliberately not clamped except by operator+.
class Color {
public:
    int mRed = 0;
    int mGreen = 0;
    int mBlue = 0;
    int mAlpha = 255;

    static const Color Black;
    static const Color White;

    Color() = default;
    Color(int red, int green, int blue) : mRed(red), mGreen(green), mBlue(blue), mAlpha(255) {}
    Color(int red, int green, int blue, int alpha)
        : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}
    // A packed 0xAARRGGBB whose alpha byte is 0 counts as opaque, so colour
    // constants may be written as 0xRRGGBB.
    explicit Color(uint32_t packedArgb);

    static Color Opaque(const Color& other) {
        return Color(other.mRed, other.mGreen, other.mBlue, 255);
    }

    int GetRed() const { return mRed; }
    int GetGreen() const { return mGreen; }
    int GetBlue() const { return mBlue; }
    int GetAlpha() const { return mAlpha; }

    // 0xAARRGGBB; components are combined without masking.
    uint32_t ToPackedArgb() const;
    // Takes all four bytes as they are: alpha byte 0 gives a transparent colour.
    void SetFromInt(uint32_t packedArgb);

    // Component-wise sum, each component clamped to 0..255.
    Color operator+(const Color& other) const;
    bool operator==(const Color& other) const {
        return mRed == other.mRed && mGreen == other.mGreen && mBlue == other.mBlue &&
               mAlpha == other.mAlpha;
    }
    bool operator!=(const Color& other) const { return !(*this == other); }
};

}  // namespace Lumo
