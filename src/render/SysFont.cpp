#include "render/SysFont.h"

#include <vector>

#include "render/RenderHost.h"
#include "platform/fonts/SystemFont.h"
#include "render/Color.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"

namespace Lumo {

int SysFont::PixelHeightForPoints(int pointSize, int dotsPerInch) {
    long long product = static_cast<long long>(pointSize) * dotsPerInch;
    long long rounded = product >= 0 ? product + 36 : product - 36;
    return static_cast<int>(rounded / 72);
}

SysFont::SysFont(const std::string& faceName, int pointSize, bool bold, bool italic, bool underline)
    : mApp(gRenderHost), mPixelHeight(PixelHeightForPoints(pointSize, kDotsPerInch)) {
    Open(faceName, bold, italic, underline);
}

SysFont::SysFont(RenderHost* app, const std::string& faceName, int pointSize, int)
    : mApp(app), mPixelHeight(PixelHeightForPoints(pointSize, kDotsPerInch)) {
    Open(faceName, false, false, false);
}

SysFont::SysFont(const SysFont& other)
    : Font(other), mApp(other.mApp), mPixelHeight(other.mPixelHeight) {
    if (other.mFont)
        mFont = other.mFont->Clone();
}

SysFont::~SysFont() = default;

void SysFont::Open(const std::string& faceName, bool bold, bool italic, bool underline) {
    mFont = Platform::SystemFont::Open(faceName, mPixelHeight, bold, italic, underline);
    if (mFont) {
        mAscent = mFont->GetAscent();
        mHeight = mFont->GetHeight();
    }
}

Font* SysFont::CloneFont() {
    return new SysFont(*this);
}

int SysFont::MeasureText(const std::wstring& text) {
    return mFont ? mFont->MeasureText(text) : 0;
}

void SysFont::RenderText(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                         const Rect&) {
    Image* destination = g->mDestImage;
    // A measuring context draws into an empty image that keeps no pixels.
    if (!mFont || destination == nullptr || destination->GetWidth() <= 0 ||
        destination->GetHeight() <= 0) {
        return;
    }
    int width = MeasureText(text);
    int height = mHeight;
    if (width <= 0 || height <= 0)
        return;

    // The picture is exactly as wide as the measured text, so the shadow and the
    // bold copies lose what reaches past its right and bottom edges.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    uint32_t rgb = static_cast<uint32_t>((color.mRed & 255) << 16 | (color.mGreen & 255) << 8 |
                                         (color.mBlue & 255));
    auto draw = [&](int left, int top, uint32_t colour) {
        mFont->DrawText(text, left, top, colour, pixels.data(), width, height);
        if (mSimulateBold)
            mFont->DrawText(text, left + 1, top, colour, pixels.data(), width, height);
    };
    if (mDrawShadow)
        draw(1, 1, 0x000000);
    draw(0, 0, rgb);

    MemoryImage picture(mApp);
    picture.SetBits(pixels.data(), width, height, true);
    // The same top on every destination: the baseline sits at y.
    g->DrawImage(&picture, x, y - mAscent);
}

}  // namespace Lumo
