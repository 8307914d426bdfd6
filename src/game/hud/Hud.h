#pragma once

#include <string>
#include <vector>

#include "game/hud/ScoreBar.h"
#include "game/hud/TimeBar.h"
#include "game/hud/TimerButton.h"
#include "game/toolkit/StateAnim.h"
#include "widgets/ButtonListener.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Widget.h"

namespace Lumo {

class HudHost;

// One placed element of "properties/hud.xml".
struct HudItem {
    std::string id;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The play screen's overlay: the menu button, the level clock, the two tool
// buttons, the today score bar that fills toward the target, the total money
// bar, the hero's face and the level label, placed by "properties/hud.xml".
class Hud : public Widget, public ButtonListener {
public:
    static constexpr const char* kLayoutFile = "properties/hud.xml";
    static constexpr int kMenuButtonId = 5000;
    static constexpr int kAntiParasiteId = 5001;
    static constexpr int kFertilizerId = 5002;
    // Hero face states.
    static constexpr int kFaceIdle = 0;
    static constexpr int kFaceSmile = 2;
    static constexpr int kFaceHappy = 3;
    static constexpr int kFaceWorry = 4;

    explicit Hud(HudHost* host);
    ~Hud() override;

    // The layout item of that id, read from the layout file on the first
    // lookup (again while it gave nothing); an unknown id answers an empty
    // item, all values 0.
    static HudItem GetItem(const std::string& id);
    // Forgets the items read, so the next lookup reads the file again.
    static void ForgetLayout();

    // Adds and dresses the children, then places them.
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    // Places the hero face in the bottom right corner and advances it.
    void UpdateSmooth(float amount) override;
    // The hero's background and face, the bottom bar and the level label;
    // the children draw above.
    void Draw(Graphics& g) override;
    // Places each child by its layout item (a size of 0 or less keeps the
    // child's own), then takes the rectangle.
    void Resize(int x, int y, int width, int height) override;
    void ButtonReleased(int id) override;

    // A tool level of -1 hides the button; 0 and 1 show it with that level's
    // pictures and times and let the play screen explain it.
    void ConfigureAntiParasiteButton(int level, float coolDown, float effect);
    void ConfigureFertilizerButton(int level, float coolDown, float effect);
    // At each level start: effects ended, buttons ready.
    void ResetTimerButtons();

    ButtonWidget* GetMenuButton() { return &mMenuButton; }
    TimeBar* GetTimeBar() { return &mTimeBar; }
    const TimeBar* GetTimeBar() const { return &mTimeBar; }
    TimerButton* GetAntiParasiteButton() { return &mAntiParasite; }
    const TimerButton* GetAntiParasiteButton() const { return &mAntiParasite; }
    TimerButton* GetFertilizerButton() { return &mFertilizer; }
    const TimerButton* GetFertilizerButton() const { return &mFertilizer; }
    ScoreBar* GetTodayBar() { return &mTodayBar; }
    ScoreBar* GetTotalBar() { return &mTotalBar; }
    StateAnim& GetHeroFace() { return mHeroFace; }

    // The level label: the text's "Level" word joined to ": " and the
    // global id + 1.
    std::wstring GetLevelLabel() const;

private:
    // The pictures of a tool button ("spirit" or "manure") at a tool level.
    static void SetToolImages(TimerButton& button, const std::string& tool, int level);
    std::vector<Widget*> Children();

    HudHost* mHost;
    ButtonWidget mMenuButton;
    TimeBar mTimeBar;
    TimerButton mAntiParasite;
    TimerButton mFertilizer;
    ScoreBar mTodayBar;
    ScoreBar mTotalBar;
    StateAnim mHeroFace;
};

}  // namespace Lumo
