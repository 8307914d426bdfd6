/*
 * Reads a recipe's options and resource name for RecipeArgs, and holds two drawing helpers shared
 * by the recipe files: a soft radial glow and a centred line of bold banner text. Each option
 * reader returns its fallback only when the key is absent; a present value is parsed as far as it
 * goes.
 */
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "Recipes.h"
#include "TextRaster.h"

namespace SampleData {

std::string RecipeArgs::Text(const std::string& key, const std::string& fallback) const {
    const auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

// A present value that does not start with a number, such as "big", reads as 0 rather than the
// fallback.
float RecipeArgs::Number(const std::string& key, float fallback) const {
    const auto it = options.find(key);
    return it == options.end() ? fallback : static_cast<float>(std::atof(it->second.c_str()));
}

// Parses base-16 digits, so "ff8000" gives 0xFF8000; a leading '#' stops the parse and yields 0.
Rgba RecipeArgs::Colour(const std::string& key, const Rgba& fallback) const {
    const auto it = options.find(key);
    return it == options.end()
               ? fallback
               : Hex(static_cast<uint32_t>(std::strtoul(it->second.c_str(), nullptr, 16)));
}

// Trims trailing non-digits, then backs over the digit run: "tree_03_big" keeps "03" and returns
// 3; a name with no digits returns fallback.
int RecipeArgs::NameNumber(int fallback) const {
    size_t end = name.size();
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(name[end - 1]))) {
        --end;
    }
    size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1]))) {
        --begin;
    }
    return begin == end ? fallback : std::atoi(name.substr(begin, end - begin).c_str());
}

std::vector<int> RecipeArgs::NameNumbers() const {
    std::vector<int> numbers;
    for (size_t i = 0; i < name.size();) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) {
            ++end;
        }
        numbers.push_back(std::atoi(name.substr(i, end - i).c_str()));
        i = end;
    }
    return numbers;
}

// Alpha falls with the square of (1 - distance/r): full at the centre, a quarter at half the
// radius, zero at the rim; r must be above zero.
void DrawSoftGlow(Canvas& c, float cx, float cy, float r, const Rgba& colour) {
    c.Fill(Circle(cx, cy, r), [=](float x, float y, float) {
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
        const float k = std::max(0.0f, 1 - d);
        return WithAlpha(colour, colour.a * k * k);
    });
}

void DrawBannerText(Canvas& c, const std::string& text, const Rgba& top, const Rgba& bottom,
                    float sizeFraction) {
    int size = static_cast<int>(c.Height() * sizeFraction);
    const int outline = std::max(1, size / 12);
    // Shrinks the type until the words fit the width.
    for (; size > 6; size -= 1) {
        FaceRenderer face(DejaVuPath("DejaVuSans-Bold.ttf"), size);
        if (face.Measure(text) + 2 * outline + 4 <= c.Width()) {
            break;
        }
    }
    FaceRenderer face(DejaVuPath("DejaVuSans-Bold.ttf"), size);
    const float width = static_cast<float>(face.Measure(text));
    const float x = (c.Width() - width) / 2;
    const float baseline = (c.Height() + face.Ascent() - face.Descent()) / 2.0f;
    const float y0 = baseline - face.Ascent(), y1 = baseline;
    face.Draw(c, text, x, baseline, VerticalGradient(y0, y1, top, bottom), Hex(0x3B2410),
              static_cast<float>(outline), size / 14.0f);
}

}  // namespace SampleData
