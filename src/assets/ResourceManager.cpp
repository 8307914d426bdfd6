#include "assets/ResourceManager.h"

#include <tinyxml.h>

#include "data/PakInterface.h"

namespace Lumo {
namespace {

constexpr int kSeekSet = 0;
constexpr int kSeekEnd = 2;

// The whole file through the pak layer; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& fileName, std::string& bytes) {
    PFILE* file = PakFOpen(fileName.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    bool ok = PakFSeek(file, 0, kSeekEnd) == 0;
    const int size = ok ? PakFTell(file) : -1;
    ok = ok && size >= 0 && PakFSeek(file, 0, kSeekSet) == 0;
    if (ok) {
        bytes.assign(static_cast<size_t>(size), '\0');
        ok = size == 0 || PakFRead(bytes.data(), 1, size, file) == size;
    }
    PakFClose(file);
    return ok;
}

}  // namespace

ResourceManager::ResourceManager(RenderHost* app) : mApp(app) {}

bool ResourceManager::Fail(const std::string& error) {
    mError = error;
    return false;
}

bool ResourceManager::ParseResourcesFile(const std::string& fileName) {
    mGroupIds.clear();
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes)) {
        return Fail("Resource file not found: " + fileName);
    }

    TiXmlDocument document;
    document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (document.Error()) {
        return Fail(std::string(document.ErrorDesc()) + " on Line " +
                    std::to_string(document.ErrorRow()) + " in File '" + fileName + "'");
    }
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr || root->ValueStr() != "ResourceManifest") {
        return Fail("Expecting ResourceManifest tag in File '" + fileName + "'");
    }
    for (const TiXmlElement* group = root->FirstChildElement(); group != nullptr;
         group = group->NextSiblingElement()) {
        if (group->ValueStr() != "Resources") {
            return Fail("Invalid Section '" + group->ValueStr() + "' on Line " +
                        std::to_string(group->Row()) + " in File '" + fileName + "'");
        }
        const char* id = group->Attribute("id");
        if (id == nullptr) {
            return Fail("No id specified on Line " + std::to_string(group->Row()) + " in File '" +
                        fileName + "'");
        }
        mGroupIds.emplace_back(id);
    }
    return true;
}

}  // namespace Lumo
