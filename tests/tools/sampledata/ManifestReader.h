#pragma once

#include <map>
#include <string>
#include <vector>

namespace SampleTest {

// One picture, sound or font the resource manifest lists.
struct ManifestItem {
    std::string kind, id, path;
    int cols = 1;
};

// Reads the manifest with the framework's own pull reader: group -> items,
// and the groups in the file's order.
std::map<std::string, std::vector<ManifestItem>> ReadManifest(const std::string& file,
                                                              std::vector<std::string>& order);

}  // namespace SampleTest
