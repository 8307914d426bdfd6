#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/Color.h"
#include "render/DescParser.h"
#include "render/ImageHandle.h"
#include "render/Rect.h"

namespace Lumo {

class FontData;
class RenderHost;

// One character of a layer.
struct GlyphInfo {
    // Where the glyph lies in the layer's image.
    Rect mImageRect;
    // Where it is drawn relative to the pen position and the ascent line.
    int mOffsetX = 0;
    int mOffsetY = 0;
    // Entry n: extra advance when character n follows this glyph.
    std::array<int8_t, 256> mKerningOffsets{};
    // Advance of the pen after this glyph.
    int mWidth = 0;
    // Drawing order, added to the layer's base order.
    int mOrder = 0;
};

// A glyph strip with its own metrics, colour and draw mode, used for the point
// sizes and tags it names. Copied whole (tags, glyphs, metrics, image handle).
class FontLayer {
public:
    explicit FontLayer(FontData* fontData) : mFontData(fontData) {}

    FontData* mFontData;
    // Upper case; all must be set on the font.
    std::vector<std::string> mRequiredTags;
    // Upper case; none may be set on the font.
    std::vector<std::string> mExcludedTags;
    // By mapped character code.
    std::array<GlyphInfo, 256> mGlyphs{};
    Color mColorMult = Color::White;
    Color mColorAdd = Color(0, 0, 0, 0);
    ImageHandle mImage;
    // -1 keeps the context's mode, 0 normal, 1 additive.
    int mDrawMode = -1;
    int mOffsetX = 0;
    int mOffsetY = 0;
    // Extra advance between two characters.
    int mSpacing = 0;
    int mMinPointSize = -1;
    // -1: no maximum.
    int mMaxPointSize = -1;
    // The point size the glyphs were drawn for; 0 = any.
    int mPointSize = 0;
    int mAscent = 0;
    int mAscentPadding = 0;
    // 0: use the natural height.
    int mHeight = 0;
    // Set by LayerSetImageMap: the tallest glyph.
    int mDefaultHeight = 0;
    int mLineSpacingOffset = 0;
    int mBaseOrder = 0;
};

// What a font descriptor turns into: named layers, a character map and the
// names the file defined. Shared by an image font and all its copies through a
// reference count; loaded once (on the loading thread during group loads) and
// then only read.
class FontData : public DescParser {
public:
    // The most tokens and lists that one descriptor may keep in all: its
    // definitions, names expanded, and its layers' tags. Each definition is a
    // copy of what it names, so without this a few bytes per line could store
    // a whole large list again. The generated fonts keep about 1,100.
    static constexpr size_t MAX_STORED_ELEMENTS = 4 * MAX_RESOLVED_ELEMENTS;
    // The most bytes of token text it may keep in all, counted as the
    // elements are: each definition as if it were a copy of its own.
    static constexpr size_t MAX_STORED_BYTES = 4 * MAX_RESOLVED_BYTES;
    // The most layers one descriptor may make; each holds a full glyph table
    // of about 74 KB. The generated fonts make at most two.
    static constexpr size_t MAX_LAYERS = 256;

    FontData();
    ~FontData() override;

    void AddRef() { ++mRefCount; }
    // Deletes the data when the last user lets go.
    void Release();

    // False at once when already loaded; otherwise true, and mInitialized tells
    // whether the descriptor was read without error.
    bool Load(RenderHost* app, const std::string& path);
    // The older one-layer form: a glyph strip and a text file of widths. False
    // when already loaded or the file cannot be opened; otherwise true, and
    // mInitialized tells whether every glyph fitted the strip (a negative
    // width or a glyph past the strip's right edge is reported through the
    // strip's application).
    bool LoadFromImage(const ImageHandle& image, const std::string& widthsPath);

    // Shows the error with the descriptor path, the statement's line and text in
    // the application's fatal-error box; always false.
    bool ReportError(const std::string& text) override;
    bool ExecuteCommand(ListDataElement& statement) override;

    // The full text ReportError shows for an error.
    std::string ErrorMessage(const std::string& text) const;

    bool ReadLayer(const DataElement& value, FontLayer*& layer);
    bool ReadColor(const DataElement& value, Color& color);

    bool mInitialized = false;
    int mRefCount = 0;
    RenderHost* mApp = nullptr;
    int mDefaultPointSize = 0;
    // Maps a character code to the glyph code used for it.
    std::array<uint8_t, 256> mCharMap{};
    // In creation order: the order in which layers are considered and drawn.
    std::list<FontLayer> mFontLayerList;
    // Upper-case names; layers made under a name already taken are not indexed.
    std::map<std::string, FontLayer*> mFontLayerMap;
    std::string mSourceFile;
    std::string mFontErrorHeader;

private:
    using Command = bool (FontData::*)(ListDataElement& statement);
    static const std::map<std::string, Command>& Commands();

    bool HasParams(const ListDataElement& statement, size_t count);
    bool Param(const ListDataElement& statement, size_t index, int& value);
    bool ParamName(const ListDataElement& statement, size_t index, std::string& name);
    bool ParamLayer(const ListDataElement& statement, size_t index, FontLayer*& layer);
    static bool ReadChar(const std::string& text, uint8_t& character);
    // Null (reported) past MAX_LAYERS or when the copied tags do not fit.
    FontLayer* AddLayer(const std::string& name, const FontLayer* copyFrom);
    // Takes size more from what the descriptor may keep; false (reported,
    // nothing taken) when it does not fit.
    bool ReserveStored(const ElementSize& size);
    // Whether a definition of that size may take the place of name's earlier
    // one (reported when not).
    bool DefineFits(const std::string& name, const ElementSize& size);
    // Drops name's definition and what it took of the bound.
    void ForgetDefine(const std::string& name);
    // Keeps value under name in place of an earlier definition of it, when
    // it fits what the descriptor may keep; false (reported) otherwise.
    bool StoreDefine(const std::string& name, std::shared_ptr<const DataElement> value);
    // The same for a value whose size is known: a name defined as another
    // shares its value and its size without walking it.
    bool StoreDefine(const std::string& name, std::shared_ptr<const DataElement> value,
                     const ElementSize& size);
    // The widths file after it was opened: the blank's width and the ascent,
    // then pairs of a character and its width. False (reported) when a glyph
    // does not fit the strip.

    bool CmdDefine(ListDataElement& statement);
    bool CmdCreateHorzSpanRectList(ListDataElement& statement);
    bool CmdSetDefaultPointSize(ListDataElement& statement);
    bool CmdSetCharMap(ListDataElement& statement);
    bool CmdCreateLayer(ListDataElement& statement);
    bool CmdCreateLayerFrom(ListDataElement& statement);
    bool CmdLayerRequireTags(ListDataElement& statement);
    bool CmdLayerExcludeTags(ListDataElement& statement);
    bool CmdLayerPointRange(ListDataElement& statement);
    bool CmdLayerSetPointSize(ListDataElement& statement);
    bool CmdLayerSetHeight(ListDataElement& statement);
    bool CmdLayerSetImage(ListDataElement& statement);
    bool CmdLayerSetDrawMode(ListDataElement& statement);
    bool CmdLayerSetColorMult(ListDataElement& statement);
    bool CmdLayerSetColorAdd(ListDataElement& statement);
    bool CmdLayerSetAscent(ListDataElement& statement);
    bool CmdLayerSetAscentPadding(ListDataElement& statement);
    bool CmdLayerSetLineSpacingOffset(ListDataElement& statement);
    bool CmdLayerSetOffset(ListDataElement& statement);
    bool CmdLayerSetCharWidths(ListDataElement& statement);
    bool CmdLayerSetSpacing(ListDataElement& statement);
    bool CmdLayerSetImageMap(ListDataElement& statement);
    bool CmdLayerSetCharOffsets(ListDataElement& statement);
    bool CmdLayerSetKerningPairs(ListDataElement& statement);
    bool CmdLayerSetBaseOrder(ListDataElement& statement);
    bool CmdLayerSetCharOrders(ListDataElement& statement);

    // Sets one int field of a layer: "layer, integer".
    bool SetLayerInt(ListDataElement& statement, int FontLayer::*field);
    bool SetLayerTags(ListDataElement& statement, std::vector<std::string> FontLayer::*tags);
    bool SetLayerColor(ListDataElement& statement, Color FontLayer::*color);
    // Sets one int field of the glyphs: "layer, characters, integers".
    bool SetCharInts(ListDataElement& statement, int GlyphInfo::*field);

    // Stored elements and bytes so far, counted against MAX_STORED_ELEMENTS
    // and MAX_STORED_BYTES.
    ElementSize mStored;
    // What each definition counts against those bounds, by its name.
    std::map<std::string, ElementSize> mDefineSizes;
};

}  // namespace Lumo
