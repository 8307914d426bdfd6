/*
 * Measures and draws bitmap fonts made of layers of 256-glyph strips. A reference-counted FontData
 * holds the layers. Each ImageFont keeps the layers whose point-size range and tags match its own,
 * and either borrows each layer's strip or builds a rescaled copy paid for from the current
 * DataLoad. Setting the point size, scale or tags only marks that list stale, and the next measure
 * or render rebuilds it. Rendering first queues one command per glyph per layer into a
 * process-wide pool, chained into order buckets, then draws the buckets from lowest to highest
 * through the Graphics context with tinting forced on.
 */
#include "render/ImageFont.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/CritSect.h"
#include "core/TextUtils.h"
#include "data/DataLoad.h"
#include "render/FontData.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"

namespace Lumo {

namespace {

// One glyph of one layer waiting to be drawn.
struct GlyphDrawCommand {
    Image* mImage;
    int mX;
    int mY;
    Rect mSrcRect;
    // -1 keeps whatever draw mode the context already has.
    int mDrawMode;
    // The caller's colour after the layer's per-channel multiply and add.
    Color mColor;
    // Next command in the same bucket; within a bucket, commands draw in the order they were
    // queued.
    GlyphDrawCommand* mNext;
};

// The pool and the order buckets are shared by every image font, so drawing a
// string holds the lock for the whole string.
struct GlyphDrawPool {
    CriticalSection mLock;
    // Filled from index 0 on every render; a string needing more commands is cut off where the
    // pool runs out.
    std::array<GlyphDrawCommand, ImageFont::kMaxDrawCommands> mCommands;
    // Head and tail of each bucket's chain. Both are reset at the start of every render, so
    // leftover pointers from an earlier string are never followed.
    std::array<GlyphDrawCommand*, 256> mFirst;
    std::array<GlyphDrawCommand*, 256> mLast;
};

GlyphDrawPool& DrawPool() {
    // A function-local static, built on first use; C++ makes that first initialisation
    // thread-safe.
    static GlyphDrawPool pool;
    return pool;
}

uint8_t ByteOf(wchar_t c) {
    // Only the low byte indexes the 256-entry character map, so 0x141 maps like 0x41.
    return static_cast<uint8_t>(c & 0xFF);
}

int ClampedChannel(int multiplier, int colour, int add) {
    // Example: multiplier 128, colour 200, add 10 gives 25600 / 255 = 100, plus 10 is 110. Only
    // the top end is capped.
    int value = multiplier * colour / 255 + add;
    return value >= 255 ? 255 : value;
}

// A glyph side scaled by num / den, truncated toward zero; kept in 64 bits,
// as a descriptor's rectangles and a font's point size can ask for more than
// an int holds, and held to a range whose sums cannot overflow.
int64_t ScaledSide(int side, double num, double den) {
    constexpr double kMostSide = double(int64_t{1} << 40);
    const double scaled = side * num / den;
    // 0 * num / 0 is NaN, which clamp cannot order; a nonzero side over 0 gives an infinity that
    // the clamp bounds.
    if (std::isnan(scaled)) {
        return 0;
    }
    return static_cast<int64_t>(std::clamp(scaled, -kMostSide, kMostSide));
}

bool FitsInt(int64_t value) {
    return value >= INT_MIN && value <= INT_MAX;
}

// What a strip of width x height 32-bit pixels holds.
uint64_t StripBytes(int64_t width, int64_t height) {
    // An empty side costs nothing; 100 x 20 pixels are 8000 bytes.
    if (width <= 0 || height <= 0) {
        return 0;
    }
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * sizeof(uint32_t);
}

}  // namespace

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseFontLayer(other.mBaseFontLayer),
      mScaledImage(other.mScaledImage),
      mOwnsImage(other.mOwnsImage),
      mScaledCharImageRects(other.mScaledCharImageRects) {
    // An owned strip is deep-copied so both destructors can delete their own; a borrowed layer
    // strip stays shared.
    if (mOwnsImage && mScaledImage != nullptr) {
        mScaledImage = new MemoryImage(*static_cast<MemoryImage*>(other.mScaledImage));
    }
}

ActiveFontLayer::~ActiveFontLayer() {
    if (mOwnsImage)
        delete mScaledImage;
}

uint64_t ActiveFontLayer::OwnedStripBytes() const {
    if (!mOwnsImage || mScaledImage == nullptr)
        return 0;
    // Zero for a borrowed strip, so copying such a layer costs no payment.
    return StripBytes(mScaledImage->GetWidth(), mScaledImage->GetHeight());
}

ImageFont::ImageFont(RenderHost* app, const std::string& descriptorPath)
    : mFontData(new FontData()) {
    // The reference taken here is dropped by Release in the destructor.
    mFontData->AddRef();
    mFontData->Load(app, descriptorPath);
    mPointSize = mFontData->mDefaultPointSize;
    BuildActiveLayers();
    // Marked valid even when the data failed to initialise; the list is then empty and every
    // measurement is 0.
    mActiveListValid = true;
}

ImageFont::ImageFont(const ImageHandle& image, const std::string& widthsPath)
    : mFontData(new FontData()) {
    mFontData->AddRef();
    mFontData->LoadFromImage(image, widthsPath);
    mPointSize = mFontData->mDefaultPointSize;
    BuildActiveLayers();
    mActiveListValid = true;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      mFontData(other.mFontData),
      mPointSize(other.mPointSize),
      mTagVector(other.mTagVector),
      mActiveListValid(other.mActiveListValid),
      mScale(other.mScale),
      mForceScaledImagesWhite(other.mForceScaledImagesWhite),
      mStripsRefused(other.mStripsRefused) {
    // The copy shares the font data and takes its own reference to it.
    mFontData->AddRef();
    // When the source's list is stale, the copy's list stays empty and is built on first use,
    // because the flag is copied.
    if (mActiveListValid) {
        // The copy of each scaled strip is paid from the load that copies the
        // font; a refused one is left out, as it was when the strip was made.
        DataLoadScope load;
        for (const ActiveFontLayer& layer : other.mActiveLayerList) {
            const uint64_t stripBytes = layer.OwnedStripBytes();
            if (stripBytes == 0 || load.Load().PayMade(Made::FontStrips, stripBytes)) {
                mActiveLayerList.push_back(layer);
                continue;
            }
            // The refused layer keeps its base layer but no strip. It still counts in measuring
            // and queues commands, and commands with a null image are skipped when drawing.
            mStripsRefused = true;
            mActiveLayerList.emplace_back();
            mActiveLayerList.back().mBaseFontLayer = layer.mBaseFontLayer;
        }
    }
}

ImageFont::~ImageFont() {
    // The active layers point at FontData's layers and may own strips, so they are destroyed while
    // the shared data is still referenced.
    mActiveLayerList.clear();
    mFontData->Release();
}

Font* ImageFont::CloneFont() {
    return new ImageFont(*this);
}

bool ImageFont::IsLayerActive(const FontLayer& layer) const {
    // Example: at point size 12, a layer spanning 10 to -1 is active, since a maximum of -1 means
    // no upper bound, unless its tags rule it out.
    if (layer.mMinPointSize > mPointSize)
        return false;
    if (layer.mMaxPointSize != -1 && layer.mMaxPointSize < mPointSize)
        return false;
    for (const std::string& required : layer.mRequiredTags) {
        if (std::find(mTagVector.begin(), mTagVector.end(), required) == mTagVector.end()) {
            return false;
        }
    }
    for (const std::string& excluded : layer.mExcludedTags) {
        if (std::find(mTagVector.begin(), mTagVector.end(), excluded) != mTagVector.end()) {
            return false;
        }
    }
    return true;
}

// Returns false and leaves active without a strip when a side or the total width leaves int range,
// or when the payment is refused. Example: num 24 and den 12 turn a 10 x 16 glyph into 20 x 32.
bool ImageFont::ScaleLayer(DataLoad& load, ActiveFontLayer& active, const FontLayer& layer,
                           double num, double den) {
    // The glyphs side by side, laid out from their rectangles alone and paid
    // for before the strip is made: a few rectangles can ask for gigabytes.
    std::array<Rect, 256> rects;
    int64_t x = 0;
    int64_t tallest = 0;
    // Glyphs go left to right at y 0, and the strip is as tall as the tallest scaled glyph.
    for (int i = 0; i < 256; ++i) {
        const Rect& source = layer.mGlyphs[i].mImageRect;
        const int64_t width = ScaledSide(source.mWidth, num, den);
        const int64_t height = ScaledSide(source.mHeight, num, den);
        if (!FitsInt(x) || !FitsInt(width) || !FitsInt(height))
            return false;
        rects[i] = Rect(static_cast<int>(x), 0, static_cast<int>(width), static_cast<int>(height));
        x += width;
        tallest = std::max(tallest, height);
    }
    if (!FitsInt(x) || !load.PayMade(Made::FontStrips, StripBytes(x, tallest)))
        return false;

    auto* scaled = new MemoryImage(mFontData->mApp);
    // The strip is attached before sizing, so the layer owns it however the rest goes.
    active.mScaledImage = scaled;
    active.mOwnsImage = true;
    active.mScaledCharImageRects = rects;
    scaled->SetSize(static_cast<int>(x), static_cast<int>(tallest));

    Image* strip = layer.mImage.GetImage();
    // A layer without an image keeps a blank strip of the paid size.
    if (strip != nullptr) {
        Graphics g(scaled);
        for (int i = 0; i < 256; ++i) {
            const Rect& source = layer.mGlyphs[i].mImageRect;
            const Rect& target = active.mScaledCharImageRects[i];
            // Skips glyphs whose source or scaled rectangle is empty.
            if (source.mWidth > 0 && source.mHeight > 0 && target.mWidth > 0 &&
                target.mHeight > 0) {
                g.DrawImageStretchedPart(strip, target, source);
            }
        }
    }
    // Setting every colour bit while keeping alpha turns each glyph white, so tinting by the text
    // colour yields that colour exactly.
    if (mForceScaledImagesWhite) {
        uint32_t* pixels = scaled->AccessPixels();
        for (size_t i = 0, n = StripBytes(x, tallest) / sizeof(uint32_t); i < n; ++i) {
            pixels[i] |= 0x00FFFFFF;
        }
        scaled->FlagBitsChanged();
    }
    scaled->Palettize();
    return true;
}

void ImageFont::BuildActiveLayers() {
    // Without loaded data the old list, metrics and refusal flag are kept as they are.
    if (!mFontData->mInitialized)
        return;
    // Scaled strips are paid from the load that builds the font, or from a
    // load of their own when the font is rebuilt outside every load.
    DataLoadScope load;
    mStripsRefused = false;
    mActiveLayerList.clear();
    mAscent = 0;
    mAscentPadding = 0;
    mHeight = 0;
    mLineSpacingOffset = 0;

    bool first = true;
    for (FontLayer& layer : mFontData->mFontLayerList) {
        if (!IsLayerActive(layer))
            continue;
        mActiveLayerList.emplace_back();
        ActiveFontLayer& active = mActiveLayerList.back();
        active.mBaseFontLayer = &layer;

        double num = 1.0;
        double den = 1.0;
        int layerPointSize = layer.mPointSize;
        // The layer's own strip and rectangles are used unscaled. num and den stay 1, so the
        // metrics below are copied unchanged.
        if (mScale == 1.0 && (layerPointSize == 0 || layerPointSize == mPointSize)) {
            active.mScaledImage = layer.mImage.GetImage();
            for (int i = 0; i < 256; ++i) {
                active.mScaledCharImageRects[i] = layer.mGlyphs[i].mImageRect;
            }
        } else {
            // Example: layer size 12, font size 18, scale 1 gives num 18 and den 12, a factor of
            // 1.5. A size-0 layer scales by mScale alone.
            if (layerPointSize != 0) {
                num = mPointSize * mScale;
                den = layerPointSize;
            } else {
                num = mScale;
            }
            if (!ScaleLayer(load.Load(), active, layer, num, den))
                mStripsRefused = true;
        }

        // Truncated toward zero: an ascent of 15 at 1.5 becomes 22.
        auto scaled = [&](int value) { return static_cast<int>(value * num / den); };
        int height = layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight;
        // Ascent and height take the largest over the active layers, padding the smallest and
        // line-spacing offset the largest. The first layer seeds padding and offset, as they start
        // at 0.
        mAscent = std::max(mAscent, scaled(layer.mAscent));
        mHeight = std::max(mHeight, scaled(height));
        if (first) {
            mAscentPadding = scaled(layer.mAscentPadding);
            mLineSpacingOffset = scaled(layer.mLineSpacingOffset);
        } else {
            mAscentPadding = std::min(mAscentPadding, scaled(layer.mAscentPadding));
            mLineSpacingOffset = std::max(mLineSpacingOffset, scaled(layer.mLineSpacingOffset));
        }
        first = false;
    }
}

void ImageFont::EnsureActiveLayers() {
    if (mActiveListValid)
        return;
    BuildActiveLayers();
    mActiveListValid = true;
}

// The widest layer decides, rather than the sum. Kerning comes from the left glyph's entry for the
// right one and is skipped when the previous character maps to 0. Example: width 10, kerning -1,
// factor 1.5 gives 15 + int(-1.5) = 14.
int ImageFont::MeasureByteCharAfter(wchar_t c, wchar_t previous) {
    EnsureActiveLayers();
    uint8_t mapped = mFontData->mCharMap[ByteOf(c)];
    uint8_t mappedPrevious = mFontData->mCharMap[ByteOf(previous)];
    double pointScale = mPointSize * mScale;
    int result = 0;
    for (const ActiveFontLayer& active : mActiveLayerList) {
        const FontLayer& layer = *active.mBaseFontLayer;
        int kerning = layer.mGlyphs[mappedPrevious].mKerningOffsets[mapped] + layer.mSpacing;
        int width = 0;
        int kern = 0;
        if (layer.mPointSize == 0) {
            width = static_cast<int>(layer.mGlyphs[mapped].mWidth * mScale);
            if (mappedPrevious != 0)
                kern = static_cast<int>(kerning * mScale);
        } else {
            double factor = pointScale / layer.mPointSize;
            width = static_cast<int>(layer.mGlyphs[mapped].mWidth * factor);
            if (mappedPrevious != 0)
                kern = static_cast<int>(kerning * factor);
        }
        result = std::max(result, width + kern);
    }
    return result;
}

int ImageFont::MeasureByteChar(wchar_t c) {
    return MeasureByteCharAfter(c, 0);
}

int ImageFont::MeasureText(const std::wstring& text) {
    // Each character is measured against the one before it, with 0 before the first.
    int width = 0;
    wchar_t previous = 0;
    for (wchar_t c : text) {
        width += MeasureByteCharAfter(c, previous);
        previous = c;
    }
    return width;
}

void ImageFont::RenderText(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                           const Rect& clip) {
    RenderTextEx(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::RenderTextEx(Graphics* g, int x, int y, const std::wstring& text,
                             const Color& color, const Rect&, std::vector<Rect>* drawnRects,
                             int* width) {
    GlyphDrawPool& pool = DrawPool();
    // The lock covers both phases, since the pool and buckets are shared by every image font.
    ScopedLock lock(pool.mLock);
    pool.mFirst.fill(nullptr);
    pool.mLast.fill(nullptr);
    if (drawnRects != nullptr)
        drawnRects->clear();

    if (!mFontData->mInitialized) {
        if (width != nullptr)
            *width = 0;
        return;
    }

    EnsureActiveLayers();
    bool tintImages = g->GetTintImages();
    // Forced on so each glyph's strip is multiplied by its command colour; restored at the end.
    g->SetTintImages(true);

    int used = 0;
    bool poolFull = false;
    int penX = x;
    for (size_t i = 0; i < text.size() && !poolFull; ++i) {
        uint8_t c = mFontData->mCharMap[ByteOf(text[i])];
        // Kerning looks ahead to the next character, matching the pair measuring uses from the
        // other side.
        uint8_t next = i + 1 < text.size() ? mFontData->mCharMap[ByteOf(text[i + 1])] : 0;
        int nextPenX = penX;
        for (const ActiveFontLayer& active : mActiveLayerList) {
            const FontLayer& layer = *active.mBaseFontLayer;
            const GlyphInfo& glyph = layer.mGlyphs[c];
            double factor = layer.mPointSize != 0
                                ? mScale * (static_cast<double>(mPointSize) / layer.mPointSize)
                                : mScale;
            int kerning = next != 0 ? glyph.mKerningOffsets[next] + layer.mSpacing : 0;
            int glyphX = 0;
            int glyphY = 0;
            int advance = 0;
            int kern = 0;
            // At factor 1 the offsets are added exactly. Otherwise each combined offset is scaled
            // once and truncated, with y measured up from the baseline by ascent minus the glyph
            // and layer offsets.
            if (factor == 1.0) {
                glyphX = penX + glyph.mOffsetX + layer.mOffsetX;
                glyphY = y + glyph.mOffsetY - layer.mAscent + layer.mOffsetY;
                advance = glyph.mWidth;
                kern = kerning;
            } else {
                glyphX = penX + static_cast<int>((glyph.mOffsetX + layer.mOffsetX) * factor);
                glyphY = y - static_cast<int>((layer.mAscent - glyph.mOffsetY - layer.mOffsetY) *
                                              factor);
                advance = static_cast<int>(glyph.mWidth * factor);
                kern = static_cast<int>(kerning * factor);
            }

            // A full pool ends the whole string, including this character's remaining layers. The
            // reported width stops at the last completed character.
            if (used >= kMaxDrawCommands) {
                poolFull = true;
                break;
            }
            GlyphDrawCommand& command = pool.mCommands[used++];
            command.mImage = active.mScaledImage;
            command.mX = glyphX;
            command.mY = glyphY;
            command.mSrcRect = active.mScaledCharImageRects[c];
            command.mDrawMode = layer.mDrawMode;
            command.mColor = Color(
                ClampedChannel(layer.mColorMult.mRed, color.mRed, layer.mColorAdd.mRed),
                ClampedChannel(layer.mColorMult.mGreen, color.mGreen, layer.mColorAdd.mGreen),
                ClampedChannel(layer.mColorMult.mBlue, color.mBlue, layer.mColorAdd.mBlue),
                ClampedChannel(layer.mColorMult.mAlpha, color.mAlpha, layer.mColorAdd.mAlpha));
            command.mNext = nullptr;
            // Example: glyph order 0 and base order 0 land in bucket 128; order -200 clamps to
            // bucket 0, drawn first.
            int bucket = std::clamp(glyph.mOrder + layer.mBaseOrder + 128, 0, 255);
            if (pool.mLast[bucket] != nullptr) {
                pool.mLast[bucket]->mNext = &command;
            } else {
                pool.mFirst[bucket] = &command;
            }
            pool.mLast[bucket] = &command;
            if (drawnRects != nullptr) {
                drawnRects->emplace_back(glyphX, glyphY, command.mSrcRect.mWidth,
                                         command.mSrcRect.mHeight);
            }
            // The pen moves by the widest layer's advance plus kerning.
            nextPenX = std::max(nextPenX, penX + advance + kern);
        }
        penX = nextPenX;
    }
    if (width != nullptr)
        *width = penX - x;

    // Each command sets its own draw mode and colour. Both are restored afterwards, so the
    // caller's context is left as found.
    Color contextColor = g->GetColor();
    for (GlyphDrawCommand* first : pool.mFirst) {
        for (GlyphDrawCommand* command = first; command != nullptr; command = command->mNext) {
            int drawMode = g->GetDrawMode();
            if (command->mDrawMode != -1)
                g->SetDrawMode(command->mDrawMode);
            g->SetColor(command->mColor);
            if (command->mImage != nullptr) {
                g->DrawImagePart(command->mImage, command->mX, command->mY, command->mSrcRect);
            }
            g->SetDrawMode(drawMode);
        }
    }
    g->SetColor(contextColor);
    g->SetTintImages(tintImages);
}

void ImageFont::SetPointSize(int pointSize) {
    // Only marks the list stale; the rebuild happens on the next measure or render.
    mPointSize = pointSize;
    mActiveListValid = false;
}

int ImageFont::GetPointSize() {
    return mPointSize;
}

void ImageFont::SetScale(double scale) {
    mScale = scale;
    mActiveListValid = false;
}

int ImageFont::GetDefaultPointSize() {
    return mFontData->mDefaultPointSize;
}

bool ImageFont::AddTag(const std::string& tag) {
    if (HasTag(tag))
        return false;
    // Tags are stored upper-cased, and IsLayerActive compares them with the layer's tag lists as
    // stored.
    mTagVector.push_back(UpperCaseCopy(tag));
    mActiveListValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag) {
    auto found = std::find(mTagVector.begin(), mTagVector.end(), UpperCaseCopy(tag));
    if (found == mTagVector.end())
        return false;
    mTagVector.erase(found);
    mActiveListValid = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag) {
    return std::find(mTagVector.begin(), mTagVector.end(), tag) != mTagVector.end();
}

std::string ImageFont::GetDefineText(const std::string& name) {
    const DataElement* defined = mFontData->LookupDefine(name);
    // An undefined name gives an empty string.
    return defined != nullptr ? DescParser::ElementText(*defined) : std::string();
}

}  // namespace Lumo
