#pragma once

#include <memory>

#include "ext/EventSource.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class ButtonWidget;

// The letter that tells the player a new device waits in the game shop:
// "new_mail" zooms in from nothing, then an OK button appears; pressing it
// raises the answer true to the owner. The owner sizes and places the notice
// (the letter's size) and adds it to the current screen; every attach
// starts the zoom again.
class NewUpgradeDialog : public Widget, public ButtonListener {
public:
    static constexpr int kOkButtonId = 1;
    static constexpr int kSecondButtonId = 0;
    // The zoom grows by this much per update; the OK button shows once it
    // passes kButtonThreshold (single precision both, so on the 18th update).
    static constexpr float kZoomStep = 0.05f;
    static constexpr float kButtonThreshold = 0.9f;

    // The second button's label is the text of that index (none above the
    // table's last index); that button is never shown.
    explicit NewUpgradeDialog(int secondTextIndex);
    ~NewUpgradeDialog() override;

    // OK was pressed (with true): the owner takes the notice away.
    Ext::EventSource<NewUpgradeDialog, bool> Answered;

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics& g) override;
    void ButtonReleased(int id) override;

    double GetZoom() const { return mZoom; }
    ButtonWidget* GetOkButton() const { return mOkButton.get(); }

private:
    std::unique_ptr<ButtonWidget> MakeButton(int id, const std::wstring& label);

    std::unique_ptr<ButtonWidget> mOkButton;
    std::unique_ptr<ButtonWidget> mSecondButton;
    double mZoom = 0.0;
};

}  // namespace Lumo
