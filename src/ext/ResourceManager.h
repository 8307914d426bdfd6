#pragma once

#include <map>
#include <memory>
#include <string>

#include "ext/Singleton.h"

namespace Lumo {
class DDImage;
}  // namespace Lumo

namespace Lumo::Ext {

class AnimationManager;
class IOManager;
class ImageSetManager;
class ResourceGroup;

// A recolouring: hue shift in 256ths of a turn (a negative shift counts by its
// low byte), brightness added to each channel, contrast in percent (below 0
// flattens, above 0 steepens). All 0: the picture as it is.
struct ColorizeParams {
    int mHueShift = 0;
    int mBrightness = 0;
    int mContrast = 0;

    bool IsNone() const { return mHueShift == 0 && mBrightness == 0 && mContrast == 0; }
};

// One cached picture: the image, its references and its key.
struct ImageCacheEntry {
    DDImage* mImage = nullptr;
    int mReferenceCount = 0;
    std::string mName;
};

// The extension layer's manager: a cache of pictures by the files they are
// read from (ImageLib::PictureFileKey, so spellings of one name share one) with
// reference counts, recoloured copies, resource groups, and the layer's IO,
// image-set and animation managers. Made on first use; lives until the
// process ends. Main thread only.
class ResourceManager : public Singleton<ResourceManager> {
public:
    ResourceManager();
    ~ResourceManager() override;

    // Makes the IO manager (anchored at the data folder), the image-set manager
    // and the animation manager, which loads every animation template.
    void Initialize() override;

    // The cached picture with one more reference, loading it on first use;
    // null (silently) when it cannot be read.
    DDImage* GetImage(const std::string& name);
    // A recoloured copy that belongs to the caller and is not cached.
    DDImage* GetColorizedImage(const std::string& name, const ColorizeParams& params);
    // Gives back count references; an image that was never cached is deleted.
    void ReleaseImage(DDImage* image, int count);
    std::shared_ptr<ResourceGroup> CreateResourceGroup();

    IOManager* GetIOManager() const { return mIOManager.get(); }
    ImageSetManager* GetImageSetManager() const { return mImageSetManager.get(); }
    AnimationManager* GetAnimationManager() const { return mAnimationManager.get(); }
    // The number of references held on a cached picture; 0 when not cached.
    int GetReferenceCount(const std::string& name) const;

private:
    std::map<std::string, ImageCacheEntry*> mCacheByName;
    std::map<DDImage*, ImageCacheEntry*> mCacheByImage;
    std::unique_ptr<ImageSetManager> mImageSetManager;
    std::unique_ptr<AnimationManager> mAnimationManager;
    std::unique_ptr<IOManager> mIOManager;
};

// Recolours an image's pixels in place (after the hue shift): each channel is
// stretched or flattened around the middle of its range, brightness added.
void ApplyBrightnessContrast(DDImage& image, int brightness, int contrast);

// A shared set of picture references: what it loads stays cached while the
// group lives, and everything it took is given back when the last holder
// lets go.
class ResourceGroup {
public:
    ResourceGroup() = default;
    ResourceGroup(const ResourceGroup&) = delete;
    ResourceGroup& operator=(const ResourceGroup&) = delete;
    virtual ~ResourceGroup();

    // The picture, or null after a report "could not load image from file '...'".
    DDImage* LoadImage(const std::string& name);
    DDImage* LoadColorizedImage(const std::string& name, const ColorizeParams& params);

private:
    DDImage* Count(DDImage* image, const std::string& name);

    std::map<DDImage*, int> mCounts;
};

}  // namespace Lumo::Ext
