#pragma once

#include <map>
#include <string>

#include "CatalogNames.h"

namespace SampleData {

// What the manifest says of one image beyond its path: its cel strip.
struct ImageLayout {
    int cols = 1;
    std::string anim;  // "", "loop", "once" or "pingpong"
    int frameDelay = 0;
};

// File path of each resource, below the program folder.
std::string ResourcePath(const CatalogEntry& entry);
// The path the manifest gives: the file's path, but a sound's without its
// extension, since sounds are named without one.
std::string ManifestPath(const CatalogEntry& entry);

// The resource manifest: every group in catalog order with its home names in
// id order and then the names of other home groups it also lists (same id,
// kind and path). The pictures no group lists are left out.
std::string WriteManifest(const CatalogNames& names,
                          const std::map<std::string, ImageLayout>& layouts);

}  // namespace SampleData
