#pragma once

// The first level of a new player, scripted on the real game: from the boot
// through naming "Tester", the start comic and level 0 to the map after the
// win, then the map shop's bench and back out through the main menu.

#include <string>

#include "GameRunSupport.h"

namespace Lumo {
class NewUpgradeDialog;
}

namespace LumoTest {

// Waits the game through the script's stages. Without a hand (a demo's
// playback) it only waits: the demo brings the same input at the same
// updates. A stage that is never reached is reported and ends the script.
class FirstLevelScript {
public:
    FirstLevelScript(ObservedGame& game, GardenPlayer* hand) : mGame(game), mHand(hand) {}

    // Boot to the map after level 0 is won.
    bool PlayToTheMapAfterTheWin();
    // On the map: buys "bench_1" in the map shop and sets it on a slot the
    // map offers for it; answers the slot's id.
    bool BuyAndPlaceTheBench(int& slot);
    // The map's menu button, yes, then the main menu's quit button and yes.
    bool LeaveThroughTheMainMenu();

private:
    // Steps until the condition holds, closing open hints meanwhile.
    template <typename Condition>
    bool Reach(const std::string& stage, Condition done, int maxSteps = 3000000) {
        Trace(stage);
        int lastUpdate = -1;
        const bool reached = mGame.StepUntil(
            [&] {
                if (mHand != nullptr && mGame.mUpdateCount != lastUpdate) {
                    lastUpdate = mGame.mUpdateCount;
                    if (lastUpdate % 50 == 0) {
                        mHand->CloseHint();
                    }
                }
                return done();
            },
            maxSteps);
        if (!reached) {
            ADD_FAILURE() << "the game never reached: " << stage;
        }
        return reached;
    }
    bool Wait(int updates);
    // The statistics window's notice of new garden items; null while the
    // window is not open.
    Lumo::NewUpgradeDialog* StatisticNotice();
    // With FENWOLD_SCRIPT_TRACE set, names each stage on the error output.
    void Trace(const std::string& stage) const;

    ObservedGame& mGame;
    GardenPlayer* mHand;
};

}  // namespace LumoTest
