/*
 * Keeps a reference-counted picture cache indexed both by file key and by image pointer, so a load
 * finds an entry by name and a release finds it by pointer. GetImage adds a reference or loads
 * through the host, and ReleaseImage subtracts and frees the picture and its entry at zero.
 * GetColorizedImage borrows a cached source, copies its pixels, gives the reference back and
 * recolours the copy, which stays outside the cache. ResourceGroup tallies what it loaded per
 * image and hands those counts back to the singleton manager when destroyed.
 */
#include "ext/ResourceManager.h"

#include <algorithm>
#include <cstdint>

#include "ext/AnimationManager.h"
#include "ext/ExtHost.h"
#include "ext/IOSystem.h"
#include "ext/ImageSet.h"
#include "ext/ReportError.h"
#include "render/DDImage.h"
#include "render/imagelib/PictureLoader.h"

namespace Lumo::Ext {

ResourceManager::ResourceManager() = default;

// Without these resets the members would go in reverse declaration order, freeing the IO manager
// before the animation manager that was built with a reference to it.
ResourceManager::~ResourceManager() {
    mAnimationManager.reset();
    mImageSetManager.reset();
    mIOManager.reset();
}

void ResourceManager::Initialize() {
    mIOManager = std::make_unique<IOManager>();
    mImageSetManager = std::make_unique<ImageSetManager>();
    // Made last, since its constructor takes the IO manager.
    mAnimationManager = std::make_unique<AnimationManager>(*mIOManager);
}

DDImage* ResourceManager::GetImage(const std::string& name) {
    // Spellings of one picture share its entry.
    const std::string key = ImageLib::PictureFileKey(name, true);
    auto cached = mCacheByName.find(key);
    if (cached != mCacheByName.end()) {
        ++cached->second->mReferenceCount;
        return cached->second->mImage;
    }
    // The application's loader reads relative to the data folder, the process's
    // working directory since start-up, so the name is passed as it is.
    DDImage* image = gExtHost != nullptr ? gExtHost->LoadImageFile(name, true) : nullptr;
    if (image == nullptr) {
        return nullptr;
    }
    // The entry starts at one reference, the caller's; both maps point at this one heap entry,
    // which ReleaseImage deletes.
    auto* entry = new ImageCacheEntry{image, 1, key};
    mCacheByName[key] = entry;
    mCacheByImage[image] = entry;
    return image;
}

DDImage* ResourceManager::GetColorizedImage(const std::string& name, const ColorizeParams& params) {
    DDImage* source = GetImage(name);
    if (source == nullptr) {
        return nullptr;
    }
    auto* copy = new DDImage();
    copy->SetSize(source->GetWidth(), source->GetHeight());
    // Widened to size_t before multiplying, so width times height is not computed in int.
    const size_t count = static_cast<size_t>(source->GetWidth()) * source->GetHeight();
    const uint32_t* from = source->AccessPixels();
    uint32_t* to = copy->AccessPixels();
    if (from != nullptr && to != nullptr) {
        std::copy(from, from + count, to);
    }
    // The source's reference goes back once its pixels are copied; if no one else held it, the
    // cached picture is freed here.
    ReleaseImage(source, 1);
    if (gExtHost != nullptr) {
        gExtHost->ShiftImageHue(copy, params.mHueShift);
    }
    ApplyBrightnessContrast(*copy, params.mBrightness, params.mContrast);
    copy->FlagBitsChanged();
    return copy;
}

void ApplyBrightnessContrast(DDImage& image, int brightness, int contrast) {
    uint32_t* pixels = image.AccessPixels();
    if (pixels == nullptr) {
        return;
    }
    const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    // Each channel's range over the picture, scanned in memory order. A value
    // that raises the maximum is not also compared with the minimum, so a
    // picture whose values only rise keeps a minimum of 255.
    int maximum[3] = {0, 0, 0};
    int minimum[3] = {255, 255, 255};
    for (size_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            // Channel c = 0, 1, 2 reads the byte at shift 16, 8 and 0, so 0x00FF8040 gives 255,
            // 128 and 64.
            const int value = static_cast<int>((pixels[i] >> (16 - 8 * c)) & 0xFF);
            if (value > maximum[c]) {
                maximum[c] = value;
            } else if (value < minimum[c]) {
                minimum[c] = value;
            }
        }
    }
    int half[3];
    for (int c = 0; c < 3; ++c) {
        // Half the width of the range, not its midpoint: a minimum of 40 and a maximum of 200 give
        // 80.
        half[c] = (maximum[c] - minimum[c]) / 2;
    }
    // v = u * (contrast + 100) / 100 flattens; v = u * 100 / (100 - contrast)
    // steepens. A contrast of 100 or more would divide by zero or flip the
    // sign: it steepens as far as a divisor of 1 allows.
    const int steepDivisor = std::max(1, 100 - contrast);
    for (size_t i = 0; i < count; ++i) {
        // The top byte is kept as it is; the three channel bytes are rebuilt below.
        uint32_t pixel = pixels[i] & 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            const int value = static_cast<int>((pixels[i] >> shift) & 0xFF);
            const int u = value + brightness - half[c];
            // With half 80, value 100 and brightness 0, u is 20: a contrast of -50 gives 20*50/100
            // = 10 and a result of 90; a contrast of 50 gives 20*100/50 = 40 and a result of 120.
            const int v = contrast <= 0 ? u * (contrast + 100) / 100 : u * 100 / steepDivisor;
            const int result = std::clamp(v + half[c], 0, 255);
            pixel |= static_cast<uint32_t>(result) << shift;
        }
        pixels[i] = pixel;
    }
}

void ResourceManager::ReleaseImage(DDImage* image, int count) {
    auto cached = mCacheByImage.find(image);
    // A pointer not in the cache, such as a recoloured copy, belongs to the caller and is deleted
    // outright.
    if (cached == mCacheByImage.end()) {
        delete image;
        return;
    }
    ImageCacheEntry* entry = cached->second;
    entry->mReferenceCount -= count;
    if (entry->mReferenceCount == 0) {
        delete entry->mImage;
        // Both maps drop the entry before it is deleted, so neither keeps a pointer to freed
        // memory.
        mCacheByName.erase(entry->mName);
        mCacheByImage.erase(cached);
        delete entry;
    }
}

std::shared_ptr<ResourceGroup> ResourceManager::CreateResourceGroup() {
    return std::make_shared<ResourceGroup>();
}

int ResourceManager::GetReferenceCount(const std::string& name) const {
    auto cached = mCacheByName.find(ImageLib::PictureFileKey(name, true));
    return cached != mCacheByName.end() ? cached->second->mReferenceCount : 0;
}

ResourceGroup::~ResourceGroup() {
    ResourceManager& manager = ResourceManager::Instance();
    // Each image's whole tally goes back in one ReleaseImage call; a recoloured copy, never
    // cached, is deleted there.
    for (const auto& [image, count] : mCounts) {
        manager.ReleaseImage(image, count);
    }
}

DDImage* ResourceGroup::Count(DDImage* image, const std::string& name) {
    if (image == nullptr) {
        ReportError("could not load image from file '" + name + "'");
        return nullptr;
    }
    // A new map entry starts at 0, so the first load records 1 and the same cached picture loaded
    // twice records 2.
    ++mCounts[image];
    return image;
}

DDImage* ResourceGroup::LoadImage(const std::string& name) {
    return Count(ResourceManager::Instance().GetImage(name), name);
}

DDImage* ResourceGroup::LoadColorizedImage(const std::string& name, const ColorizeParams& params) {
    return Count(ResourceManager::Instance().GetColorizedImage(name, params), name);
}

}  // namespace Lumo::Ext
