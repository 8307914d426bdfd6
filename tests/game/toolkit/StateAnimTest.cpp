#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/toolkit/StateAnim.h"
#include "render/CelAnimation.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"

namespace {

using Lumo::StateAnim;

// A strip of 10 x 10 cels, cel n filled with colour n, played in a loop with
// the given delay per cel (in updates).
std::unique_ptr<Lumo::MemoryImage> MakeStrip(const std::vector<uint32_t>& colours, int delay) {
    auto image = std::make_unique<Lumo::MemoryImage>();
    const int cels = static_cast<int>(colours.size());
    image->SetSize(10 * cels, 10);
    uint32_t* pixels = image->AccessPixels();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10 * cels; ++x) {
            pixels[y * 10 * cels + x] = colours[x / 10];
        }
    }
    image->FlagBitsChanged();
    image->mNumCols = cels;
    image->mAnimInfo = new Lumo::CelAnimation();
    image->mAnimInfo->mAnimType = Lumo::CelAnimation::AnimType_Loop;
    image->mAnimInfo->mFrameDelay = delay;
    image->mAnimInfo->Compute(cels, 0, 0);
    return image;
}

// The colour a drawn pixel mostly is (blending may round a channel by one).
std::string Channels(uint32_t pixel) {
    const int red = (pixel >> 16) & 255;
    const int green = (pixel >> 8) & 255;
    if (red > 200 && green < 50)
        return "red";
    if (green > 200 && red < 50)
        return "green";
    return pixel == 0 ? "empty" : "mixed";
}

TEST(StateAnimTest, AMissingStateFallsToTheNextOrTheSmallest) {
    Lumo::MemoryImage picture;
    StateAnim anim;
    anim.SetState(2);  // without images nothing changes
    EXPECT_EQ(anim.mCurrentState, 0);

    anim.mImages = {{0, &picture}, {2, &picture}, {3, &picture}, {4, &picture}};
    struct Case {
        int from;
        int asked;
        int expected;
    };
    const Case cases[] = {{3, 5, 4}, {4, 5, 0}, {0, 2, 2}, {0, 1, 0}, {2, -1, 3}};
    for (const Case& c : cases) {
        anim.mCurrentState = c.from;
        anim.mCounter = 9;
        anim.SetState(c.asked);
        EXPECT_EQ(anim.mCurrentState, c.expected) << c.from << " asked " << c.asked;
        EXPECT_EQ(anim.mCounter, 0);
    }
}

TEST(StateAnimTest, AOneShotStateReturnsToTheLoopOnItsLastCel) {
    auto rest = MakeStrip({0xFFFF0000, 0xFF00FF00}, 3);
    auto wave = MakeStrip({0xFF0000FF, 0xFF00FF00, 0xFFFF0000}, 2);
    StateAnim anim;
    anim.mImages = {{0, rest.get()}, {1, wave.get()}};
    anim.mLoopState = 0;
    anim.SetState(1);

    // Cels of two updates each: counter 4 is the first on the last cel.
    for (int update = 1; update <= 3; ++update) {
        anim.Update();
        EXPECT_EQ(anim.mCurrentState, 1) << "update " << update;
    }
    anim.Update();
    EXPECT_EQ(anim.mCurrentState, 0);
    EXPECT_EQ(anim.mCounter, 0);

    // The loop state plays on and on.
    for (int update = 1; update <= 20; ++update) {
        anim.Update();
    }
    EXPECT_EQ(anim.mCurrentState, 0);
    EXPECT_EQ(anim.mCounter, 20);
}

TEST(StateAnimTest, DrawsTheCelOfItsCounterAtItsPosition) {
    auto rest = MakeStrip({0xFFFF0000, 0xFF00FF00}, 3);
    StateAnim anim;
    anim.mImages = {{0, rest.get()}};
    anim.mLoopState = 0;
    anim.mX = 5;
    anim.mY = 6;
    anim.SetState(0);

    Lumo::MemoryImage canvas;
    canvas.SetSize(20, 20);
    Lumo::Graphics g(&canvas);
    anim.Draw(g);
    EXPECT_EQ(Channels(canvas.AccessPixels()[6 * 20 + 5]), "red");
    EXPECT_EQ(Channels(canvas.AccessPixels()[5 * 20 + 5]), "empty");
    for (int update = 0; update < 3; ++update) {
        anim.Update();
    }
    anim.Draw(g);
    EXPECT_EQ(Channels(canvas.AccessPixels()[15 * 20 + 14]), "green");
    for (int update = 0; update < 3; ++update) {
        anim.Update();
    }
    anim.Draw(g);  // counter 6: the loop has come round to cel 0
    EXPECT_EQ(Channels(canvas.AccessPixels()[6 * 20 + 5]), "red");
}

TEST(StateAnimTest, AnImageWithoutACycleShowsCelZeroAndEnds) {
    // A still picture, and a cel animation that was never computed (no cycle
    // length): both show cel 0 and a one-shot state hands over at once.
    Lumo::MemoryImage still;
    still.SetSize(10, 10);
    Lumo::MemoryImage uncomputed;
    uncomputed.SetSize(20, 10);
    uncomputed.mNumCols = 2;
    uncomputed.mAnimInfo = new Lumo::CelAnimation();
    uncomputed.mAnimInfo->mTotalAnimTime = 0;
    uncomputed.mAnimInfo->mNumFrames = 1;
    for (Lumo::Image* image :
         {static_cast<Lumo::Image*>(&still), static_cast<Lumo::Image*>(&uncomputed)}) {
        StateAnim anim;
        anim.mImages = {{0, image}, {7, image}};
        anim.mLoopState = 0;
        anim.SetState(7);
        EXPECT_EQ(image->GetAnimCel(3), 0);
        anim.Update();
        EXPECT_EQ(anim.mCurrentState, 0);
    }
}

}  // namespace
