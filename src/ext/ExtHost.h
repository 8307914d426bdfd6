#pragma once

#include <string>

namespace Lumo {
class DDImage;
class MemoryImage;
}  // namespace Lumo

namespace Lumo::Ext {

// What the extension layer needs of the application: its picture loader, the
// hue shift, picture sizes and its message boxes. The application object
// implements it and installs itself as the host while it lives.
class ExtHost {
public:
    virtual ~ExtHost() = default;

    // A picture file (disk first, then the archive) as a new surface image the
    // caller owns; null when it cannot be read.
    virtual DDImage* LoadImageFile(const std::string& file, bool updateFlags) = 0;
    // The size of a picture without decoding its pixels.
    virtual bool GetImageFileSize(const std::string& file, int& width, int& height) = 0;
    // Turns every pixel's hue by shift 256ths of the colour circle.
    virtual void ShiftImageHue(MemoryImage* image, int shift) = 0;
    // A system box (Platform::MessageBoxType word); answers a DialogAnswer.
    virtual int ShowMessageBox(const std::string& text, const std::string& caption,
                               unsigned type) = 0;
    // Ends the program after the application's own exit work.
    [[noreturn]] virtual void EndProgram(int exitCode) = 0;
};

// The host of the process; null when no application runs (tools, some tests).
extern ExtHost* gExtHost;

}  // namespace Lumo::Ext
