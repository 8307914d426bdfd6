#pragma once

// A first level harness: it owns what the play screen owns for a level (the
// level manager with its items, the shape, image and node-animation
// managers and the particle catalogue) and runs frames in the world's order
// without a screen: the level's climate goes to the tree items, the items
// and the node animations run, a generator lets leaves fall, and a gardener
// drops falling leaves on ready buds. Every tree and falling-item event goes
// into one log with its time; manure acts from a set second, and at another
// the level is drawn into memory.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CatalogTestSupport.h"
#include "SceneItemsTestSupport.h"
#include "TreeOrchard.h"
#include "TreeTestSupport.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/items/TFallLeaf.h"
#include "world/items/TItemTree.h"
#include "world/scene/NodeAffectors.h"
#include "world/toolkit/RandomTable.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace LevelTest {

using Lumo::titem_templ;

struct LevelPlan {
    int seed = 1234;
    float wetness = 0.5f;
    float temperature = 0.5f;
    // A leaf or (every third time) a spray falls this often.
    float generatePeriod = 2.0f;
    // Manure acts on the trees from this second on.
    int manureSecond = 30;
    // The level is drawn into Picture() at this second.
    int pictureSecond = 60;
};

class LevelHarness : public Lumo::tfall_leaf_listener {
public:
    static constexpr float kStep = 0.01f;

    LevelHarness()
        : mEffects([this](const std::string&) { return &mParticle; }),
          mTemplates(SceneItemsTest::LoadFixtureTemplates(mEffects, "falling/anti_pest.xml")) {
        mParticle.SetSize(2, 2);
        PaintGlow(mGlow);
    }

    bool Ok() const { return mWorld.ok && mTemplates > 0; }

    // The level start: the random tables from the seed, one bare apple tree
    // at (400, 500) as the scene's tree item.
    bool Start(const LevelPlan& plan) {
        mPlan = plan;
        Lumo::RandomTable::Fill(plan.seed);
        mTree = static_cast<Lumo::titem_tree*>(
            mLevels.CreateItem(titem_templ(titem_templ::kTree, "Apple-tree"), true));
        if (mTree == nullptr) {
            return false;
        }
        mTree->set_position_2d(TreeTest::kTreePlace);
        TreeTest::MakeBare(mTree->get_tree());
        mTree->get_tree().set_listener(&mRecorder);
        mLevels.GetWorld().add_tree_item(mTree);
        return true;
    }

    // Runs the seconds in frames of 0.01 s.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / kStep + 0.5f);
        for (int frame = 0; frame < frames; ++frame) {
            Frame();
        }
    }

    // Every event as "time name id", in order.
    std::vector<std::string> Log() const { return TreeTest::Lines(mRecorder.entries); }
    // The level as drawn at the picture second, 800 x 600; empty before.
    const std::vector<uint32_t>& Picture() const { return mPicture; }
    int Count(const std::string& name) const { return mRecorder.Count(name); }

    void on_item_grabbed(Lumo::tfall_leaf*) override { Note("item_grabbed"); }
    void on_item_dropped(Lumo::tfall_leaf*) override { Note("item_dropped"); }
    void on_item_attached(Lumo::tfall_leaf*) override { Note("item_attached"); }

private:
    void Frame() {
        ++mFrame;
        mRecorder.now = mFrame * static_cast<double>(kStep);
        if (mFrame % 100 == 1) {
            mTree->set_climate(mPlan.wetness, mPlan.temperature);
        }
        mLevels.UpdateItems(kStep, false);
        mWorld.affectors.Update(kStep);
        mSinceGenerated += kStep;
        if (mSinceGenerated >= mPlan.generatePeriod) {
            mSinceGenerated = 0.0f;
            Generate();
        }
        if (mFrame % 50 == 0) {
            Garden();
        }
        RemoveFinished();
        if (mFrame == mPlan.manureSecond * 100) {
            mTree->set_manure_target(1.0f);
        }
        if (mFrame == mPlan.pictureSecond * 100) {
            Draw();
        }
    }

    // The level's items in the order of their sort keys over a sky colour.
    void Draw() {
        Lumo::MemoryImage canvas;
        canvas.SetSize(LumoTest::kGoldenWidth, LumoTest::kGoldenHeight);
        canvas.FillRect(Lumo::Rect(0, 0, LumoTest::kGoldenWidth, LumoTest::kGoldenHeight),
                        Lumo::Color(200, 226, 240, 255), 0);
        Lumo::Graphics graphics(&canvas);
        std::vector<Lumo::titem*> items;
        for (Lumo::titem* root : mLevels.GetRoots()) {
            Lumo::titem::collect_all(root, items);
        }
        std::stable_sort(items.begin(), items.end(), [](Lumo::titem* a, Lumo::titem* b) {
            return a->get_sort_key() < b->get_sort_key();
        });
        for (Lumo::titem* item : items) {
            item->draw(graphics);
        }
        mPicture.assign(canvas.AccessPixels(),
                        canvas.AccessPixels() + LumoTest::kGoldenWidth * LumoTest::kGoldenHeight);
    }

    void Generate() {
        const char* kind = ++mGenerated % 3 == 0 ? "spray" : "leaf";
        auto* item = static_cast<Lumo::tfall_leaf*>(
            mLevels.CreateItem(titem_templ(titem_templ::kFallingItem, kind), true));
        if (item == nullptr) {
            return;
        }
        item->set_listener(this);
        item->set_position_2d(
            Lumo::LumoVector2(250.0f + 300.0f * Lumo::RandomTable::NextFloat(), 0.0f));
        mWorld.affectors.AddLeafFall(item, 600.0f, 0.3f + 0.7f * Lumo::RandomTable::NextFloat(),
                                     0.6f);
        Note(std::string("fall ") + kind);
    }

    // While some bud is ready and has not grown, catches the falling leaves
    // and drops each on such a bud; the others fall on untouched.
    void Garden() {
        std::vector<Lumo::tshape*> buds;
        Lumo::tshape::collect_ready_buds(mTree->get_tree().get_trunk(), buds);
        for (Lumo::titem* root : mLevels.GetRoots()) {
            auto* leaf = dynamic_cast<Lumo::tfall_leaf*>(root);
            if (leaf == nullptr || !leaf->is_alive() || leaf->get_life_timer() > 0.0f) {
                continue;
            }
            Lumo::tshape* target = nullptr;
            for (Lumo::tshape* bud : buds) {
                if (!bud->is_grown() && bud->is_ready()) {
                    target = bud;
                    break;
                }
            }
            if (target == nullptr) {
                return;
            }
            leaf->grab();
            leaf->drop_on(target);
        }
    }

    // Used items, and leaves whose fall has ended, leave the level.
    void RemoveFinished() {
        std::vector<Lumo::titem*> finished;
        for (Lumo::titem* root : mLevels.GetRoots()) {
            auto* item = dynamic_cast<Lumo::tfall_itm*>(root);
            if (item != nullptr &&
                (!item->is_alive() || (item->get_life_timer() <= Lumo::tfall_itm::kLifeTimerOff &&
                                       !mWorld.affectors.HasAffectors(item)))) {
                finished.push_back(item);
            }
        }
        for (Lumo::titem* item : finished) {
            mWorld.affectors.RemoveNodeAffectors(item);
            mLevels.DeleteNode(item);
        }
    }

    void Note(const std::string& name) { mRecorder.entries.push_back({mRecorder.now, name, -1}); }

    // The manure glow's picture: warm light growing towards the ground.
    static void PaintGlow(Lumo::MemoryImage& glow) {
        glow.SetSize(32, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                const uint32_t light = static_cast<uint32_t>(y * 15 + (x % 8) * 4);
                glow.AccessPixels()[y * 32 + x] = 0xFF000000u | light << 16 | (light * 3 / 4) << 8;
            }
        }
        glow.FlagBitsChanged();
    }

    Lumo::MemoryImage mGlow;
    CatalogTest::BoundCatalogImage mGlowBinding{"manure_fx", &mGlow};
    Lumo::MemoryImage mParticle;
    Lumo::TParticleSystemMgr mEffects;
    int mTemplates;
    TreeTest::TreeWorld mWorld;
    Lumo::TLevelMgr mLevels{800, 600};
    TreeTest::EventRecorder mRecorder;
    Lumo::titem_tree* mTree = nullptr;
    LevelPlan mPlan;
    int mFrame = 0;
    int mGenerated = 0;
    float mSinceGenerated = 0.0f;
    std::vector<uint32_t> mPicture;
};

}  // namespace LevelTest
