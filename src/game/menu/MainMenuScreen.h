#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ext/EventSource.h"
#include "game/menu/MainMenuScene.h"
#include "game/menu/MovingButtonWidget.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class ChangePlayer;
class Credits;
class GameAppBase;
class GameButton;
class GameShell;
class HowTo;
class Scores;

namespace GUI {
class Control;
struct MouseEventParams;
}  // namespace GUI

// Screen 2, the main menu: the garden scene with a wheel of six sliding
// buttons from "properties/mainmenu.xml" (play, how-to, options, scores,
// credits, quit), a button that opens the player window and a plate with
// the current player's name. Choosing an entry turns the wheel until its
// button reaches the first slot and shows its window beside it; a click on
// the open scene closes the windows and turns the wheel back to play. The
// screen makes sure a player is chosen before anything else.
class MainMenuScreen : public Widget, public ButtonListener, public Ext::EventListener {
public:
    static constexpr const char* kGroup = "MainMenuScreen";
    static constexpr const char* kLayoutFile = "properties/mainmenu.xml";
    enum ButtonId : int {
        PLAY = 0,
        HOW_TO = 1,
        OPTIONS = 2,
        SCORES = 3,
        CREDITS = 4,
        QUIT = 5,
        CHANGE_PLAYER = 7
    };
    // The wheel turns six buttons; with fewer it stands still.
    static constexpr int kWheelButtons = 6;
    // Where the chosen button stands beside its window.
    static constexpr int kChosenX = 578;
    static constexpr int kChosenY = 101;

    // Builds the four windows. Without an application (a bare screen) the
    // menu only hosts windows.
    explicit MainMenuScreen(GameAppBase* app);
    ~MainMenuScreen() override;

    // The group (before the loading screen) and ten clouds.
    void LoadResources();
    void FreeResources();
    // Reads the star, the buttons and the scene animations; false (reported)
    // when the file cannot be read. A layout of fewer than six moving
    // buttons is reported and its buttons stay in their places.
    bool LoadLayout();
    void SetLayoutFile(const std::string& file) { mLayoutFile = file; }

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Update() override;
    void UpdateSmooth(float amount) override;
    void Draw(Graphics& g) override;
    // While a window is open a click on the scene closes it; the window
    // backdrop's visible pixels do not count as scene.
    void MouseDown(int x, int y, int clickCode) override;

    void ButtonReleased(int id) override;
    // False while the player window is shown; otherwise every window goes.
    bool CloseWindows();
    // Gives the button of the id the chosen look at (578, 101) and every
    // other one its wheel look; -1 restores them all.
    void HighlightButton(int id);
    // The options dialog opened from this menu closed.
    void OnOptionsClosed(GameShell* shell, Ext::EventParams& params);
    // A window of the menu leaves: the buttons are restored and the wheel
    // turns back to play.
    void CloseWindow(Widget* window);

    GameAppBase* GetApp() const { return mApp; }
    void PlaySound(int soundId);

    ChangePlayer* GetChangePlayer() const { return mChangePlayer.get(); }
    Credits* GetCredits() const { return mCredits.get(); }
    HowTo* GetHowTo() const { return mHowTo.get(); }
    Scores* GetScores() const { return mScores.get(); }
    GameButton* GetPlayerButton() const { return mPlayerButton.get(); }
    MovingButtonWidget* GetMovingButton(int index) const;
    int CountMovingButtons() const { return static_cast<int>(mMovingButtons.size()); }
    const MovingButtonWidget::Slots& GetSlots() const { return mSlots; }
    int GetPendingButton() const { return mPending; }
    bool IsWindowOpen() const { return mWindowOpen; }
    bool CanTurnWheel() const { return mMovingButtons.size() >= kWheelButtons; }
    MainMenuScene& GetScene() { return mScene; }

private:
    void ReadButtons(const TiXmlElement& buttons);
    void AddMovingButton(int id, int x, int y, const std::wstring& label);
    void MakePlayerButton(int x, int y, const std::wstring& label);
    // Start places below the wheel, from which the buttons slide in.
    void PlaceButtonsForEntry();
    void TurnWheel();
    // Loads the last player when the setting names a listed player; opens
    // the player window otherwise.
    void ChooseStartingPlayer();
    void OnPlayerButtonClicked(GUI::Control* sender, GUI::MouseEventParams& params);
    void DrawPlayerPlate(Graphics& g);
    void RemoveWindows();

    GameAppBase* mApp;
    std::unique_ptr<ChangePlayer> mChangePlayer;
    std::unique_ptr<Credits> mCredits;
    std::unique_ptr<HowTo> mHowTo;
    std::unique_ptr<Scores> mScores;
    std::unique_ptr<GameButton> mPlayerButton;
    std::vector<std::unique_ptr<MovingButtonWidget>> mMovingButtons;
    bool mWindowOpen = false;
    MovingButtonWidget::Slots mSlots;
    int mPending = -1;
    MainMenuScene mScene;
    std::string mLayoutFile = kLayoutFile;
};

}  // namespace Lumo
