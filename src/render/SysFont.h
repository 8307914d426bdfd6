#pragma once

#include <memory>
#include <string>

#include "render/Font.h"

namespace Lumo {

class RenderHost;

namespace Platform {
class SystemFont;
}

// A font installed on the system, by face name and point size. Text is drawn
// antialiased into a picture with alpha, which is then drawn like an image, so
// the context's translation, clip, tint and draw mode apply.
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
    // Baseline at y: the text's top lies at y - ascent.
    void RenderText(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const Rect& clip) override;
    Font* CloneFont() override;

    // point size x dots per inch / 72, rounded to the nearest pixel.
    static int PixelHeightForPoints(int pointSize, int dotsPerInch);
    int GetPixelHeight() const { return mPixelHeight; }

    RenderHost* mApp = nullptr;
    // Draw a black copy one pixel right and down first.
    bool mDrawShadow = false;
    // Draw every copy twice, the second one pixel to the right.
    bool mSimulateBold = false;

private:
    void Open(const std::string& faceName, bool bold, bool italic, bool underline);

    std::unique_ptr<Platform::SystemFont> mFont;
    int mPixelHeight = 0;
};

}  // namespace Lumo
