#include "render/SysFont.h"

#include <cstring>
#include <vector>

#include "platform/display/Surface.h"
#include "platform/fonts/SystemFont.h"
#include "render/Color.h"
#include "render/DDImage.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/RenderHost.h"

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

Platform::SystemFont::Work SysFont::CountWork() const {
    return mFont ? mFont->CountWork() : Platform::SystemFont::Work();
}

int SysFont::MeasureText(const std::wstring& text) {
    return mFont ? mFont->MeasureText(text) : 0;
}

void SysFont::RenderText(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                         const Rect& clip) {
    Image* destination = g->mDestImage;
    // A measuring context draws into an empty image that keeps no pixels.
    if (!mFont || destination == nullptr || destination->GetWidth() <= 0 ||
        destination->GetHeight() <= 0) {
        return;
    }
    // A surface image that can have no surface (partial alpha, no display)
    // takes the picture road rather than lose the text.
    auto* surfaceImage = dynamic_cast<DDImage*>(destination);
    if (surfaceImage != nullptr &&
        (surfaceImage->Is3DScreen() || surfaceImage->GetSurface() != nullptr)) {
        RenderOnSurface(*surfaceImage, g, x, y, text, color, clip);
        return;
    }
    // The picture goes through the context: translation, clip, tint and draw
    // mode apply, and its top lies at y - ascent.
    const int width = mFont->MeasureText(text);
    MemoryImage picture(mApp);
    if (g->mScaleX != 1 || g->mScaleY != 1) {
        if (RenderPicture(text, color, 0, width, picture)) {
            g->DrawImage(&picture, x, y - mAscent);
        }
        return;
    }
    // Unscaled, only the columns inside the clip are made (a line may be far
    // wider than what shows of it), and placed where the whole picture's
    // columns would land.
    const int left = static_cast<int>(static_cast<double>(g->mTransX) + x);
    const int top = static_cast<int>(static_cast<double>(g->mTransY) + (y - mAscent));
    const Rect shown = Rect(left, top, width, mHeight).Intersection(g->mClipRect);
    if (shown.mWidth <= 0 || shown.mHeight <= 0 ||
        !RenderPicture(text, color, shown.mX - left, shown.mWidth, picture)) {
        return;
    }
    Graphics placed(*g);
    placed.mTransX = 0;
    placed.mTransY = 0;
    placed.DrawImage(&picture, shown.mX, top);
}

bool SysFont::RenderPicture(const std::wstring& text, const Color& color, int first, int count,
                            MemoryImage& picture) const {
    const int height = mHeight;
    if (count <= 0 || height <= 0) {
        return false;
    }
    // The whole picture is exactly as wide as the measured text, so the shadow
    // and the bold copies lose what reaches past its right and bottom edges.
    std::vector<uint32_t> pixels(static_cast<size_t>(count) * height, 0);
    DrawCopies(text, -first, 0, color, pixels.data(), count, height);
    picture.SetBits(pixels.data(), count, height, true);
    return true;
}

void SysFont::DrawCopies(const std::wstring& text, int left, int top, const Color& color,
                         uint32_t* pixels, int width, int height) const {
    const uint32_t rgb = static_cast<uint32_t>((color.mRed & 255) << 16 |
                                               (color.mGreen & 255) << 8 | (color.mBlue & 255));
    auto draw = [&](int dx, int dy, uint32_t colour) {
        mFont->DrawText(text, left + dx, top + dy, colour, pixels, width, height);
        if (mSimulateBold)
            mFont->DrawText(text, left + dx + 1, top + dy, colour, pixels, width, height);
    };
    if (mDrawShadow)
        draw(1, 1, 0x000000);
    draw(0, 0, rgb);
}

void SysFont::RenderOnSurface(DDImage& destination, Graphics* g, int x, int y,
                              const std::wstring& text, const Color& color, const Rect& clip) {
    // The text's top lies one pixel below that of the picture road; the
    // context's draw mode and tint are not used, nor the colour's alpha.
    const int left = static_cast<int>(static_cast<float>(x) + g->mTransX);
    const int top = static_cast<int>(static_cast<float>(y - mAscent + 1) + g->mTransY);
    const Color opaque(color.mRed, color.mGreen, color.mBlue, 255);

    if (destination.Is3DScreen()) {
        // The 3D screen is the renderer's target, not a surface to draw into:
        // the same text goes there as a picture blitted plainly. The picture
        // belongs to the screen's display, which drops its textures with it.
        // Only the columns inside the clip are made.
        const Rect placed(left, top, mFont->MeasureText(text), mHeight);
        const Rect visible = placed.Intersection(clip);
        DDImage picture(destination.mDDInterface);
        if (visible.mWidth <= 0 || visible.mHeight <= 0 ||
            !RenderPicture(text, opaque, visible.mX - left, visible.mWidth, picture)) {
            return;
        }
        destination.Blit(&picture, visible.mX, visible.mY,
                         Rect(0, visible.mY - top, visible.mWidth, visible.mHeight), Color::White,
                         Image::DRAWMODE_NORMAL);
        return;
    }

    // Glyphs may reach past the measured box on every side (overhangs,
    // accents, the shadow and bold copies): a margin of a line height.
    const int reach = mHeight;
    const Rect box(left - reach, top - reach, MeasureText(text) + 2 * reach + 2, 3 * reach + 2);
    if (!destination.LockSurface()) {
        return;
    }
    const Platform::SurfaceLock& lock = destination.mLockedSurfaceDesc;
    const Rect area = box.Intersection(clip).Intersection(Rect(0, 0, lock.width, lock.height));
    if (area.mWidth > 0 && area.mHeight > 0) {
        const int bytes = lock.format.BytesPerPixel();
        auto rowAt = [&](int row) {
            return lock.bits + static_cast<size_t>(area.mY + row) * lock.pitch +
                   static_cast<size_t>(area.mX) * bytes;
        };
        std::vector<uint32_t> pixels(static_cast<size_t>(area.mWidth) * area.mHeight);
        for (int row = 0; row < area.mHeight; ++row) {
            for (int column = 0; column < area.mWidth; ++column) {
                uint32_t packed = 0;
                std::memcpy(&packed, rowAt(row) + static_cast<size_t>(column) * bytes, bytes);
                pixels[static_cast<size_t>(row) * area.mWidth + column] =
                    Platform::UnpackPixel(lock.format, packed);
            }
        }
        const std::vector<uint32_t> before = pixels;
        DrawCopies(text, left - area.mX, top - area.mY, opaque, pixels.data(), area.mWidth,
                   area.mHeight);
        for (int row = 0; row < area.mHeight; ++row) {
            for (int column = 0; column < area.mWidth; ++column) {
                const size_t i = static_cast<size_t>(row) * area.mWidth + column;
                // Untouched pixels keep their exact surface value.
                if (pixels[i] != before[i]) {
                    const uint32_t packed = Platform::PackPixel(lock.format, pixels[i]);
                    std::memcpy(rowAt(row) + static_cast<size_t>(column) * bytes, &packed, bytes);
                }
            }
        }
    }
    destination.UnlockSurface();
    // The surface now holds the newer picture.
    destination.DropMemoryCopies();
}

}  // namespace Lumo
