// The application's image services: pictures loaded and copied as surface
// images, the hue shift, the table of shared images and the 3D state.
#include <cmath>
#include <functional>
#include <memory>

#include "app/LumoAppBase.h"
#include "core/TextUtils.h"
#include "render/D3DTester.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/Graphics.h"
#include "render/ImageHandle.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureLoader.h"

namespace Lumo {

// Returns null when the picture cannot be loaded. Otherwise the caller owns the new image.
DDImage* LumoAppBase::LoadImageFile(const std::string& file, bool updateFlags) {
    std::unique_ptr<ImageLib::Image> picture = ImageLib::LoadPicture(file, true);
    if (picture == nullptr) {
        return nullptr;
    }
    return ImageFromPicture(file, *picture, updateFlags);
}

DDImage* LumoAppBase::ImageFromPicture(const std::string& file, ImageLib::Image& picture,
                                       bool updateFlags) {
    auto* image = new DDImage(this);
    image->mFilePath = file;
    // The size is read before TakePixels hands the pixel buffer over for the image to adopt.
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    image->AdoptBits(picture.TakePixels(), width, height, updateFlags);
    return image;
}

// The source is drawn shifted by the rect's origin, so that origin lands at 0,0 of an image the
// rect's size. For example, rect (10,20,32,32) draws the source at (-10,-20). The Graphics scope
// ends before the cel layout is copied. The caller owns the result.
DDImage* LumoAppBase::CopyImageRect(const Rect& rect, Image* source) {
    auto* image = new DDImage(this);
    image->SetSize(rect.mWidth, rect.mHeight);
    {
        Graphics g(image);
        g.DrawImage(source, -rect.mX, -rect.mY);
    }
    source->CopyCelLayout(image);
    return image;
}

DDImage* LumoAppBase::DuplicateImage(Image* source) {
    return CopyImageRect(Rect(0, 0, source->mWidth, source->mHeight), source);
}

bool LumoAppBase::GetImageFileSize(const std::string& file, int& width, int& height) {
    return ImageLib::ReadPictureSize(file, width, height);
}

// Integer HSL with hues in 256ths of the circle. A shift outside 0..255 wraps
// modulo 256, so any shift turns the hue by the same angle as its remainder.
void LumoAppBase::ShiftImageHue(MemoryImage* image, int shift) {
    // In C++ the remainder keeps the sign, so -10 % 256 is -10, which becomes 246 here.
    shift %= 256;
    if (shift < 0) {
        shift += 256;
    }
    uint32_t* pixels = image->AccessPixels();
    if (pixels == nullptr) {
        return;
    }
    // The count is taken as size_t, so width times height is not limited to int.
    const size_t count = static_cast<size_t>(image->mWidth) * image->mHeight;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const int r = static_cast<int>((p >> 16) & 0xFF);
        const int g = static_cast<int>((p >> 8) & 0xFF);
        const int b = static_cast<int>(p & 0xFF);
        const int max = std::max(r, std::max(g, b));
        const int min = std::min(r, std::min(g, b));
        // l is the lightness, 0..255, and d is the spread between the largest and smallest
        // channel. A grey pixel has d 0, so it keeps hue 0 and saturation 0 and comes back grey.
        const int l = (max + min) / 2;
        const int d = max - min;
        int s = 0;
        int hue = 0;
        if (d != 0) {
            s = l <= 128 ? (d * 256) / (max + min) : (d * 256) / (512 - max - min);
            int h;
            if (r == max) {
                // h runs over six sextants of 256 each, and hue = h / 6. For pure red (255,0,0), h
                // = 1280 + 255*256/255 = 1536, so hue is 256. That is one past the range, and with
                // shift 0 it wraps to 0 below.
                h = g == min ? 1280 + ((max - b) * 256) / d : 256 - ((max - g) * 256) / d;
            } else if (g == max) {
                h = b == min ? 256 + ((max - r) * 256) / d : 768 - ((max - b) * 256) / d;
            } else {
                h = r == min ? 768 + ((max - g) * 256) / d : 1280 - ((max - r) * 256) / d;
            }
            hue = h / 6;
        }
        hue += shift;
        if (hue >= 256) {
            hue -= 256;
        }
        // v and m become the largest and smallest output channels, rebuilt from l and s.
        const int v = l < 128 ? (l * (s + 255)) / 255 : l + s - (l * s) / 255;
        const int m = 2 * l - v;
        // f is the position inside the sextant, scaled back toward 0..255. For example, hue 50
        // gives sextant 300/256 = 1 and f = (50 - 42) * 6 = 48.
        const int sextant = (hue * 6) / 256;
        const int f = (hue - (sextant * 256) / 6) * 6;
        // mid1 rises from m toward v and mid2 falls from v toward m as f grows. Both are clamped
        // into 0..255.
        const double vsf = static_cast<double>(v - m) * f / 255.0;
        const int mid1 = std::min(255, static_cast<int>(std::trunc(m + vsf)));
        const int mid2 = std::max(0, static_cast<int>(std::trunc(v - vsf)));
        int nr = 0;
        int ng = 0;
        int nb = 0;
        switch (sextant) {
            case 0:
                nr = v;
                ng = mid1;
                nb = m;
                break;
            case 1:
                nr = mid2;
                ng = v;
                nb = m;
                break;
            case 2:
                nr = m;
                ng = v;
                nb = mid1;
                break;
            case 3:
                nr = m;
                ng = mid2;
                nb = v;
                break;
            case 4:
                nr = mid1;
                ng = m;
                nb = v;
                break;
            default:
                nr = v;
                ng = m;
                nb = mid2;
                break;
        }
        // The alpha byte is kept unchanged.
        pixels[i] = (p & 0xFF000000u) | (static_cast<uint32_t>(nr & 0xFF) << 16) |
                    (static_cast<uint32_t>(ng & 0xFF) << 8) | static_cast<uint32_t>(nb & 0xFF);
    }
    // The pixels were written directly, so the image is told its bits changed.
    image->FlagBitsChanged();
}

// created is true only when this call added the entry and so ran the loader.
void LumoAppBase::FindOrLoadSharedImage(ImageHandle& handle, const std::string& file,
                                        const std::string& variant, bool& created) {
    // A name starting with "!" is a picture the program fills itself.
    FindOrMakeSharedImage(handle, file, variant, created, [this, &file] {
        return !file.empty() && file[0] == '!' ? new DDImage(this) : LoadImageFile(file, false);
    });
}

void LumoAppBase::FindOrAdoptSharedImage(ImageHandle& handle, const std::string& file,
                                         const std::string& variant,
                                         std::unique_ptr<ImageLib::Image> decoded, bool& created) {
    // Without a decoded picture this falls back to loading the file by name.
    if (decoded == nullptr) {
        FindOrLoadSharedImage(handle, file, variant, created);
        return;
    }
    FindOrMakeSharedImage(handle, file, variant, created, [this, &file, &decoded] {
        return ImageFromPicture(file, *decoded, false);
    });
}

namespace {

// Spellings of a picture that read the same files share one entry; worked out
// before the display lock is taken, as it asks the file layer.
SharedImageKey SharedImageKeyOf(const std::string& file, const std::string& variant) {
    // Program-filled names are only upper-cased. Other names go through the picture file key. The
    // variant is upper-cased, so its case never splits entries.
    const bool programFilled = !file.empty() && file[0] == '!';
    return SharedImageKey(
        programFilled ? UpperCaseCopy(file) : ImageLib::PictureFileKey(file, true),
        UpperCaseCopy(variant));
}

}  // namespace

bool LumoAppBase::HasSharedImage(const std::string& file, const std::string& variant) {
    const SharedImageKey key = SharedImageKeyOf(file, variant);
    ScopedLock lock(mDisplayLock);
    return mSharedImageMap.find(key) != mSharedImageMap.end();
}

void LumoAppBase::FindOrMakeSharedImage(ImageHandle& handle, const std::string& file,
                                        const std::string& variant, bool& created,
                                        const std::function<DDImage*()>& make) {
    // The entry is inserted and the handle bound under the lock. Only the caller that created the
    // entry then runs make, outside the lock. A second caller for the same key gets created false
    // and shares the entry, whose mImage is stored afterwards under the lock again.
    SharedImageEntry* entry = nullptr;
    const SharedImageKey key = SharedImageKeyOf(file, variant);
    {
        ScopedLock lock(mDisplayLock);
        auto found = mSharedImageMap.find(key);
        created = found == mSharedImageMap.end();
        entry = &mSharedImageMap[key];
        handle.AssignShared(entry);
    }
    if (!created) {
        return;
    }
    DDImage* image = make();
    ScopedLock lock(mDisplayLock);
    entry->mImage = image;
}

// This is called on every update but does work only while mPurgeSharedImages is set. It deletes
// the image of each entry with no users, drops the entry and clears the flag.
void LumoAppBase::PurgeUnusedSharedImages() {
    ScopedLock lock(mDisplayLock);
    if (!mPurgeSharedImages) {
        return;
    }
    for (auto it = mSharedImageMap.begin(); it != mSharedImageMap.end();) {
        if (it->second.mUseCount == 0) {
            delete it->second.mImage;
            it = mSharedImageMap.erase(it);
        } else {
            ++it;
        }
    }
    mPurgeSharedImages = false;
}

// Without a display interface there are no textures to drop.
void LumoAppBase::Drop3DTextures(MemoryImage* image) {
    if (mDDInterface != nullptr) {
        mDDInterface->DropImageTextures(image);
    }
}

bool LumoAppBase::Is3DEnabled() const {
    return mDDInterface != nullptr && mDDInterface->Is3D();
}

// Both 3D test queries are false when there is no interface or no tester. Passed requires only an
// empty failure reason, while clean also requires an empty warning.
bool LumoAppBase::Is3DTestPassed() const {
    const D3DTester* tester = mDDInterface != nullptr ? mDDInterface->GetTester() : nullptr;
    return tester != nullptr && tester->GetFailureReason().empty();
}

bool LumoAppBase::Is3DTestClean() const {
    const D3DTester* tester = mDDInterface != nullptr ? mDDInterface->GetTester() : nullptr;
    return tester != nullptr && tester->GetFailureReason().empty() && tester->GetWarning().empty();
}

}  // namespace Lumo
