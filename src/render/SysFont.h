#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/fonts/SystemFont.h"
#include "render/Font.h"

namespace Lumo {

class DDImage;
class MemoryImage;
class RenderHost;

// A font installed on the system, by face name and point size, drawn
// antialiased. Onto a surface image the text goes straight into its surface:
// the context's translation and the clip apply, its draw mode and tint do not
// (the 3D screen gets the same text through the renderer). Onto any other
// image, or a surface image that can have no surface, it is drawn into a
// picture with alpha, which is then drawn like an image, so the context's
// translation, clip, tint and draw mode apply; that picture's top lies one
// pixel higher. Either way only the part of the line inside the clip is made,
// so a line far wider than what shows of it costs little more than that part.
class SysFont : public Font {
public:
    // The display's resolution in dots per inch.
    static constexpr int kDotsPerInch = 96;
    // The character set that lets the face choose (ANSI).
    static constexpr int kAnsiCharSet = 0;

    SysFont(const std::string& faceName, int pointSize, bool bold = false, bool italic = false,
            bool underline = false);
    // Not bold, italic or underlined; the character set is chosen by the face.
    SysFont(RenderHost* app, const std::string& faceName, int pointSize, int charSet);
    // The copy draws without shadow and simulated bold.
    SysFont(const SysFont& other);
    SysFont& operator=(const SysFont&) = delete;
    ~SysFont() override;

    int MeasureText(const std::wstring& text) override;
    // Baseline at y: the text's top lies at y - ascent + 1 on a surface
    // image, at y - ascent on any other.
    void RenderText(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const Rect& clip) override;
    Font* CloneFont() override;

    // point size x dots per inch / 72, rounded to the nearest pixel.
    static int PixelHeightForPoints(int pointSize, int dotsPerInch);
    int GetPixelHeight() const { return mPixelHeight; }
    // What the system font under it has measured, loaded and drawn; nothing
    // when no face opened.
    Platform::SystemFont::Work CountWork() const;

    RenderHost* mApp = nullptr;
    // Draw a black copy one pixel right and down first.
    bool mDrawShadow = false;
    // Draw every copy twice, the second one pixel to the right.
    bool mSimulateBold = false;

private:
    void Open(const std::string& faceName, bool bold, bool italic, bool underline);
    // Columns [first, first + count) of the text's picture, which is as wide
    // as the text measures and as high as the font, its top left at (0, 0);
    // false when there is nothing to draw.
    bool RenderPicture(const std::wstring& text, const Color& color, int first, int count,
                       MemoryImage& picture) const;
    // The shadow (when on), then the text, each twice with simulated bold,
    // composited over width x height pixels with the text's top left at
    // (left, top).
    void DrawCopies(const std::wstring& text, int left, int top, const Color& color,
                    uint32_t* pixels, int width, int height) const;
    void RenderOnSurface(DDImage& destination, Graphics* g, int x, int y, const std::wstring& text,
                         const Color& color, const Rect& clip);

    std::unique_ptr<Platform::SystemFont> mFont;
    int mPixelHeight = 0;
};

}  // namespace Lumo
