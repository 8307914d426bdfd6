/*
 * The letter notice widget. The constructor builds the OK button and a second button with
 * MakeButton and places them against the letter image's size. OnAttached adds only the OK button
 * as a child, hidden, and resets the zoom. Each Update grows the zoom until it reaches 1 and makes
 * the buttons visible once it passes the threshold. Draw stretches the letter around the widget's
 * centre by the zoom, and ButtonReleased raises Answered with true only for the OK id.
 */
#include "game/levelwindows/NewUpgradeDialog.h"

#include <algorithm>
#include <string>

#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "core/TextUtils.h"
#include "game/config/TextMgr.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/ButtonWidget.h"

namespace Lumo {

namespace {

// A missing text manager or a missing text gives an empty string, never a null.
std::wstring TextOfIndex(unsigned index) {
    const TextMgr* texts = TextMgr::GetInstance();
    const char* text = texts != nullptr ? texts->GetText(index) : nullptr;
    return WidenText(text != nullptr ? text : "");
}

std::wstring TextOfKey(const char* key) {
    const TextMgr* texts = TextMgr::GetInstance();
    return texts != nullptr ? TextOfIndex(texts->FindKey(key)) : std::wstring();
}

}  // namespace

// A valid index lies in 0 to kKeyCount - 1. For example, -1 or kKeyCount gives the second button
// an empty label.
NewUpgradeDialog::NewUpgradeDialog(int secondTextIndex) {
    const bool known =
        secondTextIndex >= 0 && secondTextIndex < static_cast<int>(TextMgr::kKeyCount);
    mOkButton = MakeButton(kOkButtonId, TextOfKey("IDS_OK"));
    mSecondButton =
        MakeButton(kSecondButtonId,
                   known ? TextOfIndex(static_cast<unsigned>(secondTextIndex)) : std::wstring());
    Image* letter = ResCatalog::new_mail;
    const int letterWidth = letter != nullptr ? letter->GetWidth() : 0;
    const int letterHeight = letter != nullptr ? letter->GetHeight() : 0;
    // Both buttons take the OK button's size, which MakeButton set from the green normal image.
    const int width = mOkButton->mWidth, height = mOkButton->mHeight;
    // The second button sits at x 0, with its bottom on the letter's bottom edge.
    mSecondButton->Resize(0, letterHeight - height, width, height);
    // For a 400 by 300 letter and a 200 by 60 button, the OK button goes to x 200 - 50 = 150 and y
    // 300 - 60 - 10 = 230.
    mOkButton->Resize(letterWidth / 2 - width / 4, letterHeight - height - 10, width, height);
}

// The child list only refers to the button, while mOkButton owns it. It is unlinked here before
// the unique_ptr frees it.
NewUpgradeDialog::~NewUpgradeDialog() {
    if (HasChild(mOkButton.get())) {
        RemoveChild(mOkButton.get());
    }
}

// This dialog is the button's listener, so releases reach ButtonReleased. Colour slot 0 is yellow
// and slot 1 is white. Without the normal image the button is sized 0 by 0.
std::unique_ptr<ButtonWidget> NewUpgradeDialog::MakeButton(int id, const std::wstring& label) {
    auto button = std::make_unique<ButtonWidget>(id, this);
    button->mLabel = label;
    button->SetFont(ResCatalog::FONT_HOBOSTD18);
    button->SetColor(0, Color(255, 255, 0, 255));
    button->SetColor(1, Color(255, 255, 255, 255));
    Image* normal = ResCatalog::button_green_norm;
    button->mButtonImage = normal;
    button->mOverImage = ResCatalog::button_green_glow;
    button->mDownImage = ResCatalog::button_green_press;
    button->Resize(0, 0, normal != nullptr ? normal->GetWidth() : 0,
                   normal != nullptr ? normal->GetHeight() : 0);
    return button;
}

// The HasChild check stops a repeated attach from adding the button twice. Resetting the zoom
// restarts the grow animation on every attach.
void NewUpgradeDialog::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    mOkButton->SetVisible(false);
    if (!HasChild(mOkButton.get())) {
        AddChild(mOkButton.get());
    }
    mZoom = 0.0;
}

void NewUpgradeDialog::OnDetached(WidgetManager* manager) {
    if (HasChild(mOkButton.get())) {
        RemoveChild(mOkButton.get());
    }
    Widget::OnDetached(manager);
}

// The zoom is capped at 1.0. From then on, every update sets the buttons visible again.
void NewUpgradeDialog::Update() {
    Widget::Update();
    mZoom = std::min(mZoom + kZoomStep, 1.0);
    if (mZoom > kButtonThreshold) {
        mOkButton->SetVisible(true);
        mSecondButton->SetVisible(true);
    }
}

// Without the letter image nothing is drawn. For a 400 by 300 widget at zoom 0.5, the image is
// drawn 200 by 150 at (100, 75).
void NewUpgradeDialog::Draw(Graphics& g) {
    Image* letter = ResCatalog::new_mail;
    if (letter == nullptr) {
        return;
    }
    const double width = letter->GetWidth() * mZoom;
    const double height = letter->GetHeight() * mZoom;
    g.DrawImageStretched(letter, static_cast<int>(mWidth / 2 - width / 2),
                         static_cast<int>(mHeight / 2 - height / 2), static_cast<int>(width),
                         static_cast<int>(height));
}

// The press sound plays for any id. The answer is passed by reference from a local that is always
// true.
void NewUpgradeDialog::ButtonReleased(int id) {
    if (gLumoApp != nullptr) {
        gLumoApp->PlaySoundId(ResCatalog::SOUND_button_press);
    }
    if (id == kOkButtonId) {
        bool open = true;
        Answered.Raise(this, open);
    }
}

}  // namespace Lumo
