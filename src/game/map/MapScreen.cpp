// The map screen's life: its resources, what happens when it comes up and
// goes away, the per-update animation and the comics shown on the way.
#include "game/map/MapScreen.h"

#include <algorithm>
#include <cstdio>

#include "assets/SoundManager.h"
#include "catalog/ResCatalog.h"
#include "game/hints/TutorialHandler.h"
#include "game/hints/TutorialShopHints.h"
#include "game/map/ComicPages.h"
#include "game/map/Comix.h"
#include "game/map/DynamicComix.h"
#include "game/map/MapButton.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameAppBase.h"
#include "game/shop/ShopScreen.h"
#include "game/toolkit/WindowManager.h"
#include "platform/random/CRandom.h"
#include "render/Image.h"
#include "render/MemoryImage.h"
#include "widgets/WidgetManager.h"
#include "world/level/TLevelMgr.h"
#include "world/levels/LevelDesc.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/visuals/CatalogImage.h"
#include "world/visuals/KeyframeAnimation.h"
#include "world/visuals/ParticleEmitter.h"
#include "world/visuals/ParticleSystem.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace Lumo {

namespace {

constexpr int kMapCloudCount = 4;
// Particles emitted each time the current level's land sparkles.
constexpr int kSparkleBurst = 20;
// The blink flag flips once the counter passes 80, that is, every 81 updates.
constexpr int kBlinkUpdates = 80;
// Alpha goes from 0 to 255 in 32 updates, because 32 × 8 = 256 is capped at 255.
constexpr int kHighlightStep = 8;
// Time step handed to each particle system once per update.
constexpr float kOneStep = 0.01f;

// Gives null when there is no particle manager or the manager gives no system; every user checks
// for it.
std::unique_ptr<ParticleSystem> MakeMapParticles(const char* name) {
    TParticleSystemMgr* manager = TParticleSystemMgr::GetInstance();
    return manager != nullptr ? manager->CreateSystem(name) : nullptr;
}

int CelHeightOf(Image* image) {
    return image != nullptr ? image->GetCelHeight() : 0;
}

// The alpha of a pixel of a picture whose pixels can be read; 0 otherwise.
int AlphaAt(Image* image, int x, int y) {
    // Reads the top byte of a 32-bit pixel in a row-major buffer. A picture that is not a
    // MemoryImage answers 0 everywhere, which LandAt counts as a miss, so its land can never be
    // picked.
    auto* memory = dynamic_cast<MemoryImage*>(image);
    const uint32_t* pixels = memory != nullptr ? memory->AccessPixels() : nullptr;
    if (pixels == nullptr || x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight()) {
        return 0;
    }
    return static_cast<int>(pixels[y * image->GetWidth() + x] >> 24);
}

struct ButtonLook {
    Image* normal;
    Image* over;
    Image* down;
    Image* disabled;
    int labelOffset;
};

// Only the shop button has a disabled picture. Play, cancel and any other id fall to the plain
// green look.
ButtonLook LookOf(int id) {
    switch (id) {
        case MapScreen::kMenuButton:
            return {ResCatalog::button_round_norm, ResCatalog::button_round_glow,
                    ResCatalog::button_round_press, nullptr, -2};
        case MapScreen::kShopButton:
            return {ResCatalog::button_green_norm, ResCatalog::button_green_glow,
                    ResCatalog::button_green_press, ResCatalog::button_green_disable, -2};
        case MapScreen::kQuitButton:
            return {ResCatalog::button_close_norm, ResCatalog::button_close_glow,
                    ResCatalog::button_close_press, nullptr, 0};
        default:
            return {ResCatalog::button_green_norm, ResCatalog::button_green_glow,
                    ResCatalog::button_green_press, nullptr, 0};
    }
}

}  // namespace

MapScreen::MapScreen(GameAppBase* app)
    : mApp(app),
      mComix(std::make_unique<Comix>(app, this)),
      mShopHints(std::make_unique<TutorialShopHints>(*app)),
      mShop(std::make_unique<ShopScreen>(ShopScreen::kMapShop)),
      mLabel(app->GetClock()),
      mTutorial(std::make_unique<TutorialHandler>(*app)),
      mDynamicComix(std::make_unique<DynamicComix>(app, this)) {
    // Both connections are tagged with this, which identifies the receiver on the shop's events.
    mShop->Bought.Connect(
        [this](ShopScreen*, ShopScreen::Purchase& bought) {
            OnGardenItemBought(bought.pageIndex, bought.itemIndex);
        },
        this);
    mShop->Closed.Connect([this](ShopScreen*, Ext::EventParams&) { OnShopClosed(); }, this);
    mShop->SetHints(mShopHints.get());
}

MapScreen::~MapScreen() {
    // Owned widgets are taken out of the child list here, before the members that own them are
    // destroyed after the body.
    RemoveChild(mComix.get());
    RemoveChild(mDynamicComix.get());
    RemoveChild(mShop.get());
    for (auto& button : mButtons) {
        if (button != nullptr) {
            RemoveChild(button.get());
        }
    }
}

void MapScreen::SetComicLayoutFile(const std::string& path) {
    mDynamicComix->SetLayoutFile(path);
}

int MapScreen::Won() const {
    return PlayerProfile::GetInstance().CountWonLevels();
}

bool MapScreen::HasFocus() const {
    return mWidgetManager != nullptr && mWidgetManager->mFocusWidget == this;
}

// An installed mLevelLookup wins over the level manager. With neither, the empty LevelDesc has an
// empty name, which LevelExists reads as no level.
LevelDesc MapScreen::FindLevel(int globalId) const {
    if (mLevelLookup) {
        return mLevelLookup(globalId);
    }
    if (const TLevelMgr* levels = TLevelMgr::GetInstance()) {
        return levels->GetLevelByGlobalId(globalId);
    }
    return LevelDesc();
}

bool MapScreen::LevelExists(int levelIndex) const {
    return !FindLevel(levelIndex).name.empty();
}

MapButton* MapScreen::GetButton(int id) const {
    // Gives null for ids out of range and for slots that no button element filled.
    return id >= 0 && id < static_cast<int>(mButtons.size()) ? mButtons[id].get() : nullptr;
}

void MapScreen::LoadResources() {
    mApp->LoadGroupsInBackground({"MapScreen", "Levels"});
    for (int i = 0; i < kMapCloudCount; ++i) {
        // Clouds start at a random x of 0..799, just above the top edge.
        mClouds.emplace_back(Platform::NextCRandom() % 800, -20.0);
    }
    mShop->SetLayoutFile(ShopScreen::kMapShopLayout);
    mShop->Resize(0, 0, mApp->mWidth, mApp->mHeight);
    mSparkles = MakeMapParticles("Current_level");
    mHearts = MakeMapParticles("Hearts");
    // The hearts wait off screen until a flight moves them.
    mHeartsX = -200;
    mHeartsY = -200;
    if (mHearts != nullptr) {
        mHearts->SetPosition(-200, -200);
    }
}

void MapScreen::UnloadResources() {
    mApp->DeleteGroups("MapScreen");
    mApp->DeleteGroups("Levels");
    // Land data goes together with its picture groups, so no pointer into the deleted images
    // stays.
    mLands.clear();
    mLandPictures.clear();
    mPlots.clear();
    mClouds.clear();
    mShop->ClearLayout();
}

void MapScreen::ReadLayout() {
    MapLayout layout;
    const int won = Won();
    if (!MapLayout::Load(mLayoutFile, won, layout, mLayoutError)) {
        // The map then shows its fixed pictures only; the buttons of an
        // earlier reading stay.
        std::fprintf(stderr, "Map: %s\n", mLayoutError.c_str());
        return;
    }
    mLayoutError.clear();
    mLevelLimit = layout.levelLimit;
    MakeButtons(layout);

    mLands = layout.lands;
    mPlots.clear();
    // Plots are built before sorting so that SortByBottomEdge can reorder them together with the
    // lands. A won land is hit-tested with its won picture.
    for (const MapLayout::Land& land : mLands) {
        Image* image =
            CatalogImageByName(land.levelIndex < won ? MapLayout::WonImageName(land.id)
                                                     : MapLayout::PlotImageName(land.id));
        mPlots.push_back({image != nullptr ? image->GetWidth() : 0,
                          image != nullptr ? image->GetHeight() : 0,
                          [image](int x, int y) { return AlphaAt(image, x, y); }});
    }
    MapLandPicker::SortByBottomEdge(mLands, mPlots);
    // Pictures are looked up again after the sort, so mLandPictures[i] belongs to mLands[i].
    mLandPictures.clear();
    for (const MapLayout::Land& land : mLands) {
        LandPictures pictures;
        pictures.image =
            CatalogImageByName(land.levelIndex < won ? MapLayout::WonImageName(land.id)
                                                     : MapLayout::PlotImageName(land.id));
        pictures.wonLook = CatalogImageByName(MapLayout::WonImageName(land.id));
        pictures.light =
            land.hasLight ? CatalogImageByName(MapLayout::LightImageName(land.id)) : nullptr;
        mLandPictures.push_back(pictures);
    }

    mSlots = layout.slots;
    mAnimations = layout.animations;
    mLightSpots.clear();
    for (const MapLayout::LightSpot& spot : layout.lightSpots) {
        // Lightspots whose picture is not in the catalogue are dropped.
        if (Image* image = CatalogImageByName(spot.imageName)) {
            mLightSpots.push_back({image, spot.points});
        }
    }
}

void MapScreen::MakeButtons(const MapLayout& layout) {
    // Resizing keeps buttons from an earlier reading; only ids listed in this file get new ones.
    mButtons.resize(kButtonCount);
    for (const MapLayout::Button& entry : layout.buttons) {
        auto& slot = mButtons[entry.id];
        // The old button is removed from the children before being replaced, so no destroyed
        // widget stays attached.
        if (slot != nullptr) {
            RemoveChild(slot.get());
        }
        slot = std::make_unique<MapButton>(entry.id, this);
        MapButton& button = *slot;
        const ButtonLook look = LookOf(entry.id);
        button.mButtonImage = look.normal;
        button.mOverImage = look.over;
        button.mDownImage = look.down;
        button.mDisabledImage = look.disabled;
        button.mLabelOffsetX = look.labelOffset;
        button.mLabelOffsetY = look.labelOffset;
        // The play button is 40 pixels narrower than its picture.
        const int width = WidthOf(look.normal) - (entry.id == kPlayButton ? 40 : 0);
        button.Resize(entry.x, entry.y, width,
                      look.normal != nullptr ? look.normal->GetHeight() : 0);
        button.SetFont(ResCatalog::FONT_HOBOSTD14);
        button.SetColor(0, Color(255, 255, 0));
        button.SetColor(1, Color(255, 255, 255));
        button.mLabel = entry.textKey.empty() ? std::wstring() : mApp->GetText(entry.textKey);
        // The cancel button is made but hidden.
        button.SetVisible(entry.id != kCancelButton);
    }
}

void MapScreen::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    manager->SetFocus(this);
    WindowManager::OnHostScreenAttached(this);
    if (WindowManager* windows = mApp->GetWindowManager()) {
        windows->GetConfirmEvent("ExitToMainMenuMessage")
            .Replace([this](WindowManager*, Ext::EventParams&) { OnExitToMainMenuConfirmed(); },
                     this);
    }
    if (SoundManager* sounds = mApp->GetResourceSoundManager()) {
        sounds->StopAllSounds();
    }
    if (mApp->mMusicInterface != nullptr && mApp->GetCurrentMusicTrack() != GameShell::kMapTrack) {
        mApp->PlayMusic(GameShell::kMapTrack);
    }
    // The layout is read before the buttons are added and before the shop button is disabled,
    // because those steps use what the reading made.
    ReadLayout();
    const int won = Won();
    for (auto& button : mButtons) {
        if (button != nullptr) {
            AddChild(button.get());
        }
    }
    // With no level won, the shop cannot be opened.
    if (MapButton* shop = GetButton(kShopButton)) {
        shop->SetDisabled(won == 0);
    }

    PlayerProfile& profile = PlayerProfile::GetInstance();
    // An item that must be bought opens the shop at once, before any comic.
    if (profile.FindFirstForcedItem(0) != nullptr) {
        mShopRequiredPurpose = -1;
        OpenShop(true);
    } else {
        OfferMustBuySlot();
    }
    // Characters are placed before the comics and before the state choice below, which overrides
    // the fiancee's state 0 set there.
    SetUpCharacters();
    mStartComicShown = false;
    ShowEntryComics();
    if (won == kLastLevel - 1) {
        mHero.SetState(3);
        mFiancee.SetState(3);
    } else {
        mHero.SetState(0);
    }
    PlayAnimations();
    // The new-level sound plays only when the start comic is not up and the win count differs from
    // the one recorded at the last level choice.
    if (!mStartComicShown && won != mWonAtChoice) {
        mApp->PlaySoundId(ResCatalog::SOUND_new_map_level);
    }
}

void MapScreen::OnDetached(WidgetManager* manager) {
    WindowManager::OnHostScreenDetached(this);
    if (SoundManager* sounds = mApp->GetResourceSoundManager()) {
        sounds->StopAllSounds();
    }
    // The profile is saved on every exit from the map.
    PlayerProfile::GetInstance().Save();
    for (auto& button : mButtons) {
        if (button != nullptr) {
            RemoveChild(button.get());
        }
    }
    CloseShop();
    mLands.clear();
    mLandPictures.clear();
    mPlots.clear();
    mClouds.clear();
    mSlots.clear();
    RemoveChild(mComix.get());
    RemoveChild(mDynamicComix.get());
    mTutorial->Clear();
    ResetAnimations();
    mAnimations.clear();
    mLightSpots.clear();
    mDrawList.clear();
    // Hover and label are cleared so that a return to the map shows no stale label.
    mHoveredLand = -1;
    mLabel.Hide();
    Widget::OnDetached(manager);
}

void MapScreen::SetUpCharacters() {
    Image* hero = ResCatalog::hero_state;
    mHero = StateAnim();
    // The hero stands at the bottom-right corner, 20 px past the right edge and 15 px below the
    // bottom.
    mHero.mX = mWidth - WidthOf(hero) + 20;
    mHero.mY = mHeight - CelHeightOf(hero) + 15;
    mHero.mImages = {{0, hero},
                     {2, ResCatalog::hero_smile},
                     {3, ResCatalog::hero_happy},
                     {4, ResCatalog::hero_worry}};
    mHero.mLoopState = 0;
    Image* fiancee = ResCatalog::fiancee_state;
    mFiancee = StateAnim();
    mFiancee.mX = -10;
    mFiancee.mY = mHeight - CelHeightOf(fiancee) + 15;
    mFiancee.mImages = {{0, fiancee}, {1, ResCatalog::fiancee_blink}, {3, ResCatalog::fiancee_fun}};
    mFiancee.mLoopState = 0;
    mFiancee.SetState(0);
}

void MapScreen::ShowEntryComics() {
    const int won = Won();
    // The start comic shows only on a fresh profile and when no level has been chosen yet.
    if (won == 0 && mChosenLevel == -1) {
        ShowComic(Comix::kStart);
        mStartComicShown = true;
        return;
    }
    if (won >= kLastLevel) {
        auto& records = PlayerProfile::GetInstance().mLevelRecords;
        auto last = records.find(won - 1);
        // Only a level won in this run carries the won mark: the final comic
        // shows once, right after the last win.
        if (last != records.end() && last->second.result == LevelStats::kWon) {
            ShowComic(Comix::kFinal);
            mApp->PlayMusic(GameShell::kGameWonTrack);
            last->second.result = LevelStats::kLost;
        }
    }
}

// The comic takes focus and the map animations stop; PlayAnimations restarts them when the comic
// ends.
void MapScreen::ShowComic(int variant) {
    mComix->SetVariant(variant);
    mComix->Resize(0, 0, mWidth, mHeight);
    AddChild(mComix.get());
    if (mWidgetManager != nullptr) {
        mWidgetManager->SetFocus(mComix.get());
    }
    ResetAnimations();
}

void MapScreen::ShowEndOrPlay() {
    // Before the last level the comic simply closes. After it, the map screen ends and the chosen
    // level is cleared.
    if (Won() < kLastLevel) {
        RemoveChild(mComix.get());
        if (mWidgetManager != nullptr) {
            mWidgetManager->SetFocus(this);
        }
    } else {
        mChosenLevel = -1;
        mApp->EndScreen(GameShell::kMapScreen);
    }
    PlayAnimations();
}

void MapScreen::ShowPendingComic() {
    // While the shop is up the comic stays pending; mMustShowComic is cleared only once it is
    // shown.
    if (IsShopShown()) {
        return;
    }
    PlayerProfile& profile = PlayerProfile::GetInstance();
    const std::string name = profile.GetPendingComic();
    if (name.empty()) {
        return;
    }
    // The name becomes a path: only a comic that some level gives is shown.
    std::vector<std::string> levelComics;
    // The list holds each non-empty comic of level ids 0 to kRecordedLevelCount - 1.
    for (int id = 0; id < PlayerProfile::kRecordedLevelCount; ++id) {
        const std::string comic = FindLevel(id).open_comix;
        if (!comic.empty()) {
            levelComics.push_back(comic);
        }
    }
    if (!ComicPages::IsShowable(name, levelComics)) {
        return;
    }
    mDynamicComix->LoadPages(name);
    AddChild(mDynamicComix.get());
    if (mWidgetManager != nullptr) {
        mWidgetManager->SetFocus(mDynamicComix.get());
    }
    ResetAnimations();
    profile.mMustShowComic = false;
}

void MapScreen::OnDynamicComicFinished() {
    RemoveChild(mDynamicComix.get());
    if (mWidgetManager != nullptr) {
        mWidgetManager->SetFocus(this);
    }
    PlayAnimations();
    OfferShopHint();
    // The hearts flight ends once the garden has more than one entry.
    if (PlayerProfile::GetInstance().mGarden.size() > 1) {
        EndHeartsFlight();
    }
}

void MapScreen::PlayAnimations() {
    // Each animation starts again from its beginning, not from where it stopped.
    for (auto& animation : mAnimations) {
        animation->Reset();
        animation->Play();
    }
}

void MapScreen::ResetAnimations() {
    for (auto& animation : mAnimations) {
        animation->Reset();
    }
}

bool MapScreen::AnimationsPlaying() const {
    // Only the first animation is checked.
    return !mAnimations.empty() && mAnimations.front()->IsPlaying();
}

void MapScreen::EmitSparkles() {
    // Example: with 3 won, the land whose level index is 3 sparkles. If none has that index, the
    // land at list position 3 is used, if there is one.
    const int current = std::min(Won(), kLastLevel - 1);
    int index = -1;
    for (size_t i = 0; i < mLands.size(); ++i) {
        if (mLands[i].levelIndex == current) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index == -1 && current < static_cast<int>(mLands.size())) {
        index = current;
    }
    if (index == -1 || mSparkles == nullptr) {
        return;
    }
    const MapLayout::Land& land = mLands[index];
    mSparkles->SetPosition(static_cast<float>(land.x), static_cast<float>(land.y - 10));
    if (mSparkles->GetNumEmitters() > 0) {
        // A rate of 0 makes only the burst below come out.
        mSparkles->GetEmitter(0)->SetPartPerSec(0);
    }
    mSparkles->Emit(kSparkleBurst, mLandPictures[index].image);
}

void MapScreen::Update() {
    Widget::Update();
    const int count = mUpdateCount;
    // Every 73 updates, a cloud past x 800 moves to minus the cloud width so that it drifts in
    // again from the left.
    if (count % 73 == 0) {
        for (auto& cloud : mClouds) {
            if (cloud.first > 800) {
                cloud.first = -WidthOf(ResCatalog::oblako_02);
            }
        }
    }
    mRainbow.Update();
    if (++mBlinkCounter > kBlinkUpdates) {
        mBlinkCounter = 0;
        mBlink = !mBlink;
    }
    if (count % 20 == 0) {
        EmitSparkles();
    }
    for (ParticleSystem* system : {mSparkles.get(), mHearts.get()}) {
        if (system != nullptr) {
            system->Update(kOneStep);
        }
    }
    // The fiancee starts her blink state every 500 updates.
    if (count % 500 == 0) {
        mFiancee.SetState(1);
    }
    mHero.Update();
    mFiancee.Update();
    for (auto& animation : mAnimations) {
        animation->Update();
    }
    // While updates remain, the alpha moves back and forth between 0 and 255 by 8 per update.
    if (mHighlightRemaining > 0) {
        --mHighlightRemaining;
        if (mHighlightFalling) {
            mHighlightAlpha -= kHighlightStep;
            if (mHighlightAlpha <= 0) {
                mHighlightAlpha = 0;
                mHighlightFalling = false;
            }
        } else {
            mHighlightAlpha = std::min(mHighlightAlpha + kHighlightStep, 255);
            if (mHighlightAlpha == 255) {
                mHighlightFalling = true;
            }
        }
    }
    UpdateLabel();
    if (mHeartsFlight) {
        AdvanceHearts();
    }
    if (count % 100 != 0) {
        RebuildDrawList();
    }
    Invalidate();
}

void MapScreen::UpdateSmooth(float fraction) {
    for (auto& cloud : mClouds) {
        // Clouds move 0.08 px per unit of fraction, so their speed follows the smooth-update rate.
        cloud.first += fraction * 0.08;
    }
    mTutorial->Tick(fraction * 0.01f);
    // The hint notes grow in by node animations.
    if (TNodeAffMgr* animations = TNodeAffMgr::GetInstance()) {
        animations->Update(fraction * 0.01f);
    }
}

void MapScreen::OfferHint(int id, int x, int y) {
    // The hint appears at most once per id.
    mTutorial->QueueHintOnceAt(LumoVector2(static_cast<float>(x), static_cast<float>(y)), id, 0.0f,
                               false, true);
}

bool MapScreen::HintQueuedOrShown(int id) const {
    // True once the tutorial refuses to queue this id, that is, after it has been queued or shown.
    return !mTutorial->MayQueue(id);
}

}  // namespace Lumo
