/*
 * Keeps a list of image entries, each with a picture, its draw offsets, up to kMaxAnimations
 * animation records and an optional selection picture. Entries are read from an "Images" file or
 * made on demand by Find. Looking up pictures, their names and the names' version goes through
 * injected functions; the resource-manager constructor binds them to the resource manager and the
 * resource catalogue. Find first searches the entries by name through an index that is rebuilt
 * whenever the names' version changes. When the name is not found, it makes a new entry and
 * remembers it per name.
 */
#include "world/visuals/TImgMgr.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"
#include "data/TiXmlDocument.h"
#include "render/CelAnimation.h"
#include "render/Image.h"
#include "render/ImageHandle.h"
#include "world/toolkit/ErrorBox.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

namespace {

// A new value for each catalogue and each clearing, never 0 (no catalogue).
uint64_t NextGeneration() {
    // One counter is shared by every manager and is atomic, so values stay distinct across
    // threads; the pre-increment makes the first value 1.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

}  // namespace

TImgMgr::TImgMgr(ResourceManager* resources)
    : TImgMgr(
          [resources](const std::string& name) -> Image* {
              // Without a resource manager no picture is found, so LoadFrom adds nothing and Find
              // makes entries without a picture.
              if (resources == nullptr) {
                  return nullptr;
              }
              // The handle is let go at once: the group that loaded the
              // picture keeps it alive.
              return resources->GetImageRef(name).GetImage();
          },
          [](const Image* image) -> std::string {
              // The name comes from the catalogue, looked up by the picture's address.
              return ResCatalog::GetNameByResource(static_cast<const void*>(image));
          },
          ResCatalog::GetBindingGeneration) {}

TImgMgr::TImgMgr(ImageLookup findImage, NameLookup nameOf, NamesVersion namesVersion)
    : mFindImage(std::move(findImage)),
      mNameOf(std::move(nameOf)),
      mReportError(ShowErrorBox),
      mNamesVersion(std::move(namesVersion)),
      mGeneration(NextGeneration()) {}

TImgMgr::~TImgMgr() {
    Clear();
}

void TImgMgr::Clear() {
    // The index and mMadeFor hold raw pointers into these entries, so all three are emptied
    // together; every pointer handed out earlier dangles afterwards.
    mEntries.clear();
    mIndex.clear();
    mMadeFor.clear();
    mIndexValid = false;
    mGeneration = NextGeneration();
}

const ImageEntry* TImgMgr::GetEntry(int index) const {
    if (index < 0 || index >= GetNumEntries()) {
        return nullptr;
    }
    return mEntries[static_cast<size_t>(index)].get();
}

int TImgMgr::FrameDelayOf(const Image* image) {
    if (image == nullptr || image->mAnimInfo == nullptr) {
        return 100;
    }
    return image->mAnimInfo->mFrameDelay;
}

void TImgMgr::SetDefaultAnimation(ImageEntry& entry) {
    if (entry.image == nullptr || entry.image->mAnimInfo == nullptr) {
        return;
    }
    const CelAnimation& cels = *entry.image->mAnimInfo;
    // The larger of rows and columns counts the cels. Example: 1 row of 8 cells with a 50 ms delay
    // gives frames 0..7 and 50 * 8 * 0.001 = 0.4 s.
    const int celCount = std::max(entry.image->mNumRows, entry.image->mNumCols);
    ImageAnimation& animation = entry.animations[0];
    animation.id = 0;
    animation.mode = cels.mAnimType;
    animation.firstFrame = 0;
    animation.lastFrame = celCount - 1;
    animation.duration =
        static_cast<float>(cels.mFrameDelay) * static_cast<float>(celCount) * 0.001f;
    entry.animationCount = 1;
}

bool TImgMgr::LoadFrom(const std::string& path) {
    TiXmlDocument document(true);
    if (!document.LoadFile(path)) {
        // An unreadable file is reported and fails, while a file without an "Images" root succeeds
        // and adds nothing.
        if (mReportError) {
            mReportError("Couldn't open \"" + path + "\".");
        }
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement("Images");
    if (root == nullptr) {
        return true;
    }
    for (const TiXmlElement* element = root->FirstChildElement("Image"); element != nullptr;
         element = element->NextSiblingElement("Image")) {
        ReadImageElement(*element);
    }
    return true;
}

void TImgMgr::ReadImageElement(const TiXmlElement& element) {
    const std::string name = TextAttribute(element, "image_id");
    Image* image = mFindImage ? mFindImage(name) : nullptr;
    // A picture that cannot be found drops the whole element, selection picture included.
    if (image == nullptr) {
        return;
    }
    auto entry = std::make_unique<ImageEntry>();
    entry->name = name;
    entry->image = image;
    // The default offset is half the whole picture in integer pixels, unlike Find, which centres
    // on the first cel and keeps the half pixel.
    entry->offsetX = static_cast<float>(IntAttribute(element, "img_off_x", image->GetWidth() / 2));
    entry->offsetY = static_cast<float>(IntAttribute(element, "img_off_y", image->GetHeight() / 2));

    const float frameDelay = static_cast<float>(FrameDelayOf(image));
    for (const TiXmlElement* anim = element.FirstChildElement("Anim");
         anim != nullptr && entry->animationCount < ImageEntry::kMaxAnimations;
         anim = anim->NextSiblingElement("Anim")) {
        // "Anim" children beyond kMaxAnimations are ignored. Example: delay 100, start 2, end 5
        // gives 4 frames and 0.4 s; without start and end both are -1, which counts as one frame.
        ImageAnimation& record = entry->animations[entry->animationCount++];
        record.id = IntAttribute(*anim, "id", -1);
        record.mode = IntAttribute(*anim, "anim", 0);
        record.firstFrame = IntAttribute(*anim, "start", -1);
        record.lastFrame = IntAttribute(*anim, "end", -1);
        record.duration =
            frameDelay * static_cast<float>(record.lastFrame - record.firstFrame + 1) * 0.001f;
    }
    // With no "Anim" children, the picture's own cel animation, if it has one, becomes animation
    // 0.
    if (entry->animationCount == 0) {
        SetDefaultAnimation(*entry);
    }

    if (element.Attribute("sel_image_id") != nullptr && mFindImage) {
        Image* selection = mFindImage(TextAttribute(element, "sel_image_id"));
        entry->selectionImage = selection;
        // A missing selection picture leaves the pointer null and its offsets untouched.
        if (selection != nullptr) {
            entry->selectionOffsetX = static_cast<float>(
                IntAttribute(element, "sel_img_off_x", selection->GetWidth() / 2));
            entry->selectionOffsetY = static_cast<float>(
                IntAttribute(element, "sel_img_off_y", selection->GetHeight() / 2));
        }
    }
    Append(std::move(entry));
}

std::string TImgMgr::NameOf(const ImageEntry& entry) const {
    std::string name = entry.image != nullptr && mNameOf ? mNameOf(entry.image) : std::string();
    // The catalogue's name wins; an empty one falls back to the name the entry was made with.
    return name.empty() ? entry.name : name;
}

void TImgMgr::Append(std::unique_ptr<ImageEntry> entry) {
    if (mIndexValid) {
        // An index that is still valid is kept current here. emplace leaves an existing name
        // alone, so on duplicate names the first entry wins, just as in the linear search.
        mIndex.emplace(NameOf(*entry), entry.get());
    }
    mEntries.push_back(std::move(entry));
}

ImageEntry* TImgMgr::FindKnown(const std::string& name) {
    if (!mNamesVersion) {
        // Without a version function there is no index, and each search scans every entry in
        // order.
        for (const std::unique_ptr<ImageEntry>& entry : mEntries) {
            if (NameOf(*entry) == name) {
                return entry.get();
            }
        }
        return nullptr;
    }
    // The version is read before the names: a change while the index is
    // rebuilt shows as a new version at the next search.
    const uint64_t version = mNamesVersion();
    // The index is rebuilt on first use or when the catalogue's names may have changed.
    if (!mIndexValid || version != mIndexVersion) {
        mIndex.clear();
        for (const std::unique_ptr<ImageEntry>& entry : mEntries) {
            mIndex.emplace(NameOf(*entry), entry.get());
        }
        mIndexVersion = version;
        mIndexValid = true;
    }
    const auto found = mIndex.find(name);
    return found == mIndex.end() ? nullptr : found->second;
}

ImageEntry* TImgMgr::Find(const std::string& name) {
    if (ImageEntry* known = FindKnown(name)) {
        return known;
    }
    Image* image = mFindImage ? mFindImage(name) : nullptr;
    const auto made = mMadeFor.find(name);
    // The entry made for this name earlier is reused only while the name still finds the same
    // picture; otherwise a fresh entry is added and the old one stays in the list.
    if (made != mMadeFor.end() && made->second->image == image) {
        return made->second;
    }
    auto entry = std::make_unique<ImageEntry>();
    entry->name = name;
    entry->image = image;
    if (entry->image != nullptr) {
        // The first cel's true centre: an odd size keeps its half pixel, so
        // the picture sits centred on its node.
        const Rect firstCel = entry->image->GetFirstCelRect();
        // Example: a first cel of 33 x 20 gives offsets (16.5, 10).
        entry->offsetX = static_cast<float>(firstCel.mWidth) / 2.0f;
        entry->offsetY = static_cast<float>(firstCel.mHeight) / 2.0f;
        SetDefaultAnimation(*entry);
    }
    mMadeFor[name] = entry.get();
    Append(std::move(entry));
    // The entry lives on its own heap allocation, so this pointer stays valid as the list grows,
    // until Clear.
    return mEntries.back().get();
}

}  // namespace Lumo
