// Feeds arbitrary bytes to the tree maker as the phase files of a tree kind
// that lists them four times over, alternating: an input holding the marker
// "<!--next phase-->" is two phase files, the text before it and the text
// after it; any other input is one file, listed four times. The tree is made,
// then every branch and the trunk grow phase after phase with the blends
// between them run out. However the files repeat or nest their shapes, alone
// or across phases, the tree may never hold more shapes than its bound, and
// each input must end in time.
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

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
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
    "<Phase filename=\"p.xml\"/><Phase filename=\"q.xml\"/>"
    "<Phase filename=\"p.xml\"/><Phase filename=\"q.xml\"/></Tree></Trees>";

constexpr const char kNextPhase[] = "<!--next phase-->";

int ShapesUnder(Lumo::tshape* root) {
    std::vector<Lumo::tshape*> shapes;
    Lumo::tshape::collect_all(root, shapes);
    return static_cast<int>(shapes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t marker = input.find(kNextPhase);
    const std::string first = input.substr(0, marker);
    FuzzSupport::WriteScratchFile(reinterpret_cast<const uint8_t*>(first.data()), first.size(),
                                  "data/trees/p.xml");
    const std::string folder = FuzzSupport::ScratchFolder();
    WriteText(folder + "/data/trees/q.xml",
              marker == std::string::npos ? first : input.substr(marker + sizeof kNextPhase - 1));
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
