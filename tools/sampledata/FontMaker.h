#pragma once

#include <string>

#include "OutputFolder.h"

namespace SampleData {

// How one bitmap font looks: a DejaVu face at a pixel size, with an optional
// dark outline layer drawn under the letters.
struct FontStyle {
    std::string faceFile;  // file name in the DejaVu folder
    int size = 12;
    int outline = 0;  // outline width in pixels; 0 for none
};

// Renders the printable ASCII characters of the face into a white glyph strip
// with alpha (tinted by the drawing colour) and writes a font descriptor that
// lays the strip out: "<folder>/<name>.txt" and "<folder>/<name>.png", plus
// "<name>_outline.png" for an outlined font. False with a message on failure.
bool MakeBitmapFont(OutputFolder& out, const std::string& folder, const std::string& name,
                    const FontStyle& style, std::string& error);

}  // namespace SampleData
