/*
 * Builds and animates the painted backdrop behind the main menu, drawing only pictures that are
 * loaded. Update(n) moves the integer-step parts by the menu's update count: the hero and dog
 * state animations, the layout's keyframe animations, cloud wrapping, the logo glint and the
 * star's fade. UpdateSmooth moves the clouds by fractional amounts between those steps. Draw then
 * paints every layer back to front: sky, clouds, background, logo and glint, star, grass, dog,
 * hero, bush, animations and the window backdrop. Start resets the characters and plays the
 * animations that AddAnimation collected.
 */
#include "game/menu/MainMenuScene.h"

#include <algorithm>

#include "catalog/ResCatalog.h"
#include "platform/random/CRandom.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "world/visuals/KeyframeAnimation.h"

namespace Lumo {

namespace {

// AddClouds appends this many on each call without clearing, so a second call without RemoveClouds
// leaves twenty clouds.
constexpr int kMenuCloudCount = 10;
constexpr int kSkyWidth = 800;
constexpr int kCloudBandTop = 50;
constexpr int kCloudBandHeight = 80;
// UpdateSmooth multiplies its amount by this, so an amount of 1 moves every cloud 0.08 pixels to
// the right.
constexpr float kCloudDrift = 0.08f;
// Per-update change in glint scale. With a 300-pixel logo, x climbs from 14 by 2 and the scale
// grows while x < 142, which is 64 updates, reaching 0.2 + 64 * 0.007 = 0.648. It then shrinks
// until x passes 292.
constexpr float kGlintGrowth = 0.007f;
constexpr float kGlintStartScale = 0.2f;
// At 2 alpha per update the star takes 128 updates to reach 255, since the last step clamps 256 to
// 255. It takes another 128 to fall back to 0, clamped from -1.
constexpr int kStarFadeStep = 2;
// Each update the two star copies turn by this much in opposite directions.
constexpr double kStarTurn = 0.02;
// The point of the star picture it turns about, and where it sits against
// the layout's spot.
constexpr float kStarPivotX = 29;
constexpr float kStarPivotY = 24;
constexpr int kStarOffsetX = 8;
constexpr int kStarOffsetY = 3;

// The scene's pictures belong to the menu's resource group; one that is
// missing is left out of the picture rather than drawn from a null.
void DrawAt(Graphics& g, Image* image, int x, int y) {
    if (image != nullptr) {
        g.DrawImage(image, x, y);
    }
}

// Same null skip as DrawAt, with the update count passed on so the graphics side can pick the cel.
void DrawCelAt(Graphics& g, Image* image, int x, int y, int time) {
    if (image != nullptr) {
        g.DrawAnimCel(image, x, y, time);
    }
}

// A state animation back in its initial state, then filled with two states.
void ResetCharacter(StateAnim& anim, int x, int y, Image* rest, Image* action) {
    // Assigning a fresh StateAnim throws away everything left from an earlier Start, so
    // re-entering the menu starts both characters over. A null picture leaves its slot as a
    // default StateAnim holds it.
    anim = StateAnim();
    anim.mX = x;
    anim.mY = y;
    if (rest != nullptr) {
        anim.mImages[0] = rest;
    }
    if (action != nullptr) {
        anim.mImages[1] = action;
    }
    // State 0 is the rest picture, so both characters begin at rest.
    anim.SetState(0);
}

}  // namespace

MainMenuScene::MainMenuScene() = default;

MainMenuScene::~MainMenuScene() = default;

// Each cloud gets x = r1 % 800 and y = r2 % 80 + 50. For non-negative random values that puts x in
// 0..799 and y in 50..129.
void MainMenuScene::AddClouds() {
    for (int i = 0; i < kMenuCloudCount; ++i) {
        const int r1 = Platform::NextCRandom();
        const int r2 = Platform::NextCRandom();
        mClouds.emplace_back(r1 % kSkyWidth, r2 % kCloudBandHeight + kCloudBandTop);
    }
}

void MainMenuScene::SetStarPosition(int x, int y) {
    mStar.x = x;
    mStar.y = y;
}

// A failed load drops the animation and fills error. On success the scene owns it and Start and
// Update drive it.
bool MainMenuScene::AddAnimation(const TiXmlElement& element, std::string& error) {
    auto animation = std::make_unique<KeyframeAnimation>();
    if (!animation->LoadFromXml(&element)) {
        error = animation->GetLoadError();
        return false;
    }
    mAnimations.push_back(std::move(animation));
    return true;
}

// Each animation is reset before the vector destroys it.
void MainMenuScene::ClearAnimations() {
    for (auto& animation : mAnimations) {
        animation->Reset();
    }
    mAnimations.clear();
}

void MainMenuScene::Start() {
    ResetCharacter(mHero, 466, 242, ResCatalog::hero_sit, ResCatalog::hero_drink);
    ResetCharacter(mDog, 412, 383, ResCatalog::dog_state, ResCatalog::dog_head);
    for (auto& animation : mAnimations) {
        animation->Play();
    }
}

void MainMenuScene::Update(int n) {
    mHero.Update();
    mDog.Update();
    for (auto& animation : mAnimations) {
        animation->Update();
    }
    // Wrapping runs only every 73rd update, so a cloud may drift past x = 800 for up to 72
    // updates. It then jumps to minus one cloud width and re-enters fully from the left edge.
    if (n % kCloudWrapPeriod == 0) {
        const int wrapX = -WidthOf(ResCatalog::oblako_02);
        for (auto& cloud : mClouds) {
            if (cloud.first > kSkyWidth) {
                cloud.first = wrapX;
            }
        }
    }
    UpdateGlint(n);
    UpdateStar(n);
}

// An idle glint starts only on an update count that is a multiple of 700. A running one ignores
// the period until it finishes its pass.
void MainMenuScene::UpdateGlint(int n) {
    if (!mGlint.running && n % kGlintPeriod == 0) {
        mGlint.running = true;
    }
    if (!mGlint.running) {
        return;
    }
    mGlint.x += 2;
    const int logoWidth = WidthOf(ResCatalog::menu_logo);
    // The glint grows over the logo's left half, shrinks over the rest, and resets once x passes
    // the logo width minus 8, which makes it idle again.
    if (mGlint.x < logoWidth / 2 - 8) {
        mGlint.scale += kGlintGrowth;
    } else if (mGlint.x > logoWidth - 8) {
        mGlint.x = kGlintStartX;
        mGlint.scale = kGlintStartScale;
        mGlint.running = false;
    } else {
        mGlint.scale -= kGlintGrowth;
    }
}

void MainMenuScene::UpdateStar(int n) {
    // The star turns active on multiples of 500, fades in, then fades out. When alpha reaches 0 it
    // turns inactive and is set to fade in again.
    if (!mStar.active && n % kStarPeriod == 0) {
        mStar.active = true;
    }
    if (mStar.active) {
        if (mStar.fadingIn) {
            mStar.alpha = std::min(mStar.alpha + kStarFadeStep, 255);
            mStar.fadingIn = mStar.alpha < 255;
        } else {
            mStar.alpha = std::max(mStar.alpha - kStarFadeStep, 0);
            if (mStar.alpha == 0) {
                mStar.fadingIn = true;
                mStar.active = false;
            }
        }
    }
    // The angles keep turning even while the star is invisible, so each appearance starts at a
    // different rotation.
    mStar.angleA += kStarTurn;
    mStar.angleB -= kStarTurn;
}

void MainMenuScene::UpdateSmooth(float amount) {
    for (auto& cloud : mClouds) {
        cloud.first += amount * kCloudDrift;
    }
}

void MainMenuScene::Draw(Graphics& g, int width, int height, int n, bool windowOpen) {
    DrawAt(g, ResCatalog::menu_nebo, 0, 0);
    for (const auto& cloud : mClouds) {
        DrawAt(g, ResCatalog::cloud_7, static_cast<int>(cloud.first),
               static_cast<int>(cloud.second));
    }
    DrawAt(g, ResCatalog::menu_background, 0, 0);
    DrawAt(g, ResCatalog::left_corner, 0, 0);
    Image* logo = ResCatalog::menu_logo;
    DrawAt(g, logo, 8, 3);
    Image* spot = ResCatalog::light_spot;
    if (mGlint.running && spot != nullptr) {
        // The spot is scaled from its own size and centered vertically on the logo's middle,
        // shifted by yOffset (-5 by default).
        const int spotHeight = static_cast<int>(mGlint.scale * HeightOf(spot));
        const int y = static_cast<int>(HeightOf(logo) / 2 + mGlint.yOffset -
                                       mGlint.scale * HeightOf(spot) * 0.5f);
        g.DrawImageStretched(spot, mGlint.x, y, static_cast<int>(mGlint.scale * WidthOf(spot)),
                             spotHeight);
    }
    DrawStar(g);
    Image* rightCorner = ResCatalog::right_corner;
    DrawAt(g, rightCorner, width - WidthOf(rightCorner), 0);
    DrawCelAt(g, ResCatalog::grass_1, 2, 430, n);
    DrawCelAt(g, ResCatalog::grass_2, 90, 488, n);
    DrawCelAt(g, ResCatalog::grass_3, 113, 542, n);
    mDog.Draw(g);
    mHero.Draw(g);
    Image* bush = ResCatalog::menu_bush;
    DrawAt(g, bush, width - WidthOf(bush), height - HeightOf(bush));
    for (auto& animation : mAnimations) {
        animation->Draw(g);
    }
    Image* backdrop = ResCatalog::drop_window;
    // The backdrop is drawn only while a window is open, and last, over everything else in the
    // scene.
    if (windowOpen) {
        DrawAt(g, backdrop, width - WidthOf(backdrop), height - HeightOf(backdrop));
    }
}

void MainMenuScene::DrawStar(Graphics& g) {
    Image* star = ResCatalog::star_eng;
    if (star == nullptr) {
        return;
    }
    // Tint and color are saved here and restored at the end, so the star's alpha does not leak
    // into later drawing.
    const bool tinted = g.GetTintImages();
    const Color color = g.GetColor();
    g.SetColor(Color(255, 255, 255, mStar.alpha));
    g.SetTintImages(true);
    // The star picture is centered on the layout's spot, then shifted by (8, 3).
    const float x = static_cast<float>(mStar.x - WidthOf(star) / 2 + kStarOffsetX);
    const float y = static_cast<float>(mStar.y - HeightOf(star) / 2 + kStarOffsetY);
    // Two copies drawn at the same spot turning opposite ways, both at the current alpha.
    g.DrawImageRotatedF(star, x, y, mStar.angleB, kStarPivotX, kStarPivotY);
    g.DrawImageRotatedF(star, x, y, mStar.angleA, kStarPivotX, kStarPivotY);
    g.SetTintImages(tinted);
    g.SetColor(color);
}

}  // namespace Lumo
