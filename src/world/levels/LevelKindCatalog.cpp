/*
 * Loads pest kinds and falling item kinds lazily from two XML files and answers lookups by name.
 * Each Find call first makes sure its list is loaded. A non-empty list is never read again, while
 * an empty one is retried at most once per data load, tracked through a weak pointer to the load
 * that last tried it. Records are kept in a vector with a name-to-index map, and lookups return
 * copies, with the default empty record for an unknown name.
 */
#include "world/levels/LevelKindCatalog.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/DataLoad.h"
#include "data/TiXmlDocument.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

namespace {

PestDesc ReadPest(const TiXmlElement& element) {
    PestDesc pest;
    pest.name = TextAttribute(element, "name");
    // A missing type reads as 0, and a missing health as 1, although a default-constructed record
    // has health 0.
    pest.type = IntAttribute(element, "type", 0);
    pest.health = FloatAttribute(element, "health", 1.0f);
    pest.move_speed = FloatAttribute(element, "move_speed", 10.0f);
    pest.eat_time = FloatAttribute(element, "eat_time", 1.0f);
    const TiXmlElement* images = element.FirstChildElement("Images");
    if (images == nullptr) {
        return pest;
    }
    for (const TiXmlElement* image = images->FirstChildElement("Image"); image != nullptr;
         image = image->NextSiblingElement("Image")) {
        int slot = IntAttribute(*image, "id", 0);
        std::string imageId = TextAttribute(*image, "image_id");
        // Slots outside 0 to 15 and images without an image_id are skipped. A later Image with the
        // same slot overwrites an earlier one.
        if (slot < 0 || slot >= PestDesc::kImageSlots || imageId.empty()) {
            continue;
        }
        pest.images[slot] = std::move(imageId);
    }
    return pest;
}

FallingItemDesc ReadFallingItem(const TiXmlElement& element) {
    FallingItemDesc item;
    item.item_filename = TextAttribute(element, "item_filename");
    item.name = TextAttribute(element, "name");
    // A missing type reads as 0, the plain leaf kind.
    item.type = IntAttribute(element, "type", 0);
    item.id = IntAttribute(element, "id", 0);
    return item;
}

// Appends one record per child of the root, read through the pak file layer;
// a file that cannot be read or lacks the root adds nothing.
template <typename Record, typename Reader>
void ReadKindFile(const std::string& path, const char* rootName, const char* childName, Reader read,
                  std::vector<Record>& out) {
    TiXmlDocument document(true);
    if (!document.LoadFile(path)) {
        return;
    }
    const TiXmlElement* root = document.FirstChildElement(rootName);
    if (root == nullptr) {
        return;
    }
    for (const TiXmlElement* child = root->FirstChildElement(childName); child != nullptr;
         child = child->NextSiblingElement(childName)) {
        // Records are appended, so callers read a file only into an empty list.
        out.push_back(read(*child));
    }
}

// Indexes the records by name, the first of each name.
template <typename Record>
void IndexByName(const std::vector<Record>& records,
                 std::unordered_map<std::string, size_t>& index) {
    index.clear();
    for (size_t i = 0; i < records.size(); ++i) {
        // emplace keeps the first index, so a duplicate name resolves to its first record.
        index.emplace(records[i].name, i);
    }
}

template <typename Record>
Record FindByName(const std::vector<Record>& records,
                  const std::unordered_map<std::string, size_t>& index, const std::string& name) {
    const auto found = index.find(name);
    // Returns a copy of the record, or a default record, whose IsEmpty is true, for an unknown
    // name.
    return found != index.end() ? records[found->second] : Record{};
}

}  // namespace

LevelKindCatalog::LevelKindCatalog(std::string pestsPath, std::string fallingItemsPath)
    : mPestsPath(std::move(pestsPath)), mFallingItemsPath(std::move(fallingItemsPath)) {}

namespace {

// Whether a file that gave no kinds should be read now: not again in the
// load that read it. Marks the current load as the one that reads it.
bool TryInThisLoad(std::weak_ptr<DataLoad>& triedIn) {
    const std::shared_ptr<DataLoad> load = CurrentDataLoadShared();
    // With no current load, the stored pointer is reset and the answer is true, so outside a load
    // every lookup on an empty list rereads the file. A stored load that has ended locks to null
    // and never matches, so a new load retries.
    if (load != nullptr && triedIn.lock() == load) {
        return false;
    }
    triedIn = load;
    return true;
}

}  // namespace

void LevelKindCatalog::LoadPests() {
    // A non-empty list counts as loaded for good, which also keeps appended records from being
    // duplicated.
    if (mPests.empty() && TryInThisLoad(mPestsTriedIn)) {
        ReadKindFile(mPestsPath, "Pests", "Pest", ReadPest, mPests);
        IndexByName(mPests, mPestByName);
    }
}

void LevelKindCatalog::LoadFallingItems() {
    if (mFallingItems.empty() && TryInThisLoad(mFallingItemsTriedIn)) {
        ReadKindFile(mFallingItemsPath, "FallingItems", "Item", ReadFallingItem, mFallingItems);
        IndexByName(mFallingItems, mFallingItemByName);
    }
}

PestDesc LevelKindCatalog::FindPestDesc(const std::string& name) {
    // A lookup may read the pest file first, inside or outside a data load.
    LoadPests();
    return FindByName(mPests, mPestByName, name);
}

FallingItemDesc LevelKindCatalog::FindFallingItemDesc(const std::string& name) {
    LoadFallingItems();
    return FindByName(mFallingItems, mFallingItemByName, name);
}

}  // namespace Lumo
