// The loading half of the resource manager: groups loaded at once or one
// resource per call, unloaded again, and the lookups by id.

#include <optional>
#include <utility>

#include "assets/GroupPictures.h"
#include "assets/ResourceHost.h"
#include "assets/ResourceManager.h"
#include "assets/SoundManager.h"
#include "core/PathUtils.h"
#include "core/TextUtils.h"
#include "render/DDImage.h"
#include "render/FontData.h"
#include "render/ImageFont.h"
#include "render/SysFont.h"
#include "render/imagelib/PictureLoader.h"

namespace Lumo {
namespace {

// The alpha compose colour each image load puts back once its own colour has been used.
constexpr uint32_t kDefaultAlphaColor = 0xFFFFFF;
// The tags of a font are split from a copy of at most this many characters.
constexpr size_t kMaxTagsLength = 1023;

// Commas, spaces, tabs and line breaks all separate tags, and runs of them make no empty tags:
// "bold, big" gives bold and big. A tag crossing the 1023-character limit is cut short.
std::vector<std::string> SplitTags(const std::string& tags) {
    std::string text = tags.substr(0, kMaxTagsLength);
    std::vector<std::string> split;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(", \r\n\t", start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            split.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return split;
}

}  // namespace

void ResourceManager::ImageRes::DeleteResource() {
    mImage.Release();
}

void ResourceManager::SoundRes::DeleteResource() {
    // The sound is released only when one was loaded and the sound manager exists; the id is
    // cleared either way.
    if (mSoundId >= 0) {
        if (SoundManager* sounds = mHost != nullptr ? mHost->GetResourceSoundManager() : nullptr)
            sounds->ReleaseSound(mSoundId);
    }
    mSoundId = -1;
}

ResourceManager::FontRes::~FontRes() {
    DeleteResource();
}

void ResourceManager::FontRes::DeleteResource() {
    // Both pointers are nulled after delete, so a second call, such as the destructor's, deletes
    // nothing.
    delete mFont;
    mFont = nullptr;
    delete mImage;
    mImage = nullptr;
}

void ResourceManager::StartLoadResources(const std::string& group) {
    mError.clear();
    mHasFailed = false;
    mCurResGroup = group;
    // operator[] makes an empty list for an unknown group, which then loads nothing.
    mCurResGroupList = &mResGroupMap[group];
    mCurResGroupListItr = 0;
    // The group counts as loaded from its start, even if a resource later fails; DeleteResourceMap
    // consults this set.
    mLoadedGroups.insert(group);
    // Each group is a load of its own: it asks the disk anew.
    EndGroupLoad();
    mGroupLoad = std::make_shared<DataLoad>();
    // The scope makes the new load current while the plan is made, so the read-ahead's workers
    // started there join it.
    DataLoadScope groupLoad(mGroupLoad);
    PlanGroupPictures();
}

void ResourceManager::PlanGroupPictures() {
    mPictures.reset();
    // There is one record per list entry, so a record's index is the entry's position, the index
    // DoLoadImage later passes to Take.
    std::vector<GroupPictures::Record> records(mCurResGroupList->size());
    for (size_t i = 0; i < mCurResGroupList->size(); ++i) {
        const BaseRes* res = (*mCurResGroupList)[i];
        if (res->mType != ResType_Image || res->mFromProgram || res->IsLoaded())
            continue;
        const auto* image = static_cast<const ImageRes*>(res);
        // "!" names are pictures the program fills; shared ones are made.
        if (image->mPath.empty() || image->mPath[0] == '!' ||
            (mApp != nullptr && mApp->HasSharedImage(image->mPath, image->mVariant)))
            continue;
        records[i] = {true, image->mPath, image->mAlphaColor,
                      ImageLib::PictureFileKey(image->mPath, true), UpperCaseCopy(image->mVariant)};
    }
    // Built even when nothing is wanted; Take then answers None for every index.
    mPictures = std::make_unique<GroupPictures>(records);
}

bool ResourceManager::LoadNextResource() {
    if (mHasFailed || mCurResGroupList == nullptr) {
        EndGroupLoad();
        return false;
    }
    std::optional<DataLoadScope> groupLoad;
    // The group's load is made current again for each call, since the group loads one resource per
    // call.
    if (mGroupLoad != nullptr)
        groupLoad.emplace(mGroupLoad);
    while (mCurResGroupListItr < mCurResGroupList->size()) {
        // The position moves past the resource before it loads, so DoLoadImage's index is the
        // position minus one.
        BaseRes* res = (*mCurResGroupList)[mCurResGroupListItr++];
        if (res->mFromProgram || res->IsLoaded())
            continue;
        bool loaded = false;
        // A type none of these cases handles leaves loaded false and ends the group's load like a
        // failure.
        switch (res->mType) {
            case ResType_Image:
                loaded = DoLoadImage(static_cast<ImageRes*>(res));
                break;
            case ResType_Sound:
                loaded = DoLoadSound(static_cast<SoundRes*>(res));
                break;
            case ResType_Font:
                loaded = DoLoadFont(static_cast<FontRes*>(res));
                break;
        }
        // A failed resource ends the group's load: what it kept goes now.
        if (!loaded)
            EndGroupLoad();
        // Answers true after each resource loaded, so callers can step the group one resource at a
        // time, and false when a load fails or the list runs out.
        return loaded;
    }
    EndGroupLoad();
    return false;
}

void ResourceManager::EndGroupLoad() {
    // The read-ahead's workers read inside the load: they stop first.
    mPictures.reset();
    mGroupLoad.reset();
}

bool ResourceManager::LoadResources(const std::string& group) {
    mError.clear();
    mHasFailed = false;
    StartLoadResources(group);
    while (LoadNextResource()) {
    }
    return !mHasFailed;
}

int ResourceManager::GetNumResources(const std::string& group) const {
    // An empty group counts every resource of all three maps, program resources included; a named
    // group leaves those out.
    if (group.empty())
        return static_cast<int>(mImageMap.size() + mSoundMap.size() + mFontMap.size());
    int count = 0;
    for (const BaseRes* res : GetGroupResources(group))
        if (!res->mFromProgram)
            ++count;
    return count;
}

void ResourceManager::DeleteResources(const std::string& group) {
    DeleteResourceMap(mImageMap, group);
    DeleteResourceMap(mSoundMap, group);
    DeleteResourceMap(mFontMap, group);
    if (group.empty())
        mLoadedGroups.clear();
    else
        mLoadedGroups.erase(group);
}

void ResourceManager::DeleteResourceMap(ResMap& map, const std::string& group) {
    for (auto& [id, res] : map) {
        if (group.empty()) {
            res->DeleteResource();
            continue;
        }
        // Example: a resource listed by loaded groups A and B survives DeleteResources(A), since B
        // still keeps it. Once A is forgotten, DeleteResources(B) deletes it.
        bool listedByGroup = false;
        bool keptByAnother = false;
        for (const std::string& listing : res->mListedBy) {
            if (listing == group)
                listedByGroup = true;
            else if (IsGroupLoaded(listing))
                keptByAnother = true;
        }
        if (listedByGroup && !keptByAnother)
            res->DeleteResource();
    }
}

bool ResourceManager::IsGroupLoaded(const std::string& group) const {
    return mLoadedGroups.count(group) != 0;
}

bool ResourceManager::DoLoadImage(ImageRes* res) {
    ImageHandle handle;
    bool created = false;
    std::unique_ptr<ImageLib::Image> decoded;
    // Only Failed stops the image. None leaves decoded null so the host reads the file, and
    // Picture hands the decode over.
    if (mPictures != nullptr &&
        mPictures->Take(mCurResGroupListItr - 1, decoded) == GroupPictures::Outcome::Failed)
        return Fail("Failed to load image: " + res->mPath);
    // The global compose colour covers the host's read of this one image and is put back straight
    // after, so later reads use the default.
    ImageLib::gAlphaComposeColor = res->mAlphaColor;
    // Without a picture read ahead the host reads the file itself.
    if (mApp != nullptr)
        mApp->FindOrAdoptSharedImage(handle, res->mPath, res->mVariant, std::move(decoded),
                                     created);
    ImageLib::gAlphaComposeColor = kDefaultAlphaColor;

    DDImage* image = handle.GetDDImage();
    if (image == nullptr)
        return Fail("Failed to load image: " + res->mPath);
    // Every cel of a picture read from a file is at least one pixel wide and
    // high. A picture the program fills itself ("!" path) starts empty and
    // takes its size later.
    const bool programFilled = !res->mPath.empty() && res->mPath[0] == '!';
    // Example: a 64-pixel-wide picture allows at most 64 columns, since 65 would make cels zero
    // pixels wide.
    if (!programFilled && (res->mCols > image->mWidth || res->mRows > image->mHeight))
        return Fail("Too many cels: " + res->mPath);
    // Alpha pictures are applied only to a picture this call created; a shared picture found
    // already is left as it is.
    if (created) {
        if (!res->mAlphaImage.empty() && !ApplyAlphaImage(res, image))
            return false;
        if (!res->mAlphaGridImage.empty() && !ApplyAlphaGrid(res, image))
            return false;
    }

    image->UpdateTransparencyFlags();
    res->mImage = handle;
    image->mPurgeBits = res->mPurgeBits;
    if (res->mDDSurface) {
        image->UpdateTransparencyFlags();
        // Only a picture without alpha is marked for a DD surface and has its system bits purged.
        if (!image->mHasAlpha) {
            image->mWantDDSurface = true;
            image->mPurgeBits = true;
        }
    }
    if (res->mPalletize) {
        // Without a surface yet, the picture is palettized now; otherwise only the wish is
        // recorded.
        if (image->PeekSurface() == nullptr)
            image->Palettize();
        else
            image->mWantPal = true;
    }
    if (res->mA4R4G4B4)
        image->mD3DFlags |= MemoryImage::D3DFLAG_A4R4G4B4;
    if (res->mA8R8G8B8)
        image->mD3DFlags |= MemoryImage::D3DFLAG_A8R8G8B8;
    if (res->mMinimizeSubdivisions)
        image->mD3DFlags |= MemoryImage::D3DFLAG_MINSUBDIVIDE;
    if (res->mAnimInfo.mAnimType != CelAnimation::AnimType_None) {
        // The record's animation replaces any the picture had, as a copy the picture owns.
        delete image->mAnimInfo;
        image->mAnimInfo = new CelAnimation(res->mAnimInfo);
    }
    image->mNumRows = res->mRows;
    image->mNumCols = res->mCols;
    // Purging comes last, after every flag and the cel counts are set.
    if (image->mPurgeBits)
        image->ReleaseSystemBits();
    ResourceLoadedHook(res);
    return true;
}

std::shared_ptr<const ImageLib::Image> ResourceManager::LoadAlphaSource(const std::string& path) {
    auto read = [&path] {
        return std::shared_ptr<const ImageLib::Image>(ImageLib::LoadPicture(path, true));
    };
    DataLoad* load = CurrentDataLoad();
    if (load == nullptr)
        return read();
    // Under a load the read goes through the load's Once with the file's picture key; without a
    // load every call reads the file.
    return load->Once<ImageLib::Image>("alpha source", ImageLib::PictureFileKey(path, true), read);
}

// The alpha picture's blue channel becomes the alpha of every pixel.
bool ResourceManager::ApplyAlphaImage(ImageRes* res, DDImage* image) {
    const std::shared_ptr<const ImageLib::Image> alpha = LoadAlphaSource(res->mAlphaImage);
    if (alpha == nullptr)
        return Fail("Failed to load image: " + res->mAlphaImage);
    if (alpha->GetWidth() != image->mWidth || alpha->GetHeight() != image->mHeight)
        return Fail("AlphaImage size mismatch between " + res->mPath + " and " + res->mAlphaImage);
    uint32_t* pixels = image->AccessPixels();
    const uint32_t* alphaPixels = alpha->GetPixels();
    const size_t count = static_cast<size_t>(image->mWidth) * image->mHeight;
    for (size_t i = 0; i < count; ++i)
        pixels[i] = (pixels[i] & 0x00FFFFFFu) | ((alphaPixels[i] & 0xFFu) << 24);
    image->FlagBitsChanged();
    return true;
}

// The grid picture is one cel; its blue channel becomes the alpha of every cel.
bool ResourceManager::ApplyAlphaGrid(ImageRes* res, DDImage* image) {
    const std::shared_ptr<const ImageLib::Image> grid = LoadAlphaSource(res->mAlphaGridImage);
    if (grid == nullptr)
        return Fail("Failed to load image: " + res->mAlphaGridImage);
    // No columns or no rows count as one.
    const int cols = res->mCols > 0 ? res->mCols : 1;
    const int rows = res->mRows > 0 ? res->mRows : 1;
    const int celWidth = image->mWidth / cols;
    // Integer division: a 100 by 40 picture with 3 columns and 2 rows has 33 by 20 cels. The grid
    // must then be 33 by 20, and the rightmost pixel column keeps its alpha.
    const int celHeight = image->mHeight / rows;
    if (grid->GetWidth() != celWidth || grid->GetHeight() != celHeight)
        return Fail("GridAlphaImage size mismatch between " + res->mPath + " and " +
                    res->mAlphaGridImage);
    uint32_t* pixels = image->AccessPixels();
    const uint32_t* gridPixels = grid->GetPixels();
    for (int celY = 0; celY < rows; ++celY) {
        for (int celX = 0; celX < cols; ++celX) {
            for (int y = 0; y < celHeight; ++y) {
                // A cel's top-left pixel sits at row celY × celHeight and column celX × celWidth
                // of the whole picture.
                uint32_t* row = pixels + static_cast<size_t>(celY * celHeight + y) * image->mWidth +
                                static_cast<size_t>(celX) * celWidth;
                const uint32_t* gridRow = gridPixels + static_cast<size_t>(y) * celWidth;
                for (int x = 0; x < celWidth; ++x)
                    row[x] = (row[x] & 0x00FFFFFFu) | ((gridRow[x] & 0xFFu) << 24);
            }
        }
    }
    image->FlagBitsChanged();
    return true;
}

bool ResourceManager::DoLoadSound(SoundRes* res) {
    SoundManager* sounds = mApp != nullptr ? mApp->GetResourceSoundManager() : nullptr;
    // No sound manager counts as no free id.
    const int soundId = sounds != nullptr ? sounds->GetFreeSoundId() : -1;
    if (soundId < 0)
        return Fail("Out of free sound ids");
    if (!sounds->LoadSound(static_cast<unsigned>(soundId), res->mPath))
        return Fail("Failed to load sound: " + res->mPath);
    // A negative volume keeps the manager's default, and a pan of 0 is not sent.
    if (res->mVolume >= 0)
        sounds->SetBaseVolume(static_cast<unsigned>(soundId), res->mVolume);
    if (res->mPanning != 0)
        sounds->SetBasePan(static_cast<unsigned>(soundId), res->mPanning);
    res->mSoundId = soundId;
    ResourceLoadedHook(res);
    return true;
}

bool ResourceManager::DoLoadFont(FontRes* res) {
    RenderHost* fontHost = mApp != nullptr ? mApp->GetFontRenderHost() : nullptr;
    Font* font = nullptr;
    if (res->mSysFont) {
        // The old 9x platform drew bold itself; that branch never applies here.
        auto* sysFont =
            IsWin9x()
                ? new SysFont(res->mPath, res->mSize, false, res->mItalic, res->mUnderline)
                : new SysFont(res->mPath, res->mSize, res->mBold, res->mItalic, res->mUnderline);
        if (IsWin9x())
            sysFont->mSimulateBold = res->mBold;
        sysFont->mDrawShadow = res->mShadow;
        font = sysFont;
    } else if (!res->mImagePath.empty()) {
        DDImage* picture = LoadFontPicture(res->mImagePath);
        if (picture == nullptr)
            return Fail("Failed to load image: " + res->mImagePath);
        // A picture left from an earlier load of this record is deleted before the new one is
        // kept.
        delete res->mImage;
        res->mImage = picture;
        ImageHandle handle;
        handle.AssignUnshared(picture);
        font = new ImageFont(handle, res->mPath);
    } else if (res->mPath.compare(0, 5, "!ref:") == 0) {
        const std::string refId = res->mPath.substr(5);
        Font* referenced = GetFont(refId);
        if (referenced == nullptr)
            return Fail("Ref font not found: " + refId);
        font = referenced->CloneFont();
    } else {
        font = LoadDescriptorFont(res->mPath, fontHost);
        if (font == nullptr)
            return Fail("Failed to load font: " + res->mPath);
    }

    // Only image fonts are checked; a system font is kept as made.
    if (auto* imageFont = dynamic_cast<ImageFont*>(font)) {
        if (!imageFont->GetFontData()->mInitialized) {
            delete font;
            return Fail("Failed to load font: " + res->mPath);
        }
        if (!res->mTags.empty()) {
            for (const std::string& tag : SplitTags(res->mTags))
                imageFont->AddTag(tag);
            imageFont->EnsureActiveLayers();
        }
        // A glyph strip the load would not make fails the font as a
        // descriptor that cannot be read does.
        if (imageFont->mStripsRefused) {
            delete font;
            return Fail("Failed to load font: " + res->mPath);
        }
    }
    res->mFont = font;
    ResourceLoadedHook(res);
    return true;
}

DDImage* ResourceManager::LoadFontPicture(const std::string& path) {
    DataLoad* load = CurrentDataLoad();
    // Without a load, each call reads its own picture.
    if (mApp == nullptr)
        return nullptr;
    if (load == nullptr)
        return mApp->LoadImageFile(path, true);
    // The first record's own picture; it lives as long as its record, and no
    // record is unloaded while its group loads.
    struct FirstPicture {
        DDImage* picture;
    };
    bool readHere = false;
    const auto first =
        load->Once<FirstPicture>("font picture", ImageLib::PictureFileKey(path, true), [&] {
            readHere = true;
            DDImage* picture = mApp->LoadImageFile(path, true);
            return picture != nullptr ? std::make_shared<FirstPicture>(FirstPicture{picture})
                                      : nullptr;
        });
    if (first == nullptr)
        return nullptr;
    // The reading call keeps the first picture itself, and every later call in the same load gets
    // a copy.
    if (readHere)
        return first->picture;
    const DDImage& source = *first->picture;
    // Negative sizes count as 0: a 512 by 256 picture is paid as 524288 bytes, plus one object of
    // sizeof(DDImage).
    const uint64_t pixelBytes =
        uint64_t(std::max(source.mWidth, 0)) * std::max(source.mHeight, 0) * sizeof(uint32_t);
    // The copy's pixels are a picture the load makes, paid as a decode is.
    if (!load->Pay(1, sizeof(DDImage)) || !load->PayMade(Made::Pictures, pixelBytes))
        return nullptr;
    return new DDImage(source);
}

Font* ResourceManager::LoadDescriptorFont(const std::string& path, RenderHost* host) {
    DataLoad* load = CurrentDataLoad();
    if (load == nullptr)
        return new ImageFont(host, path);
    // The font as the descriptor makes it, before any record adds its tags;
    // kept by the load, sharing its descriptor's data with every copy.
    const auto made = load->Once<ImageFont>("font descriptor", load->KeyOf(path), [&] {
        return std::make_shared<ImageFont>(host, path);
    });
    if (made == nullptr)
        return nullptr;
    // One object for the font and one per active layer, so three layers pay for four objects.
    const uint64_t layers = made->mActiveLayerList.size();
    if (!load->Pay(1 + layers, sizeof(ImageFont) + layers * sizeof(ActiveFontLayer)))
        return nullptr;
    // Each call returns a new copy of the font the load kept.
    return new ImageFont(*made);
}

ImageHandle ResourceManager::GetImageRef(const std::string& id) {
    auto found = mImageMap.find(id);
    if (found == mImageMap.end())
        return ImageHandle();
    // A record found but not loaded still gives its handle, unlike GetImageThrow.
    return static_cast<ImageRes*>(found->second.get())->mImage;
}

Font* ResourceManager::GetFont(const std::string& id) {
    auto found = mFontMap.find(id);
    // Null both for an unknown id and for a record that holds no font.
    return found == mFontMap.end() ? nullptr : static_cast<FontRes*>(found->second.get())->mFont;
}

ImageHandle ResourceManager::GetImageThrow(const std::string& id) {
    auto found = mImageMap.find(id);
    if (found != mImageMap.end() && found->second->IsLoaded())
        return static_cast<ImageRes*>(found->second.get())->mImage;
    // The exception carries mError as Fail left it.
    Fail("Image resource not found: " + id);
    throw ResourceManagerException(mError);
}

int ResourceManager::GetSoundThrow(const std::string& id) {
    auto found = mSoundMap.find(id);
    if (found != mSoundMap.end() && found->second->IsLoaded())
        return static_cast<SoundRes*>(found->second.get())->mSoundId;
    Fail("Sound resource not found: " + id);
    throw ResourceManagerException(mError);
}

Font* ResourceManager::GetFontThrow(const std::string& id) {
    auto found = mFontMap.find(id);
    if (found != mFontMap.end() && found->second->IsLoaded())
        return static_cast<FontRes*>(found->second.get())->mFont;
    Fail("Font resource not found: " + id);
    throw ResourceManagerException(mError);
}

}  // namespace Lumo
