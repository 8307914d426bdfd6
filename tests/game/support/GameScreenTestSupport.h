#pragma once

// The play screen on a level of the generated sample set, its tutorial and
// combo parts replaced by recorders and its sounds logged by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SamplePlayScreenFixture.h"
#include "TempDir.h"
#include "catalog/ResCatalog.h"
#include "game/app/GameApp.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/PlayScreenParts.h"
#include "world/climate/TItemUpgrade.h"
#include "world/items/TFallItem.h"
#include "world/items/TItemTree.h"
#include "world/level/TLevelMgr.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace PlayScreenTest {

// The first sample level with device slots (the fifth of the first group).
constexpr int kDeviceLevel = 4;

// The game application that logs the sounds by their catalog names.
class SoundLog : public Lumo::GameApp {
public:
    void PlaySoundId(int soundId) override { sounds.push_back(Name(soundId)); }
    void PlaySoundIdPan(int soundId, int pan) override {
        sounds.push_back(Name(soundId) + " pan " + std::to_string(pan));
    }
    static std::string Name(int soundId) {
        return Lumo::ResCatalog::GetNameByResource(Lumo::ResCatalog::ResourceValue{soundId});
    }
    std::vector<std::string> sounds;
};

// The hint queue as the list of hints queued, with the once-only rule.
class RecordingTutorial : public Lumo::PlayTutorial {
public:
    void Clear() override {}
    bool IsEmpty() const override { return hints.empty(); }
    void Tick(float) override {}
    bool IsHintQueued(int hint) const override {
        return std::find(hints.begin(), hints.end(), hint) != hints.end();
    }
    void AddDelay(float) override {}
    void ShowHintAt(int hint, const Lumo::LumoVector2&, bool, bool) override {
        hints.push_back(hint);
    }
    Lumo::ShowHintsDialogCmd* ShowHintForNode(Lumo::tnode_*, int hint) override {
        hints.push_back(hint);
        return nullptr;
    }
    bool QueueHintOnce(Lumo::tnode_* node, int hint, float) override {
        if (IsHintQueued(hint) || Lumo::PlayerProfile::GetInstance().IsHintShown(hint)) {
            return false;
        }
        ShowHintForNode(node, hint);
        return true;
    }
    bool QueueHintOnceAt(const Lumo::LumoVector2& point, int hint, float, bool inWorld,
                         bool quadrant) override {
        if (IsHintQueued(hint) || Lumo::PlayerProfile::GetInstance().IsHintShown(hint)) {
            return false;
        }
        ShowHintAt(hint, point, inWorld, quadrant);
        return true;
    }
    void RemoveHintsFor(const Lumo::tnode_*) override {}
    std::vector<int> hints;
};

// The combo texts as the encouragements and hurry-ups asked for.
class RecordingCombos : public Lumo::PlayCombos {
public:
    void Clear() override {}
    bool IsEmpty() const override { return true; }
    void Update(float) override {}
    void Draw(Lumo::Graphics&) override {}
    void OnFruitHarvested(Lumo::tshape*) override {}
    void OnPestKilled(Lumo::tnode_*) override {}
    void ShowHurryUp(int, int) override { ++hurryUps; }
    void EncourageFirst(const std::string& scene, int, int) override { texts.push_back(scene); }
    int hurryUps = 0;
    std::vector<std::string> texts;
};

// The HUD as the play screen drives it: faces and tool buttons logged.
class RecordingHud : public Lumo::PlayHud {
public:
    Lumo::Widget& GetWidget() override { return widget; }
    bool HasTodayBar() const override { return false; }
    void SetTodayTarget(int) override {}
    void SetTodayScore(int) override {}
    void SetTotalMoney(int) override {}
    Lumo::Rect GetTimeBarRect() const override { return Lumo::Rect(); }
    void ResetTimerButtons() override {}
    void TickTimerButtons(float) override {}
    void HideToolButton(int tool) override { log.push_back("hide " + ToolName(tool)); }
    void ConfigureToolButton(int tool, int level, float maxTime, float effectTime) override {
        log.push_back(ToolName(tool) + " level " + std::to_string(level) + " times " +
                      Seconds(maxTime) + " " + Seconds(effectTime));
    }
    Lumo::Rect GetToolButtonRect(int) const override { return Lumo::Rect(0, 0, 60, 60); }
    void SetHeroFace(int state) override { faces.push_back(state); }
    void EnableMenuButton(bool) override {}

    static std::string ToolName(int tool) {
        return tool == kFertilizer ? "fertilizer" : "anti-parasite";
    }
    static std::string Seconds(float seconds) { return std::to_string(static_cast<int>(seconds)); }

    Lumo::Widget widget;
    std::vector<std::string> log;
    std::vector<int> faces;
};

// The sample set's resources, particle templates and shops loaded; the screen
// has no level yet.
class SampleScreenFixture : public GameTest::SamplePlayScreenFixture<SoundLog> {
protected:
    void SetUp() override {
        SamplePlayScreenFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        mEffects = std::make_unique<Lumo::TParticleSystemMgr>(mResources.Get());
        mEffects->LoadTemplates();
        mScreen->Resize(0, 0, 800, 600);
        auto tutorial = std::make_unique<RecordingTutorial>();
        mTutorial = tutorial.get();
        mScreen->SetTutorial(std::move(tutorial));
        auto combos = std::make_unique<RecordingCombos>();
        mCombos = combos.get();
        mScreen->SetCombos(std::move(combos));
    }

    Lumo::tworld& World() { return mScreen->GetLevelMgr()->GetWorld(); }
    Lumo::tcamera& Camera() { return mScreen->GetLevelMgr()->GetCamera(); }
    float TaskTime() { return mScreen->CurrentTask().time; }
    void Frame() { mScreen->UpdateSmooth(1.0f); }
    // The falling items once the first has come, after at most 6000 frames.
    const std::vector<Lumo::tfall_itm*>& WaitForFallingItems() {
        const std::vector<Lumo::tfall_itm*>& falling = mScreen->GetFallingItems()->GetItems();
        for (int frame = 0; frame < 6000 && falling.empty(); ++frame) {
            Frame();
        }
        return falling;
    }
    // Gives the player the game shop's tool of that name.
    void GiveTool(const std::string& name) {
        mShops->GetGameShop()->UnlockItemByName(name);
        const Lumo::ShopItem* tool = mShops->GetGameShop()->FindItem(name);
        ASSERT_NE(tool, nullptr) << name;
        Lumo::PlayerProfile::GetInstance().mGardenTools[tool->type] = *tool;
    }
    std::vector<Lumo::titem_upgrade*> Slots() {
        std::vector<Lumo::titem*> items;
        for (Lumo::titem* root : mScreen->GetLevelMgr()->GetRoots()) {
            Lumo::titem::collect_by_item_type(root, Lumo::titem_templ::kUpgrade, items);
        }
        std::vector<Lumo::titem_upgrade*> slots;
        for (Lumo::titem* item : items) {
            slots.push_back(static_cast<Lumo::titem_upgrade*>(item));
        }
        return slots;
    }
    // The middle of the item's picture on the screen.
    Lumo::LumoVector2 CentreOnScreen(Lumo::titem& item) {
        Lumo::FRect bounds;
        EXPECT_TRUE(item.get_bounds(bounds));
        return mScreen->GetLevelMgr()->LayerToScreen(
            Camera(), Lumo::LumoVector2(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2),
            item.get_layer());
    }
    // A fruit of the first tree's last phase, still waiting to grow.
    Lumo::tshape* FirstFruit() {
        Lumo::tree& tree = World().get_tree_item(0)->get_tree();
        std::vector<Lumo::tshape*> fruits;
        Lumo::tshape::collect_by_kind(tree.get_phase_root(tree.get_phase_count() - 1),
                                      Lumo::tshape::kFruit, fruits);
        return fruits.empty() ? nullptr : fruits.front();
    }

    std::unique_ptr<Lumo::TParticleSystemMgr> mEffects;
    RecordingTutorial* mTutorial = nullptr;
    RecordingCombos* mCombos = nullptr;
};

// Copies the sample set's world files (properties, level scenes, tree phases)
// from the program's folder into the folder, where a test may change them.
inline void CopySampleWorld(const std::filesystem::path& program,
                            const std::filesystem::path& folder) {
    for (const char* part : {"properties", "data/levels", "data/trees"}) {
        std::filesystem::create_directories(folder / part);
        std::filesystem::copy(program / part, folder / part,
                              std::filesystem::copy_options::recursive);
    }
}

// Adds the shapes after the first group scene's own, in a copy of the sample
// set's world files at the folder.
inline void AddToFirstScene(const std::filesystem::path& folder, const std::string& shapes) {
    const std::filesystem::path scene = folder / "data/levels/garden_1.xml";
    std::string text = LumoTest::ReadFile(scene);
    text.insert(text.rfind("</Shapes>"), shapes);
    LumoTest::WriteFile(scene, text);
}

// Adds the falling item kinds (<Item> elements) after falling_items.xml's
// own, in a copy of the sample set's world files at the folder.
inline void AddToFallingItems(const std::filesystem::path& folder, const std::string& kinds) {
    const std::filesystem::path items = folder / "properties/falling_items.xml";
    std::string text = LumoTest::ReadFile(items);
    text.insert(text.rfind("</FallingItems>"), kinds);
    LumoTest::WriteFile(items, text);
}

// Apple trees placed count times along a level scene's ground, more than
// its trees may hold for a count of some thousands.
inline std::string AppleTrees(int count) {
    std::string trees;
    for (int i = 0; i < count; ++i) {
        trees += "<Shape str_id=\"Apple-tree\" item_type=\"2\" layer_idx=\"3\" x=\"" +
                 std::to_string(100 + i % 600) + "\" y=\"420\"/>";
    }
    return trees;
}

// The level's items of the type at the top of its scene.
inline int RootsOfType(Lumo::GameScreen& screen, int itemType) {
    int count = 0;
    for (Lumo::titem* root : screen.GetLevelMgr()->GetRoots()) {
        count += root->get_item_type() == itemType ? 1 : 0;
    }
    return count;
}

}  // namespace PlayScreenTest
