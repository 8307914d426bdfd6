/*
 * Builds image sets from XML. Each texture element becomes an ImageSetTexture holding a picture
 * location and a recolouring, and its images become ImageSetImage rectangles entered in the owning
 * set's name index. A "plain" texture is cut into an equal grid of cells named prefix plus number.
 * Any other texture lists its images with optional rectangles, clipped to the picture when its
 * size can be read. Pictures are loaded only when pixels are first needed, and the set's index and
 * the textures' image lists point at the same records, so a texture's destructor removes its own
 * entries from the index.
 */
#include "ext/ImageSet.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/TextUtils.h"
#include "data/DataLoad.h"
#include "data/TiXmlDocument.h"
#include "ext/ExtHost.h"
#include "ext/ReportError.h"
#include "ext/XmlAttributes.h"
#include "render/DDImage.h"

namespace Lumo::Ext {

namespace {

// The most images one grid texture may cut its picture into.
constexpr int64_t kMaxGridCells = 65536;
// What one image holds besides its name: its record, the texture's pointer to
// it and its entry in the set's index, with the index's links. The name is
// kept twice, by the image and by the index.
constexpr size_t kGridImageBytes = sizeof(ImageSetImage) + sizeof(std::unique_ptr<ImageSetImage>) +
                                   sizeof(std::pair<const std::string, ImageSetImage*>) +
                                   4 * sizeof(void*);

bool ReadPictureSize(const std::string& location, int& width, int& height) {
    // The outputs are zeroed first, so a failed read leaves a 0 x 0 size, which the listed-texture
    // reader uses for its default rectangle.
    width = 0;
    height = 0;
    return gExtHost != nullptr && gExtHost->GetImageFileSize(location, width, height);
}

// A rectangle that reaches past its picture would sample memory outside it:
// it keeps only the part that lies on the picture.
Rect ClipToPicture(const Rect& rect, int width, int height) {
    // Example: (-5, 10, 20, 30) on a 16 x 32 picture becomes (0, 10, 15, 22). A negative width or
    // height collapses to zero, since right and bottom start at left and top.
    const int left = std::clamp(rect.mX, 0, width);
    const int top = std::clamp(rect.mY, 0, height);
    const int right = std::clamp(rect.mX + std::max(rect.mWidth, 0), left, width);
    const int bottom = std::clamp(rect.mY + std::max(rect.mHeight, 0), top, height);
    return Rect(left, top, right - left, bottom - top);
}

}  // namespace

bool ImageSetImage::HitTest(int x, int y, int alphaThreshold) {
    // A flipped image mirrors x inside its rectangle before the bounds test.
    if (mFlipped) {
        x = mRect.mWidth - x;
    }
    // x and y are taken from the snap point, so x is accepted from -mSnapX up to mRect.mWidth -
    // mSnapX. For example, snap (4, 2) with width 8 accepts x from -4 to 3.
    if (x < -mSnapX || x >= mRect.mWidth - mSnapX || y < -mSnapY || y >= mRect.mHeight - mSnapY) {
        return false;
    }
    // This asks for the picture, loading it on first use; with no picture, nothing can be hit.
    DDImage* picture = mTexture->GetImage();
    if (picture == nullptr) {
        return false;
    }
    // Example: rect (10, 20, 8, 8) with snap (4, 2) maps (0, 0) to picture pixel (14, 22).
    const int column = mRect.mX + mSnapX + x;
    const int row = mRect.mY + mSnapY + y;
    // A listed texture whose size could not be read keeps unclipped rectangles, so the pixel
    // position is checked against the picture too.
    if (column < 0 || row < 0 || column >= picture->GetWidth() || row >= picture->GetHeight()) {
        return false;
    }
    const uint32_t* pixels = picture->AccessPixels();
    if (pixels == nullptr) {
        return false;
    }
    // Pixels are rows of GetWidth() 32-bit values. Alpha is the top byte, compared with the
    // threshold as 0..255.
    const uint32_t pixel = pixels[static_cast<size_t>(row) * picture->GetWidth() + column];
    return static_cast<int>(pixel >> 24) >= alphaThreshold;
}

ImageSetTexture::ImageSetTexture(ImageSet* set, std::string location,
                                 const ColorizeParams& colorize)
    : mSet(set),
      mGroup(ResourceManager::Instance().CreateResourceGroup()),
      mLocation(std::move(location)),
      mColorize(colorize) {}

ImageSetTexture::~ImageSetTexture() {
    for (std::unique_ptr<ImageSetImage>& image : mImages) {
        auto entry = mSet->mImagesByName.find(image->mName);
        // An image removes an index entry only when that entry points at it. A later image with an
        // existing name was never entered, and erasing by name alone would drop the earlier
        // image's entry.
        if (entry != mSet->mImagesByName.end() && entry->second == image.get()) {
            mSet->mImagesByName.erase(entry);
        }
        image.reset();
    }
}

ImageSetImage* ImageSetTexture::AddImage(const std::string& name, int snapX, int snapY,
                                         const Rect& rect, bool flipped) {
    // The texture owns the record and the set's index holds only a pointer. emplace leaves an
    // existing name's entry unchanged, so the first image keeps the name.
    mImages.push_back(std::make_unique<ImageSetImage>(name, snapX, snapY, rect, flipped, this));
    ImageSetImage* image = mImages.back().get();
    mSet->mImagesByName.emplace(name, image);
    return image;
}

DDImage* ImageSetTexture::GetImage() {
    if (!mLoadTried) {
        // The flag is set before loading, so a null result is kept and never retried.
        mLoadTried = true;
        mImage = mColorize.IsNone() ? mGroup->LoadImage(mLocation)
                                    : mGroup->LoadColorizedImage(mLocation, mColorize);
    }
    return mImage;
}

ImageSet::~ImageSet() {
    // Textures are destroyed in the body while mImagesByName still exists. Their destructors erase
    // from the map, and as members the map, declared after mTextures, would be destroyed first.
    mTextures.clear();
}

ImageSetTexture* ImageSet::AddTexture(const std::string& location, const ColorizeParams& colorize) {
    mTextures.push_back(std::make_unique<ImageSetTexture>(this, location, colorize));
    return mTextures.back().get();
}

ImageSetImage* ImageSet::FindImage(const std::string& name) const {
    auto found = mImagesByName.find(name);
    return found != mImagesByName.end() ? found->second : nullptr;
}

ColorizeParams NamedColorize(const std::string& name) {
    // Names are compared exactly, letter case included, and the three values are handed to the
    // colorized load as they stand.
    if (name == "#pink") {
        return {-28, -7, 12};
    }
    if (name == "#purple") {
        return {-76, -16, 26};
    }
    if (name == "#yellow") {
        return {17, -10, 20};
    }
    return {};
}

ImageSet* ImageSetManager::ReadImageSet(const TiXmlElement& element) {
    if (!HasAttribute(element, "name")) {
        return nullptr;
    }
    // Textures that name one picture read its size once (a load of its own,
    // or the animation files' load this set is part of).
    DataLoadScope load;
    // A unique_ptr holds the set while its textures are read; it is released to the caller at the
    // end.
    auto set = std::make_unique<ImageSet>(ReadTextAttribute(element, "name"));
    for (const TiXmlElement* texture = element.FirstChildElement("texture"); texture != nullptr;
         texture = texture->NextSiblingElement("texture")) {
        // A texture without "location" is skipped silently. A "format" other than "plain", or
        // none, makes a listed texture.
        if (!HasAttribute(*texture, "location")) {
            continue;
        }
        const std::string location = ReadTextAttribute(*texture, "location");
        const ColorizeParams colorize = NamedColorize(ReadTextAttribute(*texture, "colorize"));
        if (ReadTextAttribute(*texture, "format") == "plain") {
            ReadGridTexture(*set, *texture, location, colorize);
        } else {
            ReadListedTexture(*set, *texture, location, colorize);
        }
    }
    return set.release();
}

void ImageSetManager::ReadGridTexture(ImageSet& set, const TiXmlElement& texture,
                                      const std::string& location, const ColorizeParams& colorize) {
    if (!HasAttribute(texture, "prefix")) {
        ReportError("");
        return;
    }
    const std::string prefix = ReadTextAttribute(texture, "prefix");
    const bool flipped = ReadTextAttribute(texture, "flipped") == "true";
    // rows and cols default to 1, so a grid without them is one cell covering the whole picture.
    const int rows = ReadIntAttribute(texture, "rows", 1);
    const int cols = ReadIntAttribute(texture, "cols", 1);
    int width = 0;
    int height = 0;
    if (!ReadPictureSize(location, width, height)) {
        ReportError(FormatString("failed to get image dimensions: check if file '%s' exists",
                                 location.c_str()));
        return;
    }
    // Every cell is at least one pixel on each side, and a grid of more cells
    // than any animation needs is taken for a broken file rather than filled.
    if (rows > height || cols > width ||
        static_cast<int64_t>(std::max(rows, 0)) * std::max(cols, 0) > kMaxGridCells) {
        // This is also reached when rows times cols passes 65,536. The product is taken in 64
        // bits, so 70000 x 70000 cannot overflow int, and negative counts count as zero.
        ReportError(FormatString("too many grid cells (%d rows, %d cols) for image '%s' (%d x %d)",
                                 rows, cols, location.c_str(), width, height));
        return;
    }
    const size_t cells = static_cast<size_t>(std::max(rows, 0)) * std::max(cols, 0);
    // Each name is the prefix plus at most as many digits as the cell count has. This bound is
    // counted twice, once for the image and once for the index key.
    const size_t nameBytes = prefix.size() + std::to_string(cells).size();
    // Example: prefix "walk" and a 4 x 3 grid give 12 cells, nameBytes 4 + 2 = 6, and bytes = 12 *
    // (kGridImageBytes + 12).
    const size_t bytes = cells * (kGridImageBytes + 2 * nameBytes);
    // The test uses a subtraction so no sum can overflow. mGridBytes only grows by amounts that
    // fit, so it never passes MAX_GRID_BYTES and the subtraction cannot wrap. The total runs
    // across every set this manager reads.
    if (bytes > MAX_GRID_BYTES - mGridBytes) {
        ReportError(
            FormatString("too many grid cells in all: image '%s' (%d rows, %d cols) left out",
                         location.c_str(), rows, cols));
        return;
    }
    mGridBytes += bytes;
    ImageSetTexture* added = set.AddTexture(location, colorize);
    // A grid with rows or cols below 1 still adds its texture but cuts no images, and it counted
    // zero bytes.
    if (rows < 1 || cols < 1) {
        return;
    }
    // Integer division drops leftover pixels: 100 pixels in 3 columns gives 33-pixel cells, and
    // the last pixel column is never cut.
    const int cellWidth = width / cols;
    const int cellHeight = height / rows;
    // Cells are numbered from 1 down each column, columns left to right.
    int number = 1;
    for (int column = 0; column < cols; ++column) {
        for (int row = 0; row < rows; ++row) {
            // Example: 2 rows and 3 columns on a 90 x 40 picture give 30 x 20 cells. Image 2 is at
            // (0, 20) and image 3 at (30, 0).
            added->AddImage(prefix + std::to_string(number), 0, 0,
                            Rect(column * cellWidth, row * cellHeight, cellWidth, cellHeight),
                            flipped);
            ++number;
        }
    }
}

void ImageSetManager::ReadListedTexture(ImageSet& set, const TiXmlElement& texture,
                                        const std::string& location,
                                        const ColorizeParams& colorize) {
    // The texture is added before the size is read, so a picture whose size is unknown still gets
    // its images, with unclipped or 0 x 0 rectangles.
    ImageSetTexture* added = set.AddTexture(location, colorize);
    int width = 0;
    int height = 0;
    // The size is read once per texture, not once per image.
    const bool sizeKnown = ReadPictureSize(location, width, height);
    for (const TiXmlElement* image = texture.FirstChildElement("image"); image != nullptr;
         image = image->NextSiblingElement("image")) {
        if (!HasAttribute(*image, "name")) {
            continue;
        }
        const bool flipped = ReadTextAttribute(*image, "flipped") == "true";
        const int snapX = ReadIntAttribute(*image, "snap_x", 0);
        const int snapY = ReadIntAttribute(*image, "snap_y", 0);
        // An image without all four of x, y, w and h covers the whole picture, which is 0 x 0 when
        // the size is unknown.
        Rect rect(0, 0, width, height);
        if (HasAttribute(*image, "x") && HasAttribute(*image, "y") && HasAttribute(*image, "w") &&
            HasAttribute(*image, "h")) {
            rect = Rect(ReadIntAttribute(*image, "x", 0), ReadIntAttribute(*image, "y", 0),
                        ReadIntAttribute(*image, "w", 0), ReadIntAttribute(*image, "h", 0));
            if (sizeKnown) {
                rect = ClipToPicture(rect, width, height);
            }
        }
        // A duplicate name is still added to this texture, but it stays out of the set's index.
        added->AddImage(ReadTextAttribute(*image, "name"), snapX, snapY, rect, flipped);
    }
}

}  // namespace Lumo::Ext
