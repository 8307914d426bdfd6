#pragma once

namespace Lumo {

// A ratio kept in lowest terms, such as an aspect ratio width over height.
class Ratio {
public:
    Ratio() = default;
    Ratio(int numerator, int denominator) { Set(numerator, denominator); }

    // Stores both divided by their greatest common divisor: 800, 600 -> 4/3;
    // 0, 5 -> 0/1; 7, 0 -> 1/0. With both 0 nothing divides, so 0/0 is kept.
    void Set(int numerator, int denominator);

    bool operator==(const Ratio& other) const {
        return mNumerator == other.mNumerator && mDenominator == other.mDenominator;
    }
    bool operator!=(const Ratio& other) const { return !(*this == other); }

    int mNumerator = 1;
    int mDenominator = 1;
};

}  // namespace Lumo
