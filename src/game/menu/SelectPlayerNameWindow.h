#pragma once

#include <memory>
#include <string>

#include "game/toolkit/GameWindow.h"
#include "widgets/EditListener.h"

namespace Lumo {

class EditWidget;
class GameShell;

// Asks a new player for a name: an edit field that takes word characters
// only, no blank and at most eight (a refused character is silently left
// out), an OK and a back button; OK and Enter take any name that is not
// empty, and with an empty one the window stays open with the field keeping
// the keyboard focus. The result is 0 when a name was entered and 1 when the
// window was left without one; the change-player window decides what to do
// with the name.
class SelectPlayerNameWindow : public GameWindow, public EditListener {
public:
    enum Result : int { NAME_ACCEPTED = 0, CANCELLED = 1 };

    explicit SelectPlayerNameWindow(GameShell& shell);
    ~SelectPlayerNameWindow() override;

    int GetResult() const { return mResult; }
    std::wstring GetEnteredName() const;
    EditWidget* GetEditField() const { return mEdit.get(); }
    GameButton* GetOkButton() const { return mOkButton; }
    GameButton* GetBackButton() const { return mBackButton; }

    void Show() override;
    void Draw(Graphics& g) override;
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;

    // ---- EditListener ----
    // Enter acts as the OK button.
    void EditKeyPressed(int id, int key) override;
    bool AcceptChar(int id, wchar_t character) override;

private:
    void OnNameEntered(GUI::Control* sender, GUI::MouseEventParams& params);
    void OnButtonPointerEnter(GUI::Control* sender, GUI::MouseMotionEventParams& params);
    // Closes with the name unless the field is empty.
    void AcceptName();

    GameShell& mShell;
    std::unique_ptr<EditWidget> mEdit;
    GameButton* mOkButton = nullptr;
    GameButton* mBackButton = nullptr;
    Image* mEditFrame = nullptr;
    int mResult = CANCELLED;
};

}  // namespace Lumo
