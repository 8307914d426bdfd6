#pragma once

#include <string>

namespace Lumo {

class Image;

// The resource catalog's current picture of an id, or none for an id
// outside the catalog, one that is not an image or an image not loaded.
Image* CatalogImageById(int id);
// The same by resource name.
Image* CatalogImageByName(const std::string& name);

}  // namespace Lumo
