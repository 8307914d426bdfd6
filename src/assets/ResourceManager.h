#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/DataLoad.h"
#include "render/CelAnimation.h"
#include "render/ImageHandle.h"

namespace ImageLib {
class Image;
}

namespace Lumo {

class DDImage;
class Font;
class GroupPictures;
class RenderHost;
class ResourceHost;
class XMLParser;
struct XMLElement;

// Thrown by the resource manager's throwing lookups; carries the manager's
// error text (the first error recorded) at the time of the throw.
class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(std::string text) : mText(std::move(text)) {}
    const std::string& GetText() const { return mText; }

private:
    std::string mText;
};

// The resource manifest ("properties\resources.xml") and the resources it
// names: image, sound and font records by id (one id space per kind), sorted
// into groups that are loaded and unloaded as a whole, at once or one
// resource per call. Only the first error of a run is kept.
//
// A name may be listed by several groups (the same kind and path each time):
// it is one record, loaded with the first of those groups and kept loaded
// while any group that lists it is loaded.
//
// Used by one thread at a time: the main thread at start-up and when groups
// are unloaded, the loading thread while it loads a batch.
class ResourceManager {
public:
    enum ResType { ResType_Image = 0, ResType_Sound = 1, ResType_Font = 2 };

    struct BaseRes {
        virtual ~BaseRes() = default;
        // Empties what loading filled; the record stays.
        virtual void DeleteResource() {}
        virtual bool IsLoaded() const = 0;

        ResType mType = ResType_Image;
        std::string mId;
        std::string mResGroup;  // the first group that lists it
        std::string mPath;
        bool mFromProgram = false;  // path "!program": the program supplies it
        // Every group that lists the record, in manifest order.
        std::vector<std::string> mListedBy;
    };

    struct ImageRes : BaseRes {
        void DeleteResource() override;
        bool IsLoaded() const override { return mImage.GetImage() != nullptr; }

        ImageHandle mImage;
        std::string mAlphaImage;
        std::string mAlphaGridImage;
        std::string mVariant;
        bool mPalletize = true;
        bool mA4R4G4B4 = false;
        bool mA8R8G8B8 = false;
        bool mDDSurface = false;
        bool mPurgeBits = false;
        bool mMinimizeSubdivisions = false;
        int mRows = 1;
        int mCols = 1;
        uint32_t mAlphaColor = 0xFFFFFF;
        CelAnimation mAnimInfo;
    };

    struct SoundRes : BaseRes {
        explicit SoundRes(ResourceHost* host) : mHost(host) {}
        void DeleteResource() override;
        bool IsLoaded() const override { return mSoundId != -1; }

        ResourceHost* mHost;
        int mSoundId = -1;
        double mVolume = -1.0;  // below 0: not given
        int mPanning = 0;
    };

    struct FontRes : BaseRes {
        ~FontRes() override;
        void DeleteResource() override;
        bool IsLoaded() const override { return mFont != nullptr; }

        Font* mFont = nullptr;      // owned
        DDImage* mImage = nullptr;  // the "image" attribute's picture, owned
        std::string mImagePath;
        std::string mTags;
        bool mSysFont = false;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        bool mShadow = false;
        int mSize = 0;
    };

    using ResMap = std::map<std::string, std::unique_ptr<BaseRes>>;
    using ResList = std::vector<BaseRes*>;

    explicit ResourceManager(ResourceHost* app);
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // ---- The manifest (ResourceManifest.cpp) ----
    // Builds the records; true when no error was recorded.
    bool ParseResourcesFile(const std::string& fileName);
    bool HadError() const { return mHasFailed; }
    std::string GetErrorText() const { return mError; }
    // Records the first error only; while the manifest is parsed the text gets
    // its line and file. Answers false.
    bool Fail(const std::string& error);

    // The manifest's group names in order of first appearance.
    const std::vector<std::string>& GetGroupIds() const { return mGroupOrder; }
    // The records a group lists, in manifest order; empty for an unknown group.
    const ResList& GetGroupResources(const std::string& group) const;
    // The record of an id of one kind, or null.
    const BaseRes* FindResource(ResType type, const std::string& id) const;
    // The listings that the check for a record listed twice by one group has
    // looked at: the work of that check, one look per listing.
    size_t CountListingsChecked() const { return mListingsChecked; }

    // What the manifest's records, groups and animation frame tables may
    // keep in all, their texts counted byte by byte: a long default path or
    // group name is copied into every record after it, and a few bytes of
    // cel attributes make frame tables of 32,768 entries, so a manifest of a
    // few megabytes could otherwise take gigabytes. The sample manifest keeps
    // about 600 KB. Past it the manifest fails with "Resource manifest too large.".
    static constexpr size_t MAX_KEPT_BYTES = size_t{64} << 20;

    // ---- Loading and lookups (ResourceLoading.cpp) ----
    virtual void StartLoadResources(const std::string& group);
    virtual bool LoadNextResource();
    virtual bool LoadResources(const std::string& group);
    // Records of the group that are not "!program"; all records for "".
    int GetNumResources(const std::string& group) const;
    // Unloads the records the group lists that no other loaded group lists.
    virtual void DeleteResources(const std::string& group);
    // Whether the group was started and has not been deleted since.
    bool IsGroupLoaded(const std::string& group) const;
    // The load of the group being loaded, from its start to the end of its
    // load, else null: what the group paid (DataLoad::BytesPaid, MadeBytesPaid)
    // stays readable through it once the group has loaded.
    std::shared_ptr<const DataLoad> GroupLoad() const { return mGroupLoad; }

    ImageHandle GetImageRef(const std::string& id);
    Font* GetFont(const std::string& id);
    virtual ImageHandle GetImageThrow(const std::string& id);
    virtual int GetSoundThrow(const std::string& id);
    virtual Font* GetFontThrow(const std::string& id);

protected:
    // ---- Parsing (ResourceManifest.cpp) ----
    // Fills the common part. A repeated id of the same kind and path is the
    // existing record also listed by this group: alsoListed is set and the new
    // record is not used.
    virtual bool ParseCommonResource(const XMLElement& element, BaseRes* res, ResMap& map,
                                     bool& alsoListed);
    virtual bool ParseSoundResource(const XMLElement& element);
    virtual bool ParseImageResource(const XMLElement& element);
    // The "anim" attribute and its delays and frames.
    bool ParseImageAnimation(const XMLElement& element, ImageRes& image);
    virtual bool ParseFontResource(const XMLElement& element);
    virtual bool ParseSetDefaults(const XMLElement& element);
    virtual bool ParseResources();
    bool DoParseResources();
    // One resource element's end tag; anything else is an error.
    bool ExpectEndTag();
    // Takes bytes from what the manifest may keep; false (recorded) past it.
    bool Keep(size_t bytes);

    // ---- Loading (ResourceLoading.cpp) ----
    virtual void DeleteResourceMap(ResMap& map, const std::string& group);
    virtual bool DoLoadImage(ImageRes* res);
    virtual bool DoLoadFont(FontRes* res);
    virtual bool DoLoadSound(SoundRes* res);
    virtual void ResourceLoadedHook(BaseRes* res) { (void)res; }
    // The picture of a font record: read once for the group load, the
    // records after the first that name its files getting copies paid for by
    // the load; null when it cannot be read or paid for.
    DDImage* LoadFontPicture(const std::string& path);
    // The font of a descriptor: read once for the group load, every record
    // that names it getting a copy paid for by the load (copies share the
    // descriptor's data); null when a copy cannot be paid for.
    Font* LoadDescriptorFont(const std::string& path, RenderHost* host);
    // An alpha image or alpha grid: read once for the group load however many
    // records name it (null when it cannot be read).
    std::shared_ptr<const ImageLib::Image> LoadAlphaSource(const std::string& path);
    bool ApplyAlphaImage(ImageRes* res, DDImage* image);
    bool ApplyAlphaGrid(ImageRes* res, DDImage* image);
    // Plans the current group's picture decodes (GroupPictures), which read
    // ahead on worker threads when the machine has cores for it.
    void PlanGroupPictures();
    // Ends the current group's load and its pictures' read-ahead.
    void EndGroupLoad();

    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    std::unique_ptr<XMLParser> mXMLParser;  // only while the manifest is parsed
    std::string mError;
    bool mHasFailed = false;
    ResourceHost* mApp;
    std::string mCurResGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    std::map<std::string, ResList> mResGroupMap;
    std::vector<std::string> mGroupOrder;
    ResList* mCurResGroupList = nullptr;
    size_t mCurResGroupListItr = 0;
    std::set<std::string> mLoadedGroups;
    // The group's load, current while each of its resources loads and joined
    // by the read-ahead: each file it names is read once for the group.
    std::shared_ptr<DataLoad> mGroupLoad;
    // The current group's picture decodes, by record index in group order.
    std::unique_ptr<GroupPictures> mPictures;
    // Each record with each group list that lists it, for the check that no
    // group lists a record twice.
    std::set<std::pair<const BaseRes*, const ResList*>> mListings;
    size_t mListingsChecked = 0;
    size_t mKeptBytes = 0;
};

}  // namespace Lumo
