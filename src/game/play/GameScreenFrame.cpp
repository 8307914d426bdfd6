// One frame of the play screen and its picture.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "game/play/CloudsMoving.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameAppBase.h"
#include "game/toolkit/GameWindow.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/Matrix.h"
#include "render/TexVertex.h"
#include "render/Transform2D.h"
#include "widgets/WidgetManager.h"
#include "world/climate/TItemUpgrade.h"
#include "world/climate/WeatherState.h"
#include "world/items/HiddenItems.h"
#include "world/items/TItemTree.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/TCamera.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/tree/TTree.h"
#include "world/visuals/ParticleSystem.h"

namespace Lumo {

namespace {
// Update amounts turn into seconds at this rate: an amount of 100 gives one second.
constexpr float kSecondsPerAmount = 0.01f;
// Trees stop growing this long before the level's end.
constexpr float kFrozenBeforeEnd = 3.0f;
// Light-ray texture scroll per second. Starting from 0.5, the offset wraps every 10 seconds.
constexpr float kLightScroll = 0.05f;
constexpr int kHalfTimeHint = 8;
// The hurry-up starts when less than an eighth of the task time is left; for a 120 s task, that is
// the last 15 s.
constexpr float kHurryUpShare = 0.125f;

// Hints of the installed devices by type (rows) and level (columns).
constexpr int kDeviceHints[3][3] = {{9, 10, 11}, {12, 13, 14}, {69, 70, 70}};

// Packs the channels as ARGB in one word: (255, 255, 255, 128) gives 0x80FFFFFF.
uint32_t Packed(int r, int g, int b, int a) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
           (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}
}  // namespace

// The pause state is settled first, so the tree, pest and falling-item freezes follow this frame's
// value. The UI queue runs even while paused; the main queue, world and effects do not. The
// tutorial only ticks while no affector moves the camera. The clock advances after the world has
// updated, so the end check sees this frame's score.
void GameScreen::UpdateSmooth(float amount) {
    const float dt = amount * kSecondsPerAmount;
    tcamera& camera = mLevels->GetCamera();
    if (mTutorial != nullptr && !mAnimations->HasAffectors(&camera) && !mPaused) {
        mTutorial->Tick(dt);
    }
    UpdatePauseState();
    UpdateTreesFrozen();
    if (mPests != nullptr) {
        mPests->SetFrozen(mPaused);
    }
    // The falling items stand still with the clock, like the pests.
    if (mFalling != nullptr) {
        mFalling->SetFrozen(mPaused);
    }
    mUiQueue.Update(dt);
    if (!mPaused) {
        mMainQueue.Update(dt);
        UpdatePointerTarget();
        UpdateDeviceHover();
        if (mWeather != nullptr) {
            mWeather->Update(dt);
        }
        if (mPests != nullptr) {
            mPests->Update(dt);
        }
        mLevels->UpdateItems(dt, true);
        mLightOffset -= dt * kLightScroll;
        if (mLightOffset < 0.0f) {
            mLightOffset = 0.5f;
        }
        if (mClouds != nullptr) {
            mClouds->Update(dt);
        }
        if (mHud != nullptr) {
            mHud->TickTimerButtons(dt);
        }
        if (mCombos != nullptr) {
            mCombos->Update(dt);
        }
        if (mFalling != nullptr) {
            mFalling->Update(dt);
        }
        mAnimations->Update(dt);
    }
    if (mHud != nullptr) {
        // The HUD figures are refreshed every frame, paused or not, so money spent in a dialog
        // shows at once.
        mHud->SetTodayScore(mStats.todayScore);
        mHud->SetTotalMoney(PlayerProfile::GetInstance().mMoney);
    }
    // Without a level (none could be started) there is no clock to run.
    if (mLevelState == kLevelRunning && !mPaused && mPointer != nullptr) {
        AdvanceClock(dt);
    }
    if (ParticleSystem* burst = GetEffect(kHarvestBurstSlot)) {
        // The harvest burst steps by a fixed 1.0 each frame, independent of dt and of the pause.
        burst->Update(1.0f);
    }
    ShowDeviceHints();
    // While the HUD widget is this screen's child, MoveToBottom is applied to it every frame.
    if (mHud != nullptr && mHud->GetWidget().mParent == this) {
        MoveToBottom(&mHud->GetWidget());
    }
    UpdatePopups();
    CheckHurryUp();
    Invalidate();
}

// The game pauses while the top window is a direct child of the current screen, or while the hint
// dialog is open.
void GameScreen::UpdatePauseState() {
    WindowManager* windows = WindowManager::GetInstance();
    if (windows != nullptr && windows->GetCurrentWindow() != nullptr &&
        windows->GetCurrentWindow()->mParent == windows->GetCurrentScreen()) {
        mPaused = true;
        return;
    }
    mPaused = mApp != nullptr && mApp->mDialogMap.count(kHintDialogId) != 0;
}

void GameScreen::UpdateTreesFrozen() {
    // With a 60 s task, the trees freeze from an elapsed time of 57 s, as well as whenever the
    // game is paused.
    const bool frozen = mPaused || CurrentTask().time - kFrozenBeforeEnd <= mStats.elapsed;
    tworld& world = mLevels->GetWorld();
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        world.get_tree_item(i)->get_tree().set_paused(frozen);
    }
}

// The elapsed time is clamped to the task time, so the clock never runs past the end. While
// elapsed is negative, the clock is not advanced, but the end check still runs.
void GameScreen::AdvanceClock(float dt) {
    const float taskTime = CurrentTask().time;
    if (mStats.elapsed >= 0.0f) {
        const float half = taskTime * 0.5f;
        const float old = mStats.elapsed;
        mStats.elapsed = std::min(old + dt, taskTime);
        // Half time fires only on the frame that crosses it. For a 60 s task, an old value of
        // 29.99 and a new one of 30.006 trigger it once.
        if (old < half && half <= mStats.elapsed) {
            OnHalfTime();
        }
    }
    const int result = CheckLevelEnd();
    if (result != kLevelRunning) {
        EndLevel(result);
    }
}

void GameScreen::OnHalfTime() {
    if (!TakesLevelHints() || !MayShowHint(kHalfTimeHint)) {
        return;
    }
    // The hint points at the centre of the HUD's time bar.
    const Rect bar = mHud != nullptr ? mHud->GetTimeBarRect() : Rect();
    mTutorial->AddDelay(0.5f);
    mTutorial->ShowHintAt(kHalfTimeHint,
                          LumoVector2(static_cast<float>(bar.mX + bar.mWidth / 2),
                                      static_cast<float>(bar.mY + bar.mHeight / 2)),
                          false, true);
}

// At most one device hint is queued per frame, and only while no other hint is pending. The first
// installed device whose hint may still be shown wins.
void GameScreen::ShowDeviceHints() {
    if (mPaused || !TakesLevelHints() || !mTutorial->IsEmpty()) {
        return;
    }
    for (titem_upgrade* device : mLevels->GetWorld().get_upgrade_devices()) {
        const ShopItem& item = device->get_shop_item();
        // Only devices with purpose 2 and type and level inside the table get a hint.
        if (item.purp != 2 || item.type < 0 || item.type > 2 || item.level < 0 || item.level > 2) {
            continue;
        }
        const int hint = kDeviceHints[item.type][item.level];
        if (MayShowHint(hint)) {
            mTutorial->AddDelay(0.5f);
            mTutorial->ShowHintForNode(device, hint);
            return;
        }
    }
}

void GameScreen::UpdatePopups() {
    // The index only advances when the popup is kept, so the element that moves into slot i after
    // an erase is still checked.
    for (size_t i = 0; i < mPopups.size();) {
        if (mPopups[i].Update()) {
            ++i;
        } else {
            mPopups.erase(mPopups.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void GameScreen::CheckHurryUp() {
    const LevelTask task = CurrentTask();
    const float remaining = task.time - mStats.elapsed;
    // The hurry-up starts once per level, because mHurryUp stays set. It does not start when the
    // task's score is already reached, or once the time is up.
    if (remaining > 0.0f && remaining < task.time * kHurryUpShare && !mHurryUp &&
        mStats.todayScore < task.score) {
        StartTickingSound();
        mHurryUp = true;
        if (mCombos != nullptr) {
            const Rect bar = mHud != nullptr ? mHud->GetTimeBarRect() : Rect();
            mCombos->ShowHurryUp(bar.mX, bar.mY);
        }
    }
}

void GameScreen::Draw(Graphics& graphics) {
    // The layers are planned first, because planning fills the opaque cover that lets
    // DrawBackground skip hidden screen areas.
    OpaqueCover layersCover(graphics.mClipRect);
    const LayerDrawing layers = PlanLayers(graphics, layersCover);
    DrawBackground(graphics, layersCover);
    DrawLayers(graphics, layers);
    DrawLightRays(graphics);
    if (ParticleSystem* burst = GetEffect(kHarvestBurstSlot)) {
        burst->Draw(graphics);
    }
    DrawPopups(graphics);
    // The shade darkens the picture as brightness drops: brightness 0.6 gives a black overlay of
    // alpha 102, and brightness 1 gives none. Gauges and combos are drawn after it, so they are
    // not darkened.
    const int shade = 255 - static_cast<int>(mBrightness * 255.0f);
    if (shade > 0) {
        graphics.SetColor(Color(0, 0, 0, shade));
        graphics.FillRect(0, 0, mWidth, mHeight);
    }
    DrawClimateGauges(graphics);
    if (mCombos != nullptr) {
        mCombos->Draw(graphics);
    }
}

void GameScreen::DrawBackground(Graphics& graphics, const OpaqueCover& layersCover) {
    Image* background = ResCatalog::BACKGROUND1;
    // Where the layers' opaque pictures paint over the whole screen, the
    // background would only cost its time.
    const FRect screen{graphics.mTransX, graphics.mTransY, static_cast<float>(mWidth),
                       static_cast<float>(mHeight)};
    Rect uncovered;
    // When nothing of the screen is left uncovered, the background is not drawn at all.
    if (background == nullptr || !layersCover.UncoveredBounds(screen, uncovered)) {
        return;
    }
    // A background of the screen's size needs no stretching.
    if (background->GetWidth() == mWidth && background->GetHeight() == mHeight) {
        graphics.DrawImage(background, 0, 0);
    } else {
        graphics.DrawImageStretched(background, 0, 0, mWidth, mHeight);
    }
}

// Only nodes under roots with visible alpha and inside the camera view are collected. The stable
// sort keeps nodes with equal keys in the order they were collected. Each node's shift is the
// camera position times its layer's parallax factor: with the camera at x 200 and a factor of 0.5,
// the shift is -100.
GameScreen::LayerDrawing GameScreen::PlanLayers(const Graphics& graphics,
                                                OpaqueCover& cover) const {
    const tcamera& camera = mLevels->GetCamera();
    const FRect view{0.0f, 0.0f, static_cast<float>(camera.get_width()),
                     static_cast<float>(camera.get_height())};
    LayerDrawing layers;
    std::vector<titem*>& nodes = layers.mNodes;
    for (titem* root : mLevels->GetRoots()) {
        if (root->get_world_alpha() > 1e-6f) {
            titem::collect_in_view(root, view, nodes);
        }
    }
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](titem* a, titem* b) { return a->get_sort_key() < b->get_sort_key(); });
    const LumoVector2 at = camera.get_position_2d();
    std::vector<LumoVector2> offsets;
    layers.mShifts.reserve(nodes.size());
    offsets.reserve(nodes.size());
    for (titem* node : nodes) {
        const float m = mLevels->GetShiftMult(node->get_layer());
        const Point shift(static_cast<int>(-at.x * m), static_cast<int>(-at.y * m));
        layers.mShifts.push_back(shift);
        offsets.emplace_back(graphics.mTransX + static_cast<float>(shift.mX),
                             graphics.mTransY + static_cast<float>(shift.mY));
    }
    // Far layers are often painted over, wholly or in part, by the opaque
    // pictures of nearer ones; those pixels would only cost their time.
    layers.mParts = FindVisibleParts(nodes, offsets, cover);
    return layers;
}

// Each node is clipped to its visible part and shifted by its layer's parallax. Nodes with no
// visible part are skipped. The outer push/pop pair restores the graphics state once all nodes are
// drawn.
void GameScreen::DrawLayers(Graphics& graphics, const LayerDrawing& layers) {
    graphics.PushState();
    for (size_t i = 0; i < layers.mNodes.size(); ++i) {
        const Rect& part = layers.mParts[i];
        if (part.mWidth <= 0 || part.mHeight <= 0) {
            continue;
        }
        graphics.PushState();
        graphics.mClipRect = part;
        graphics.Translate(layers.mShifts[i].mX, layers.mShifts[i].mY);
        layers.mNodes[i]->draw(graphics);
        graphics.PopState();
    }
    graphics.PopState();
}

void GameScreen::DrawLightRays(Graphics& graphics) {
    Image* light = ResCatalog::light;
    // mSunFactor from 0 to 1 maps to an alpha from 0 to 255.
    const int sunAlpha = static_cast<int>(mSunFactor * 255.0f);
    // Added at alpha 0 the rays change no pixel: without sun there is nothing to draw.
    if (light == nullptr || sunAlpha <= 0) {
        return;
    }
    graphics.PushState();
    const float o = mLightOffset;
    // A 50 by 50 quad whose texture runs vertically from o to o + 1, so lowering mLightOffset
    // scrolls the rays along the beam.
    TexVertex quad[2][3] = {
        {TexVertex(0, 0, 0, o), TexVertex(50, 0, 1, o), TexVertex(0, 50, 0, o + 1)},
        {TexVertex(0, 50, 0, o + 1), TexVertex(50, 0, 1, o), TexVertex(50, 50, 1, o + 1)}};
    Transform2D transform;
    // The quad is stretched to 650 by 16000 units, turned by about 14 degrees and moved 50 units
    // left.
    transform.Scale(13.0f, 320.0f);
    transform.RotateRad(0.2443461f);
    transform.Translate(-50.0f, 0.0f);
    const Matrix3& matrix = transform.GetMatrix();
    const uint32_t colour = Packed(255, 255, 255, sunAlpha);
    for (auto& triangle : quad) {
        for (TexVertex& vertex : triangle) {
            const Vector2 moved = matrix.TransformPoint(Vector2(vertex.mX, vertex.mY));
            vertex.mX = moved.mX;
            vertex.mY = moved.mY;
            vertex.mColor = colour;
        }
    }
    graphics.SetDrawMode(Image::DRAWMODE_ADDITIVE);
    graphics.DrawTexturedTriangles(light, quad, 2);
    graphics.PopState();
}

void GameScreen::DrawPopups(Graphics& graphics) {
    Font* font = ResCatalog::FONT_HOBOSTD18;
    for (ScorePopup& popup : mPopups) {
        // A popup fades with its speed: at half of kSpeed the alpha is 127, and a stopped popup is
        // invisible.
        const int a = static_cast<int>(std::max(std::fabs(popup.vx), std::fabs(popup.vy)) * 255.0 /
                                       ScorePopup::kSpeed);
        if (font != nullptr) {
            const std::wstring text = L"$" + std::to_wstring(popup.value);
            graphics.SetFont(font);
            graphics.SetColor(Color(139, 65, 125, a));
            // The purple copy, drawn one pixel down and right, is a shadow under the yellow text.
            graphics.DrawString(text, static_cast<int>(popup.x + 1), static_cast<int>(popup.y + 1));
            graphics.SetColor(Color(255, 255, 0, a));
            graphics.DrawString(text, static_cast<int>(popup.x), static_cast<int>(popup.y));
        }
        if (popup.trail != nullptr) {
            popup.trail->Draw(graphics);
        }
    }
}

void GameScreen::DrawClimateGauges(Graphics& graphics) {
    // The gauges are hidden while a camera shift command is queued, and on the level with global
    // id 0.
    if (mMainQueue.FindByName("MakeCameraShiftCmd") != nullptr ||
        mLevels->GetWorld().level.global_id == 0) {
        return;
    }
    tworld& world = mLevels->GetWorld();
    const tcamera& camera = mLevels->GetCamera();
    const float width = static_cast<float>(camera.get_width());
    // Only the first two trees get gauges.
    for (int i = 0; i < world.get_tree_item_count() && i < 2; ++i) {
        titem_tree* tree = world.get_tree_item(i);
        const LumoVector2 onScreen = mLevels->LayerToScreen(camera, tree->get_world_position_2d(),
                                                            mLevels->GetDefaultLayerIdx());
        // Each tree's gauges sit in the top corner on the tree's side of the screen: at x = width
        // - 75 when the tree is right of centre, else at x = 20. The temperature gauge sits 35 px
        // to the right of the wetness gauge.
        const LumoVector2 corner(onScreen.x > width / 2 ? width - 75.0f : 20.0f, 2.0f);
        tree->get_wetness_gauge().set_position_2d(corner);
        tree->get_temperature_gauge().set_position_2d(LumoVector2(corner.x + 35.0f, corner.y));
        tree->get_wetness_gauge().draw(graphics);
        tree->get_temperature_gauge().draw(graphics);
    }
}

}  // namespace Lumo
