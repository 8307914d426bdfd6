#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ext/ResourceManager.h"
#include "render/Rect.h"

class TiXmlElement;

namespace Lumo {
class DDImage;
}  // namespace Lumo

namespace Lumo::Ext {

class ImageSet;
class ImageSetTexture;

// A named rectangle of a texture, drawn with its snap point on the drawing
// position, mirrored horizontally when flipped.
class ImageSetImage {
public:
    ImageSetImage(std::string name, int snapX, int snapY, const Rect& rect, bool flipped,
                  ImageSetTexture* texture)
        : mName(std::move(name)),
          mRect(rect),
          mSnapX(snapX),
          mSnapY(snapY),
          mTexture(texture),
          mFlipped(flipped) {}
    virtual ~ImageSetImage() = default;

    // Whether the texture's pixel at (x, y), taken from the snap point, has at
    // least the alpha threshold. Points outside the rectangle answer false.
    bool HitTest(int x, int y, int alphaThreshold);

    std::string mName;
    Rect mRect;
    int mSnapX;
    int mSnapY;
    ImageSetTexture* mTexture;
    bool mFlipped;
};

// One picture file of a set, with an optional recolouring, loaded on first use
// through a resource group of its own.
class ImageSetTexture {
public:
    ImageSetTexture(ImageSet* set, std::string location, const ColorizeParams& colorize);
    ImageSetTexture(const ImageSetTexture&) = delete;
    ImageSetTexture& operator=(const ImageSetTexture&) = delete;
    virtual ~ImageSetTexture();

    ImageSetImage* AddImage(const std::string& name, int snapX, int snapY, const Rect& rect,
                            bool flipped);
    // The picture, loaded on the first call. A failed load is reported once and
    // not tried again: hit tests ask for the picture every frame.
    DDImage* GetImage();

    const std::string& GetLocation() const { return mLocation; }
    const std::vector<std::unique_ptr<ImageSetImage>>& GetImages() const { return mImages; }

private:
    DDImage* mImage = nullptr;
    bool mLoadTried = false;
    ImageSet* mSet;
    std::shared_ptr<ResourceGroup> mGroup;
    std::string mLocation;
    ColorizeParams mColorize;
    std::vector<std::unique_ptr<ImageSetImage>> mImages;
};

// Named rectangles cut from one or more textures. The first image entered
// under a name keeps it.
class ImageSet {
public:
    explicit ImageSet(std::string name) : mName(std::move(name)) {}
    ImageSet(const ImageSet&) = delete;
    ImageSet& operator=(const ImageSet&) = delete;
    virtual ~ImageSet();

    ImageSetTexture* AddTexture(const std::string& location, const ColorizeParams& colorize);
    ImageSetImage* FindImage(const std::string& name) const;

    const std::string& GetName() const { return mName; }
    const std::vector<std::unique_ptr<ImageSetTexture>>& GetTextures() const { return mTextures; }

private:
    friend class ImageSetTexture;

    std::string mName;
    std::vector<std::unique_ptr<ImageSetTexture>> mTextures;
    std::map<std::string, ImageSetImage*> mImagesByName;
};

// The recolouring a "colorize" attribute names ("#pink", "#purple",
// "#yellow"); any other text is none.
ColorizeParams NamedColorize(const std::string& name);

// Reads image sets from XML. Sets belong to whoever reads them (an animation
// template owns the set embedded in its description).
class ImageSetManager {
public:
    // What the images that grid textures cut may hold in all, their names
    // included: a grid of a few bytes of XML cuts up to 65,536 images, so
    // without this a file of many grids would take memory far beyond its own
    // size. A texture that does not fit is reported and left out.
    static constexpr size_t MAX_GRID_BYTES = size_t{64} << 20;

    ImageSetManager() = default;
    ImageSetManager(const ImageSetManager&) = delete;
    ImageSetManager& operator=(const ImageSetManager&) = delete;
    virtual ~ImageSetManager() = default;

    // A new set from the element, or null when it has no "name".
    ImageSet* ReadImageSet(const TiXmlElement& element);

private:
    void ReadGridTexture(ImageSet& set, const TiXmlElement& texture, const std::string& location,
                         const ColorizeParams& colorize);
    void ReadListedTexture(ImageSet& set, const TiXmlElement& texture, const std::string& location,
                           const ColorizeParams& colorize);

    // The bytes the grids read so far have cut, counted against MAX_GRID_BYTES.
    size_t mGridBytes = 0;
};

}  // namespace Lumo::Ext
