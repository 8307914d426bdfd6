#include "widgets/StockResources.h"

#include "catalog/ResCatalog.h"

namespace Lumo {

namespace {

// The catalog's "Init" group globals: null until that group is bound, so a
// widget made earlier starts with its plain look.
StockResources CatalogStockResources() {
    StockResources resources;
    resources.mTrack = ResCatalog::image_track;
    resources.mThumb = ResCatalog::image_thumb;
    resources.mChecked = ResCatalog::image_checked;
    resources.mUnchecked = ResCatalog::image_unchecked;
    resources.mListFont = ResCatalog::FONT_HOBOSTD14;
    return resources;
}

StockResourceSource gStockResourceSource = nullptr;

}  // namespace

StockResources CurrentStockResources() {
    return gStockResourceSource != nullptr ? gStockResourceSource() : CatalogStockResources();
}

void SetStockResourceSource(StockResourceSource source) {
    gStockResourceSource = source;
}

}  // namespace Lumo
