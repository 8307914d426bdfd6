#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "render/Font.h"
#include "render/Rect.h"

namespace Lumo {

class DataLoad;
class FontData;
class FontLayer;
class Image;
class ImageHandle;
class RenderHost;

// A layer of the font data in use by one font: the layer's own glyph strip, or a
// copy scaled for the font's point size and scale.
class ActiveFontLayer {
public:
    ActiveFontLayer() = default;
    // A record that owns a scaled strip copies the strip.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();

    FontLayer* mBaseFontLayer = nullptr;
    Image* mScaledImage = nullptr;
    bool mOwnsImage = false;
    // Where each glyph lies in mScaledImage.
    std::array<Rect, 256> mScaledCharImageRects{};

    // What a copy of the scaled strip this record owns costs; 0 when it owns none.
    uint64_t OwnedStripBytes() const;
};

// The bitmap font: draws text from the layers of a shared FontData. Its point
// size, scale and tags pick the active layers; text is measured with the glyph
// widths, kerning and spacing, and drawn as one command per glyph and layer,
// sorted into buckets by order so that a lower layer lies under the others for
// the whole string.
class ImageFont : public Font {
public:
    // Drawing commands of one string are collected in a fixed pool shared by all
    // image fonts; text past this many glyph-layer pairs is not drawn.
    static constexpr int kMaxDrawCommands = 4096;

    // From a font descriptor. The caller tests the font data's loaded flag.
    ImageFont(RenderHost* app, const std::string& descriptorPath);
    // The older form: a glyph strip and a text file of widths.
    ImageFont(const ImageHandle& image, const std::string& widthsPath);
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int MeasureText(const std::wstring& text) override;
    void RenderText(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const Rect& clip) override;
    Font* CloneFont() override;

    virtual void BuildActiveLayers();
    // Draws with the baseline at y. Fills drawnRects (when given) with each drawn
    // glyph's destination and *width (when given) with the pen's travel.
    virtual void RenderTextEx(Graphics* g, int x, int y, const std::wstring& text,
                              const Color& color, const Rect& clip, std::vector<Rect>* drawnRects,
                              int* width);
    virtual int MeasureByteChar(wchar_t c);
    virtual int MeasureByteCharAfter(wchar_t c, wchar_t previous);
    virtual void SetPointSize(int pointSize);
    virtual int GetPointSize();
    virtual void SetScale(double scale);
    virtual int GetDefaultPointSize();
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag);
    // The text of the descriptor's definition of name; empty when there is none.
    virtual std::string GetDefineText(const std::string& name);
    virtual void EnsureActiveLayers();

    FontData* GetFontData() const { return mFontData; }

    FontData* mFontData;
    int mPointSize = 0;
    // Upper case.
    std::vector<std::string> mTagVector;
    bool mActiveListValid = false;
    std::list<ActiveFontLayer> mActiveLayerList;
    double mScale = 1.0;
    // Scaled glyph strips get white colour channels (alpha kept).
    bool mForceScaledImagesWhite = false;
    // A scaled strip of the active layers, or of this copy of them, was not
    // made: the load making it refused it (DataLoad::PayMade), and the layer
    // draws nothing. The resource manager fails such a font.
    bool mStripsRefused = false;

private:
    bool IsLayerActive(const FontLayer& layer) const;
    // False, making nothing, when the load refuses the strip.
    bool ScaleLayer(DataLoad& load, ActiveFontLayer& active, const FontLayer& layer, double num,
                    double den);
};

}  // namespace Lumo
