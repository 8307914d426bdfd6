// Feeds arbitrary bytes to the level catalogue as "levels.xml", and the same
// bytes to its kind catalogue as the pest and falling item files (one input
// may hold all three roots): every level description is read with its tasks,
// climate, pests, falling items and events, then looked up by group, index
// and global id.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "ScratchFile.h"
#include "world/levels/LevelCatalog.h"
#include "world/levels/LevelKindCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzSupport::WriteScratchFile(data, size, "levels.xml");

    Lumo::LevelKindCatalog kinds(path, path);
    Lumo::LevelCatalog catalog(kinds);
    // Each group file once, however many "Levels" elements name it: the
    // levels of all of them are looked up together below.
    std::vector<std::string> groupFiles;
    std::unordered_set<std::string> named;
    if (!catalog.LoadLevels(path, [&groupFiles, &named](const std::string& groupFile) {
            if (named.insert(groupFile).second)
                groupFiles.push_back(groupFile);
        }))
        return 0;
    for (const std::string& groupFile : groupFiles) {
        const int count = catalog.GetLevelCount(groupFile);
        for (int i = -1; i <= count; ++i) {
            const Lumo::LevelDesc level = catalog.GetLevel(i, groupFile);
            if ((i < 0 || i == count) != level.IsEmpty())
                std::abort();
            for (int task = -1; task <= level.GetTaskCount(); ++task)
                level.GetTask(task);
            catalog.GetLevelByGlobalId(level.global_id);
        }
    }
    return 0;
}
