// Feeds arbitrary bytes to the resource manager as its manifest: the groups,
// the records of every kind and their attributes, and the first error with
// its line and file. Nothing is loaded; the group lists and lookups are walked.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ScratchFile.h"
#include "assets/ResourceManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = FuzzSupport::WriteScratchFile(data, size);

    Lumo::ResourceManager manager(nullptr);
    const bool parsed = manager.ParseResourcesFile(path);
    if (parsed == manager.HadError())
        std::abort();
    for (const std::string& group : manager.GetGroupIds()) {
        int count = 0;
        for (const Lumo::ResourceManager::BaseRes* res : manager.GetGroupResources(group)) {
            if (manager.FindResource(res->mType, res->mId) != res)
                std::abort();
            count += res->mFromProgram ? 0 : 1;
        }
        if (count != manager.GetNumResources(group))
            std::abort();
    }
    return 0;
}
