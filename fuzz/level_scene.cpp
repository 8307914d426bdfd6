// Feeds arbitrary bytes to the level manager as a level scene that is also
// the scene file of the falling items' kinds: every shape becomes a level
// item, and every falling item among them dresses in a copy of the same
// file; then the level spawns a falling item of each kind and shows the file
// as a flying text's scene. However the scene nests its shapes or names
// itself, each load reads it once and copies no more than the load may hold,
// and each input ends in time.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ScratchFile.h"
#include "data/DataLoad.h"
#include "world/items/TItem.h"
#include "world/level/TLevelMgr.h"

namespace {

constexpr const char* kFallingItems =
    "<FallingItems><Item name=\"leaf\" type=\"0\" item_filename=\"scene.lvl\"/>"
    "<Item name=\"spray\" type=\"2\" item_filename=\"scene.lvl\"/>"
    "<Item name=\"bonus\" type=\"6\" item_filename=\"scene.lvl\"/></FallingItems>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::WriteScratchFile(data, size, "data/levels/scene.lvl");
    const std::string folder = FuzzSupport::ScratchFolder();
    std::filesystem::create_directories(folder + "/properties");
    std::ofstream(folder + "/properties/falling_items.xml", std::ios::binary) << kFallingItems;
    // The level manager reads its files by name from the working folder: the
    // scratch folder while the input runs, the fuzzer's own again after it.
    static const std::filesystem::path fuzzerFolder = std::filesystem::current_path();
    struct Return {
        ~Return() { std::filesystem::current_path(fuzzerFolder); }
    } returnAfterwards;
    std::filesystem::current_path(folder);

    const Lumo::DataLoadScope levelStart;
    Lumo::TLevelMgr levels(800, 600);
    levels.LoadLevelItems("data\\levels\\scene.lvl");
    for (const char* kind : {"leaf", "spray", "bonus"}) {
        levels.SpawnItem(Lumo::titem_templ(Lumo::titem_templ::kFallingItem, kind));
    }
    const std::unique_ptr<Lumo::titem> text(levels.LoadItemScene("data\\levels\\scene.lvl"));
    levels.UpdateItems(0.01f, false);
    return 0;
}
