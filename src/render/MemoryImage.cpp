#include "render/MemoryImage.h"

#include <algorithm>
#include <cstring>

#include "render/DDInterface.h"
#include "render/NativeDisplay.h"
#include "render/RenderHost.h"

namespace Lumo {

namespace {

// Entry i = min(i, 255): the sum of two channel values, clamped, by lookup.
struct BuiltInClampTable {
    uint8_t mTable[512];
    BuiltInClampTable() {
        for (int i = 0; i < 512; ++i) {
            mTable[i] = static_cast<uint8_t>(i < 256 ? i : 255);
        }
    }
};

// Palette entries past the last colour are scanned by UpdateTransparencyFlags and
// converted by GetNativeAlphaData; opaque black changes neither flag.
constexpr uint32_t kUnusedPaletteEntry = 0xFF000000;

// Fills one row of a run-length table: each byte says how many pixels, itself
// included, remain in its run within the row, capped at 255.
template <typename SameClass>
void EncodeRunRow(uint8_t* out, int width, SameClass sameAsNext) {
    int remaining = 0;
    for (int x = width - 1; x >= 0; --x) {
        remaining = (x == width - 1 || !sameAsNext(x)) ? 1 : remaining + 1;
        out[x] = static_cast<uint8_t>(std::min(remaining, 255));
    }
}

int AlphaClass(uint32_t pixel) {
    const uint32_t alpha = pixel >> 24;
    return alpha == 0 ? 0 : (alpha == 255 ? 1 : 2);
}

}  // namespace

MemoryImage::MemoryImage() : MemoryImage(gRenderHost) {}

MemoryImage::MemoryImage(RenderHost* app) : mApp(app) {
    RegisterWithApp();
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      mBitsChangedCount(other.mBitsChangedCount),
      mD3DFlags(other.mD3DFlags),
      mForcedMode(other.mForcedMode),
      mHasTrans(other.mHasTrans),
      mHasAlpha(other.mHasAlpha),
      mIsVolatile(other.mIsVolatile),
      mPurgeBits(other.mPurgeBits),
      mWantPal(other.mWantPal),
      mBitsChanged(other.mBitsChanged),
      mApp(other.mApp),
      mNativeFormat(other.mNativeFormat) {
    const size_t count = PixelCount(mWidth, mHeight);
    if (other.mBits != nullptr) {
        mBits = new uint32_t[count + 1];
        std::memcpy(mBits, other.mBits, (count + 1) * sizeof(uint32_t));
    } else if (other.mColorTable == nullptr) {
        // Build the pixels on the source for the copy, then leave the source as it was.
        MemoryImage& source = const_cast<MemoryImage&>(other);
        source.AccessPixels();
        mBits = new uint32_t[count + 1];
        std::memcpy(mBits, source.mBits, (count + 1) * sizeof(uint32_t));
        source.FreePixels();
    }
    if (other.mColorTable != nullptr) {
        mColorTable = new uint32_t[256];
        std::memcpy(mColorTable, other.mColorTable, 256 * sizeof(uint32_t));
        mColorIndices = new uint8_t[std::max<size_t>(count, 1)];
        std::memcpy(mColorIndices, other.mColorIndices, count);
    }
    if (other.mNativeAlphaData != nullptr) {
        const size_t nativeCount = other.mColorTable != nullptr ? 256 : count;
        mNativeAlphaData = new uint32_t[std::max<size_t>(nativeCount, 1)];
        std::memcpy(mNativeAlphaData, other.mNativeAlphaData, nativeCount * sizeof(uint32_t));
    }
    if (other.mRLAlphaData != nullptr) {
        mRLAlphaData = new uint8_t[std::max<size_t>(count, 1)];
        std::memcpy(mRLAlphaData, other.mRLAlphaData, count);
    }
    if (other.mRLAdditiveData != nullptr) {
        mRLAdditiveData = new uint8_t[std::max<size_t>(count, 1)];
        std::memcpy(mRLAdditiveData, other.mRLAdditiveData, count);
    }
    RegisterWithApp();
}

MemoryImage::~MemoryImage() {
    if (mApp != nullptr) {
        mApp->UnregisterMemoryImage(this);
    }
    FreeMemoryForms();
}

MemoryImage* MemoryImage::DrawSource(Image* image) {
    if (image == nullptr) {
        return nullptr;
    }
    image->mDrawn = true;
    return dynamic_cast<MemoryImage*>(image);
}

void MemoryImage::FreeMemoryForms() {
    FreePixels();
    FreeNativeData();
    FreeRunLengthTables();
    FreePalette();
}

void MemoryImage::RegisterWithApp() {
    if (mApp != nullptr) {
        mApp->RegisterMemoryImage(this);
    }
}

const uint8_t* MemoryImage::GetAddClampTable() const {
    if (mApp != nullptr) {
        return mApp->GetAddClampTable();
    }
    static const BuiltInClampTable builtIn;
    return builtIn.mTable;
}

uint32_t* MemoryImage::NewPixelArray(int width, int height) {
    const size_t count = PixelCount(width, height);
    uint32_t* pixels = new uint32_t[count + 1]();
    pixels[count] = kBitsGuard;
    return pixels;
}

void MemoryImage::FreePixels() {
    delete[] mBits;
    mBits = nullptr;
}

void MemoryImage::FreePalette() {
    delete[] mColorTable;
    mColorTable = nullptr;
    delete[] mColorIndices;
    mColorIndices = nullptr;
}

void MemoryImage::FreeNativeData() {
    delete[] mNativeAlphaData;
    mNativeAlphaData = nullptr;
    delete[] mNativeData16;
    mNativeData16 = nullptr;
}

void MemoryImage::FreeRunLengthTables() {
    delete[] mRLAlphaData;
    mRLAlphaData = nullptr;
    delete[] mRLAdditiveData;
    mRLAdditiveData = nullptr;
}

uint32_t* MemoryImage::AccessPixels() {
    if (mBits != nullptr) {
        return mBits;
    }
    const size_t count = PixelCount(mWidth, mHeight);
    mBits = NewPixelArray(mWidth, mHeight);

    if (mColorTable != nullptr) {
        for (size_t i = 0; i < count; ++i) {
            mBits[i] = mColorTable[mColorIndices[i]];
        }
        // The pixels are the master again; the native table was the converted palette.
        FreePalette();
        FreeNativeData();
        return mBits;
    }

    if (mNativeAlphaData != nullptr && mNativeFormat != nullptr) {
        // Undo the premultiplication: c = (n & mask) * 256 / (a + 1), then widen
        // the channel to 8 bits. Translucent pixels lose precision on the way.
        const NativeDisplay& f = *mNativeFormat;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t n = mNativeAlphaData[i];
            const uint32_t alpha = n >> 24;
            if (alpha == 0) {
                continue;
            }
            const uint32_t red = (((n & f.mRedMask) * 256 / (alpha + 1)) & f.mRedMask) << 8 >>
                                 (f.mRedShift + f.mRedBits);
            const uint32_t green = (((n & f.mGreenMask) * 256 / (alpha + 1)) & f.mGreenMask) << 8 >>
                                   (f.mGreenShift + f.mGreenBits);
            const uint32_t blue = (((n & f.mBlueMask) * 256 / (alpha + 1)) & f.mBlueMask) << 8 >>
                                  (f.mBlueShift + f.mBlueBits);
            mBits[i] = (alpha << 24) | ((red & 0xFF) << 16) | ((green & 0xFF) << 8) | (blue & 0xFF);
        }
    }
    // Otherwise no form holds the picture: it stays transparent black.
    return mBits;
}

const int32_t* MemoryImage::GetRowSpans() {
    if (mBits == nullptr) {
        return nullptr;
    }
    if (mRowSpansCount == mBitsChangedCount &&
        mRowSpans.size() == static_cast<size_t>(mHeight) * 2) {
        return mRowSpans.data();
    }
    mRowSpans.assign(static_cast<size_t>(mHeight) * 2, 0);
    for (int y = 0; y < mHeight; ++y) {
        const uint32_t* row = mBits + static_cast<size_t>(y) * mWidth;
        int first = 0;
        int end = mWidth;
        while (first < end && (row[first] >> 24) == 0) {
            ++first;
        }
        while (end > first && (row[end - 1] >> 24) == 0) {
            --end;
        }
        mRowSpans[2 * static_cast<size_t>(y)] = first < end ? first : 0;
        mRowSpans[2 * static_cast<size_t>(y) + 1] = first < end ? end : 0;
    }
    mRowSpansCount = mBitsChangedCount;
    return mRowSpans.data();
}

void MemoryImage::FlagBitsChanged() {
    ++mBitsChangedCount;
    mBitsChanged = true;
    FreeNativeData();
    FreeRunLengthTables();
}

void MemoryImage::UpdateTransparencyFlags() {
    if (!mBitsChanged || mForcedMode) {
        return;
    }
    mHasAlpha = false;
    const uint32_t* colours = nullptr;
    size_t count = 0;
    if (mBits != nullptr) {
        colours = mBits;
        count = PixelCount(mWidth, mHeight);
    } else if (mColorTable != nullptr) {
        colours = mColorTable;
        count = 256;
    }
    if (colours != nullptr) {
        // Every picture loaded is scanned: the scan stops once both kinds of
        // pixel are found, which in most pictures is near their top.
        bool anyClear = false;
        bool anyPartial = false;
        for (size_t i = 0; i < count && !(anyClear && anyPartial); ++i) {
            const uint32_t alpha = colours[i] >> 24;
            anyClear |= alpha == 0;
            anyPartial |= alpha - 1 < 254;  // 1..254; 0 wraps to the top
        }
        mHasTrans = anyClear;
        mHasAlpha = anyPartial;
    } else {
        mHasTrans = true;
    }
    mBitsChanged = false;
}

void MemoryImage::ForceTransparencyMode(bool hasTrans, bool hasAlpha) {
    mForcedMode = true;
    mHasTrans = hasTrans;
    mHasAlpha = hasAlpha;
}

void MemoryImage::SetVolatile(bool isVolatile) {
    mIsVolatile = isVolatile;
}

uint32_t* MemoryImage::GetNativeAlphaData(const NativeDisplay* display) {
    if (mNativeAlphaData != nullptr) {
        return mNativeAlphaData;
    }
    if (display == nullptr) {
        return nullptr;
    }
    UpdateTransparencyFlags();

    const uint32_t* source = nullptr;
    size_t count = 0;
    if (mColorTable != nullptr) {
        source = mColorTable;
        count = 256;
    } else {
        source = AccessPixels();
        count = PixelCount(mWidth, mHeight);
    }

    // Premultiply by (alpha + 1) / 256 and move each channel into the display's
    // layout; the alpha stays in the top byte whatever the display depth.
    const NativeDisplay& f = *display;
    uint32_t* native = new uint32_t[std::max<size_t>(count, 1)];
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = source[i];
        const uint32_t m = (p >> 24) + 1;
        const uint32_t blue =
            ((((p & 0xFF) * m) >> 8) >> (8 - f.mBlueBits) << f.mBlueShift) & f.mBlueMask;
        const uint32_t red =
            ((((p & 0xFF0000) * m) >> 8) >> (24 - f.mRedBits) << f.mRedShift) & f.mRedMask;
        const uint32_t green =
            ((((p & 0xFF00) * m) >> 8) >> (16 - f.mGreenBits) << f.mGreenShift) & f.mGreenMask;
        native[i] = red | green | blue | (p & 0xFF000000);
    }
    mNativeAlphaData = native;
    mNativeFormat = display;
    return mNativeAlphaData;
}

const uint16_t* MemoryImage::GetNativeData16(const NativeDisplay* display) {
    if (mNativeData16 != nullptr) {
        return mNativeData16;
    }
    if (mColorTable != nullptr || GetNativeAlphaData(display) == nullptr ||
        mNativeFormat->mRGBBits != 16) {
        return nullptr;
    }
    const size_t count = PixelCount(mWidth, mHeight);
    mNativeData16 = new uint16_t[std::max<size_t>(count, 1)];
    for (size_t i = 0; i < count; ++i) {
        mNativeData16[i] = static_cast<uint16_t>(mNativeAlphaData[i]);
    }
    return mNativeData16;
}

uint8_t* MemoryImage::GetRLAlphaData() {
    UpdateTransparencyFlags();
    if (mRLAlphaData != nullptr) {
        return mRLAlphaData;
    }
    const size_t count = PixelCount(mWidth, mHeight);
    uint8_t* table = new uint8_t[std::max<size_t>(count, 1)];

    const uint32_t* pixels = nullptr;
    if (mColorTable == nullptr) {
        pixels = mNativeAlphaData != nullptr ? mNativeAlphaData : AccessPixels();
    }
    for (int y = 0; y < mHeight; ++y) {
        const size_t row = static_cast<size_t>(y) * mWidth;
        if (mColorTable != nullptr) {
            const uint8_t* indices = mColorIndices + row;
            EncodeRunRow(table + row, mWidth, [&](int x) {
                return AlphaClass(mColorTable[indices[x]]) ==
                       AlphaClass(mColorTable[indices[x + 1]]);
            });
        } else {
            const uint32_t* line = pixels + row;
            EncodeRunRow(table + row, mWidth,
                         [&](int x) { return AlphaClass(line[x]) == AlphaClass(line[x + 1]); });
        }
    }
    mRLAlphaData = table;
    return mRLAlphaData;
}

uint8_t* MemoryImage::GetRLAdditiveData(const NativeDisplay* display) {
    if (mRLAdditiveData != nullptr) {
        return mRLAdditiveData;
    }
    const uint32_t* native = GetNativeAlphaData(display);
    if (native == nullptr) {
        return nullptr;
    }
    const size_t count = PixelCount(mWidth, mHeight);
    uint8_t* table = new uint8_t[std::max<size_t>(count, 1)];
    // Black after premultiplication (every pixel of alpha 0 among them) adds nothing.
    auto isBlack = [](uint32_t n) { return (n & 0xFFFFFF) == 0; };
    for (int y = 0; y < mHeight; ++y) {
        const size_t row = static_cast<size_t>(y) * mWidth;
        if (mColorTable != nullptr) {
            const uint8_t* indices = mColorIndices + row;
            EncodeRunRow(table + row, mWidth, [&](int x) {
                return isBlack(native[indices[x]]) == isBlack(native[indices[x + 1]]);
            });
        } else {
            const uint32_t* line = native + row;
            EncodeRunRow(table + row, mWidth,
                         [&](int x) { return isBlack(line[x]) == isBlack(line[x + 1]); });
        }
    }
    mRLAdditiveData = table;
    return mRLAdditiveData;
}

void MemoryImage::SetBits(const uint32_t* bits, int width, int height, bool updateFlags) {
    if (bits == mBits) {
        return;
    }
    if (width < 0 || height < 0 || (bits == nullptr && PixelCount(width, height) > 0)) {
        return;
    }
    FreePalette();
    if (width != mWidth || height != mHeight || mBits == nullptr) {
        FreePixels();
        mBits = new uint32_t[PixelCount(width, height) + 1];
        mWidth = width;
        mHeight = height;
    }
    const size_t count = PixelCount(width, height);
    if (count > 0) {
        std::memcpy(mBits, bits, count * sizeof(uint32_t));
    }
    FinishNewBits(updateFlags);
}

void MemoryImage::AdoptBits(std::unique_ptr<uint32_t[]> bits, int width, int height,
                            bool updateFlags) {
    if (width < 0 || height < 0 || bits == nullptr) {
        return;
    }
    FreePalette();
    FreePixels();
    mBits = bits.release();
    mWidth = width;
    mHeight = height;
    FinishNewBits(updateFlags);
}

void MemoryImage::FinishNewBits(bool updateFlags) {
    mBits[PixelCount(mWidth, mHeight)] = kBitsGuard;
    FlagBitsChanged();
    if (updateFlags) {
        UpdateTransparencyFlags();
    }
}

void MemoryImage::SetSize(int width, int height) {
    FreePixels();
    // A palette of the old size would be read as the new picture's indices.
    FreePalette();
    mHasTrans = true;
    mHasAlpha = true;
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    FlagBitsChanged();
}

void MemoryImage::ClearAll() {
    // The 3D screen (and a screen in video memory) cannot be read back: no
    // pixels, nothing cleared.
    uint32_t* pixels = AccessPixels();
    if (pixels == nullptr) {
        return;
    }
    std::fill(pixels, pixels + PixelCount(mWidth, mHeight), 0u);
    FlagBitsChanged();
}

void MemoryImage::ReleaseSystemBits() {
    ReleaseSystemBitsFor(mApp != nullptr ? mApp->GetDisplayDevice() : nullptr);
}

void MemoryImage::ReleaseSystemBitsFor(const DDInterface* display) {
    mPurgeBits = true;
    if (display != nullptr && display->Is3D()) {
        // The renderer's textures hold the picture once it has been drawn in 3D.
        if (mD3DData != nullptr) {
            FreePixels();
            FreePalette();
        }
        return;
    }
    if (mBits == nullptr && mColorIndices == nullptr) {
        return;
    }
    // In 2D the native data must hold the picture before the pixels can go: it
    // is built in the display's current format. Without a display whose format
    // is known, only native data made earlier can stand in for the pixels.
    const NativeDisplay* format = mNativeFormat;
    if (display != nullptr && display->mRGBBits != 0) {
        format = display;
    }
    if (format == nullptr || GetNativeAlphaData(format) == nullptr) {
        return;
    }
    FreePixels();
}

void MemoryImage::RestoreAfterPurge() {
    if (mWantPal) {
        Palettize();
    }
    if (mPurgeBits) {
        ReleaseSystemBits();
    }
}

void MemoryImage::DropSoftwareCaches() {
    if (mBits == nullptr && mColorIndices == nullptr) {
        AccessPixels();  // keep the picture before its last form goes
    }
    FreeNativeData();
    FreeRunLengthTables();
}

void MemoryImage::DropNativeData() {
    if (mBits == nullptr && mColorIndices == nullptr) {
        AccessPixels();
    }
    FreeNativeData();
    delete[] mRLAdditiveData;
    mRLAdditiveData = nullptr;
}

void MemoryImage::DropD3DData() {
    // The 3D data is made, owned and freed by the renderer, which also keeps
    // the image in its set of textured images: the display device asks it to
    // free both. Without a display there is never any.
    if (mD3DData == nullptr || mApp == nullptr) {
        return;
    }
    if (DDInterface* display = mApp->GetDisplayDevice()) {
        display->DropImageTextures(this);
    }
}

void MemoryImage::DropAllCaches() {
    DropSoftwareCaches();
    DropD3DData();
}

bool MemoryImage::Palettize() {
    UpdateTransparencyFlags();
    if (mColorTable != nullptr) {
        return true;
    }
    const uint32_t* pixels = AccessPixels();
    const size_t count = PixelCount(mWidth, mHeight);
    mColorIndices = new uint8_t[std::max<size_t>(count, 1)];
    mColorTable = new uint32_t[256];
    std::fill(mColorTable, mColorTable + 256, kUnusedPaletteEntry);
    if (BuildPalette(pixels, mWidth, mHeight, mColorIndices, mColorTable)) {
        FreePixels();
        FreeNativeData();
        mWantPal = true;
        return true;
    }
    FreePalette();
    mWantPal = false;
    return false;
}

bool MemoryImage::BuildPalette(const uint32_t* pixels, int width, int height, uint8_t* indices,
                               uint32_t* palette) {
    const size_t count = PixelCount(width, height);
    // Colours found so far, by a hash of the colour with linear probing: each
    // slot holds a palette index + 1, or 0 when empty. Four slots a colour
    // keep the probes short; every picture loaded goes through here.
    constexpr uint32_t kSlotBits = 10;
    constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
    uint16_t slots[1u << kSlotBits] = {};
    int known = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t colour = pixels[i];
        // Pictures are mostly runs of one colour (clear surroundings above
        // all): a pixel like the one before takes its index without a search.
        if (i > 0 && colour == pixels[i - 1]) {
            indices[i] = indices[i - 1];
            continue;
        }
        uint32_t slot = (colour * 2654435761u) >> (32 - kSlotBits);
        while (slots[slot] != 0 && palette[slots[slot] - 1] != colour) {
            slot = (slot + 1) & kSlotMask;
        }
        if (slots[slot] != 0) {
            indices[i] = static_cast<uint8_t>(slots[slot] - 1);
            continue;
        }
        if (known == 256) {
            return false;
        }
        slots[slot] = static_cast<uint16_t>(known + 1);
        palette[known] = colour;
        indices[i] = static_cast<uint8_t>(known);
        ++known;
    }
    return true;
}

}  // namespace Lumo
