#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "world/toolkit/Singleton.h"
#include "world/visuals/ImageEntry.h"

class TiXmlElement;

namespace Lumo {

class Image;
class ResourceManager;

// The image catalogue: one entry per image the world shows, with its pivot,
// selection picture and animations, read from "properties/images.xml" or made
// the first time a name is asked for. Entries borrow their pictures from the
// resource manager, and the nodes' images borrow the entries, so the
// catalogue must outlive every node that shows an image.
class TImgMgr : public Singleton<TImgMgr> {
public:
    static constexpr const char* kCatalogueFile = "properties/images.xml";

    // A loaded picture by resource name; null when there is none.
    using ImageLookup = std::function<Image*(const std::string& name)>;
    // The resource name of a loaded picture; "" when it has none.
    using NameLookup = std::function<std::string(const Image* image)>;
    // Changes whenever the name lookup may answer differently for a picture;
    // without one, every search asks the name lookup again.
    using NamesVersion = std::function<uint64_t()>;
    // Tells the player that a file could not be read.
    using ErrorReport = std::function<void(const std::string& text)>;

    // Pictures come from the resource manager, names from the resource
    // catalog, errors go to the application's message box.
    explicit TImgMgr(ResourceManager* resources);
    TImgMgr(ImageLookup findImage, NameLookup nameOf, NamesVersion namesVersion = nullptr);
    ~TImgMgr() override;

    // Appends the entries of the catalogue file, keeping the ones there are;
    // false, after reporting "Couldn't open", when it cannot be read.
    bool Load() { return LoadFrom(kCatalogueFile); }
    bool LoadFrom(const std::string& path);
    // The first entry showing the picture of that name (exact bytes); made and
    // appended when there is none, with its pivot at the first cel's centre.
    // A name whose picture answers to another name gets its entry made once
    // and found again while it still shows that name's picture.
    ImageEntry* Find(const std::string& name);
    void Clear();
    // Changes whenever entries go (and differs between catalogues): whoever
    // keeps shapes that point to entries keeps them only while it stays.
    uint64_t GetGeneration() const { return mGeneration; }

    int GetNumEntries() const { return static_cast<int>(mEntries.size()); }
    const ImageEntry* GetEntry(int index) const;
    void SetErrorReport(ErrorReport report) { mReportError = std::move(report); }

    // Frame delay in ms of a picture's cel animation; 100 without one.
    static int FrameDelayOf(const Image* image);
    // Gives an entry without animations the whole cel animation of its
    // picture as animation 0; a still picture gets none.
    static void SetDefaultAnimation(ImageEntry& entry);

private:
    void ReadImageElement(const TiXmlElement& element);
    std::string NameOf(const ImageEntry& entry) const;
    ImageEntry* FindKnown(const std::string& name);
    void Append(std::unique_ptr<ImageEntry> entry);

    ImageLookup mFindImage;
    NameLookup mNameOf;
    ErrorReport mReportError;
    NamesVersion mNamesVersion;
    std::vector<std::unique_ptr<ImageEntry>> mEntries;
    // The first entry of each name, as the name lookup answered at
    // mIndexVersion; a level's trees search the catalogue thousands of times.
    std::unordered_map<std::string, ImageEntry*> mIndex;
    uint64_t mIndexVersion = 0;
    bool mIndexValid = false;
    uint64_t mGeneration;
    // Entries made by Find, by the name asked for: a picture shared by two
    // names answers to one of them only, and the other name's entry would
    // otherwise be made again at every search.
    std::unordered_map<std::string, ImageEntry*> mMadeFor;
};

}  // namespace Lumo
