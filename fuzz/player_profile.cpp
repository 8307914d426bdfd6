// Feeds arbitrary bytes to the player profile reader as a player's file: the
// profile is loaded (an unreadable file is kept aside and replaced by the
// new-player state), saved and queried, all in a scratch data folder.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/PathUtils.h"
#include "game/config/ConfigMgr.h"
#include "game/config/TextMgr.h"
#include "game/profile/PlayerProfile.h"

namespace {

// The scratch data folder (in memory where the system offers one, as every
// input is saved), removed when the fuzzer exits. Kept in plain arrays, which
// outlive the exit handlers.
char gMemoryFolder[] = "/dev/shm/fuzz_profile_XXXXXX";
char gDiskFolder[] = "/tmp/fuzz_profile_XXXXXX";
const char* gFolder = nullptr;

const std::string& DataFolder() {
    static const std::string folder = [] {
        gFolder = mkdtemp(gMemoryFolder);
        if (gFolder == nullptr)
            gFolder = mkdtemp(gDiskFolder);
        if (gFolder == nullptr)
            abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(gFolder, ignored);
        });
        return std::string(gFolder) + "/";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Lumo::TextMgr texts("/nonexistent/text.xml");
    static Lumo::ConfigMgr config("/nonexistent/all.xml");
    Lumo::SetUserDataFolder(DataFolder());
    {
        std::ofstream out(DataFolder() + "Fuzz.pfl", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Lumo::PlayerProfile& profile = Lumo::PlayerProfile::GetInstance();
    if (profile.Load(L"Fuzz")) {
        profile.Save();
        profile.GetChapterProgress(2);
        profile.FindFirstForcedItem(0);
        profile.HasGardenTool(0, 1);
    }
    profile.Reset();
    // Whatever the run left (the profile, a copy kept aside, a temporary file
    // or folder) goes, so the next run starts from an empty folder.
    std::error_code ignored;
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder(), ignored))
        left.push_back(entry.path());
    for (const auto& entry : left)
        std::filesystem::remove_all(entry, ignored);
    return 0;
}
