#pragma once

// The level harness on the generated sample set: it owns what the play
// screen owns for a level (resources, image catalogue, shape manager, level
// manager with its items, node animations, particle catalogue), starts a
// level by global id as the play screen does (bushes replaced; no HUD, sounds
// or windows) and runs frames in the world's order. A gardener plays: he
// drops falling leaves on ready buds, harvests ripe fruit, tears withered
// leaves off and rescues withered branches; or a casual player does, at a
// person's pace (CasualGardener). Pests, weather and devices come in through
// the hooks of the frame (ClimateStep, PestsStep, DevicesStep). A harness
// may start one level after another, which saves loading the set each time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../assets/TestResourceHost.h"
#include "CasualAim.h"
#include "CasualGardener.h"
#include "CasualTreeTargets.h"
#include "TreeOrchard.h"
#include "TreeTestSupport.h"
#include "app/LumoAppBase.h"
#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"
#include "platform/files/UserFolders.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/items/TFallLeaf.h"
#include "world/items/TItemBush.h"
#include "world/items/TItemTree.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/NodeAffectors.h"
#include "world/toolkit/RandomTable.h"
#include "world/tree/TFruit.h"
#include "world/tree/TShape.h"
#include "world/tree/TShapeMgr.h"
#include "world/tree/TTree.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace LevelTest {

using LumoTest::CasualGarden;
using LumoTest::CasualGardener;
using LumoTest::CasualTarget;

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Works in the program folder, where the build writes the sample set, with
// the resource groups of a level loaded and bound, for its lifetime.
class SampleResources {
public:
    SampleResources() {
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(Lumo::Platform::ProgramFolder());
        mResources = std::make_unique<Lumo::ResourceManager>(&mHost);
        mOk = mResources->ParseResourcesFile("properties\\resources.xml");
        for (const char* group : kGroups) {
            mOk = mOk && mResources->LoadResources(group) &&
                  Lumo::ResCatalog::FindBinder(group)(mResources.get());
        }
    }
    ~SampleResources() {
        for (const char* group : kGroups) {
            Lumo::ResCatalog::DeleteGroupResources(mResources.get(), group);
        }
        mResources.reset();
        std::filesystem::current_path(mPrevious);
    }
    bool Ok() const { return mOk; }
    std::string Error() const { return mResources->GetErrorText(); }
    Lumo::ResourceManager* Get() { return mResources.get(); }

private:
    static constexpr const char* kGroups[] = {"Init", "Particles", "Levels", "Game"};
    std::filesystem::path mPrevious;
    LumoTest::TestResourceHost mHost;
    std::unique_ptr<Lumo::ResourceManager> mResources;
    bool mOk = false;
};

// Lends a test's resource manager to an app for the guard's life. The app's own
// manager is handed back afterwards, so the app deletes exactly what it made and
// never the lent one.
class LentResources {
public:
    LentResources(Lumo::LumoAppBase& app, Lumo::ResourceManager* lent)
        : mApp(app), mOwn(app.mResourceManager) {
        app.mResourceManager = lent;
    }
    ~LentResources() { mApp.mResourceManager = mOwn; }
    LentResources(const LentResources&) = delete;
    LentResources& operator=(const LentResources&) = delete;

private:
    Lumo::LumoAppBase& mApp;
    Lumo::ResourceManager* mOwn;
};

// Who plays, what the gardener does and when the harness acts.
struct GardenPlan {
    enum Player { kGardener, kCasualPlayer };
    int seed = 99;
    Player player = kGardener;
    // The casual player's own seed, for his misses.
    uint32_t casualSeed = 1;
    // The gardener looks at the trees this often.
    float gardenerPeriod = 0.5f;
    // Manure acts from this second on; negative: never.
    float manureSecond = -1.0f;
    // The level is drawn at this second; negative: never.
    float pictureSecond = -1.0f;
};

class SampleLevelHarness : public Lumo::tfall_leaf_listener, public CasualGarden {
public:
    static constexpr float kStep = 0.01f;

    SampleLevelHarness()
        : mImages(mResources.Get()),
          mEffects(mResources.Get()),
          mLevels(kScreenWidth, kScreenHeight) {
        mEffects.LoadTemplates();
        mOk = mResources.Ok() && mImages.Load() && mShapes.LoadTreeShapes() &&
              mLevels.LoadLayersConfig(Lumo::TLevelMgr::GetLayersConfigPath()) &&
              mLevels.LoadLevels(Lumo::TLevelMgr::GetLevelsXmlPath());
    }
    ~SampleLevelHarness() override { Leave(); }

    bool Ok() const { return mOk; }
    std::string Error() const { return mResources.Error(); }

    // The level start: data files, the group scene, the level's description,
    // bare trees, bushes replaced, the trees of the level's slice collected
    // and the camera over it. False when no level has the global id. A
    // level started before is left first: its items, animations and log go.
    bool Start(int globalId, const GardenPlan& plan) {
        Leave();
        mPlan = plan;
        mCasual = std::make_unique<CasualGardener>(plan.casualSeed);
        Lumo::RandomTable::Fill(plan.seed);
        if (!mShapes.LoadTrees(Lumo::TShapeMgr::GetTreesXmlPath())) {
            return false;
        }
        const Lumo::LevelDesc desc = mLevels.GetLevelByGlobalId(globalId);
        if (desc.IsEmpty() ||
            !mLevels.LoadLevelItems(std::string(Lumo::TLevelMgr::GetLevelsDir()) + desc.filename)) {
            return false;
        }
        mLevels.GetWorld().level = desc;
        ReplaceBushes();
        mLevels.UpdateItems(0.0f, false);
        mLevels.GetWorld().reset();
        CollectTrees(desc.id);
        mLevels.GetCamera().set_position_2d(
            Lumo::LumoVector2(static_cast<float>(kScreenWidth * desc.id), 0.0f));
        DropItemsOutOfView();
        // The fade time is read once per program; the harness reads the
        // sample set's own, whatever folder a test before it worked in.
        mFadeTimeMax = Lumo::tfall_itm::ReadFadeTimeMax(Lumo::TLevelMgr::GetFallingItemsXmlPath());
        mGeneratorClocks.assign(desc.generators.size(), 0.0f);
        mNextEvent = 0;
        mEventClock = 0.0f;
        return mLevels.GetWorld().get_tree_item_count() > 0;
    }

    // Runs frames of 0.01 s until the seconds have passed or, with
    // stopAtScore, the score reaches it.
    void Run(float seconds, int stopAtScore = -1) {
        const int frames = static_cast<int>(seconds / kStep + 0.5f);
        for (int frame = 0; frame < frames; ++frame) {
            if (stopAtScore >= 0 && mScore >= stopAtScore) {
                return;
            }
            Frame(kStep);
        }
    }

    const Lumo::LevelDesc& Level() { return mLevels.GetWorld().level; }
    double Elapsed() const { return mElapsed; }
    int Score() const { return mScore; }
    int Count(const std::string& name) const { return mRecorder.Count(name); }
    std::vector<std::string> Log() const { return TreeTest::Lines(mRecorder.entries); }
    // The level as drawn at the picture second, 800 x 600; empty before.
    const std::vector<uint32_t>& Picture() const { return mPicture; }

    void on_item_grabbed(Lumo::tfall_leaf*) override { Note("item_grabbed"); }
    void on_item_dropped(Lumo::tfall_leaf*) override { Note("item_dropped"); }
    void on_item_attached(Lumo::tfall_leaf*) override { Note("item_attached"); }

    // The casual player's view of the level and his clicks.
    std::vector<Lumo::tnode_*> Seen(CasualTarget kind) override {
        std::vector<Lumo::tnode_*> seen;
        switch (kind) {
        case CasualTarget::kRipeFruit:
        case CasualTarget::kFruitOnGround:
        case CasualTarget::kWitheredLeaf:
            SeenOnTrees(kind, seen);
            break;
        case CasualTarget::kFallingLeaf:
            if (HasReadyBud()) {
                for (Lumo::tfall_leaf* leaf : FallingLeaves()) {
                    if (InView(leaf, leaf->get_layer()) && leaf->get_alpha() > 0.5f) {
                        seen.push_back(leaf);
                    }
                }
            }
            break;
        case CasualTarget::kPest:
            seen = PestsInView();
            break;
        default:
            break;
        }
        return seen;
    }
    // A click on a moving thing is aimed at its body now and lands at the
    // next frame, as the game takes it an update after the look: by then
    // the thing has moved on and the click may miss it.
    void ClickOn(CasualTarget kind, Lumo::tnode_* thing) override {
        auto* shape = dynamic_cast<Lumo::tshape*>(thing);
        if (kind == CasualTarget::kFallingLeaf || kind == CasualTarget::kPest) {
            auto* item = static_cast<Lumo::titem*>(thing);
            Lumo::timg* image = item->get_current_image();
            mPendingKind = kind;
            mPending = image != nullptr && LumoTest::CasualAimPoint(*image, mPendingPoint) ? item
                                                                                            : nullptr;
        } else if (kind == CasualTarget::kWitheredLeaf && shape != nullptr) {
            shape->get_tree()->on_shape_clicked(shape);
        } else if (auto* fruit = dynamic_cast<Lumo::tfruit*>(thing)) {
            Harvest(*fruit->get_tree(), fruit);
        }
    }
    bool HoldsLeaf() override { return mHeld != nullptr; }
    void PlantHeldLeaf() override {
        if (mHeld == nullptr) {
            return;
        }
        Lumo::tfall_leaf* held = mHeld;
        mHeld = nullptr;
        held->drop_on(FirstReadyBud());
    }
    const CasualGardener& Casual() const { return *mCasual; }
    // The picture and pivot of a catalogue image; none when it is unknown.
    const Lumo::ImageEntry* FindImage(const std::string& name) { return mImages.Find(name); }
    // The trees standing in the level, and a node's place on the screen.
    std::vector<Lumo::titem_tree*> TreesOfLevel() { return Trees(); }
    Lumo::LumoVector2 ScreenPlace(Lumo::tnode_* node) {
        return mLevels.LayerToScreen(mLevels.GetCamera(), node->get_world_position_2d(),
                                     mLevels.GetDefaultLayerIdx());
    }

protected:
    // Hooks of the frame, in its order; the climate step feeds the level's
    // climate to the tree items, the others do nothing yet.
    virtual void ClimateStep(float) {
        for (Lumo::titem_tree* item : Trees()) {
            item->set_climate(Level().wet, Level().temp);
        }
    }
    virtual void PestsStep(float) {}
    virtual void DevicesStep(float) {}
    // The pests the casual player sees, and his click on one.
    virtual std::vector<Lumo::tnode_*> PestsInView() { return {}; }
    virtual void HitPest(Lumo::tnode_*) {}
    // Before a level is left: what the hooks keep of it goes.
    virtual void LevelLeft() {}
    // Notices of the trees and the gardener for whatever plays beside him.
    virtual void LeafTornOff(Lumo::tshape*) {}
    virtual void BranchTornOff(Lumo::tshape*) {}
    virtual void FruitRotted(Lumo::tshape*) {}
    // Before a harvested fruit leaves its tree.
    virtual void FruitTaken(Lumo::tshape*) {}
    // At the end of each look of the gardener.
    virtual void GardenerLooks() {}
    // Over the drawn level, under the gauges.
    virtual void DrawOverLevel(Lumo::Graphics&) {}

    void Note(const std::string& name) { mRecorder.entries.push_back({mRecorder.now, name, -1}); }
    double Now() const { return mRecorder.now; }

    std::vector<Lumo::titem_tree*> Trees() {
        std::vector<Lumo::titem_tree*> trees;
        for (int i = 0; i < mLevels.GetWorld().get_tree_item_count(); ++i) {
            trees.push_back(mLevels.GetWorld().get_tree_item(i));
        }
        return trees;
    }
    Lumo::TLevelMgr& Levels() { return mLevels; }
    Lumo::TNodeAffMgr& Affectors() { return mAffectors; }

    // The node's place, from its layer to the screen, lies within the screen
    // and above the bottom bar.
    bool InView(Lumo::tnode_* node, int layer) {
        constexpr float kBarTop = 520.0f;
        const Lumo::LumoVector2 at =
            mLevels.LayerToScreen(mLevels.GetCamera(), node->get_world_position_2d(), layer);
        return at.x >= 0.0f && at.x < kScreenWidth && at.y >= 0.0f && at.y < kBarTop;
    }

private:
    // The world's order: climate, pests, items, falling items, node
    // animations; then the gardener, the clock and the picture.
    void Frame(float dt) {
        ++mFrame;
        mRecorder.now = mFrame * static_cast<double>(kStep);
        const float taskTime = Level().GetTask(0).time;
        for (Lumo::titem_tree* item : Trees()) {
            item->get_tree().set_paused(taskTime - 3.0f <= mElapsed);
        }
        ClimateStep(dt);
        PestsStep(dt);
        mLevels.UpdateItems(dt, true);
        DevicesStep(dt);
        FallingItems(dt);
        mAffectors.Update(dt);
        if (mPlan.player == GardenPlan::kCasualPlayer) {
            LandPendingClick();
            mCasual->Update(mFrame, *this);
        } else {
            mSinceGardener += dt;
            if (mSinceGardener >= mPlan.gardenerPeriod) {
                mSinceGardener = 0.0f;
                Garden();
            }
        }
        mElapsed = std::min(static_cast<double>(taskTime), mElapsed + dt);
        if (mPlan.manureSecond >= 0.0f && mFrame == Frames(mPlan.manureSecond)) {
            for (Lumo::titem_tree* item : Trees()) {
                item->set_manure_target(1.0f);
            }
        }
        if (mPlan.pictureSecond >= 0.0f && mFrame == Frames(mPlan.pictureSecond)) {
            Draw();
        }
    }

    // The click aimed at a moving thing a frame ago: it takes the thing if
    // the thing is still there and its picture still covers the point.
    void LandPendingClick() {
        Lumo::titem* aimed = mPending;
        mPending = nullptr;
        if (aimed == nullptr) {
            return;
        }
        const bool leaf = mPendingKind == CasualTarget::kFallingLeaf;
        const std::vector<Lumo::tnode_*> pests = leaf ? std::vector<Lumo::tnode_*>() : PestsInView();
        const bool there = leaf ? std::find(mFalling.begin(), mFalling.end(), aimed) != mFalling.end()
                                : std::find(pests.begin(), pests.end(), aimed) != pests.end();
        if (!there || (leaf && !static_cast<Lumo::tfall_itm*>(aimed)->is_alive())) {
            return;
        }
        Lumo::timg* image = aimed->get_current_image();
        if (image == nullptr || !image->hit_test(mPendingPoint)) {
            return;
        }
        if (leaf) {
            mHeld = static_cast<Lumo::tfall_leaf*>(aimed);
            mHeld->grab();
        } else {
            HitPest(aimed);
        }
    }

    static int Frames(float seconds) { return static_cast<int>(seconds / kStep + 0.5f); }

    // Each bush of the scene becomes a nodding background picture at its
    // place less its picture's offset.
    void ReplaceBushes() {
        std::vector<Lumo::titem*> bushes;
        for (Lumo::titem* root : mLevels.GetRoots()) {
            if (root->get_item_type() == 0 &&
                root->get_item_template().str_id.find("bush") != std::string::npos) {
                bushes.push_back(root);
            }
        }
        for (Lumo::titem* bush : bushes) {
            auto* nodding = new Lumo::titem_img_fon_anim(bush->get_item_template());
            nodding->set_layer(bush->get_layer());
            Lumo::LumoVector2 place = bush->get_position_2d();
            const Lumo::timg* current = bush->get_drawable().get_current();
            if (current != nullptr && current->get_entry() != nullptr) {
                place = Lumo::LumoVector2(place.x - current->get_entry()->offsetX,
                                          place.y - current->get_entry()->offsetY);
            }
            nodding->set_position_2d(place);
            mLevels.AddRoot(nodding);
            mLevels.DeleteNode(bush);
        }
    }

    // The tree items standing in the level's slice, bare, logging to the
    // recorder.
    void CollectTrees(int levelId) {
        const float left = static_cast<float>(kScreenWidth * levelId);
        for (Lumo::titem* root : mLevels.GetRoots()) {
            auto* item = dynamic_cast<Lumo::titem_tree*>(root);
            if (item == nullptr) {
                continue;
            }
            const Lumo::LumoVector2 at = item->get_position_2d();
            if (at.x >= left && at.x < left + kScreenWidth && at.y >= 0.0f &&
                at.y < kScreenHeight) {
                TreeTest::MakeBare(item->get_tree());
                ScaleLeaves(item->get_tree());
                item->get_tree().set_listener(&mRecorder);
                mLevels.GetWorld().add_tree_item(item);
            }
        }
    }

    // The leaf scale is read once per program; the harness gives the leaves
    // the sample set's own, whatever folder a test before it worked in.
    void ScaleLeaves(Lumo::tree& tree) {
        const float scale = Lumo::TShapeMgr::ReadLeafScale(Lumo::TShapeMgr::kFallingItemsPath);
        std::vector<Lumo::tshape*> shapes;
        Lumo::tshape::collect_all(tree.get_trunk(), shapes);
        for (int phase = 0; phase < tree.get_phase_count(); ++phase) {
            Lumo::tshape::collect_all(tree.get_phase_root(phase), shapes);
        }
        for (Lumo::tshape* shape : shapes) {
            if (shape->get_kind() == Lumo::tshape::kLeaf && scale > 1e-6f) {
                shape->set_draw_scale(Lumo::LumoVector2(scale, scale));
            }
        }
    }

    // Some tree has a leaf bud a player could open.
    bool HasReadyBud() { return FirstReadyBud() != nullptr; }
    Lumo::tshape* FirstReadyBud() {
        for (Lumo::titem_tree* item : Trees()) {
            std::vector<Lumo::tshape*> buds;
            Lumo::tshape::collect_ready_buds(item->get_tree().get_trunk(), buds);
            for (Lumo::tshape* bud : buds) {
                if (!bud->is_grown() && bud->is_clickable() && !mTargeted.count(bud)) {
                    return bud;
                }
            }
        }
        return nullptr;
    }

    // The other levels' items of the group scene are never in view of this
    // one (the frame updates and draws only what is): they go at once, which
    // spares every frame a look at them.
    void DropItemsOutOfView() {
        const Lumo::FRect view{0.0f, 0.0f, static_cast<float>(kScreenWidth),
                               static_cast<float>(kScreenHeight)};
        const std::vector<Lumo::titem_tree*> trees = Trees();
        std::vector<Lumo::titem*> away;
        for (Lumo::titem* root : mLevels.GetRoots()) {
            std::vector<Lumo::titem*> inView;
            Lumo::titem::collect_in_view(root, view, inView);
            if (inView.empty() && std::find(trees.begin(), trees.end(), root) == trees.end()) {
                away.push_back(root);
            }
        }
        for (Lumo::titem* item : away) {
            mLevels.DeleteNode(item);
        }
    }

    // The generators and the timed events let items fall while a bud waits
    // (asked only when one is due); finished items leave the level.
    void FallingItems(float dt) {
        const Lumo::LevelDesc& level = Level();
        int budWaits = -1;
        const auto waits = [&] {
            if (budWaits < 0) {
                budWaits = HasReadyBud() ? 1 : 0;
            }
            return budWaits == 1;
        };
        for (size_t i = 0; i < level.generators.size(); ++i) {
            const Lumo::FallingItemGenerator& generator = level.generators[i];
            mGeneratorClocks[i] += dt;
            if (generator.generate_period > 0.0f &&
                mGeneratorClocks[i] >= generator.generate_period) {
                mGeneratorClocks[i] -= generator.generate_period;
                if (waits() && Lumo::RandomTable::NextFloat() < generator.probability) {
                    Spawn(generator.kind);
                }
            }
        }
        mEventClock += dt;
        while (mNextEvent < level.item_events.size() &&
               mEventClock >= level.item_events[mNextEvent].time) {
            mEventClock -= level.item_events[mNextEvent].time;
            if (waits()) {
                Spawn(level.item_events[mNextEvent].kind);
            }
            ++mNextEvent;
        }
        if (!waits()) {
            FadeOrdinaryLeaves();
        }
        RemoveFinished();
    }

    // With no bud waiting, the ordinary leaves in the air (not sprays,
    // golden or money leaves, types 1 to 5) fade away, as on the play
    // screen, and stay fading.
    void FadeOrdinaryLeaves() {
        for (Lumo::tfall_itm* item : mFalling) {
            const int type = item->get_kind().type;
            if (item != mHeld && (type < 1 || type > 5)) {
                item->set_fading(true);
            }
        }
    }

    void Spawn(const Lumo::FallingItemDesc& kind) {
        Lumo::titem* made =
            mLevels.CreateItem(Lumo::titem_templ(Lumo::titem_templ::kFallingItem, kind.name), true);
        auto* item = dynamic_cast<Lumo::tfall_itm*>(made);
        if (item == nullptr) {
            if (made != nullptr) {
                mLevels.DeleteNode(made);
            }
            return;
        }
        item->set_fade_duration(mFadeTimeMax);
        mFalling.push_back(item);
        if (auto* leaf = dynamic_cast<Lumo::tfall_leaf*>(item)) {
            leaf->set_listener(this);
        }
        mAffectors.AddLeafFall(item, static_cast<float>(kScreenHeight),
                               0.3f + 0.7f * Lumo::RandomTable::NextFloat(), 1.0f);
        const float left = mLevels.GetCamera().get_position_2d().x;
        item->set_position_2d(Lumo::LumoVector2(
            left + 200.0f + (kScreenWidth - 400.0f) * Lumo::RandomTable::NextFloat(), -20.0f));
        Note("fall " + kind.name);
    }

    void RemoveFinished() {
        for (size_t i = 0; i < mFalling.size();) {
            Lumo::tfall_itm* item = mFalling[i];
            if (item->is_alive() &&
                (item == mHeld || item->get_life_timer() > Lumo::tfall_itm::kLifeTimerOff ||
                 mAffectors.HasAffectors(item))) {
                ++i;
                continue;
            }
            if (item == mHeld) {
                mHeld = nullptr;
            }
            mFalling.erase(mFalling.begin() + static_cast<long>(i));
            mAffectors.RemoveNodeAffectors(item);
            mLevels.DeleteNode(item);
        }
    }

    std::vector<Lumo::tfall_leaf*> FallingLeaves() {
        std::vector<Lumo::tfall_leaf*> leaves;
        for (Lumo::tfall_itm* item : mFalling) {
            auto* leaf = dynamic_cast<Lumo::tfall_leaf*>(item);
            if (leaf != nullptr && leaf != mHeld && leaf->is_alive() &&
                leaf->get_life_timer() <= 0.0f) {
                leaves.push_back(leaf);
            }
        }
        return leaves;
    }

    // Ripe fruit on a branch, fruit lying on the ground, or withered leaves
    // a click pulls off, in view.
    void SeenOnTrees(CasualTarget kind, std::vector<Lumo::tnode_*>& seen) {
        for (Lumo::titem_tree* item : Trees()) {
            std::vector<Lumo::tshape*> shapes;
            Lumo::tshape::collect_clickable(item->get_tree().get_trunk(), shapes);
            for (Lumo::tshape* shape : shapes) {
                if (LumoTest::IsCasualTreeTarget(kind, *shape) &&
                    InView(shape, mLevels.GetDefaultLayerIdx())) {
                    seen.push_back(shape);
                }
            }
        }
    }

    // What a level leaves behind goes before the next one starts.
    void Leave() {
        LevelLeft();
        mAffectors.Clear();
        mLevels.ClearItems();
        mRecorder.entries.clear();
        mRecorder.now = 0.0;
        mTargeted.clear();
        mFalling.clear();
        mHeld = nullptr;
        mPending = nullptr;
        mFrame = 0;
        mElapsed = 0.0;
        mSinceGardener = 0.0f;
        mScore = 0;
        mPicture.clear();
    }

    // One look of the gardener over the level.
    void Garden() {
        mTargeted.clear();
        DropLeaves();
        for (Lumo::titem_tree* item : Trees()) {
            Lumo::tree& tree = item->get_tree();
            std::vector<Lumo::tshape*> shapes;
            Lumo::tshape::collect_all(tree.get_trunk(), shapes);
            for (Lumo::tshape* shape : shapes) {
                if (shape->get_kind() == Lumo::tshape::kFruit && shape->is_clickable()) {
                    Harvest(tree, static_cast<Lumo::tfruit*>(shape));
                } else if (shape->get_kind() == Lumo::tshape::kLeaf && shape->is_withered() &&
                           !shape->Has(Lumo::tshape::kDetached)) {
                    tree.on_shape_clicked(shape);
                } else if (shape->get_kind() == Lumo::tshape::kBranch && shape->is_withered() &&
                           !shape->Has(Lumo::tshape::kStopped)) {
                    tree.on_shape_clicked(shape);
                }
            }
        }
        GardenerLooks();
    }

    // Every falling leaf not yet caught goes onto its own ready bud.
    void DropLeaves() {
        std::vector<Lumo::tfall_leaf*> leaves;
        for (Lumo::titem* root : mLevels.GetRoots()) {
            auto* leaf = dynamic_cast<Lumo::tfall_leaf*>(root);
            if (leaf != nullptr && leaf->is_alive() && leaf->get_life_timer() <= 0.0f) {
                leaves.push_back(leaf);
            }
        }
        for (Lumo::tfall_leaf* leaf : leaves) {
            Lumo::tshape* bud = FirstReadyBud();
            if (bud == nullptr) {
                return;
            }
            mTargeted.insert(bud);
            leaf->grab();
            leaf->drop_on(bud);
        }
    }

    // The money a fruit picked on its branch brings, as the play screen pays
    // it: the kind's branch cost scaled by how far the fruit has grown,
    // (step + 1) / steps, rounded up. The play screen's rule lives in the
    // game layer above this one, so it is written out again here.
    static int BranchValue(const Lumo::TreeDesc& kind, const Lumo::tfruit& fruit) {
        const long long scaled = static_cast<long long>(kind.GetCost(0, fruit.get_image_name())) *
                                 (fruit.get_step() + 1);
        const int steps = Lumo::tfruit::kStepCount;
        return static_cast<int>(scaled >= 0 ? (scaled + steps - 1) / steps : scaled / steps);
    }

    // A fruit picked from its branch, or (casual player) from the ground
    // at its bruised price.
    void Harvest(Lumo::tree& tree, Lumo::tfruit* fruit) {
        FruitTaken(fruit);
        Note("harvest " + fruit->get_image_name());
        if (fruit->Has(Lumo::tshape::kDetached)) {
            constexpr int kOnGround = 2;
            mScore += tree.get_kind().GetCost(kOnGround, fruit->get_image_name());
            tree.end_swing(fruit->get_bend_record());
            mAffectors.RemoveNodeAffectors(fruit);
            Lumo::tree::delete_shape(fruit);
            return;
        }
        mScore += BranchValue(tree.get_kind(), *fruit);
        Lumo::tfruit* copy = Lumo::tfruit::detach(fruit, false);
        mAffectors.RemoveNodeAffectors(copy);
        Lumo::tree::delete_shape(copy);
    }

    // The background stretched over the screen, the layers in view through
    // the camera, then the climate gauges of the first two trees in their
    // corners.
    void Draw() {
        Lumo::MemoryImage canvas;
        canvas.SetSize(kScreenWidth, kScreenHeight);
        canvas.FillRect(Lumo::Rect(0, 0, kScreenWidth, kScreenHeight), Lumo::Color(0, 0, 0, 255),
                        0);
        Lumo::Graphics graphics(&canvas);
        if (Lumo::Image* background = mResources.Get()->GetImageRef("BACKGROUND1").GetImage()) {
            graphics.DrawImageStretched(background, 0, 0, kScreenWidth, kScreenHeight);
        }
        const Lumo::FRect view{0.0f, 0.0f, static_cast<float>(kScreenWidth),
                               static_cast<float>(kScreenHeight)};
        std::vector<Lumo::titem*> nodes;
        for (Lumo::titem* root : mLevels.GetRoots()) {
            if (root->get_world_alpha() > 1e-6f) {
                Lumo::titem::collect_in_view(root, view, nodes);
            }
        }
        std::stable_sort(nodes.begin(), nodes.end(), [](Lumo::titem* a, Lumo::titem* b) {
            return a->get_sort_key() < b->get_sort_key();
        });
        for (Lumo::titem* node : nodes) {
            const Lumo::LumoVector2 shift = mLevels.LayerToScreen(
                mLevels.GetCamera(), Lumo::LumoVector2(0.0f, 0.0f), node->get_layer());
            graphics.PushState();
            graphics.Translate(static_cast<int>(shift.x), static_cast<int>(shift.y));
            node->draw(graphics);
            graphics.PopState();
        }
        DrawOverLevel(graphics);
        DrawGauges(graphics);
        mPicture.assign(canvas.AccessPixels(),
                        canvas.AccessPixels() + kScreenWidth * kScreenHeight);
    }

    void DrawGauges(Lumo::Graphics& graphics) {
        if (Level().global_id == 0) {
            return;
        }
        const std::vector<Lumo::titem_tree*> trees = Trees();
        for (size_t i = 0; i < trees.size() && i < 2; ++i) {
            const Lumo::LumoVector2 onScreen = mLevels.LayerToScreen(
                mLevels.GetCamera(), trees[i]->get_position_2d(), mLevels.GetDefaultLayerIdx());
            const Lumo::LumoVector2 corner(
                onScreen.x > kScreenWidth / 2 ? kScreenWidth - 75.0f : 20.0f, 2.0f);
            trees[i]->get_wetness_gauge().set_position_2d(corner);
            trees[i]->get_temperature_gauge().set_position_2d(
                Lumo::LumoVector2(corner.x + 35.0f, corner.y));
            trees[i]->get_wetness_gauge().draw(graphics);
            trees[i]->get_temperature_gauge().draw(graphics);
        }
    }

    // The trees' log, passing the notices pests care for on to the hooks.
    class Recorder : public TreeTest::EventRecorder {
    public:
        explicit Recorder(SampleLevelHarness* owner) : mOwner(owner) {}
        void on_leaf_torn_off(Lumo::tshape* leaf) override {
            EventRecorder::on_leaf_torn_off(leaf);
            mOwner->LeafTornOff(leaf);
        }
        void on_branch_torn_off(Lumo::tshape* branch) override {
            EventRecorder::on_branch_torn_off(branch);
            mOwner->BranchTornOff(branch);
        }
        void on_fruit_rotted(Lumo::tshape* fruit) override {
            EventRecorder::on_fruit_rotted(fruit);
            mOwner->FruitRotted(fruit);
        }

    private:
        SampleLevelHarness* mOwner;
    };

    SampleResources mResources;
    Lumo::TNodeAffMgr mAffectors;
    Lumo::TImgMgr mImages;
    Lumo::TParticleSystemMgr mEffects;
    Lumo::TShapeMgr mShapes;
    Lumo::TLevelMgr mLevels;
    bool mOk = false;
    GardenPlan mPlan;
    Recorder mRecorder{this};
    float mFadeTimeMax = 0.0f;
    std::vector<float> mGeneratorClocks;
    size_t mNextEvent = 0;
    float mEventClock = 0.0f;
    std::set<Lumo::tshape*> mTargeted;
    std::unique_ptr<CasualGardener> mCasual;
    // The falling items in the level, in the order they came.
    std::vector<Lumo::tfall_itm*> mFalling;
    // The leaf the casual player holds between his two clicks.
    Lumo::tfall_leaf* mHeld = nullptr;
    // His click on a moving thing, aimed at the point (in its layer) and
    // landing at the next frame; none when null.
    Lumo::titem* mPending = nullptr;
    CasualTarget mPendingKind = CasualTarget::kFallingLeaf;
    Lumo::LumoVector2 mPendingPoint;
    int mFrame = 0;
    double mElapsed = 0.0;
    float mSinceGardener = 0.0f;
    int mScore = 0;
    std::vector<uint32_t> mPicture;
};

// What the gardener reached on a level's first task: the target and time of
// the task, the score and the seconds played, stopping once the target is
// reached. started is false when the level could not be started.
struct FirstTaskRun {
    bool started = false;
    int target = 0;
    float time = 0.0f;
    int score = 0;
    double elapsed = 0.0;
};

inline FirstTaskRun PlayFirstTask(int globalId, const GardenPlan& plan = GardenPlan()) {
    FirstTaskRun run;
    SampleLevelHarness level;
    if (!level.Ok() || !level.Start(globalId, plan)) {
        return run;
    }
    run.started = true;
    const Lumo::LevelTask task = level.Level().GetTask(0);
    run.target = task.score;
    run.time = task.time;
    level.Run(task.time, task.score);
    run.score = level.Score();
    run.elapsed = level.Elapsed();
    return run;
}

}  // namespace LevelTest
