// Feeds arbitrary bytes to the tree maker as a phase file that a tree kind
// lists four times over: the tree is made, then every branch and the trunk
// grow phase after phase with the blends between them run out. However the
// file repeats or nests its shapes, the tree may never hold more shapes than
// its bound, and each input must end in time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ScratchFile.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/tree/TShapeMgr.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"

namespace {

void WriteText(const std::string& path, const char* text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The templates every phase file may name: a trunk, two branches, a leaf, a
// bud, a flower and a fruit.
constexpr const char* kShapes =
    "<TreeShapes><Tree id=\"T\"><Phase id=\"0\">"
    "<Trunks><TreeShape id=\"1\" image_id=\"t\"/></Trunks>"
    "<Branches><TreeShape id=\"2\" image_id=\"b\"/><TreeShape id=\"3\" image_id=\"b\"/>"
    "</Branches><Leafs><TreeShape id=\"4\" image_id=\"l\"/></Leafs>"
    "<LeafOvaries><TreeShape id=\"5\" image_id=\"o\"/></LeafOvaries>"
    "<FruitOvaries><TreeShape id=\"6\" image_id=\"f\"/></FruitOvaries>"
    "<Fruits><TreeShape id=\"7\" image_id=\"r\"/></Fruits>"
    "</Phase></Tree></TreeShapes>";

constexpr const char* kTrees =
    "<Trees><Tree name=\"T\" tree_templ=\"T\" grow_delay=\"0\">"
    "<Phase filename=\"p.xml\"/><Phase filename=\"p.xml\"/>"
    "<Phase filename=\"p.xml\"/><Phase filename=\"p.xml\"/></Tree></Trees>";

int ShapesUnder(Lumo::tshape* root) {
    std::vector<Lumo::tshape*> shapes;
    Lumo::tshape::collect_all(root, shapes);
    return static_cast<int>(shapes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::WriteScratchFile(data, size, "data/trees/p.xml");
    const std::string folder = FuzzSupport::ScratchFolder();
    std::filesystem::create_directories(folder + "/properties");
    WriteText(folder + "/properties/tree_shapes.xml", kShapes);
    WriteText(folder + "/properties/trees.xml", kTrees);
    // The tree maker reads its files by name from the working folder: the
    // scratch folder while the input runs, the fuzzer's own again after it.
    static const std::filesystem::path fuzzerFolder = std::filesystem::current_path();
    struct Return {
        ~Return() { std::filesystem::current_path(fuzzerFolder); }
    } returnAfterwards;
    std::filesystem::current_path(folder);

    Lumo::TNodeAffMgr affectors;
    Lumo::TShapeMgr shapes;
    if (!shapes.LoadTreeShapes("properties/tree_shapes.xml") ||
        !shapes.LoadTrees("properties/trees.xml"))
        return 0;
    std::unique_ptr<Lumo::tree> grown(shapes.CreateTree("T"));
    if (grown == nullptr)
        return 0;
    for (int phase = 0; phase < 4; ++phase) {
        std::vector<Lumo::tshape*> branches;
        Lumo::tshape::collect_by_kind(grown->get_trunk(), Lumo::tshape::kBranch, branches);
        branches.push_back(grown->get_trunk());
        for (Lumo::tshape* branch : branches)
            grown->grow_branch(static_cast<Lumo::tbranch*>(branch));
        for (int step = 0; step < 40; ++step)
            affectors.Update(0.01f);
        if (ShapesUnder(grown->get_trunk()) > Lumo::tree::kMaxShapes)
            std::abort();
    }
    return 0;
}
