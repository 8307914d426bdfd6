#pragma once

#include <atomic>

#include "catalog/ResCatalog.h"

namespace Lumo {
class Image;
}

namespace CatalogTest {

// Points the resource catalog's global of an image name at a test picture
// while it lives, then gives the global its former value back.
class BoundCatalogImage {
public:
    BoundCatalogImage(const char* name, Lumo::Image* image) : mGlobal(Global(name)) {
        mPrevious = mGlobal.exchange(image);
    }
    ~BoundCatalogImage() { mGlobal.store(mPrevious); }
    BoundCatalogImage(const BoundCatalogImage&) = delete;
    BoundCatalogImage& operator=(const BoundCatalogImage&) = delete;

private:
    static std::atomic<Lumo::Image*>& Global(const char* name) {
        const int id = Lumo::ResCatalog::GetIdByName(name);
        return *static_cast<std::atomic<Lumo::Image*>*>(Lumo::ResCatalog::kGlobals[id].global);
    }

    std::atomic<Lumo::Image*>& mGlobal;
    Lumo::Image* mPrevious = nullptr;
};

}  // namespace CatalogTest
