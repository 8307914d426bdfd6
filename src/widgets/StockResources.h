#pragma once

namespace Lumo {

class Font;
class Image;

// The catalog's pictures and font that the stock widgets take when they are
// made: the slider's track and thumb, the checkbox's two pictures and the
// list's font. All of them belong to the catalog's "Init" group, so each is
// null until that group is loaded; the widgets then draw their plain looks.
// Nothing here is owned.
struct StockResources {
    Image* mTrack = nullptr;      // image_track
    Image* mThumb = nullptr;      // image_thumb
    Image* mChecked = nullptr;    // image_checked
    Image* mUnchecked = nullptr;  // image_unchecked
    Font* mListFont = nullptr;    // FONT_HOBOSTD14
};

// What a stock widget reads in its constructor: the resources of the current
// source, read afresh on every call.
StockResources CurrentStockResources();

// The source of the stock resources. A null source (the default) reads the
// catalog's globals; a program or test that draws its widgets without the
// catalog names its own.
using StockResourceSource = StockResources (*)();
void SetStockResourceSource(StockResourceSource source);

}  // namespace Lumo
