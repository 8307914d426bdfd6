// Feeds arbitrary bytes to the resource manager as its manifest: the groups,
// the records of every kind and their attributes, and the first error with
// its line and file. Nothing is loaded; the group lists and lookups are walked.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets/ResourceManager.h"

namespace {

// One scratch file per process, removed when the fuzzer exits.
char gInputPath[] = "/tmp/fuzz_resource_manifest_XXXXXX";

const char* InputPath() {
    static const bool created = [] {
        int descriptor = mkstemp(gInputPath);
        if (descriptor < 0)
            std::abort();
        close(descriptor);
        std::atexit([] { std::remove(gInputPath); });
        return true;
    }();
    (void)created;
    return gInputPath;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = InputPath();
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);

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
