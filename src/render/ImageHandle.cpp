#include "render/ImageHandle.h"

#include "render/RenderHost.h"
#include "render/SharedImageEntry.h"
#include "render/DDImage.h"

namespace Lumo {

namespace {

void AddUse(SharedImageEntry* entry) {
    if (entry != nullptr) {
        entry->mUseCount.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace

ImageHandle::ImageHandle(const ImageHandle& other)
    : mSharedImage(other.mSharedImage), mUnsharedImage(other.mUnsharedImage) {
    AddUse(mSharedImage);
}

ImageHandle& ImageHandle::operator=(const ImageHandle& other) {
    CopyFrom(other);
    return *this;
}

ImageHandle::~ImageHandle() {
    Release();
}

void ImageHandle::CopyFrom(const ImageHandle& other) {
    if (&other == this) {
        // Releasing first would give back the very use we are about to copy.
        return;
    }
    // Take the new use before giving back the old one, so a record shared by
    // both handles never touches 0 on the way.
    SharedImageEntry* entry = other.mSharedImage;
    AddUse(entry);
    Release();
    mSharedImage = entry;
}

void ImageHandle::AssignShared(SharedImageEntry* entry) {
    AddUse(entry);
    Release();
    mSharedImage = entry;
}

void ImageHandle::AssignUnshared(DDImage* image) {
    Release();
    mUnsharedImage = image;
}

void ImageHandle::Release() {
    if (mOwnsUnshared && mUnsharedImage != nullptr) {
        delete mUnsharedImage;
    }
    mUnsharedImage = nullptr;
    if (mSharedImage != nullptr) {
        // fetch_sub answers the count before the change: 1 means this was the last use.
        if (mSharedImage->mUseCount.fetch_sub(1, std::memory_order_acq_rel) == 1 &&
            gRenderHost != nullptr) {
            gRenderHost->RequestSharedImagePurge();
        }
        mSharedImage = nullptr;
    }
}

DDImage* ImageHandle::GetDDImage() const {
    if (mUnsharedImage != nullptr) {
        return mUnsharedImage;
    }
    return mSharedImage != nullptr ? mSharedImage->mImage : nullptr;
}

Image* ImageHandle::GetImage() const {
    return GetDDImage();
}

DDImage* ImageHandle::GetSharedDDImage() const {
    return mSharedImage != nullptr ? mSharedImage->mImage : nullptr;
}

}  // namespace Lumo
