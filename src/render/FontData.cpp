/*
 * Builds a bitmap font's layers, character map and definitions, either from a descriptor file of
 * commands or from one glyph strip with a widths file. ExecuteCommand sends each descriptor
 * statement through a case-insensitive table of member functions. Each command checks its
 * parameter count, reads its parameters through the Param and Read helpers, and writes into a
 * named FontLayer. Errors go through ReportError, which shows a fatal message naming the file and
 * the current statement and then returns false, so commands simply return it. Definitions and
 * layer tags are charged against shared element and byte limits held in mStored, and a
 * redefinition first releases its old charge.
 */
#include "render/FontData.h"

#include <algorithm>
#include <cstdint>

#include "core/PathUtils.h"
#include "core/TextUtils.h"
#include "data/DataFileKey.h"
#include "data/DataLoad.h"
#include "render/GlyphWidths.h"
#include "render/MemoryImage.h"
#include "render/RenderHost.h"

namespace Lumo {

namespace {

// Shared message for a parameter of the wrong form, or for a list entry that does not parse.
const char* const kInvalidParameterType = "Invalid Paramater Type";

// Counts one element per string and each string's characters as bytes, and leaves the third field
// at 0. Example: {"AB", "C"} gives 2 elements and 3 bytes.
DescParser::ElementSize SizeOfStrings(const std::vector<std::string>& strings) {
    DescParser::ElementSize size{strings.size(), 0, 0};
    for (const std::string& text : strings)
        size.bytes += text.size();
    return size;
}

// What a layer's tags hold.
DescParser::ElementSize SizeOfTags(const FontLayer& layer) {
    DescParser::ElementSize required = SizeOfStrings(layer.mRequiredTags);
    const DescParser::ElementSize excluded = SizeOfStrings(layer.mExcludedTags);
    // Sums the required and excluded tags, so a layer with 2 required tags and 1 excluded tag is
    // charged 3 elements.
    required.elements += excluded.elements;
    required.bytes += excluded.bytes;
    return required;
}

}  // namespace

// Starts with every byte mapped to itself, so any character that SETCHARMAP or the case fallback
// never touches keeps its own mapping.
FontData::FontData() {
    for (int i = 0; i < 256; ++i)
        mCharMap[i] = static_cast<uint8_t>(i);
}

FontData::~FontData() = default;

// Drops one reference and deletes the object once none remain, so the caller must not touch it
// afterwards.
void FontData::Release() {
    if (--mRefCount <= 0)
        delete this;
}

bool FontData::Load(RenderHost* app, const std::string& path) {
    if (mInitialized)
        return false;
    mApp = app;
    // Clearing the statement keeps an error raised before the first statement from citing text
    // left over from an earlier one.
    mCurrentStatement.clear();
    mFontErrorHeader = "Font Descriptor Error in " + path + "\r\n";
    mSourceFile = path;
    // The descriptor is one load (or part of the resource group's): a picture
    // its layers name under many spellings is one shared picture, read once.
    DataLoadScope load;
    mInitialized = LoadFile(path);
    return true;
}

bool FontData::LoadFromImage(const ImageHandle& image, const std::string& widthsPath) {
    if (mInitialized)
        return false;
    // The strip becomes the single layer, stored under the empty name.
    FontLayer& layer = *AddLayer("", nullptr);
    // A handle assigned from another takes only its shared record, so an
    // unshared strip is handed over as such.
    if (image.mUnsharedImage != nullptr) {
        layer.mImage.AssignUnshared(image.mUnsharedImage);
    } else {
        layer.mImage = image;
    }
    Image* strip = layer.mImage.GetImage();
    const int stripWidth = strip != nullptr ? strip->GetWidth() : 0;
    const int stripHeight = strip != nullptr ? strip->GetHeight() : 0;
    // Until the widths file says otherwise, the whole strip height serves as both the ascent and
    // the line height.
    layer.mAscent = stripHeight;
    layer.mDefaultHeight = stripHeight;
    // The strip's application shows what is wrong with the file.
    if (auto* memoryStrip = dynamic_cast<MemoryImage*>(strip))
        mApp = memoryStrip->mApp;

    // Font records that name one widths file read it once for the load.
    DataLoadScope load;
    // The key joins the file's key with the strip width, so one widths file read against strips of
    // different widths is parsed once for each width.
    const auto widths = load.Load().Once<GlyphWidths>(
        "glyph widths", load.Load().KeyOf(widthsPath) + '\0' + std::to_string(stripWidth), [&] {
            // The widths file is read from disk alone, never from an archive.
            std::string text;
            return ReadDataFileOnDisk(widthsPath, text)
                       ? std::make_shared<GlyphWidths>(ReadGlyphWidths(text, stripWidth))
                       : nullptr;
        });
    // An unreadable widths file fails the call and leaves the data uninitialized, but the layer
    // added above stays.
    if (widths == nullptr)
        return false;
    mSourceFile = widthsPath;
    mFontErrorHeader = "Font Descriptor Error in " + widthsPath + "\r\n";
    // Without a header, no glyph is taken from the file, yet the data is still marked initialized
    // below.
    if (widths->hasHeader) {
        layer.mGlyphs[' '].mWidth = widths->blankWidth;
        layer.mAscent = widths->ascent;
        for (size_t c = 0; c < widths->glyphs.size(); ++c) {
            const GlyphWidths::Glyph& read = widths->glyphs[c];
            if (!read.set)
                continue;
            // Each glyph spans the full strip height at its own x. Example: x 12 and width 5 on a
            // 16-pixel strip give the rectangle (12, 0, 5, 16).
            layer.mGlyphs[c].mImageRect = Rect(read.x, 0, read.width, stripHeight);
            layer.mGlyphs[c].mWidth = read.width;
        }
        // A parse error is reported, but the call still returns true with mInitialized false. The
        // glyphs already read stay in the layer.
        if (!widths->error.empty()) {
            ReportError(widths->error);
            return true;
        }
    }

    // A strip drawn with one case only serves both.
    for (int upper = 'A'; upper <= 'Z'; ++upper) {
        int lower = upper - 'A' + 'a';
        // Example: if only the lower-case letters have widths, 'A' maps to 'a'. A letter that has
        // a glyph in both cases, or in neither, keeps its own mapping.
        if (layer.mGlyphs[upper].mWidth == 0 && layer.mGlyphs[lower].mWidth != 0) {
            mCharMap[upper] = static_cast<uint8_t>(lower);
        }
        if (layer.mGlyphs[lower].mWidth == 0 && layer.mGlyphs[upper].mWidth != 0) {
            mCharMap[lower] = static_cast<uint8_t>(upper);
        }
    }
    mInitialized = true;
    return true;
}

std::string FontData::ErrorMessage(const std::string& text) const {
    std::string message = mFontErrorHeader + text;
    if (!mCurrentStatement.empty()) {
        message += " on Line " + FormatString("%d:\r\n\r\n", mCurrentLine) + mCurrentStatement;
    }
    return message;
}

// Always returns false, so a command can end with return ReportError(...). Without an application,
// nothing is shown.
bool FontData::ReportError(const std::string& text) {
    if (mApp != nullptr)
        mApp->ShowFatalError(ErrorMessage(text));
    return false;
}

const std::map<std::string, FontData::Command>& FontData::Commands() {
    // Built once, on first use. The keys are upper case because ExecuteCommand upper-cases the
    // name before looking it up.
    static const std::map<std::string, Command> commands = {
        {"DEFINE", &FontData::CmdDefine},
        {"CREATEHORZSPANRECTLIST", &FontData::CmdCreateHorzSpanRectList},
        {"SETDEFAULTPOINTSIZE", &FontData::CmdSetDefaultPointSize},
        {"SETCHARMAP", &FontData::CmdSetCharMap},
        {"CREATELAYER", &FontData::CmdCreateLayer},
        {"CREATELAYERFROM", &FontData::CmdCreateLayerFrom},
        {"LAYERREQUIRETAGS", &FontData::CmdLayerRequireTags},
        {"LAYEREXCLUDETAGS", &FontData::CmdLayerExcludeTags},
        {"LAYERPOINTRANGE", &FontData::CmdLayerPointRange},
        {"LAYERSETPOINTSIZE", &FontData::CmdLayerSetPointSize},
        {"LAYERSETHEIGHT", &FontData::CmdLayerSetHeight},
        {"LAYERSETIMAGE", &FontData::CmdLayerSetImage},
        {"LAYERSETDRAWMODE", &FontData::CmdLayerSetDrawMode},
        {"LAYERSETCOLORMULT", &FontData::CmdLayerSetColorMult},
        {"LAYERSETCOLORADD", &FontData::CmdLayerSetColorAdd},
        {"LAYERSETASCENT", &FontData::CmdLayerSetAscent},
        {"LAYERSETASCENTPADDING", &FontData::CmdLayerSetAscentPadding},
        {"LAYERSETLINESPACINGOFFSET", &FontData::CmdLayerSetLineSpacingOffset},
        {"LAYERSETOFFSET", &FontData::CmdLayerSetOffset},
        {"LAYERSETCHARWIDTHS", &FontData::CmdLayerSetCharWidths},
        {"LAYERSETSPACING", &FontData::CmdLayerSetSpacing},
        {"LAYERSETIMAGEMAP", &FontData::CmdLayerSetImageMap},
        {"LAYERSETCHAROFFSETS", &FontData::CmdLayerSetCharOffsets},
        {"LAYERSETKERNINGPAIRS", &FontData::CmdLayerSetKerningPairs},
        {"LAYERSETBASEORDER", &FontData::CmdLayerSetBaseOrder},
        {"LAYERSETCHARORDERS", &FontData::CmdLayerSetCharOrders},
    };
    return commands;
}

bool FontData::ExecuteCommand(ListDataElement& statement) {
    // The statement's first element is taken as the command name and must be a single element,
    // because the cast does not check it.
    const auto& name = static_cast<const SingleDataElement&>(*statement.mElementVector[0]).mString;
    auto command = Commands().find(UpperCaseCopy(name));
    if (command == Commands().end())
        return ReportError("Unknown Command");
    return (this->*(command->second))(statement);
}

// count leaves out the command name, so HasParams(statement, 2) needs exactly three elements.
bool FontData::HasParams(const ListDataElement& statement, size_t count) {
    if (statement.mElementVector.size() == count + 1)
        return true;
    return ReportError("Invalid Number of Parameters");
}

// Neither this nor ParamName reports anything. Each caller turns a false result into its own
// error.
bool FontData::Param(const ListDataElement& statement, size_t index, int& value) {
    const DataElement& element = *statement.mElementVector[index];
    if (element.mIsList)
        return false;
    return ParseInteger(static_cast<const SingleDataElement&>(element).mString, value);
}

bool FontData::ParamName(const ListDataElement& statement, size_t index, std::string& name) {
    const DataElement& element = *statement.mElementVector[index];
    if (element.mIsList)
        return false;
    name = UpperCaseCopy(static_cast<const SingleDataElement&>(element).mString);
    return true;
}

bool FontData::ParamLayer(const ListDataElement& statement, size_t index, FontLayer*& layer) {
    return ReadLayer(*statement.mElementVector[index], layer);
}

// Layer names are matched without regard to case, since CREATELAYER stores them upper-cased. A
// list leaves layer null and returns false without a report. An unknown name is reported here, and
// the calling command then reports its own error as well.
bool FontData::ReadLayer(const DataElement& value, FontLayer*& layer) {
    layer = nullptr;
    if (value.mIsList)
        return false;
    auto found =
        mFontLayerMap.find(UpperCaseCopy(static_cast<const SingleDataElement&>(value).mString));
    if (found == mFontLayerMap.end())
        return ReportError("Undefined Layer");
    layer = found->second;
    return true;
}

// Accepts an integer as a packed colour, or a list of four channels from 0 to 1, given directly or
// through a name defined as a list. Any other name fails without a report.
bool FontData::ReadColor(const DataElement& value, Color& color) {
    if (!value.mIsList) {
        int packed = 0;
        if (ParseInteger(static_cast<const SingleDataElement&>(value).mString, packed)) {
            color = Color(static_cast<uint32_t>(packed));
            return true;
        }
        const DataElement* defined =
            LookupDefine(static_cast<const SingleDataElement&>(value).mString);
        if (defined == nullptr || !defined->mIsList)
            return false;
    }
    std::vector<double> channels;
    if (!ReadDoubleList(value, channels) || channels.size() != 4)
        return false;
    for (double channel : channels) {
        if (channel < 0.0 || channel > 1.0)
            return false;
    }
    // Each channel is scaled by 255 and truncated: 0.5 becomes 127 and 1.0 becomes 255.
    color = Color(static_cast<int>(channels[0] * 255), static_cast<int>(channels[1] * 255),
                  static_cast<int>(channels[2] * 255), static_cast<int>(channels[3] * 255));
    return true;
}

// The text must be exactly one byte, so an empty string or a multi-byte sequence such as UTF-8 is
// refused.
bool FontData::ReadChar(const std::string& text, uint8_t& character) {
    if (text.size() != 1)
        return false;
    character = static_cast<uint8_t>(text[0]);
    return true;
}

FontLayer* FontData::AddLayer(const std::string& name, const FontLayer* copyFrom) {
    // The cap is checked before anything is added or charged.
    if (mFontLayerList.size() >= MAX_LAYERS) {
        ReportError("Too Many Layers");
        return nullptr;
    }
    if (copyFrom != nullptr) {
        // A copy duplicates the source's tags, so their size is charged first. The rest of the
        // layer is copied as it stands at this statement.
        if (!ReserveStored(SizeOfTags(*copyFrom)))
            return nullptr;
        mFontLayerList.push_back(*copyFrom);
    } else {
        mFontLayerList.emplace_back(this);
    }
    FontLayer& layer = mFontLayerList.back();
    // The map keeps the address of the new entry, so mFontLayerList must not move its elements as
    // it grows. A duplicate name is reported, yet the layer is still added and returned. The
    // command therefore succeeds, while the name keeps pointing at the earlier layer.
    if (mFontLayerMap.count(name) != 0) {
        ReportError("Layer Already Exists");
    } else {
        mFontLayerMap[name] = &layer;
    }
    return &layer;
}

bool FontData::ReserveStored(const ElementSize& size) {
    // Adds size to mStored when the total stays within the element and byte limits. SetLayerTags
    // and AddLayer rely on this charge and make no other.
    return TakeWithin(mStored, size, {MAX_STORED_ELEMENTS, MAX_STORED_BYTES, 0});
}

// Checks against a scratch total from which the name's current definition is removed, since
// storing replaces it, and leaves mStored unchanged. Example: 100 stored elements, 30 of them in
// the old value, and a new 40-element value are checked as 70 + 40.
bool FontData::DefineFits(const std::string& name, const ElementSize& size) {
    auto earlier = mDefineSizes.find(name);
    const ElementSize freed = earlier != mDefineSizes.end() ? earlier->second : ElementSize{};
    ElementSize without{mStored.elements - freed.elements, mStored.bytes - freed.bytes, 0};
    return TakeWithin(without, size, {MAX_STORED_ELEMENTS, MAX_STORED_BYTES, 0});
}

// An unknown name is ignored. Otherwise the value and its charge are removed together.
void FontData::ForgetDefine(const std::string& name) {
    auto earlier = mDefineSizes.find(name);
    if (earlier == mDefineSizes.end())
        return;
    mStored.elements -= earlier->second.elements;
    mStored.bytes -= earlier->second.bytes;
    mDefineSizes.erase(earlier);
    mDefines.erase(name);
}

bool FontData::StoreDefine(const std::string& name, std::shared_ptr<const DataElement> value,
                           const ElementSize& size) {
    // The fit is checked before the old value is dropped, so a value that does not fit leaves any
    // earlier definition in place.
    if (!DefineFits(name, size))
        return false;
    ForgetDefine(name);
    mStored.elements += size.elements;
    mStored.bytes += size.bytes;
    mDefines[name] = std::move(value);
    mDefineSizes[name] = size;
    return true;
}

bool FontData::StoreDefine(const std::string& name, std::shared_ptr<const DataElement> value) {
    // Sizes the value from the element itself. The other overload takes a given size, so that a
    // shared value can be charged as a copy.
    const ElementSize size = SizeOf(*value);
    return StoreDefine(name, std::move(value), size);
}

bool FontData::CmdDefine(ListDataElement& statement) {
    if (!HasParams(statement, 2))
        return false;
    const DataElement& nameElement = *statement.mElementVector[1];
    if (nameElement.mIsList ||
        IsLiteralToken(static_cast<const SingleDataElement&>(nameElement).mString)) {
        return ReportError(kInvalidParameterType);
    }
    std::string name;
    // The checks above make sure the name is a single element, so ParamName cannot fail here and
    // its result is not checked.
    ParamName(statement, 1, name);
    // Gone before the value is read: a definition never names itself.
    ForgetDefine(name);

    // The old value is already gone, so a statement that fails from here on leaves the name
    // undefined.
    const DataElement& value = *statement.mElementVector[2];
    if (value.mIsList) {
        // Resolving is bounded on its own; the result is kept only when it
        // fits what the descriptor may keep.
        auto resolved = std::make_shared<ListDataElement>();
        if (!ResolveNames(static_cast<const ListDataElement&>(value), *resolved))
            return false;
        return StoreDefine(name, std::move(resolved));
    }
    // A definition never changes, so the name shares the value it names; it
    // still counts as a copy of it against what the descriptor may keep.
    const std::string source = UpperCaseCopy(static_cast<const SingleDataElement&>(value).mString);
    // A single value that names an existing definition shares it. Any other word or number is
    // stored as a copy of the element, in its original case.
    auto named = mDefines.find(source);
    if (named != mDefines.end())
        return StoreDefine(name, named->second, mDefineSizes.at(source));
    return StoreDefine(name, value.Clone());
}

bool FontData::CmdCreateHorzSpanRectList(ListDataElement& statement) {
    if (!HasParams(statement, 3))
        return false;
    std::string name;
    std::vector<int> rect;
    std::vector<int> widths;
    // Takes a name, a rectangle of four numbers and a list of widths.
    if (!ParamName(statement, 1, name) || !ReadIntList(*statement.mElementVector[2], rect) ||
        rect.size() != 4 || !ReadIntList(*statement.mElementVector[3], widths)) {
        return ReportError(kInvalidParameterType);
    }
    // One list of four numbers per width, within the bound of every definition.
    if (widths.size() > (MAX_RESOLVED_ELEMENTS - 1) / 5)
        return ReportError("List Too Large");
    // The numbers' text is counted when the list is stored.
    if (!DefineFits(name, {widths.size() * 5 + 1, 0, 2}))
        return false;
    // Each span counts as five elements, one list and its four numbers, plus one for the outer
    // list. Example: the rectangle (10, 0, 99, 16) with widths {4, 6} gives {10, 0, 4, 16} and
    // {14, 0, 6, 16}. Only the rectangle's x, y and height are used.
    auto spans = std::make_shared<ListDataElement>();
    // Wide enough that no sum of widths overflows; a position past the range
    // of an int is refused where the rectangle is read.
    int64_t x = rect[0];
    for (int width : widths) {
        auto span = std::make_unique<ListDataElement>();
        for (int64_t number : {x, int64_t{rect[1]}, int64_t{width}, int64_t{rect[3]}}) {
            span->mElementVector.push_back(
                std::make_unique<SingleDataElement>(std::to_string(number)));
        }
        spans->mElementVector.push_back(std::move(span));
        x += width;
    }
    // The final size, including the text of the numbers, is measured from the built list and
    // checked again when it is stored.
    return StoreDefine(name, std::move(spans));
}

bool FontData::CmdSetDefaultPointSize(ListDataElement& statement) {
    if (!HasParams(statement, 1))
        return false;
    if (!Param(statement, 1, mDefaultPointSize))
        return ReportError(kInvalidParameterType);
    return true;
}

bool FontData::CmdSetCharMap(ListDataElement& statement) {
    if (!HasParams(statement, 2))
        return false;
    // The two lists hold single characters, pairing a source byte with its replacement by
    // position.
    std::vector<std::string> from;
    std::vector<std::string> to;
    if (!ReadStringList(*statement.mElementVector[1], from) ||
        !ReadStringList(*statement.mElementVector[2], to)) {
        return ReportError(kInvalidParameterType);
    }
    if (from.size() != to.size())
        return ReportError("List Size Mismatch");
    // An entry that is not one character is skipped while the rest still apply, and any skip fails
    // the statement at the end.
    bool ok = true;
    for (size_t i = 0; i < from.size(); ++i) {
        uint8_t fromChar = 0;
        uint8_t toChar = 0;
        if (ReadChar(from[i], fromChar) && ReadChar(to[i], toChar)) {
            mCharMap[fromChar] = toChar;
        } else {
            ok = false;
        }
    }
    // Returns true when every entry applied, and the reported false otherwise.
    return ok || ReportError(kInvalidParameterType);
}

bool FontData::CmdCreateLayer(ListDataElement& statement) {
    if (!HasParams(statement, 1))
        return false;
    std::string name;
    if (!ParamName(statement, 1, name))
        return ReportError(kInvalidParameterType);
    // A duplicate name still succeeds here, as AddLayer describes.
    return AddLayer(name, nullptr) != nullptr;
}

bool FontData::CmdCreateLayerFrom(ListDataElement& statement) {
    if (!HasParams(statement, 2))
        return false;
    std::string name;
    FontLayer* source = nullptr;
    if (!ParamName(statement, 1, name) || !ParamLayer(statement, 2, source)) {
        return ReportError(kInvalidParameterType);
    }
    // The new layer takes the source layer's settings as they are at this statement.
    return AddLayer(name, source) != nullptr;
}

// The member pointer picks the required or the excluded list. Tags are appended upper-cased and
// never replace earlier ones, and their original lengths are charged before any tag is added.
bool FontData::SetLayerTags(ListDataElement& statement, std::vector<std::string> FontLayer::*tags) {
    if (!HasParams(statement, 2))
        return false;
    FontLayer* layer = nullptr;
    std::vector<std::string> names;
    if (!ParamLayer(statement, 1, layer) || !ReadStringList(*statement.mElementVector[2], names)) {
        return ReportError(kInvalidParameterType);
    }
    if (!ReserveStored(SizeOfStrings(names)))
        return false;
    for (const std::string& tag : names)
        (layer->*tags).push_back(UpperCaseCopy(tag));
    return true;
}

bool FontData::CmdLayerRequireTags(ListDataElement& statement) {
    return SetLayerTags(statement, &FontLayer::mRequiredTags);
}

bool FontData::CmdLayerExcludeTags(ListDataElement& statement) {
    return SetLayerTags(statement, &FontLayer::mExcludedTags);
}

bool FontData::CmdLayerPointRange(ListDataElement& statement) {
    if (!HasParams(statement, 3))
        return false;
    FontLayer* layer = nullptr;
    int minimum = 0;
    int maximum = 0;
    if (!ParamLayer(statement, 1, layer) || !Param(statement, 2, minimum) ||
        !Param(statement, 3, maximum)) {
        return ReportError(kInvalidParameterType);
    }
    layer->mMinPointSize = minimum;
    layer->mMaxPointSize = maximum;
    return true;
}

// Shared by every command that sets one integer of a layer, with the member pointer picking the
// field.
bool FontData::SetLayerInt(ListDataElement& statement, int FontLayer::*field) {
    if (!HasParams(statement, 2))
        return false;
    FontLayer* layer = nullptr;
    int value = 0;
    if (!ParamLayer(statement, 1, layer) || !Param(statement, 2, value)) {
        return ReportError(kInvalidParameterType);
    }
    layer->*field = value;
    return true;
}

bool FontData::CmdLayerSetPointSize(ListDataElement& statement) {
    return SetLayerInt(statement, &FontLayer::mPointSize);
}

bool FontData::CmdLayerSetHeight(ListDataElement& statement) {
    return SetLayerInt(statement, &FontLayer::mHeight);
}

bool FontData::CmdLayerSetAscent(ListDataElement& statement) {
    return SetLayerInt(statement, &FontLayer::mAscent);
}

bool FontData::CmdLayerSetAscentPadding(ListDataElement& statement) {
    return SetLayerInt(statement, &FontLayer::mAscentPadding);
}

bool FontData::CmdLayerSetLineSpacingOffset(ListDataElement& statement) {
    return SetLayerInt(statement, &FontLayer::mLineSpacingOffset);
}

bool FontData::CmdLayerSetSpacing(ListDataElement& statement) {
    return SetLayerInt(statement, &FontLayer::mSpacing);
}

bool FontData::CmdLayerSetBaseOrder(ListDataElement& statement) {
    return SetLayerInt(statement, &FontLayer::mBaseOrder);
}

bool FontData::CmdLayerSetImage(ListDataElement& statement) {
    if (!HasParams(statement, 2))
        return false;
    FontLayer* layer = nullptr;
    std::string file;
    if (!ParamLayer(statement, 1, layer) || !ReadString(*statement.mElementVector[2], file)) {
        return ReportError(kInvalidParameterType);
    }
    // Without an application, no image can be found or loaded.
    if (mApp == nullptr)
        return ReportError("Failed to Load Image");
    // A relative file name is resolved from the directory of mSourceFile.
    std::string path = ResolveRelativePath(file, DirectoryOfPath(mSourceFile));
    ImageHandle image;
    bool created = false;
    // created tells whether this call loaded the image, rather than finding it already shared.
    mApp->FindOrLoadSharedImage(image, path, std::string(), created);
    Image* loaded = image.GetImage();
    if (loaded == nullptr)
        return ReportError("Failed to Load Image");
    // Glyph strips hold few colours; the palette form saves most of their memory.
    if (created) {
        // Only an image that this call loaded is palettized. One found already loaded is left as
        // it is.
        if (auto* memoryImage = dynamic_cast<MemoryImage*>(loaded))
            memoryImage->Palettize();
    }
    layer->mImage = image;
    return true;
}

bool FontData::CmdLayerSetDrawMode(ListDataElement& statement) {
    if (!HasParams(statement, 2))
        return false;
    FontLayer* layer = nullptr;
    int mode = 0;
    // Only modes 0 and 1 are accepted.
    if (!ParamLayer(statement, 1, layer) || !Param(statement, 2, mode) || mode < 0 || mode > 1) {
        return ReportError(kInvalidParameterType);
    }
    layer->mDrawMode = mode;
    return true;
}

bool FontData::SetLayerColor(ListDataElement& statement, Color FontLayer::*color) {
    if (!HasParams(statement, 2))
        return false;
    FontLayer* layer = nullptr;
    Color value;
    if (!ParamLayer(statement, 1, layer) || !ReadColor(*statement.mElementVector[2], value)) {
        return ReportError(kInvalidParameterType);
    }
    layer->*color = value;
    return true;
}

bool FontData::CmdLayerSetColorMult(ListDataElement& statement) {
    return SetLayerColor(statement, &FontLayer::mColorMult);
}

bool FontData::CmdLayerSetColorAdd(ListDataElement& statement) {
    return SetLayerColor(statement, &FontLayer::mColorAdd);
}

bool FontData::CmdLayerSetOffset(ListDataElement& statement) {
    if (!HasParams(statement, 2))
        return false;
    FontLayer* layer = nullptr;
    std::vector<int> offset;
    // The list must hold exactly two numbers, x then y.
    if (!ParamLayer(statement, 1, layer) || !ReadIntList(*statement.mElementVector[2], offset) ||
        offset.size() != 2) {
        return ReportError(kInvalidParameterType);
    }
    layer->mOffsetX = offset[0];
    layer->mOffsetY = offset[1];
    return true;
}

// The member pointer picks the glyph field. Characters and values are paired by position.
bool FontData::SetCharInts(ListDataElement& statement, int GlyphInfo::*field) {
    if (!HasParams(statement, 3))
        return false;
    FontLayer* layer = nullptr;
    std::vector<std::string> chars;
    std::vector<int> values;
    if (!ParamLayer(statement, 1, layer) || !ReadStringList(*statement.mElementVector[2], chars) ||
        !ReadIntList(*statement.mElementVector[3], values)) {
        return ReportError(kInvalidParameterType);
    }
    if (chars.size() != values.size())
        return ReportError("List Size Mismatch");
    // A bad entry fails the command, but the good ones are still applied.
    bool ok = true;
    for (size_t i = 0; i < chars.size(); ++i) {
        uint8_t c = 0;
        if (ReadChar(chars[i], c)) {
            layer->mGlyphs[c].*field = values[i];
        } else {
            ok = false;
        }
    }
    return ok || ReportError(kInvalidParameterType);
}

bool FontData::CmdLayerSetCharWidths(ListDataElement& statement) {
    return SetCharInts(statement, &GlyphInfo::mWidth);
}

bool FontData::CmdLayerSetCharOrders(ListDataElement& statement) {
    return SetCharInts(statement, &GlyphInfo::mOrder);
}

bool FontData::CmdLayerSetKerningPairs(ListDataElement& statement) {
    if (!HasParams(statement, 3))
        return false;
    FontLayer* layer = nullptr;
    std::vector<std::string> pairs;
    std::vector<int> offsets;
    if (!ParamLayer(statement, 1, layer) || !ReadStringList(*statement.mElementVector[2], pairs) ||
        !ReadIntList(*statement.mElementVector[3], offsets)) {
        return ReportError(kInvalidParameterType);
    }
    if (pairs.size() != offsets.size())
        return ReportError("List Size Mismatch");
    bool ok = true;
    for (size_t i = 0; i < pairs.size(); ++i) {
        // Each pair is two bytes: a character, then the one that follows it. The offset is stored
        // in the first character's glyph, under the second character.
        if (pairs[i].size() != 2) {
            ok = false;
            continue;
        }
        // Example: an offset of 200 is stored as -56, 256 as 0, and -3 as -3.
        auto first = static_cast<uint8_t>(pairs[i][0]);
        auto second = static_cast<uint8_t>(pairs[i][1]);
        // Only the low 8 bits are kept, read as a signed byte.
        layer->mGlyphs[first].mKerningOffsets[second] =
            static_cast<int8_t>(static_cast<uint8_t>(offsets[i] & 0xFF));
    }
    return ok || ReportError(kInvalidParameterType);
}

bool FontData::CmdLayerSetImageMap(ListDataElement& statement) {
    if (!HasParams(statement, 3))
        return false;
    FontLayer* layer = nullptr;
    std::vector<std::string> chars;
    ListDataElement rects;
    if (!ParamLayer(statement, 1, layer) || !ReadStringList(*statement.mElementVector[2], chars) ||
        !ReadList(*statement.mElementVector[3], rects)) {
        return ReportError(kInvalidParameterType);
    }
    if (chars.size() != rects.mElementVector.size())
        return ReportError("List Size Mismatch");
    // The layer's image must be set by an earlier statement, since each rectangle is checked
    // against the image's size.
    Image* image = layer->mImage.GetImage();
    if (image == nullptr)
        return ReportError("Layer image not set");

    bool ok = true;
    for (size_t i = 0; i < chars.size(); ++i) {
        uint8_t c = 0;
        std::vector<int> rect;
        // Each rectangle must be a list of exactly four numbers: x, y, width and height.
        if (!ReadChar(chars[i], c) || !rects.mElementVector[i]->mIsList ||
            !ReadIntList(*rects.mElementVector[i], rect) || rect.size() != 4) {
            ok = false;
            continue;
        }
        // Compared as 64-bit sums so that huge numbers cannot wrap into range.
        if (rect[0] < 0 || rect[1] < 0 ||
            static_cast<int64_t>(rect[0]) + rect[2] > image->GetWidth() ||
            static_cast<int64_t>(rect[1]) + rect[3] > image->GetHeight()) {
            // A rectangle out of bounds ends the statement at once. Entries before it have already
            // been applied, and no height is recomputed.
            return ReportError("Image rectangle out of bounds");
        }
        layer->mGlyphs[c].mImageRect = Rect(rect[0], rect[1], rect[2], rect[3]);
    }

    // The natural height is recomputed over all glyphs, not only those mapped here, as the tallest
    // rectangle height plus its vertical offset. Offsets from LAYERSETCHAROFFSETS count only if
    // given before this statement. Example: a 14-pixel glyph with offset 3 makes the height at
    // least 17.
    int naturalHeight = 0;
    for (const GlyphInfo& glyph : layer->mGlyphs) {
        naturalHeight = std::max(naturalHeight, glyph.mImageRect.mHeight + glyph.mOffsetY);
    }
    layer->mDefaultHeight = naturalHeight;
    // Bad entries were skipped, and the height is set either way before the failure is reported.
    return ok || ReportError(kInvalidParameterType);
}

bool FontData::CmdLayerSetCharOffsets(ListDataElement& statement) {
    if (!HasParams(statement, 3))
        return false;
    FontLayer* layer = nullptr;
    std::vector<std::string> chars;
    ListDataElement offsets;
    if (!ParamLayer(statement, 1, layer) || !ReadStringList(*statement.mElementVector[2], chars) ||
        !ReadList(*statement.mElementVector[3], offsets)) {
        return ReportError(kInvalidParameterType);
    }
    // Sets each glyph's x and y offset from a list of two numbers, and does not recompute the
    // layer's natural height.
    if (chars.size() != offsets.mElementVector.size())
        return ReportError("List Size Mismatch");
    bool ok = true;
    for (size_t i = 0; i < chars.size(); ++i) {
        uint8_t c = 0;
        std::vector<int> offset;
        if (!ReadChar(chars[i], c) || !offsets.mElementVector[i]->mIsList ||
            !ReadIntList(*offsets.mElementVector[i], offset) || offset.size() != 2) {
            ok = false;
            continue;
        }
        layer->mGlyphs[c].mOffsetX = offset[0];
        layer->mGlyphs[c].mOffsetY = offset[1];
    }
    return ok || ReportError(kInvalidParameterType);
}

}  // namespace Lumo
