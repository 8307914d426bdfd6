#pragma once

#include <string>
#include <vector>

namespace Lumo {

class RenderHost;

// Reads the resource manifest ("properties\resources.xml") and knows its
// resource groups; every failure leaves an error text for GetErrorText.
class ResourceManager {
public:
    explicit ResourceManager(RenderHost* app);
    ~ResourceManager() = default;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Opens and parses the manifest through the pak layer; false on any error.
    bool ParseResourcesFile(const std::string& fileName);
    std::string GetErrorText() const { return mError; }

    // The ids of the manifest's "Resources" groups, in file order.
    const std::vector<std::string>& GetGroupIds() const { return mGroupIds; }

private:
    bool Fail(const std::string& error);

    RenderHost* mApp;
    std::string mError;
    std::vector<std::string> mGroupIds;
};

}  // namespace Lumo
