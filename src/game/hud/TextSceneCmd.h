#pragma once

#include <memory>
#include <string>

#include "world/items/TItem.h"
#include "world/toolkit/CmdQueue.h"

namespace Lumo {

class ComboHost;

// A word popping up over the garden: the small scene "data/levels/<name>.lvl"
// (a picture with sparkling particle items), loaded when the command starts,
// placed at a screen position and animated by the steps of its child queue;
// it is done once that queue has run empty. The command owns the scene and
// deletes it when it ends.
class TextSceneCmd : public AbstractCommand {
public:
    TextSceneCmd(std::string textName, const LumoVector2& screenPosition);
    ~TextSceneCmd() override;

    // Stops the sparkles spawning; live ones finish. Always done.
    bool StopParticles();

    titem* GetScene() const { return mScene.get(); }
    const std::string& GetTextName() const { return mTextName; }
    const LumoVector2& GetScreenPosition() const { return mScreenPosition; }

    // The scene file of a text name.
    static std::string SceneFile(const std::string& textName);

protected:
    // Loads the scene, starts its sparkles and places it; false when the
    // scene cannot be read (or no level manager is there to read it).
    bool LoadScene();
    void DeleteScene() { mScene.reset(); }

private:
    void SetParticlesRunning(bool running);

    std::string mTextName;
    LumoVector2 mScreenPosition;
    std::unique_ptr<titem> mScene;
};

// A combo text: it pops up, waits, flies into the today score bar and, when
// it ends (also when cut short by a newer combo or a cleared queue), pays its
// bonus into today's score.
class MakeComboCmd : public TextSceneCmd {
public:
    static constexpr const char* kName = "MakeComboCmd";

    MakeComboCmd(ComboHost* host, const LumoVector2& origin, std::string textName,
                 const LumoVector2& screenPosition, int bonus);

    int OnPhase(int phase) override;
    const char* GetName() const override { return kName; }

    int GetBonus() const { return mBonus; }
    const LumoVector2& GetOrigin() const { return mOrigin; }

private:
    ComboHost* mHost;
    LumoVector2 mOrigin;
    int mBonus;
};

// A text of the level's end ("level_complete", "time_out"): it grows, stays
// a while and shrinks away. No bonus, no sound.
class MakeEncourageCmd : public TextSceneCmd {
public:
    static constexpr const char* kName = "MakeEncourageCmd";

    MakeEncourageCmd(std::string textName, const LumoVector2& screenPosition);

    int OnPhase(int phase) override;
    const char* GetName() const override { return kName; }
};

}  // namespace Lumo
