// Feeds arbitrary bytes to the node hierarchy reader: every top-level shape is
// read with its subtree, ids are gathered, nodes are re-parented and deleted.
#include <cstddef>
#include <cstdint>

#include "world/scene/HierarchyFile.h"
#include "world/scene/TNodeMgr.h"

namespace {

class PlainNode : public Lumo::tnode<PlainNode> {
public:
    void draw(Lumo::Graphics&) override {}
    void update(float) override {}
};

class PlainNodeMgr : public Lumo::TNodeMgr<PlainNode> {
public:
    NodeFactory GetNodeFactory() const override {
        return [](const TiXmlElement*) { return new PlainNode(); };
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Lumo::HierarchyFile file;
    if (!file.LoadFromMemory(reinterpret_cast<const char*>(data), size)) {
        return 0;
    }
    PlainNodeMgr manager;
    for (const TiXmlElement* shape : file.TopShapes()) {
        if (PlainNode* node = manager.ReadShape(shape)) {
            manager.AddRoot(node);
            node->get_world_position_2d();
        }
    }
    manager.GetNextId();
    const auto roots = manager.GetRoots();
    if (roots.size() >= 2) {
        manager.SetParent(roots[1], roots[0], true);
        manager.DeleteNode(roots[0]->get_first_child());
    }
    return 0;
}
