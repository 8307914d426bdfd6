#include "platform/fonts/SystemFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Lumo::Platform {

namespace {

// One lock for the FreeType library, fontconfig and every face: the library and
// its faces may not be used from two threads at once.
std::mutex& FontLock() {
    static std::mutex lock;
    return lock;
}

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            return static_cast<FT_Library>(nullptr);
        return made;
    }();
    return library;
}

struct FontFile {
    std::string path;
    int index = 0;
    bool isBold = false;
    bool isItalic = false;
};

// The font configuration is loaded once and given back at exit, so that leak checks
// see fontconfig's caches released.
class FontConfiguration {
public:
    FontConfiguration() : mConfig(FcInitLoadConfigAndFonts()) {}
    ~FontConfiguration() {
        if (mConfig != nullptr)
            FcConfigDestroy(mConfig);
        FcFini();
    }
    FontConfiguration(const FontConfiguration&) = delete;
    FontConfiguration& operator=(const FontConfiguration&) = delete;
    FcConfig* Get() const { return mConfig; }

private:
    FcConfig* mConfig;
};

// Asks fontconfig for the installed face that best stands in for the name.
bool MatchFace(const std::string& faceName, bool bold, bool italic, FontFile& out) {
    static FontConfiguration configuration;
    FcConfig* config = configuration.Get();
    if (config == nullptr)
        return false;

    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return false;

    FcChar8* file = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
    if (found) {
        out.path = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            out.index = index;
        int weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch) {
            out.isBold = weight >= FC_WEIGHT_DEMIBOLD;
        }
        int slant = FC_SLANT_ROMAN;
        if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch) {
            out.isItalic = slant != FC_SLANT_ROMAN;
        }
    }
    FcPatternDestroy(match);
    return found;
}

// 26.6 fixed point to whole pixels, rounding up as GDI's cell metrics do.
int CeilPixels(FT_Pos value) {
    return static_cast<int>((value + 63) >> 6);
}

// A face keeps the advance and the box of every character it has drawn or
// measured, and the coverage of as many as fit these bounds: a text of any
// length then loads each of its characters once, however often it is
// measured or drawn. Past them a glyph is loaded again for each use.
constexpr size_t kMostKeptGlyphs = 4096;
constexpr size_t kMostKeptCoverageBytes = 8 * 1024 * 1024;

// One character of a face, as drawn with its synthesised styles.
struct Glyph {
    // Whether the character was looked at.
    bool known = false;
    // False when the face cannot load the character: it neither draws nor
    // takes room.
    bool loads = false;
    int advance = 0;
    // Whether it rendered, and where its coverage lies from the pen on the
    // baseline.
    bool rendered = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    // width x rows, kept when it fitted the bounds.
    bool kept = false;
    std::vector<unsigned char> coverage;
};

}  // namespace

struct SystemFont::Face {
    FT_Face face = nullptr;
    FontFile file;
    int pixelHeight = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Styles the chosen file lacks are synthesised on each glyph.
    bool synthesiseBold = false;
    bool synthesiseItalic = false;
    int ascent = 0;
    int height = 0;
    int underlineTop = 0;
    int underlineThickness = 0;

    ~Face() {
        if (face != nullptr)
            FT_Done_Face(face);
    }

    // Loads the glyph of a character into the face's slot with the synthesised
    // styles applied; false when the face cannot load it.
    bool LoadGlyph(wchar_t character) const {
        ++work.glyphsLoaded;
        FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(character));
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
            return false;
        if (synthesiseItalic)
            FT_GlyphSlot_Oblique(face->glyph);
        if (synthesiseBold)
            FT_GlyphSlot_Embolden(face->glyph);
        return true;
    }

    // Opens the file and sizes it; the caller holds the font lock.
    static std::unique_ptr<Face> Open(const FontFile& file, int pixelHeight, bool bold, bool italic,
                                      bool underline);

    // The character's glyph, loaded and rendered on first use; the caller
    // holds the font lock. The answer stays valid until the next call.
    const Glyph& GlyphOf(wchar_t character) const {
        // The game's texts are single bytes widened: those characters are
        // found by their value, the others through a map.
        const bool latin = character >= 0 && character < kLatinCharacters;
        if (latin && latinGlyphs[static_cast<size_t>(character)].known)
            return latinGlyphs[static_cast<size_t>(character)];
        if (!latin) {
            const auto found = glyphs.find(character);
            if (found != glyphs.end())
                return found->second;
        }
        Glyph& glyph = latin ? latinGlyphs[static_cast<size_t>(character)]
                       : glyphs.size() < kMostKeptGlyphs ? glyphs[character]
                                                         : unkept;
        glyph = Glyph();
        glyph.known = true;
        if (!LoadGlyph(character))
            return glyph;
        glyph.loads = true;
        FT_GlyphSlot slot = face->glyph;
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.rendered = true;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        const size_t bytes = static_cast<size_t>(bitmap.width) * bitmap.rows;
        if (&glyph != &unkept && keptCoverageBytes + bytes <= kMostKeptCoverageBytes) {
            glyph.coverage.resize(bytes);
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                if (bitmap.width > 0) {
                    std::memcpy(glyph.coverage.data() + static_cast<size_t>(row) * bitmap.width,
                                bitmap.buffer + static_cast<long>(row) * bitmap.pitch,
                                bitmap.width);
                }
            }
            glyph.kept = true;
            keptCoverageBytes += bytes;
        }
        return glyph;
    }

    // The coverage of a rendered glyph, row by row: the kept copy, or the
    // glyph rendered again into the face's slot.
    const unsigned char* CoverageOf(const Glyph& glyph, wchar_t character, long& pitch) const {
        if (glyph.kept) {
            pitch = glyph.width;
            return glyph.coverage.data();
        }
        if (!LoadGlyph(character) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return nullptr;
        pitch = face->glyph->bitmap.pitch;
        return face->glyph->bitmap.buffer;
    }

    static constexpr wchar_t kLatinCharacters = 256;
    mutable std::vector<Glyph> latinGlyphs = std::vector<Glyph>(kLatinCharacters);
    mutable std::unordered_map<wchar_t, Glyph> glyphs;
    mutable Glyph unkept;
    mutable size_t keptCoverageBytes = 0;
    mutable SystemFont::Work work;
};

std::unique_ptr<SystemFont> SystemFont::Open(const std::string& faceName, int pixelHeight,
                                             bool bold, bool italic, bool underline) {
    std::lock_guard<std::mutex> guard(FontLock());
    FontFile file;
    if (pixelHeight <= 0 || !MatchFace(faceName, bold, italic, file))
        return nullptr;
    std::unique_ptr<Face> face = Face::Open(file, pixelHeight, bold, italic, underline);
    if (!face)
        return nullptr;
    return std::unique_ptr<SystemFont>(new SystemFont(std::move(face)));
}

std::unique_ptr<SystemFont::Face> SystemFont::Face::Open(const FontFile& file, int pixelHeight,
                                                         bool bold, bool italic, bool underline) {
    FT_Library library = Library();
    if (library == nullptr)
        return nullptr;
    auto made = std::make_unique<Face>();
    if (FT_New_Face(library, file.path.c_str(), file.index, &made->face) != 0) {
        made->face = nullptr;
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(made->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0)
        return nullptr;

    made->file = file;
    made->pixelHeight = pixelHeight;
    made->bold = bold;
    made->italic = italic;
    made->underline = underline;
    made->synthesiseBold = bold && !file.isBold;
    made->synthesiseItalic = italic && !file.isItalic;

    // GDI takes a TrueType font's cell from the OS/2 table's Windows ascent and
    // descent; other fonts give their own ascender and descender.
    const FT_Size_Metrics& metrics = made->face->size->metrics;
    int ascent = CeilPixels(metrics.ascender);
    int descent = CeilPixels(-metrics.descender);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(made->face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && made->face->units_per_EM != 0) {
        ascent = CeilPixels(FT_MulFix(os2->usWinAscent, metrics.y_scale));
        descent = CeilPixels(FT_MulFix(os2->usWinDescent, metrics.y_scale));
    }
    made->ascent = ascent;
    made->height = ascent + descent;

    int position = -static_cast<int>(FT_MulFix(made->face->underline_position, metrics.y_scale));
    int thickness = static_cast<int>(FT_MulFix(made->face->underline_thickness, metrics.y_scale));
    made->underlineTop = ascent + ((position - thickness / 2 + 32) >> 6);
    made->underlineThickness = std::max(1, (thickness + 32) >> 6);
    return made;
}

namespace {

// Source-over of colour at coverage onto a straight-alpha pixel.
uint32_t Composite(uint32_t destination, uint32_t rgb, unsigned coverage) {
    if (coverage == 0)
        return destination;
    unsigned destinationAlpha = destination >> 24;
    unsigned keptAlpha = destinationAlpha * (255 - coverage) / 255;
    unsigned alpha = coverage + keptAlpha;
    auto channel = [&](int shift) {
        unsigned source = (rgb >> shift) & 255;
        unsigned under = (destination >> shift) & 255;
        return (source * coverage + under * keptAlpha) / alpha;
    };
    return alpha << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

}  // namespace

SystemFont::SystemFont(std::unique_ptr<Face> face) : mFace(std::move(face)) {}

SystemFont::~SystemFont() {
    std::lock_guard<std::mutex> guard(FontLock());
    mFace.reset();
}

std::unique_ptr<SystemFont> SystemFont::Clone() const {
    std::lock_guard<std::mutex> guard(FontLock());
    std::unique_ptr<Face> face =
        Face::Open(mFace->file, mFace->pixelHeight, mFace->bold, mFace->italic, mFace->underline);
    if (!face)
        return nullptr;
    return std::unique_ptr<SystemFont>(new SystemFont(std::move(face)));
}

int SystemFont::GetAscent() const {
    return mFace->ascent;
}

int SystemFont::GetHeight() const {
    return mFace->height;
}

int SystemFont::GetPixelHeight() const {
    return mFace->pixelHeight;
}

const std::string& SystemFont::GetFilePath() const {
    return mFace->file.path;
}

int SystemFont::MeasureText(const std::wstring& text) const {
    std::lock_guard<std::mutex> guard(FontLock());
    mFace->work.charactersMeasured += text.size();
    int width = 0;
    for (wchar_t character : text)
        width += mFace->GlyphOf(character).advance;
    return width;
}

void SystemFont::DrawText(const std::wstring& text, int x, int top, uint32_t rgb, uint32_t* pixels,
                          int width, int height) const {
    std::lock_guard<std::mutex> guard(FontLock());
    // Only the glyphs that reach into the buffer are drawn, and only their
    // part inside it: a line far wider than the buffer costs a walk over its
    // advances.
    auto plotSpan = [&](int left, int y, const unsigned char* coverage, int count) {
        if (y < 0 || y >= height)
            return;
        const int first = std::max(0, -left);
        const int last = std::min(count, width - left);
        uint32_t* row = pixels + static_cast<size_t>(y) * width;
        for (int i = first; i < last; ++i)
            row[left + i] = Composite(row[left + i], rgb, coverage[i]);
    };

    const int baseline = top + mFace->ascent;
    int pen = x;
    for (wchar_t character : text) {
        const Glyph& glyph = mFace->GlyphOf(character);
        if (!glyph.loads)
            continue;
        const int left = pen + glyph.left;
        const int glyphTop = baseline - glyph.top;
        const int advance = glyph.advance;
        if (glyph.rendered && left < width && left + glyph.width > 0 && glyphTop < height &&
            glyphTop + glyph.rows > 0) {
            ++mFace->work.glyphsDrawn;
            long pitch = 0;
            const unsigned char* coverage = mFace->CoverageOf(glyph, character, pitch);
            for (int row = 0; coverage != nullptr && row < glyph.rows; ++row)
                plotSpan(left, glyphTop + row, coverage + row * pitch, glyph.width);
        }
        pen += advance;
    }

    if (mFace->underline) {
        const int from = std::max(x, 0);
        const int to = std::min(pen, width);
        const std::vector<unsigned char> full(static_cast<size_t>(std::max(to - from, 0)), 255);
        for (int row = 0; row < mFace->underlineThickness && !full.empty(); ++row)
            plotSpan(from, top + mFace->underlineTop + row, full.data(), to - from);
    }
}

SystemFont::Work SystemFont::CountWork() const {
    std::lock_guard<std::mutex> guard(FontLock());
    return mFace->work;
}

}  // namespace Lumo::Platform
