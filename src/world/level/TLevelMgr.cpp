/*
 * Keeps the level's world: it reads level scene files through a DataLoad and turns group scenes
 * into per-level tree lists. It also makes items by kind and copies a scene's first shape,
 * guarding against rings and deep nesting. Scene files are read once per load under their key.
 * Group reads are cached only for the running LoadLevels. Items made while a level runs are paid
 * from one long-lived items load, whose receipts travel with the items. ClearItems ends that load
 * together with the items it paid for.
 */
#include "world/level/TLevelMgr.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/DataLoad.h"
#include "world/climate/TItemUpgrade.h"
#include "world/items/TItemKinds.h"
#include "world/items/TItemTree.h"
#include "world/pests/PestFactory.h"
#include "world/pests/TPest.h"
#include "world/scene/HierarchyFile.h"
#include "world/toolkit/ErrorBox.h"
#include "world/toolkit/LoadReceipt.h"
#include "world/toolkit/XmlAttributes.h"
#include "world/tree/TShapeMgr.h"

namespace Lumo {

namespace {

// The least world alpha of a level item that is still updated.
constexpr float kVisibleAlpha = 1e-6f;

// The shapes of the subtree, the shape itself included, counted without
// recursion.
uint64_t ShapesIn(const TiXmlElement* shape) {
    // Uses an explicit stack, so deep scenes cannot overflow the call stack: a root with two
    // children that each have one child counts 5.
    uint64_t count = 0;
    std::vector<const TiXmlElement*> pending{shape};
    while (!pending.empty()) {
        const TiXmlElement* next = pending.back();
        pending.pop_back();
        ++count;
        const std::vector<const TiXmlElement*> children = HierarchyFile::ChildShapes(next);
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return count;
}

}  // namespace

// A level scene file as a load read it: its document, and the nodes a copy
// of its first shape makes at most.
struct TLevelMgr::SceneFile {
    HierarchyFile file;
    uint64_t firstShapeNodes = 0;
};

std::shared_ptr<const TLevelMgr::SceneFile> TLevelMgr::ReadSceneFile(DataLoad& load,
                                                                     const std::string& path) {
    // The maker runs only when the load has no entry under this key, so firstShapeNodes is counted
    // once and every later copy pays the same number.
    return load.Once<SceneFile>(
        "level scene", load.KeyOf(path), [&path]() -> std::unique_ptr<SceneFile> {
            auto read = std::make_unique<SceneFile>();
            if (!read->file.Load(path)) {
                return nullptr;
            }
            if (const TiXmlElement* first = read->file.FirstShape()) {
                read->firstShapeNodes = ShapesIn(first);
            }
            return read;
        });
}

// mLevels gets a reference to mKinds, which is declared and so constructed before it.
TLevelMgr::TLevelMgr(int screenWidth, int screenHeight)
    : mLevels(mKinds),
      mWorld(std::make_unique<tworld>()),
      mCamera(std::make_unique<tcamera>(screenWidth, screenHeight)),
      mItemsLoad(std::make_shared<DataLoad>(ItemsBounds())) {}

// 4096 nodes at 1024 bytes each gives a budget of 4194304 bytes.
LoadBounds TLevelMgr::ItemsBounds() {
    LoadBounds bounds = LoadBounds::Default();
    bounds.nodes = kItemsMostNodes;
    bounds.bytes = kItemsMostNodes * kItemBytes;
    return bounds;
}

TLevelMgr::~TLevelMgr() = default;

bool TLevelMgr::LoadLayersConfig(const std::string& path) {
    return mLayers.Load(path);
}

LumoVector2 TLevelMgr::ScreenToLayer(const tcamera& camera, const LumoVector2& point,
                                     int layer) const {
    return mLayers.ScreenToLayer(camera.get_position_2d(), point, layer);
}

LumoVector2 TLevelMgr::LayerToScreen(const tcamera& camera, const LumoVector2& point,
                                     int layer) const {
    return mLayers.LayerToScreen(camera.get_position_2d(), point, layer);
}

bool TLevelMgr::LoadLevels(const std::string& path) {
    const DataLoadScope load;
    // Both caches are emptied before and after, so one LoadLevels never reuses another's group
    // reads or given counts.
    mGroupScenes.clear();
    mLevelsGiven.clear();
    const bool loaded = mLevels.LoadLevels(
        path, [this](const std::string& groupFile) { LoadGroupScene(groupFile); });
    mGroupScenes.clear();
    mLevelsGiven.clear();
    return loaded;
}

const TLevelMgr::GroupSceneTrees& TLevelMgr::ReadGroupScene(DataLoad& load,
                                                            const std::string& path) {
    const std::string key = load.KeyOf(path);
    const auto known = mGroupScenes.find(key);
    if (known != mGroupScenes.end()) {
        return known->second;
    }
    // The entry is stored before reading, so an unreadable file stays cached with readable false
    // and is not read again during this LoadLevels.
    GroupSceneTrees& read = mGroupScenes[key];
    const std::shared_ptr<const SceneFile> scene = ReadSceneFile(load, path);
    if (scene == nullptr) {
        return read;
    }
    read.readable = true;
    TShapeMgr* shapes = TShapeMgr::GetInstance();
    for (const TiXmlElement* shape : scene->file.TopShapes()) {
        if (IntAttribute(*shape, "item_type", titem_templ::kNone) != titem_templ::kTree) {
            continue;
        }
        const LumoVector2 position(FloatAttribute(*shape, "x", 0.0f),
                                   FloatAttribute(*shape, "y", 0.0f));
        // With the largest count, any screen the point falls on is accepted; trees off every
        // screen are skipped.
        const int screen = LevelScreenAt(position, std::numeric_limits<int>::max());
        if (screen < 0) {
            continue;
        }
        const std::string kindName = TextAttribute(*shape, "str_id");
        read.trees.emplace_back(screen,
                                shapes != nullptr ? shapes->GetTreeKind(kindName) : TreeDesc{});
    }
    // Stable sort keeps file order within a screen, and the by-screen order is what the
    // lower_bound in LoadGroupScene needs.
    std::stable_sort(read.trees.begin(), read.trees.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return read;
}

bool TLevelMgr::LoadGroupScene(const std::string& groupFile) {
    DataLoadScope scope;
    DataLoad& load = scope.Load();
    std::string path;
    if (!LevelCatalog::JoinLevelsDir(groupFile, path)) {
        return false;
    }
    const GroupSceneTrees& scene = ReadGroupScene(load, path);
    if (!scene.readable) {
        return false;
    }
    std::vector<LevelDesc>* group = mLevels.FindGroup(groupFile);
    if (group == nullptr) {
        return true;
    }
    // Lets a group named again give trees only to the levels added since: with 3 levels given and
    // the group now at 5, only levels 3 and 4 receive trees.
    size_t& levelsGiven = mLevelsGiven[groupFile];
    const auto byScreen = [](const std::pair<int, TreeDesc>& tree, int screen) {
        return tree.first < screen;
    };
    for (size_t i = levelsGiven; i < group->size(); ++i) {
        const int screen = static_cast<int>(i);
        // lower_bound finds the first tree of screen i, and the loop walks the run of trees
        // sharing that screen.
        for (auto tree = std::lower_bound(scene.trees.begin(), scene.trees.end(), screen, byScreen);
             tree != scene.trees.end() && tree->first == screen; ++tree) {
            // One node and the kind's held bytes are paid before each copy. On refusal the whole
            // group is marked as given, so later calls add nothing. It still returns true because
            // the scene was read.
            if (!load.Pay(1, tree->second.HeldBytes())) {
                ShowErrorBoxAbout(kLoadBoundSubject, "\"" + groupFile +
                                                         "\" places more trees than the levels "
                                                         "may hold.");
                levelsGiven = group->size();
                return true;
            }
            (*group)[i].trees.push_back(tree->second);
        }
    }
    levelsGiven = group->size();
    return true;
}

int TLevelMgr::GetLevelCount(const std::string& groupFile) const {
    return mLevels.GetLevelCount(groupFile);
}

LevelDesc TLevelMgr::GetLevel(int i, const std::string& groupFile) const {
    return mLevels.GetLevel(i, groupFile);
}

LevelDesc TLevelMgr::GetLevelByGlobalId(int globalId) const {
    return mLevels.GetLevelByGlobalId(globalId);
}

int TLevelMgr::GetScreenIndex(const std::string& groupFile, const LumoVector2& point) const {
    return LevelScreenAt(point, GetLevelCount(groupFile));
}

int TLevelMgr::LevelScreenAt(const LumoVector2& point, int count) const {
    // The screens stand side by side, one screen width each: the point's x
    // names its screen, and its neighbours are asked too, as the division
    // may round across a border the test below draws exactly.
    const float width = static_cast<float>(mCamera->get_width());
    // -1 for no levels or a width that is not positive, and for a negative or NaN x, since !(x >=
    // 0) also catches NaN.
    if (count <= 0 || !(width > 0.0f) || !(point.x >= 0.0f)) {
        return -1;
    }
    const float column = std::floor(point.x / width);
    // Columns past count + 1 are refused before the cast to int, which also keeps a huge x from
    // overflowing it: with width 800 and x 1650 the column is 2, and screens 1 to 3 are tried,
    // capped at count - 1.
    if (!(column < static_cast<float>(count) + 1.0f)) {
        return -1;
    }
    const int guess = static_cast<int>(column);
    for (int i = std::max(0, guess - 1); i <= std::min(count - 1, guess + 1); ++i) {
        if (IsOnLevelScreen(i, point)) {
            return i;
        }
    }
    return -1;
}

bool TLevelMgr::IsOnLevelScreen(int level, const LumoVector2& point) const {
    const float width = static_cast<float>(mCamera->get_width());
    const float height = static_cast<float>(mCamera->get_height());
    // Half-open on both axes, so x exactly 800 with width 800 lies on screen 1 only, and the
    // point's y must lie within the screen's height.
    return level * width <= point.x && point.x < (level + 1) * width && 0.0f <= point.y &&
           point.y < height;
}

// With add false, the caller gives the item its id and its place.
titem* TLevelMgr::CreateItem(const titem_templ& templ, bool add) {
    titem* item = MakeItemOfKind(templ);
    if (item != nullptr && add) {
        item->set_id(GetNextId());
        AddRoot(item);
    }
    return item;
}

titem* TLevelMgr::MakeItemOfKind(const titem_templ& templ) {
    switch (templ.item_type) {
        case titem_templ::kImage:
            return new titem_img(templ);
        case titem_templ::kAnimation:
            return new titem_anim(templ);
        case titem_templ::kTree:
            return titem_tree::Create(templ);
        case titem_templ::kParticleSystem:
            return new titem_ps(templ);
        case titem_templ::kFallingItem:
            return MakeFallingItem(templ);
        case titem_templ::kUpgrade: {
            const ShopItem* shopItem =
                mShopItems != nullptr ? mShopItems->FindShopItem(templ.str_id) : nullptr;
            return shopItem != nullptr ? make_upgrade_item(templ, *shopItem) : nullptr;
        }
        case titem_templ::kPest:
            return make_pest(templ, mKinds.FindPestDesc(templ.str_id));
        default:
            return nullptr;
    }
}

titem* TLevelMgr::MakeNodeFromXml(const TiXmlElement* element) {
    if (element == nullptr) {
        return nullptr;
    }
    // A shape without item_type becomes an image item.
    const titem_templ templ(IntAttribute(*element, "item_type", titem_templ::kImage),
                            TextAttribute(*element, "str_id"));
    return CreateItem(templ, false);
}

TLevelMgr::NodeFactory TLevelMgr::GetNodeFactory() const {
    // Reading a hierarchy is const for the reader, but some kinds read their
    // own scene through this manager while they are made.
    TLevelMgr* levels = const_cast<TLevelMgr*>(this);
    // The factory keeps a raw pointer to the manager, so it must not be called after the manager
    // is gone.
    return [levels](const TiXmlElement* element) { return levels->MakeNodeFromXml(element); };
}

bool TLevelMgr::WriteFormatInfo(TiXmlNode* node) const {
    return HierarchyFile::AppendFormatInfo(node, HierarchyFile::kLevelFormat);
}

void TLevelMgr::ClearItems() {
    // The world's lists borrow the items: the world lets go of them (ending
    // the trees' tools) before they are deleted.
    mWorld->reset();
    // The world is reset first, because its lists borrow the items DeleteRoots frees.
    DeleteRoots();
    mWorld->level = LevelDesc{};
    // The items the level made while it ran are gone with it, and so is what
    // their load read.
    mItemsLoad = std::make_shared<DataLoad>(ItemsBounds());
}

bool TLevelMgr::LoadLevelItems(const std::string& path) {
    DataLoadScope scope;
    // Items are cleared before the read, so an unreadable file leaves an empty level.
    ClearItems();
    const std::shared_ptr<const SceneFile> scene = ReadSceneFile(scope.Load(), path);
    if (scene == nullptr) {
        return false;
    }
    for (const TiXmlElement* shape : scene->file.TopShapes()) {
        if (titem* item = ReadShape(shape)) {
            AddRoot(item);
        }
    }
    return true;
}

titem* TLevelMgr::LoadShapeFile(const std::string& path) {
    SceneCopy outcome = SceneCopy::kUnreadable;
    // The outcome is dropped: each kind of failure gives null.
    return CopyScene(path, outcome);
}

titem* TLevelMgr::CopyScene(const std::string& path, SceneCopy& outcome) {
    outcome = SceneCopy::kUnreadable;
    DataLoadScope scope;
    DataLoad& load = scope.Load();
    const std::string key = load.KeyOf(path);
    // mScenesCopying is the stack of scenes open in this chain of copies; finding the key means
    // this copy would nest inside itself.
    const auto copying = std::find_if(
        mScenesCopying.begin(), mScenesCopying.end(),
        [&key](const std::pair<std::string, std::string>& scene) { return scene.first == key; });
    if (copying != mScenesCopying.end()) {
        // The copy would hold a copy of itself, and that one another.
        std::string ring;
        // The ring runs from the repeated scene to the innermost one: with A, B, C open and B
        // asked again, it reads "B", "C".
        for (auto scene = copying; scene != mScenesCopying.end(); ++scene) {
            ring += (ring.empty() ? "\"" : ", \"") + scene->second + "\"";
        }
        ShowErrorBoxAbout(key, "The scene \"" + path +
                                   "\" holds itself through the falling items of " + ring +
                                   ": the falling item that would copy it again is left out.");
        outcome = SceneCopy::kRefused;
        return nullptr;
    }
    // The check comes after the ring test, so a ring is reported as a ring even at full depth.
    if (mScenesCopying.size() >= kMostNestedScenes) {
        ShowErrorBoxAbout(key, "The scene \"" + path + "\" lies more than " +
                                   std::to_string(kMostNestedScenes) +
                                   " falling items' scenes deep: the falling item that would "
                                   "hold it is left out.");
        outcome = SceneCopy::kRefused;
        return nullptr;
    }
    const std::shared_ptr<const SceneFile> scene = ReadSceneFile(load, path);
    // A file with no first shape gives null with the outcome left as unreadable.
    if (scene == nullptr || scene->file.FirstShape() == nullptr) {
        return nullptr;
    }
    // The whole copy is paid before any of it is made: 12 nodes cost 12 nodes and 12288 bytes.
    if (!load.Pay(scene->firstShapeNodes, scene->firstShapeNodes * kItemBytes)) {
        ShowLoadFullBox(path);
        outcome = SceneCopy::kRefused;
        return nullptr;
    }
    // Keeps the key on the stack while ReadShape runs, so falling items copied inside it see this
    // scene open; the destructor pops it on every exit.
    struct CopyingScene {
        CopyingScene(std::vector<std::pair<std::string, std::string>>& scenes,
                     const std::string& key, const std::string& path)
            : copying(scenes) {
            copying.emplace_back(key, path);
        }
        ~CopyingScene() { copying.pop_back(); }
        std::vector<std::pair<std::string, std::string>>& copying;
    } copyingScene(mScenesCopying, key, path);
    // Made is set before ReadShape, so it reports that the copy was attempted, even if ReadShape
    // itself returns null.
    outcome = SceneCopy::kMade;
    return ReadShape(scene->file.FirstShape());
}

namespace {

// Clamps to 0 so a counter that went down cannot wrap the unsigned difference.
uint64_t PaidSince(uint64_t now, uint64_t before) {
    return now > before ? now - before : 0;
}

}  // namespace

template <class Make>
titem* TLevelMgr::MakeWithinItemsLoad(Make&& make) {
    // The load outlasts this item: the item is judged by what it costs
    // alone, and takes with it the receipt of what it paid.
    const std::shared_ptr<DataLoad> items = mItemsLoad;
    // The scope makes the items load the one that make's nested reads and payments go through.
    const DataLoadScope scope(items);
    items->EndRefusal();
    // Counters are taken before and after make, so the receipt holds only what this item paid.
    const uint64_t nodesBefore = items->NodesPaid();
    const uint64_t bytesBefore = items->BytesPaid();
    std::unique_ptr<titem> item(make());
    LoadReceipt receipt(items, PaidSince(items->NodesPaid(), nodesBefore),
                        PaidSince(items->BytesPaid(), bytesBefore));
    if (item == nullptr || items->OverBudget()) {
        // A part of it did not fit: none of it is made, and what the rest
        // paid goes back.
        return nullptr;
    }
    // The item holds the receipt, so what it paid stays spent for as long as the item lives.
    item->hold_receipt(std::move(receipt));
    return item.release();
}

titem* TLevelMgr::SpawnItem(const titem_templ& templ) {
    // The item is added only after the budget accepted it, so a refused item never gets an id or a
    // place among the roots.
    titem* item = MakeWithinItemsLoad([this, &templ] { return CreateItem(templ, false); });
    if (item != nullptr) {
        item->set_id(GetNextId());
        AddRoot(item);
    }
    return item;
}

titem* TLevelMgr::LoadItemScene(const std::string& path) {
    return MakeWithinItemsLoad([this, &path] { return LoadShapeFile(path); });
}

void TLevelMgr::UpdateItems(float dt, bool inViewOnly) {
    const FRect view{0.0f, 0.0f, static_cast<float>(mCamera->get_width()),
                     static_cast<float>(mCamera->get_height())};
    std::vector<titem*> nodes;
    for (titem* item : GetRoots()) {
        // A nearly transparent root is skipped together with its whole subtree.
        if (item->get_world_alpha() <= kVisibleAlpha) {
            continue;
        }
        if (inViewOnly) {
            titem::collect_in_view(item, view, nodes);
        } else {
            titem::collect_all(item, nodes);
        }
    }
    // The nodes are gathered first and then updated in gathered order.
    for (titem* node : nodes) {
        node->update(dt);
    }
}

}  // namespace Lumo
