#include "game/hud/TextSceneCmd.h"

#include <utility>
#include <vector>

#include "game/hud/ComboHost.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/TNodeAffMgr.h"

namespace Lumo {

namespace {

// A combo text pops from nothing to 1.8 times its size and settles at 0.9,
// waits, then flies into the today score bar, turning and fading.
constexpr float kComboPulseEnd = 0.9f;
constexpr float kComboPulseTime = 0.4f;
constexpr float kComboWait = 0.5f;
constexpr float kFlightAngle = 100.0f;
constexpr float kFlightAlpha = 0.15f;
constexpr float kFlightScale = 0.3f;
constexpr float kFlightTime = 0.4f;
constexpr float kComboTail = 0.5f;

// A text of the level's end grows to 1.2 times its size, stays, then
// shrinks away while its sparkles die out.
constexpr float kEncourageSize = 1.2f;
constexpr float kEncourageGrowTime = 1.0f;
constexpr float kEncourageStay = 2.5f;
constexpr float kEncourageShrinkTime = 1.0f;
constexpr float kEncourageGone = 0.7f;
constexpr float kEncourageTail = 1.0f;

constexpr float kOvershoot = 1.0f;

}  // namespace

TextSceneCmd::TextSceneCmd(std::string textName, const LumoVector2& screenPosition)
    : mTextName(std::move(textName)), mScreenPosition(screenPosition) {}

// The scene's animations live in the animation manager; the node's own
// destructor takes them out.
TextSceneCmd::~TextSceneCmd() = default;

std::string TextSceneCmd::SceneFile(const std::string& textName) {
    return "data/levels/" + textName + ".lvl";
}

bool TextSceneCmd::LoadScene() {
    TLevelMgr* levels = TLevelMgr::GetInstance();
    if (levels == nullptr) {
        return false;
    }
    // Paid from the budget of the level's items, which reads each text's
    // scene once a level; the copy is given back when the scene goes.
    mScene.reset(levels->LoadItemScene(SceneFile(mTextName)));
    if (!mScene) {
        return false;
    }
    SetParticlesRunning(true);
    mScene->set_position_2d(mScreenPosition);
    return true;
}

bool TextSceneCmd::StopParticles() {
    SetParticlesRunning(false);
    return true;
}

void TextSceneCmd::SetParticlesRunning(bool running) {
    if (!mScene) {
        return;
    }
    std::vector<titem*> sparkles;
    titem::collect_by_item_type(mScene.get(), titem_templ::kParticleSystem, sparkles);
    for (titem* sparkle : sparkles) {
        if (ParticleSystem* system = sparkle->get_particle_system()) {
            if (running) {
                system->Start();
            } else {
                system->Stop();
            }
        }
    }
}

MakeComboCmd::MakeComboCmd(ComboHost* host, const LumoVector2& origin, std::string textName,
                           const LumoVector2& screenPosition, int bonus)
    : TextSceneCmd(std::move(textName), screenPosition),
      mHost(host),
      mOrigin(origin),
      mBonus(bonus) {}

int MakeComboCmd::OnPhase(int phase) {
    if (phase == kPhaseEnd) {
        // Paid however the text ends: flown in, cut short or never shown.
        if (mHost != nullptr) {
            mHost->AddTodayScore(mBonus);
        }
        DeleteScene();
        return kRun;
    }
    if (phase != kPhaseStart || GetScene() != nullptr) {
        // Added, or started again after an encouragement text pushed it back:
        // its animation goes on where it was.
        return kRun;
    }
    if (!LoadScene()) {
        return kRefuse;
    }
    titem* scene = GetScene();
    const LumoVector2 bar =
        mHost != nullptr ? mHost->GetTodayScoreBarPosition() : LumoVector2(0.0f, 0.0f);
    AbstractCmdQueue* steps = GetChildQueue(true);
    steps->Add(MakePulseCmd(scene, 0.0f, kComboPulseEnd, kOvershoot, kComboPulseTime));
    steps->Add(new DelayCmd(kComboWait));
    steps->Add(MakeBlendTransformCmd(scene, bar, kFlightAngle, kFlightAlpha,
                                     LumoVector2(kFlightScale, kFlightScale), kFlightTime));
    steps->Add(new CmdCallFunction0<TextSceneCmd, bool>(this, &TextSceneCmd::StopParticles));
    steps->Add(new DelayCmd(kComboTail));
    if (GetTextName() != "hurry_up" && mHost != nullptr) {
        mHost->ShowFirstComboHint(mOrigin);
    }
    return kRun;
}

MakeEncourageCmd::MakeEncourageCmd(std::string textName, const LumoVector2& screenPosition)
    : TextSceneCmd(std::move(textName), screenPosition) {}

int MakeEncourageCmd::OnPhase(int phase) {
    if (phase == kPhaseEnd) {
        DeleteScene();
        return kRun;
    }
    if (phase != kPhaseStart || GetScene() != nullptr) {
        return kRun;
    }
    if (!LoadScene()) {
        return kRefuse;
    }
    titem* scene = GetScene();
    AbstractCmdQueue* steps = GetChildQueue(true);
    steps->Add(MakePulseCmd(scene, 0.0f, kEncourageSize, kOvershoot, kEncourageGrowTime));
    steps->Add(new DelayCmd(kEncourageStay));
    steps->Add(MakePulseCmd(scene, kEncourageSize, 0.0f, kOvershoot, kEncourageShrinkTime));
    steps->Add(new DelayCmd(kEncourageGone));
    steps->Add(new CmdCallFunction0<TextSceneCmd, bool>(this, &TextSceneCmd::StopParticles));
    steps->Add(new DelayCmd(kEncourageTail));
    return kRun;
}

}  // namespace Lumo
