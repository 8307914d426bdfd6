#include "widgets/StockResources.h"

namespace Lumo {

namespace {

// The catalog's "Init" group globals. The catalog library is not part of the
// build yet, so this reads as an "Init" group that is not loaded: every
// stock widget starts with its plain look.
StockResources CatalogStockResources() {
    return StockResources{};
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
