#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "world/items/ItemLevel.h"
#include "world/items/ShopItem.h"
#include "world/items/TItem.h"
#include "world/items/TWorld.h"
#include "world/levels/LevelCatalog.h"
#include "world/levels/LevelKindCatalog.h"
#include "world/scene/TCamera.h"
#include "world/scene/TNodeMgr.h"
#include "world/toolkit/Singleton.h"
#include "world/visuals/ParallaxLayers.h"

namespace Lumo {

class DataLoad;
struct LoadBounds;

// The one holder of a level's world: the level items (the roots of its node
// manager), the camera, the parallax layers, the running world, the level
// catalogue grouped by scene file and the pest and falling item kinds. It is
// the level its items live on for as long as it lives.
class TLevelMgr : public Singleton<TLevelMgr>, public ItemLevel, public TNodeMgr<titem> {
public:
    TLevelMgr(int screenWidth, int screenHeight);
    ~TLevelMgr() override;

    // The level manager itself; ItemLevel::GetInstance is the same object
    // seen as its items' level.
    using Singleton<TLevelMgr>::GetInstance;

    static const char* GetLevelsDir() { return LevelCatalog::kLevelsDir; }
    static const char* GetLevelsXmlPath() { return LevelCatalog::kLevelsXmlPath; }
    static const char* GetLayersConfigPath() { return "properties\\layers_config.xml"; }
    static const char* GetPestsXmlPath() { return LevelKindCatalog::kPestsXmlPath; }
    static const char* GetFallingItemsXmlPath() { return LevelKindCatalog::kFallingItemsXmlPath; }

    // Layers.
    bool LoadLayersConfig(const std::string& path);
    LumoVector2 ScreenToLayer(const tcamera& camera, const LumoVector2& point,
                              int layer) const override;
    LumoVector2 LayerToScreen(const tcamera& camera, const LumoVector2& point,
                              int layer) const override;
    int GetNumLayersMax() const override { return mLayers.GetNumLayersMax(); }
    int GetDefaultLayerIdx() const override { return mLayers.GetDefaultLayerIdx(); }
    // The layer's parallax multiplier; 0 for a layer that does not exist.
    float GetShiftMult(int layer) const { return mLayers.GetShiftMult(layer); }

    // Level catalogue. LoadLevels reads every group's scene for its trees,
    // each scene file once however many "Levels" elements name it and
    // however they spell it. Outside a load it is a load of its own.
    bool LoadLevels(const std::string& path);
    // Gives each level of the group that has not had them yet the tree kinds
    // standing on its screen of the group scene "data\levels\" + name;
    // false when the name is refused (absolute or holding "..") or the scene
    // cannot be read. Each copy of a kind is paid from the load before it is
    // made (DataLoad::Pay); past what the load may hold an error box names
    // the scene and its further trees are left out.
    bool LoadGroupScene(const std::string& groupFile);
    int GetLevelCount(const std::string& groupFile) const;
    // The empty level record for an i outside the group.
    LevelDesc GetLevel(int i, const std::string& groupFile) const;
    LevelDesc GetLevelByGlobalId(int globalId) const;
    // The lowest level i of the group whose screen holds the point; -1 when
    // none does.
    int GetScreenIndex(const std::string& groupFile, const LumoVector2& point) const;
    PestDesc FindPestDesc(const std::string& name) { return mKinds.FindPestDesc(name); }
    FallingItemDesc FindFallingItemDesc(const std::string& name) {
        return mKinds.FindFallingItemDesc(name);
    }

    // Level items.
    titem* CreateItem(const titem_templ& templ, bool add) override;
    const std::vector<titem*>& GetRoots() const override { return TNodeMgr<titem>::GetRoots(); }
    bool DeleteNode(titem* node) override { return TNodeMgr<titem>::DeleteNode(node); }
    // The item of a "Shape" element's "item_type" and "str_id", not added:
    // the hierarchy reader gives it its id and place.
    titem* MakeNodeFromXml(const TiXmlElement* element);
    NodeFactory GetNodeFactory() const override;
    bool WriteFormatInfo(TiXmlNode* node) const override;
    // Deletes every level item (the listener is not told) and leaves the
    // world without a level.
    void ClearItems();
    // Replaces the level items by those of a level scene file; false, with
    // the level left empty, when the file cannot be read. Outside a load it
    // is a load of its own.
    bool LoadLevelItems(const std::string& path);
    // A copy of the tree of the file's first "Shape", owned by the caller. A
    // load reads the file once however often it is asked for and however it
    // is spelt, and pays for each copy (kItemBytes a node) before making it;
    // none when the file cannot be read or, after an error box, when the
    // load can pay no more. A falling item inside the scene gets its own
    // item file's scene, and so on down to where the nesting ends; a scene
    // that would be copied inside a copy of itself (a ring of scenes) or
    // more than kMostNestedScenes deep is refused with an error box, and the
    // falling item that would hold it is left out. Outside a load the call
    // is a load of its own.
    titem* LoadShapeFile(const std::string& path);
    static constexpr size_t kMostNestedScenes = 16;
    // What a copied level item is reckoned to hold, more than an item does
    // with its drawable.
    static constexpr uint64_t kItemBytes = 1024;

    // What the level makes while it runs: a falling item's spawn, a flying
    // text's scene. These are made within the load of the level's items,
    // which lasts as long as the level's items do (until ClearItems): it
    // reads each file once for all of them, reports each error once, and
    // pays every item's copies from its budget (ItemsBounds) before they are
    // made; what an item paid is given back when the item goes. An item
    // whose copies do not fit whole is not made: none.
    //
    // The level item of the template, added to the roots.
    titem* SpawnItem(const titem_templ& templ);
    // A copy of the scene file's first "Shape" (LoadShapeFile), owned by the
    // caller.
    titem* LoadItemScene(const std::string& path);
    // The budget of the items the level makes while it runs: far above what
    // the shipped levels keep at once (some tens of nodes), and a small
    // multiple of what a level's own scene holds.
    static LoadBounds ItemsBounds();
    static constexpr uint64_t kItemsMostNodes = 4096;
    const DataLoad& GetItemsLoad() const { return *mItemsLoad; }
    // Updates the nodes of every visible level item, parents before children;
    // with inViewOnly only those on the screen in their layer.
    void UpdateItems(float dt, bool inViewOnly);

    // Where garden devices find their shop items; borrowed, none to make no
    // devices.
    void SetShopItemLookup(const ShopItemLookup* lookup) { mShopItems = lookup; }

    const tcamera& GetCamera() const override { return *mCamera; }
    tcamera& GetCamera() override { return *mCamera; }
    tworld& GetWorld() override { return *mWorld; }

protected:
    // The item class of the template's kind: image, animation, tree,
    // particle and falling items, the garden device of the shop item named
    // and the pest of the pest kind named; none for the other kinds, unknown
    // ones and a tree kind that yields no tree.
    virtual titem* MakeItemOfKind(const titem_templ& templ);

private:
    // The trees of a group scene file as read in this LoadLevels: each one's
    // screen and kind, by screen and then in file order.
    struct GroupSceneTrees {
        bool readable = false;
        std::vector<std::pair<int, TreeDesc>> trees;
    };

    struct SceneFile;

    // The level scene file as the load read it: read once a load under its
    // key, for the group's trees, the level's items and every copy of it;
    // none when it cannot be read.
    static std::shared_ptr<const SceneFile> ReadSceneFile(DataLoad& load, const std::string& path);
    const GroupSceneTrees& ReadGroupScene(DataLoad& load, const std::string& path);
    bool IsOnLevelScreen(int level, const LumoVector2& point) const;
    // The screen of the first count levels the point lies on, or -1.
    int LevelScreenAt(const LumoVector2& point, int count) const;
    // The falling item of the kind the template names, dressed in the scene
    // of the kind's item file; none for an unknown kind or type.
    titem* MakeFallingItem(const titem_templ& templ);
    // Gives the item the look and the children of the scene's root, whose
    // draw priorities are raised by the item's, then deletes the root.
    void MergeFallingScene(titem& item, titem* scene);
    // What became of a scene's copy: made, left out for the file cannot be
    // read, or refused (a ring, too deep, past the load's bound).
    enum class SceneCopy { kMade, kUnreadable, kRefused };
    titem* CopyScene(const std::string& path, SceneCopy& outcome);
    // Runs make within the load of the level's items (SpawnItem).
    template <class Make>
    titem* MakeWithinItemsLoad(Make&& make);

    // Destroyed from the last: the camera, the world, the catalogues; the
    // node manager base then deletes the level items.
    ParallaxLayers mLayers;
    LevelKindCatalog mKinds;
    LevelCatalog mLevels;
    std::unique_ptr<tworld> mWorld;
    std::unique_ptr<tcamera> mCamera;
    const ShopItemLookup* mShopItems = nullptr;
    // By the scene file's key (DataFileKey), for the LoadLevels running.
    std::unordered_map<std::string, GroupSceneTrees> mGroupScenes;
    // How many levels of each group, by its name, have had their trees.
    std::unordered_map<std::string, size_t> mLevelsGiven;
    // The scene files being copied, outermost first: their keys, and their
    // names as given.
    std::vector<std::pair<std::string, std::string>> mScenesCopying;
    // The load of the level's items (SpawnItem).
    std::shared_ptr<DataLoad> mItemsLoad;
};

}  // namespace Lumo
