/*
 * MakeBitmapFont renders the printable ASCII characters with FaceRenderer and packs the glyphs
 * side by side into one row. Each glyph gets a padding of outline + 1 pixels. Alongside, it builds
 * descriptor text listing the characters, advances, strip rectangles, draw offsets and kerning
 * pairs. It then writes the strip as a white PNG with alpha, and for outlined styles a dilated
 * copy with the same layout. The descriptor comes last; it declares an Outline layer before Main
 * when an outline is wanted.
 */
#include "FontMaker.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "TextRaster.h"

namespace SampleData {

namespace {

constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;

// A character as a quoted token of the descriptor language.
std::string Quoted(char c) {
    // A double quote is wrapped in single quotes instead.
    if (c == '"') {
        return "'\"'";
    }
    // A backslash goes in double quotes as two backslashes.
    if (c == '\\') {
        return "\"\\\\\"";
    }
    return std::string("\"") + c + "\"";
}

bool Quotable(char c) {
    // Kerning pairs are written as two bare characters inside one double-quoted token, so pairs
    // with a quote or a backslash are left out.
    return c != '"' && c != '\'' && c != '\\';
}

// The glyph's coverage grown by a disc of the outline width.
std::vector<float> Dilate(const std::vector<float>& mask, int w, int h, int radius) {
    std::vector<float> out(mask.size(), 0.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Taking the maximum rather than a sum keeps the coverage at or below 1 where several
            // glyph pixels overlap.
            float best = 0;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                        continue;
                    }
                    // Weight falls linearly over the last pixel of the disc. With radius 2, offset
                    // (2,0) at distance 2 gets 0.5, (2,1) at 2.24 gets about 0.26, (1,1) gets 1
                    // and (2,2) gets 0.
                    const float reach =
                        std::clamp(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)),
                                   0.0f, 1.0f);
                    best = std::max(best, mask[static_cast<size_t>(sy) * w + sx] * reach);
                }
            }
            out[static_cast<size_t>(y) * w + x] = best;
        }
    }
    return out;
}

std::string StripPng(const std::vector<float>& alpha, int w, int h) {
    std::vector<uint32_t> argb(alpha.size());
    for (size_t i = 0; i < alpha.size(); ++i) {
        const auto a = static_cast<uint32_t>(std::lround(std::clamp(alpha[i], 0.0f, 1.0f) * 255));
        // Every pixel is white and only alpha carries the coverage. 0.5 rounds to 128, and zero
        // coverage gives a fully zero word.
        argb[i] = a == 0 ? 0 : (a << 24) | 0xFFFFFFu;
    }
    return EncodePng(argb, w, h);
}

}  // namespace

bool MakeBitmapFont(OutputFolder& out, const std::string& folder, const std::string& name,
                    const FontStyle& style, std::string& error) {
    FaceRenderer face(DejaVuPath(style.faceFile), style.size);
    if (!face.Ok()) {
        error = face.Error();
        return false;
    }
    // One pixel more than the outline keeps each dilated outline inside its own glyph rectangle,
    // so neighbouring glyphs never bleed into each other's cells.
    const int pad = style.outline + 1;
    std::vector<GlyphBitmap> glyphs;
    int stripWidth = 0, cellHeight = 0;
    for (int c = kFirstChar; c <= kLastChar; ++c) {
        glyphs.push_back(face.Render(static_cast<unsigned char>(c)));
        const GlyphBitmap& g = glyphs.back();
        // Glyphs with no pixels, such as the space, take no strip room but still get their advance
        // listed.
        if (g.width > 0) {
            stripWidth += g.width + 2 * pad;
            cellHeight = std::max(cellHeight, g.height + 2 * pad);
        }
    }
    std::vector<float> strip(static_cast<size_t>(stripWidth) * cellHeight, 0.0f);
    std::ostringstream chars, widths, rects, offsets;
    int x = 0;
    for (int c = kFirstChar; c <= kLastChar; ++c) {
        const GlyphBitmap& g = glyphs[c - kFirstChar];
        // The first item of each list is preceded by a blank and the rest by commas, giving (
        // "a","b",...).
        const char sep = c == kFirstChar ? ' ' : ',';
        chars << sep << Quoted(static_cast<char>(c));
        widths << sep << g.advance;
        if (g.width == 0) {
            rects << sep << "(0 0 0 0)";
            offsets << sep << "(0 0)";
            continue;
        }
        const int w = g.width + 2 * pad, h = g.height + 2 * pad;
        for (int gy = 0; gy < g.height; ++gy) {
            for (int gx = 0; gx < g.width; ++gx) {
                strip[static_cast<size_t>(gy + pad) * stripWidth + x + pad + gx] =
                    g.coverage[static_cast<size_t>(gy) * g.width + gx];
            }
        }
        // Rectangles all start at row 0. Their height is the glyph's own padded height, while the
        // strip is as tall as the tallest glyph.
        rects << sep << "(" << x << " 0 " << w << " " << h << ")";
        // The x offset is the left bearing less the pad; the y offset places the cell top below
        // the ascent line. Ascent 11, top 9 and pad 1 give 1.
        offsets << sep << "(" << g.left - pad << " " << face.Ascent() - g.top - pad << ")";
        x += w;
    }
    std::ostringstream kerning, kerningOffsets;
    int pairs = 0;
    // Starting one past the first character leaves out pairs with the space.
    for (int a = kFirstChar + 1; a <= kLastChar; ++a) {
        for (int b = kFirstChar + 1; b <= kLastChar; ++b) {
            const int k =
                face.Kerning(static_cast<unsigned char>(a), static_cast<unsigned char>(b));
            if (k == 0 || !Quotable(static_cast<char>(a)) || !Quotable(static_cast<char>(b))) {
                continue;
            }
            kerning << (pairs == 0 ? " " : ",") << "\"" << static_cast<char>(a)
                    << static_cast<char>(b) << "\"";
            kerningOffsets << (pairs == 0 ? " " : ",") << k;
            ++pairs;
        }
    }

    const std::string base = folder + "/" + name;
    std::ostringstream desc;
    desc << "# " << name << ": " << style.faceFile << " at " << style.size
         << " pixels, printable ASCII.\n"
         << "SetDefaultPointSize " << style.size << ";\n"
         << "Define Chars (" << chars.str() << ");\n"
         << "Define Widths (" << widths.str() << ");\n"
         << "Define Rects (" << rects.str() << ");\n"
         << "Define Offsets (" << offsets.str() << ");\n";
    if (pairs > 0) {
        desc << "Define KernPairs (" << kerning.str() << ");\n"
             << "Define KernValues (" << kerningOffsets.str() << ");\n";
    }
    std::vector<std::string> layers;
    // The outline layer is listed first and given base order -1 below.
    if (style.outline > 0) {
        layers.push_back("Outline");
    }
    layers.push_back("Main");
    for (const std::string& layer : layers) {
        const bool outline = layer == "Outline";
        desc << "\nCreateLayer " << layer << ";\n"
             << "LayerSetImage " << layer << " '" << name << (outline ? "_outline" : "")
             << ".png';\n"
             << "LayerSetPointSize " << layer << " " << style.size << ";\n"
             << "LayerSetAscent " << layer << " " << face.Ascent() << ";\n"
             << "LayerSetHeight " << layer << " " << face.Ascent() + face.Descent() << ";\n"
             << "LayerSetImageMap " << layer << " Chars Rects;\n"
             << "LayerSetCharOffsets " << layer << " Chars Offsets;\n"
             << "LayerSetCharWidths " << layer << " Chars Widths;\n";
        if (pairs > 0) {
            desc << "LayerSetKerningPairs " << layer << " KernPairs KernValues;\n";
        }
        if (outline) {
            // A dark brown rim whatever colour the text is drawn in; only the
            // drawing colour's alpha passes through.
            desc << "LayerSetColorMult " << layer << " (0 0 0 1);\n"
                 << "LayerSetColorAdd " << layer << " (0.16 0.1 0.03 0);\n"
                 << "LayerSetBaseOrder " << layer << " -1;\n";
        }
    }
    // Files are written in order and the first failure stops the rest. The outline PNG has the
    // strip's size, so the one Rects list fits both images.
    if (!out.Write(base + ".png", StripPng(strip, stripWidth, cellHeight)) ||
        (style.outline > 0 &&
         !out.Write(base + "_outline.png",
                    StripPng(Dilate(strip, stripWidth, cellHeight, style.outline), stripWidth,
                             cellHeight))) ||
        !out.Write(base + ".txt", desc.str())) {
        error = out.Error();
        return false;
    }
    return true;
}

}  // namespace SampleData
