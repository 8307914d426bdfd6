#pragma once

#include <array>
#include <string>

namespace Lumo {

// The glyphs of the older one-layer font form, read from its widths file: the
// width of the blank and the ascent, then pairs of a character (any byte but
// white space) and its width, the glyphs lying side by side from the strip's
// left edge. A character whose width does not read gets width 0; a later
// pair of a character replaces its earlier one.
struct GlyphWidths {
    struct Glyph {
        bool set = false;
        int x = 0;
        int width = 0;
    };

    // False when the file does not start with the two numbers: it then sets
    // no glyph.
    bool hasHeader = false;
    int blankWidth = 0;
    int ascent = 0;
    // The glyphs read before the first that does not fit, by byte.
    std::array<Glyph, 256> glyphs{};
    // Why the first glyph that does not fit the strip does not ("Negative
    // Width -6 of Character 'B'", "Character 'c' Reaches Past the Image");
    // empty when every glyph fits.
    std::string error;
};

// Reads a widths file's text against a strip of the width, as the C library's
// formatted input reads the numbers and characters (a number that passes the
// range of its type reads as the nearest it can hold).
GlyphWidths ReadGlyphWidths(const std::string& text, int stripWidth);

}  // namespace Lumo
