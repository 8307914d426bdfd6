#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "world/scene/HierarchyFile.h"
#include "world/scene/TNode.h"

namespace Lumo {

// Told by a node manager before it deletes a node.
class TNodeMgrListener {
public:
    virtual ~TNodeMgrListener() = default;
    virtual void OnNodeRemoved(tnode_* node) = 0;
};

// The owner of the root nodes of a scene of node class T: reads them from
// node hierarchy files, hands out ids, re-parents and deletes nodes. The
// derived manager supplies the factory that makes a node of the right class
// from a "Shape" element.
template <typename T>
class TNodeMgr {
public:
    using NodeFactory = std::function<T*(const TiXmlElement*)>;

    TNodeMgr() = default;
    TNodeMgr(const TNodeMgr&) = delete;
    TNodeMgr& operator=(const TNodeMgr&) = delete;
    // Deletes every root with its subtree.
    virtual ~TNodeMgr() { DeleteRoots(); }

    // Appends the "FormatInfo" header of a node hierarchy; false without a
    // node to append to.
    virtual bool WriteFormatInfo(TiXmlNode* node) const {
        return HierarchyFile::AppendFormatInfo(node, HierarchyFile::kNodeFormat);
    }
    virtual NodeFactory GetNodeFactory() const = 0;

    // The node of a "Shape" element with its subtree from the first
    // "SubShapes"; children the factory cannot make are left out with their
    // subtrees. The node does not become a root here.
    T* ReadShape(const TiXmlElement* element) const {
        if (element == nullptr) {
            return nullptr;
        }
        T* node = GetNodeFactory()(element);
        if (node == nullptr) {
            return nullptr;
        }
        node->load_xml(element);
        for (const TiXmlElement* childElement : HierarchyFile::ChildShapes(element)) {
            if (T* child = ReadShape(childElement)) {
                tnode_::append_child(child, node);
            }
        }
        return node;
    }

    // The tree of the first "Shape" of a file, appended to the roots; none
    // for a file that cannot be read or holds no shape.
    T* LoadFile(const std::string& path) {
        HierarchyFile file;
        if (!file.Load(path)) {
            return nullptr;
        }
        T* node = ReadShape(file.FirstShape());
        if (node != nullptr) {
            AddRoot(node);
        }
        return node;
    }

    // One more than the highest id of any node; 0 without nodes.
    int GetNextId() const {
        std::vector<T*> nodes;
        for (T* root : GetRoots()) {
            T::collect_all(root, nodes);
        }
        if (nodes.empty()) {
            return 0;
        }
        int highest = nodes.front()->get_id();
        for (T* node : nodes) {
            highest = std::max(highest, node->get_id());
        }
        return highest + 1;
    }

    // Moves the node under the parent as its last child, or back to the end
    // of the roots for none. keepWorld keeps the node where it is on screen;
    // otherwise its local transform stays and it follows its new parent.
    void SetParent(T* node, T* parent, bool keepWorld) {
        if (node == nullptr) {
            return;
        }
        const LumoVector2 worldPosition = node->get_world_position_2d();
        const float worldAngle = node->get_world_angle_2d();
        if (tnode_* oldParent = node->get_parent_node()) {
            tnode_::unlink(node, oldParent);
        }
        if (parent != nullptr) {
            tnode_::append_child(node, parent);
        }
        if (keepWorld) {
            node->set_world_position_2d(worldPosition);
            node->set_world_angle_2d(worldAngle);
        }
        RemoveFromRoots(node);
        if (parent == nullptr) {
            AddRoot(node);
        }
    }

    // Tells the listener, unlinks the node, drops it from the roots and
    // deletes it with its subtree; false for none.
    bool DeleteNode(T* node) {
        if (node == nullptr) {
            return false;
        }
        if (mListener != nullptr) {
            mListener->OnNodeRemoved(node);
        }
        if (tnode_* parent = node->get_parent_node()) {
            tnode_::unlink(node, parent);
        }
        RemoveFromRoots(node);
        delete node;
        return true;
    }

    // Deletes every root with its subtree without telling the listener.
    void DeleteRoots() {
        std::vector<T*> roots;
        roots.swap(mRoots);
        mRootSlots.clear();
        mFreedSlots = 0;
        for (T* root : roots) {
            delete root;
        }
    }

    // Makes the node the last root (the manager owns it from here on); a
    // node that is a root already moves to the end.
    void AddRoot(T* node) {
        RemoveFromRoots(node);
        mRootSlots[node] = mRoots.size();
        mRoots.push_back(node);
    }
    // In the order they became roots.
    const std::vector<T*>& GetRoots() const {
        if (mFreedSlots > 0) {
            CloseFreedSlots();
        }
        return mRoots;
    }
    void SetListener(TNodeMgrListener* listener) { mListener = listener; }
    TNodeMgrListener* GetListener() const { return mListener; }

private:
    // A root's slot is emptied in place and the roots close up later, at
    // most once for every half of them taken out: clearing a scene of many
    // trees takes each of their roots out one by one, which closing up (or
    // searching) the list each time made cost the square of their number.
    void RemoveFromRoots(T* node) {
        const auto found = mRootSlots.find(node);
        if (found == mRootSlots.end()) {
            return;
        }
        mRoots[found->second] = nullptr;
        mRootSlots.erase(found);
        if (++mFreedSlots > mRoots.size() / 2) {
            CloseFreedSlots();
        }
    }

    void CloseFreedSlots() const {
        mRoots.erase(std::remove(mRoots.begin(), mRoots.end(), nullptr), mRoots.end());
        for (size_t i = 0; i < mRoots.size(); ++i) {
            mRootSlots[mRoots[i]] = i;
        }
        mFreedSlots = 0;
    }

    // Emptied slots are null until the list closes up; the lookups and the
    // closing up are no change a caller can see.
    mutable std::vector<T*> mRoots;
    mutable std::unordered_map<const T*, size_t> mRootSlots;
    mutable size_t mFreedSlots = 0;
    TNodeMgrListener* mListener = nullptr;
};

}  // namespace Lumo
