#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/toolkit/StateAnim.h"

class TiXmlElement;

namespace Lumo {

class Graphics;
class KeyframeAnimation;

// The painted garden behind the main menu: sky and drifting clouds, the
// logo with a glint running over it now and then, a twinkling star, swaying
// grass, the hero and his dog, the bush and the layout's scene animations.
// Everything counts updates, so a replayed run draws the same frames.
class MainMenuScene {
public:
    static constexpr int kGlintStartX = 14;
    static constexpr int kGlintPeriod = 700;
    static constexpr int kStarPeriod = 500;
    static constexpr int kCloudWrapPeriod = 73;

    MainMenuScene();
    ~MainMenuScene();
    MainMenuScene(const MainMenuScene&) = delete;
    MainMenuScene& operator=(const MainMenuScene&) = delete;

    // Ten clouds at random places of the sky's band.
    void AddClouds();
    void RemoveClouds() { mClouds.clear(); }

    void SetStarPosition(int x, int y);
    // Reads one animation of the layout; false (with the reason) when the
    // element holds no playable animation.
    bool AddAnimation(const TiXmlElement& element, std::string& error);
    // Stops and forgets the scene animations.
    void ClearAnimations();

    // The hero sits at (466, 242) and the dog at (412, 383), each in its
    // first state; every scene animation starts from its first key.
    void Start();
    // One update; n is the menu's update count.
    void Update(int n);
    // Clouds drift 0.08 pixels per update period.
    void UpdateSmooth(float amount);
    // The whole scene in a width x height screen; the window backdrop shows
    // while a window of the menu is open.
    void Draw(Graphics& g, int width, int height, int n, bool windowOpen);

    bool IsGlintRunning() const { return mGlint.running; }
    int GetGlintX() const { return mGlint.x; }
    int GetStarAlpha() const { return mStar.alpha; }
    const std::vector<std::pair<double, double>>& GetClouds() const { return mClouds; }
    const StateAnim& GetHero() const { return mHero; }
    const StateAnim& GetDog() const { return mDog; }
    size_t CountAnimations() const { return mAnimations.size(); }

private:
    void UpdateGlint(int n);
    void UpdateStar(int n);
    void DrawStar(Graphics& g);

    struct Glint {
        int x = kGlintStartX;
        int yOffset = -5;
        float scale = 0.2f;
        bool running = false;
    };
    struct Star {
        int x = 0;
        int y = 0;
        double angleA = 0;
        double angleB = 0;
        int alpha = 0;
        bool active = false;
        bool fadingIn = true;
    };

    StateAnim mHero;
    StateAnim mDog;
    std::vector<std::unique_ptr<KeyframeAnimation>> mAnimations;
    std::vector<std::pair<double, double>> mClouds;
    Glint mGlint;
    Star mStar;
};

}  // namespace Lumo
