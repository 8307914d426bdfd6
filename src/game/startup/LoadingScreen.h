#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/TexVertex.h"
#include "widgets/Widget.h"

namespace Lumo {

class GameAppBase;
class Image;
class ParticleSystem;

// Screen 1, shown between any two screens while the loading thread loads the
// next screen's groups: a progress sweep over a picture and, once the groups
// are in, five fruits that grow and may be picked against the clock. The
// screen ends itself when every fruit is ripe or picked and no mini-game runs.
class LoadingScreen : public Widget {
public:
    // Blossom, fruit, picked.
    enum Stage { kBlossom = 0, kFruit = 1, kPicked = 2 };
    struct Fruit {
        int x;
        int y;
        int stage;
        int ripeness;  // 0..kRipe, the growth within the stage
    };
    // Result of a mini-game run.
    enum Result { kNoResult = 0, kNewRecord = 1, kNoRecord = 2 };

    static constexpr int kRipe = 80;
    static constexpr int kNumFruits = 5;
    static constexpr uint32_t kMiniGameLimitMs = 3000;
    // The result shows for this many updates, growing over the first twenty.
    static constexpr int kResultUpdates = 200;
    static constexpr double kResultStep = 0.05;

    explicit LoadingScreen(GameAppBase* app);
    ~LoadingScreen() override;

    // The screen that follows the current loading; between loadings the one
    // shown now. -1 before the first.
    int GetNextScreen() const { return mNextScreen; }
    void SetNextScreen(int screen) { mNextScreen = screen; }

    // On the main thread once the loading thread's groups are handed over:
    // the five fruits appear, each a fifth further grown than the one before.
    void OnGroupsLoaded();
    void ClearFruits() { mFruits.clear(); }
    // The loading thread's only call into the screen: redraw at the next update.
    void RequestRedraw() { mRedrawWanted = true; }

    const std::vector<Fruit>& GetFruits() const { return mFruits; }
    bool IsMiniGameRunning() const { return mMiniGameRunning; }
    int GetResult() const { return mResult; }
    uint32_t GetElapsedMs() const { return mElapsedMs; }
    double GetResultTimer() const { return mResultUpdates * kResultStep; }

    void OnAttached(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics& g) override;
    void MouseDown(int x, int y, int clickCode) override;

    // The seconds with three decimals in digit pictures, from x rightwards.
    void DrawTime(Graphics& g, int x, int y, double seconds);
    // The two triangles of the progress sweep for a progress of 0..1, white
    // and textured with the upper 800 x 300 of the screen.
    static void MakeSweepTriangles(double progress, TexVertex (&triangles)[2][3]);

private:
    void GrowFruits(bool& allRipe, bool& allPicked);
    void UpdateMiniGame(bool allPicked);
    // The fruit's clickable box: its picture scaled by its ripeness.
    static bool HitsFruit(const Fruit& fruit, int x, int y);
    void PickFruit(Fruit& fruit);
    void DrawFruits(Graphics& g);
    void DrawMiniGame(Graphics& g);

    GameAppBase* mApp;
    int mNextScreen = -1;
    std::vector<Fruit> mFruits;
    std::unique_ptr<ParticleSystem> mGatherParticles;
    bool mMiniGameRunning = false;
    uint32_t mElapsedMs = 0;
    uint32_t mStartTick = 0;
    int mResult = kNoResult;
    // Updates the result has been shown for.
    int mResultUpdates = 0;
    std::unique_ptr<ParticleSystem> mComboParticles;
    std::atomic<bool> mRedrawWanted{false};
};

}  // namespace Lumo
