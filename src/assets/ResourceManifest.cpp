// The parsing half of the resource manager: the manifest's groups and the
// image, sound and font records they list.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <set>
#include <string>

#include "assets/ResourceHost.h"
#include "assets/ResourceManager.h"
#include "core/TextUtils.h"
#include "data/XMLParser.h"

namespace Lumo {
namespace {

// Null when the element has no attribute of that name; otherwise the pointer points into the
// element's own attribute map, so it lives only as long as the element does.
const std::wstring* FindAttribute(const XMLElement& element, const wchar_t* name) {
    auto found = element.attributes.find(name);
    return found == element.attributes.end() ? nullptr : &found->second;
}

// Only presence counts: an attribute given with an empty value still answers true.
bool HasAttribute(const XMLElement& element, const wchar_t* name) {
    return FindAttribute(element, name) != nullptr;
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    return WideToStringCopy(text, out);
}

// A missing attribute and an empty one both give the empty string.
std::string NarrowAttribute(const XMLElement& element, const wchar_t* name) {
    const std::wstring* value = FindAttribute(element, name);
    return value == nullptr ? std::string() : Narrow(*value);
}

// Like the runtime's wide-to-integer conversion: leading blanks, a sign, the
// digits that follow; 0 when there are none. Saturates instead of wrapping.
int WideToInt(const std::wstring& text, size_t start = 0) {
    // start is an index into text; callers pass the position just after a comma, which may equal
    // the length and then points at the terminator, giving 0.
    const wchar_t* begin = text.c_str() + start;
    // wcstol returns a long, which may be wider than int; for example, "3000000000" saturates to
    // INT32_MAX below instead of wrapping.
    long value = std::wcstol(begin, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(value);
}

// The number at the start, then the number after each comma.
std::vector<int> WideToIntList(const std::wstring& text) {
    // The first entry always exists, even for an empty text (0); for example, "5,,7" gives {5, 0,
    // 7} and "1,2," gives {1, 2, 0}.
    std::vector<int> numbers{WideToInt(text)};
    for (size_t comma = text.find(L','); comma != std::wstring::npos;
         comma = text.find(L',', comma + 1))
        numbers.push_back(WideToInt(text, comma + 1));
    return numbers;
}

// The file name of a path without folder and without the extension after
// its last dot.
std::string FileStem(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string WithoutTrailingSlash(std::string text) {
    // Removes only one separator; for example, "gfx//" becomes "gfx/".
    if (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    return text;
}

// What the manifest keeps of a text: the string and its bytes.
size_t TextBytes(const std::string& text) {
    // The string object plus one byte per character; for example, a 10-character id counts
    // sizeof(std::string) + 10.
    return sizeof(std::string) + text.size();
}

// One more group that lists a record: the record's copy of the group's name,
// the group list's pointer to it and the entry of the check for listing twice.
size_t ListingBytes(const std::string& group) {
    // The group's name copy is charged as text, one pointer is charged for the group list's slot,
    // and six pointers are charged for the mListings entry.
    return TextBytes(group) + sizeof(void*) + 6 * sizeof(void*);
}

// A record's own part: its text fields, its first listing and its entry in
// its kind's map (the id once more, and the map's links).
size_t CommonBytes(const ResourceManager::BaseRes& res) {
    return TextBytes(res.mId) * 2 + TextBytes(res.mResGroup) + TextBytes(res.mPath) +
           ListingBytes(res.mResGroup) + 4 * sizeof(void*);
}

size_t KeptBytes(const ResourceManager::ImageRes& image) {
    // Frame tables are charged by entry count times sizeof(int); for example, a 32,768-entry table
    // costs 128 KB where int is 4 bytes.
    const CelAnimation& frames = image.mAnimInfo;
    return sizeof(image) + CommonBytes(image) + TextBytes(image.mAlphaImage) +
           TextBytes(image.mAlphaGridImage) + TextBytes(image.mVariant) +
           (frames.mFrameMap.size() + frames.mPerFrameDelay.size()) * sizeof(int);
}

size_t KeptBytes(const ResourceManager::SoundRes& sound) {
    return sizeof(sound) + CommonBytes(sound);
}

size_t KeptBytes(const ResourceManager::FontRes& font) {
    return sizeof(font) + CommonBytes(font) + TextBytes(font.mImagePath) + TextBytes(font.mTags);
}

// The path as the manifest gave it (a system font's path has lost its "!sys:").
std::string ManifestPath(const ResourceManager::BaseRes& res) {
    // ParseFontResource strips "!sys:" from a system font's mPath, so the prefix is restored here
    // to compare a repeat listing with the raw manifest text; for example, a stored "Sans" becomes
    // "!sys:Sans".
    if (res.mType == ResourceManager::ResType_Font &&
        static_cast<const ResourceManager::FontRes&>(res).mSysFont)
        return "!sys:" + res.mPath;
    return res.mPath;
}

}  // namespace

// Only the first call counts: later errors return false without touching mError. Line and file are
// appended only while mXMLParser exists, which is during parsing.
bool ResourceManager::Fail(const std::string& error) {
    if (mHasFailed)
        return false;
    mHasFailed = true;
    mError = error;
    if (mXMLParser != nullptr) {
        if (mXMLParser->GetCurrentLineNum() > 0)
            mError += " on Line " + std::to_string(mXMLParser->GetCurrentLineNum());
        if (!mXMLParser->GetFileName().empty())
            mError += " in File '" + mXMLParser->GetFileName() + "'";
    }
    return false;
}

bool ResourceManager::Keep(size_t bytes) {
    // The check is written as a subtraction so it cannot overflow, because mKeptBytes never passes
    // the limit. For example, with 100 bytes of room left, a 200-byte charge fails and nothing is
    // added.
    if (bytes > MAX_KEPT_BYTES - mKeptBytes)
        return Fail("Resource manifest too large.");
    mKeptBytes += bytes;
    return true;
}

bool ResourceManager::ParseResourcesFile(const std::string& fileName) {
    // A fresh parser for each call; while it exists, Fail tags each error with its line and file.
    mXMLParser = std::make_unique<XMLParser>();
    // A file that fails to open is only recorded; parsing still goes on, and later Fail calls
    // change nothing because only the first error is kept.
    if (!mXMLParser->OpenFile(fileName))
        Fail("Resource file not found: " + fileName);

    XMLElement element;
    bool foundStart = false;
    // Skips every element that is not a start tag. End of input or a parser error leaves
    // foundStart false.
    while (!mXMLParser->HasFailed()) {
        if (!mXMLParser->NextElement(&element)) {
            if (mXMLParser->HasFailed())
                Fail(Narrow(mXMLParser->GetErrorText()));
            break;
        }
        if (element.kind == XMLElement::Start) {
            foundStart = true;
            break;
        }
    }
    // Also rejects a root tag of another name; the || order means element.value is read only after
    // a start tag was found.
    if (!foundStart || element.value != L"ResourceManifest")
        Fail("Expecting ResourceManifest tag");
    // Runs even after a failure, so the parser is released and the result is returned in one
    // place.
    return DoParseResources();
}

bool ResourceManager::DoParseResources() {
    XMLElement element;
    // End tags that reach this level, the manifest's own included, are neither Start nor Text, so
    // they are skipped and reading goes on until NextElement returns false.
    while (!mXMLParser->HasFailed() && !mHasFailed && mXMLParser->NextElement(&element)) {
        if (element.kind == XMLElement::Start) {
            if (element.value != L"Resources") {
                Fail("Invalid Section '" + Narrow(element.value) + "'");
                break;
            }
            mCurResGroup = NarrowAttribute(element, L"id");
            if (mCurResGroup.empty()) {
                Fail("No id specified.");
                break;
            }
            // A repeated group id reopens its existing list: two Resources sections with one id
            // append to one group, which keeps its first place in mGroupOrder.
            if (mResGroupMap.find(mCurResGroup) == mResGroupMap.end()) {
                // Its name twice (the map's and the order's) and its list.
                if (!Keep(2 * TextBytes(mCurResGroup) + sizeof(ResList) + 4 * sizeof(void*)))
                    break;
                mGroupOrder.push_back(mCurResGroup);
            }
            // The pointer goes into mResGroupMap, whose std::map nodes stay put when later groups
            // are inserted; it is also the list half of each mListings key.
            mCurResGroupList = &mResGroupMap[mCurResGroup];
            if (!ParseResources())
                break;
        } else if (element.kind == XMLElement::Text) {
            Fail("Element Not Expected '" + Narrow(element.value) + "'");
            break;
        }
    }
    // A parser error that ended the loop is recorded here; if something failed earlier, that
    // earlier text is kept.
    if (mXMLParser->HasFailed())
        Fail(Narrow(mXMLParser->GetErrorText()));
    // Released on every path so later Fail calls no longer add line and file; clearing the list
    // pointer keeps later code from appending to this group.
    mXMLParser.reset();
    mCurResGroupList = nullptr;
    return !mHasFailed;
}

bool ResourceManager::ExpectEndTag() {
    XMLElement element;
    if (!mXMLParser->NextElement(&element))
        return false;
    // Each resource element must be empty: a child or text before its end tag fails, for example
    // <Image ...><x/></Image>.
    if (element.kind != XMLElement::End)
        return Fail("Unexpected element found.");
    return true;
}

bool ResourceManager::ParseResources() {
    XMLElement element;
    while (mXMLParser->NextElement(&element)) {
        switch (element.kind) {
            case XMLElement::Start: {
                bool parsed;
                if (element.value == L"Image")
                    parsed = ParseImageResource(element);
                else if (element.value == L"Sound")
                    parsed = ParseSoundResource(element);
                else if (element.value == L"Font")
                    parsed = ParseFontResource(element);
                else if (element.value == L"SetDefaults")
                    parsed = ParseSetDefaults(element);
                else
                    return Fail("Invalid Section '" + Narrow(element.value) + "'");
                // ExpectEndTag consumes each resource's own end tag, so the End case below only
                // ever sees the section's end tag.
                if (!parsed || !ExpectEndTag())
                    return false;
                break;
            }
            case XMLElement::Text:
                return Fail("Element Not Expected '" + Narrow(element.value) + "'");
            // Returning true hands control back to DoParseResources for the next section.
            case XMLElement::End:
                return true;
            default:
                break;
        }
    }
    // Input ended inside a section.
    return false;
}

bool ResourceManager::ParseSetDefaults(const XMLElement& element) {
    if (const std::wstring* path = FindAttribute(element, L"path"))
        mDefaultPath = WithoutTrailingSlash(Narrow(*path)) + "/";
    if (const std::wstring* prefix = FindAttribute(element, L"idprefix"))
        mDefaultIdPrefix = WithoutTrailingSlash(Narrow(*prefix));
    return true;
}

bool ResourceManager::ParseCommonResource(const XMLElement& element, BaseRes* res, ResMap& map,
                                          bool& alsoListed) {
    alsoListed = false;
    // A path is required; an empty value fails the same way as a missing one.
    const std::wstring* path = FindAttribute(element, L"path");
    if (path == nullptr || path->empty())
        return Fail("No path specified.");
    // Paths starting with '!' skip the default path. Only the exact text "!program" sets
    // mFromProgram; "!sys:..." is left for ParseFontResource.
    if ((*path)[0] == L'!') {
        res->mPath = Narrow(*path);
        res->mFromProgram = *path == L"!program";
    } else {
        res->mPath = mDefaultPath + Narrow(*path);
    }

    // Without an id, the file stem becomes the id; for example, default path "gfx/", path
    // "ui/ok.png" and prefix "IMAGE_" give mPath "gfx/ui/ok.png" and id "IMAGE_ok".
    if (const std::wstring* id = FindAttribute(element, L"id"))
        res->mId = mDefaultIdPrefix + Narrow(*id);
    else
        res->mId = mDefaultIdPrefix + FileStem(res->mPath);
    res->mResGroup = mCurResGroup;

    // Ids are unique per kind only: an image and a sound may share one, since each kind has its
    // own map.
    auto found = map.find(res->mId);
    if (found != map.end()) {
        // The same resource listed by another group as well: one record, one
        // more group that lists it. Anything else under a known id is an error.
        BaseRes& existing = *found->second;
        ++mListingsChecked;
        // mPath here already carries the default path, so a repeat must also have the same default
        // path in force. For example, one group listing "ok" twice fails, while two groups listing
        // it are accepted.
        if (ManifestPath(existing) != res->mPath ||
            mListings.count({&existing, mCurResGroupList}) != 0)
            return Fail("Resource already defined.");
        // Only the extra listing is charged; the caller drops the new record, so it is never
        // charged.
        if (!Keep(ListingBytes(mCurResGroup)))
            return false;
        // mResGroup stays the first group; each later group is only appended to mListedBy.
        existing.mListedBy.push_back(mCurResGroup);
        mListings.insert({&existing, mCurResGroupList});
        mCurResGroupList->push_back(&existing);
        alsoListed = true;
        return true;
    }
    // A new record is listed before its caller fills its other fields; the caller still owns it
    // until it is moved into the map.
    res->mListedBy.push_back(mCurResGroup);
    mListings.insert({res, mCurResGroupList});
    mCurResGroupList->push_back(res);
    return true;
}

bool ResourceManager::ParseSoundResource(const XMLElement& element) {
    auto res = std::make_unique<SoundRes>(mApp);
    res->mType = ResType_Sound;
    bool alsoListed;
    if (!ParseCommonResource(element, res.get(), mSoundMap, alsoListed))
        return false;
    // A repeat listing drops this record, so any volume or pan given on a repeat is ignored.
    if (alsoListed)
        return true;
    if (const std::wstring* volume = FindAttribute(element, L"volume"))
        std::swscanf(volume->c_str(), L"%lf", &res->mVolume);
    if (const std::wstring* pan = FindAttribute(element, L"pan"))
        std::swscanf(pan->c_str(), L"%d", &res->mPanning);
    // The size and the id are taken before res is moved into the map, because res is null after
    // the move.
    const size_t kept = KeptBytes(*res);
    std::string id = res->mId;
    mSoundMap[id] = std::move(res);
    // The record stays in the map and the group list even when Keep fails; the failure stops
    // parsing.
    return Keep(kept);
}

bool ResourceManager::ParseImageResource(const XMLElement& element) {
    auto res = std::make_unique<ImageRes>();
    res->mType = ResType_Image;
    bool alsoListed;
    if (!ParseCommonResource(element, res.get(), mImageMap, alsoListed))
        return false;
    if (alsoListed)
        return true;
    ImageRes& image = *res;
    std::string id = image.mId;
    // The record is in the group list already; it joins the map even when a
    // later attribute is in error, as every record made before an error stays.
    mImageMap[id] = std::move(res);

    // Each flag is attribute presence only: nopal turns palletizing off, and the others turn their
    // option on.
    image.mPalletize = !HasAttribute(element, L"nopal");
    image.mA4R4G4B4 = HasAttribute(element, L"a4r4g4b4");
    image.mA8R8G8B8 = HasAttribute(element, L"a8r8g8b8");
    image.mDDSurface = HasAttribute(element, L"ddsurface");
    // With no host, the 2D form, nobits2d, applies.
    const bool is3D = mApp != nullptr && mApp->Is3DEnabled();
    image.mPurgeBits = HasAttribute(element, L"nobits") ||
                       (is3D && HasAttribute(element, L"nobits3d")) ||
                       (!is3D && HasAttribute(element, L"nobits2d"));
    image.mMinimizeSubdivisions = HasAttribute(element, L"minsubdivide");
    // Alpha files always get the default path, even when their text starts with '!'.
    if (const std::wstring* alpha = FindAttribute(element, L"alphaimage"))
        image.mAlphaImage = mDefaultPath + Narrow(*alpha);
    if (const std::wstring* grid = FindAttribute(element, L"alphagrid"))
        image.mAlphaGridImage = mDefaultPath + Narrow(*grid);
    if (const std::wstring* color = FindAttribute(element, L"alphacolor")) {
        unsigned int value = 0xFFFFFF;
        // Read as hex; for example, "FF00FF" gives 0xFF00FF, and text with no hex digits keeps
        // 0xFFFFFF.
        std::swscanf(color->c_str(), L"%x", &value);
        image.mAlphaColor = value;
    }
    image.mVariant = NarrowAttribute(element, L"variant");
    // Non-numeric rows or cols give 0, and huge values saturate before the check below.
    if (const std::wstring* rows = FindAttribute(element, L"rows"))
        image.mRows = WideToInt(*rows);
    if (const std::wstring* cols = FindAttribute(element, L"cols"))
        image.mCols = WideToInt(*cols);
    // Checked before the picture is read: no picture holds more cels.
    if (image.mRows > CelAnimation::kMostCelsPerSide ||
        image.mCols > CelAnimation::kMostCelsPerSide)
        return Fail("Too many cels.");
    // The animation is parsed after the cel check, so Compute sees rows and cols within bounds;
    // the bytes are charged last, once the frame tables exist.
    return ParseImageAnimation(element, image) && Keep(KeptBytes(image));
}

bool ResourceManager::ParseImageAnimation(const XMLElement& element, ImageRes& image) {
    CelAnimation& anim = image.mAnimInfo;
    // No anim attribute, or "none" in any case, leaves the default CelAnimation.
    const std::wstring* animType = FindAttribute(element, L"anim");
    if (animType == nullptr)
        return true;
    // Matching ignores case: "Loop" and "LOOP" both select looping.
    std::string type = LowerCaseCopy(Narrow(*animType));
    if (type == "none")
        return true;
    if (type == "once")
        anim.mAnimType = CelAnimation::AnimType_Once;
    else if (type == "loop")
        anim.mAnimType = CelAnimation::AnimType_Loop;
    else if (type == "pingpong")
        anim.mAnimType = CelAnimation::AnimType_PingPong;
    else
        return Fail("Invalid animation type.");

    if (const std::wstring* delay = FindAttribute(element, L"framedelay"))
        anim.mFrameDelay = WideToInt(*delay);
    // beginDelay and endDelay are only handed to Compute and are not stored on the record.
    int beginDelay = 0;
    int endDelay = 0;
    if (const std::wstring* begin = FindAttribute(element, L"begindelay"))
        beginDelay = WideToInt(*begin);
    if (const std::wstring* end = FindAttribute(element, L"enddelay"))
        endDelay = WideToInt(*end);
    if (const std::wstring* delays = FindAttribute(element, L"perframedelay"))
        anim.mPerFrameDelay = WideToIntList(*delays);
    if (const std::wstring* map = FindAttribute(element, L"framemap"))
        anim.mFrameMap = WideToIntList(*map);
    // Compute gets the larger of rows and cols; for example, rows 1 and cols 8 pass 8.
    anim.Compute(std::max(image.mRows, image.mCols), beginDelay, endDelay);
    return true;
}

bool ResourceManager::ParseFontResource(const XMLElement& element) {
    auto res = std::make_unique<FontRes>();
    res->mType = ResType_Font;
    bool alsoListed;
    if (!ParseCommonResource(element, res.get(), mFontMap, alsoListed))
        return false;
    if (alsoListed)
        return true;
    FontRes& font = *res;
    std::string id = font.mId;
    mFontMap[id] = std::move(res);

    // These fields are read and charged before the "!sys:" check, so a system font's charged bytes
    // include the prefix it then loses.
    font.mImagePath = NarrowAttribute(element, L"image");
    font.mTags = NarrowAttribute(element, L"tags");
    if (!Keep(KeptBytes(font)))
        return false;
    // Only paths that start with "!sys:" are system fonts; every other font is done here.
    if (font.mPath.compare(0, 5, "!sys:") != 0)
        return true;
    font.mSysFont = true;
    // For example, "!sys:Sans" keeps "Sans" as mPath; ManifestPath restores the prefix for repeat
    // checks.
    font.mPath = font.mPath.substr(5);
    const std::wstring* size = FindAttribute(element, L"size");
    font.mSize = size == nullptr ? 0 : WideToInt(*size);
    // A missing, zero, negative or non-numeric size fails; the record stays in the map.
    if (font.mSize < 1)
        return Fail("SysFont needs point size");
    font.mBold = HasAttribute(element, L"bold");
    font.mItalic = HasAttribute(element, L"italic");
    font.mShadow = HasAttribute(element, L"shadow");
    font.mUnderline = HasAttribute(element, L"underline");
    return true;
}

const ResourceManager::ResList& ResourceManager::GetGroupResources(const std::string& group) const {
    // A static empty list gives unknown groups a reference that outlives the call.
    static const ResList kEmpty;
    auto found = mResGroupMap.find(group);
    return found == mResGroupMap.end() ? kEmpty : found->second;
}

const ResourceManager::BaseRes* ResourceManager::FindResource(ResType type,
                                                              const std::string& id) const {
    // Any type value other than image or sound selects the font map.
    const ResMap& map = type == ResType_Image   ? mImageMap
                        : type == ResType_Sound ? mSoundMap
                                                : mFontMap;
    auto found = map.find(id);
    return found == map.end() ? nullptr : found->second.get();
}

}  // namespace Lumo
