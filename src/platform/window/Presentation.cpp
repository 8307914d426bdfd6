/*
 * Computes where the logical picture lands in an output area and maps points both ways through
 * that rectangle, using 64-bit intermediates for every product.
 */
#include <algorithm>
#include <cstdint>

#include "platform/window/Window.h"

namespace Lumo::Platform {

IntRect FitPresentation(int outputWidth, int outputHeight, int logicalWidth, int logicalHeight,
                        bool stretch) {
    // Non-positive logical sizes fall back to the whole area instead of dividing by zero.
    if (stretch || logicalWidth <= 0 || logicalHeight <= 0) {
        return {0, 0, outputWidth, outputHeight};
    }
    // Compare the two shapes in 64-bit so large desktops cannot overflow.
    const int64_t widthAtFullHeight = int64_t{logicalWidth} * outputHeight / logicalHeight;
    // Example: 800 x 600 on 1920 x 1080 gives a width of 1440, so bars of 240 on each side.
    if (widthAtFullHeight <= outputWidth) {
        const int width = static_cast<int>(widthAtFullHeight);
        return {(outputWidth - width) / 2, 0, width, outputHeight};
    }
    const int height = static_cast<int>(int64_t{logicalHeight} * outputWidth / logicalWidth);
    return {0, (outputHeight - height) / 2, outputWidth, height};
}

void MapOutputToLogical(const IntRect& presentation, int logicalWidth, int logicalHeight, int& x,
                        int& y) {
    // An empty presentation skips scaling, so the position is only clamped.
    if (presentation.width > 0 && presentation.height > 0) {
        x = static_cast<int>(int64_t{x - presentation.x} * logicalWidth / presentation.width);
        y = static_cast<int>(int64_t{y - presentation.y} * logicalHeight / presentation.height);
    }
    // The max keeps the upper bound at 0 when a logical size is 0 or less, so clamp never gets a
    // high bound below its low one.
    x = std::clamp(x, 0, std::max(0, logicalWidth - 1));
    y = std::clamp(y, 0, std::max(0, logicalHeight - 1));
}

void MapLogicalToOutput(const IntRect& presentation, int logicalWidth, int logicalHeight, int& x,
                        int& y) {
    if (logicalWidth > 0 && logicalHeight > 0) {
        x = presentation.x + static_cast<int>(int64_t{x} * presentation.width / logicalWidth);
        y = presentation.y + static_cast<int>(int64_t{y} * presentation.height / logicalHeight);
    }
}

}  // namespace Lumo::Platform
