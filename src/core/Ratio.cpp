#include "core/Ratio.h"

#include <cstdint>

namespace Lumo {

void Ratio::Set(int numerator, int denominator) {
    // Euclid on the signed values, starting from the denominator; 64-bit so
    // INT_MIN with -1 cannot overflow.
    int64_t a = denominator;
    int64_t b = numerator;
    while (b != 0) {
        int64_t remainder = a % b;
        a = b;
        b = remainder;
    }
    if (a == 0) {
        mNumerator = numerator;
        mDenominator = denominator;
        return;
    }
    mNumerator = static_cast<int>(numerator / a);
    mDenominator = static_cast<int>(denominator / a);
}

}  // namespace Lumo
