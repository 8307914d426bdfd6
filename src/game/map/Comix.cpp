/*
 * Draws one story picture, chosen by the page state, and moves through the pages on clicks and
 * button releases. OnAttached takes the first page from the variant and adds only the matching
 * button as a child, but it sets up both buttons. Advance either steps from Start1 to Start2 or
 * hands control back to the map screen through ShowEndOrPlay.
 */
#include "game/map/Comix.h"

#include "catalog/ResCatalog.h"
#include "game/map/MapScreen.h"
#include "game/shell/GameAppBase.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/ButtonWidget.h"

namespace Lumo {

namespace {

// Where the next and end buttons stand, on the frame below the picture.
constexpr int kButtonX = 650;
constexpr int kButtonY = 535;

}  // namespace

Comix::Comix(GameAppBase* app, MapScreen* map)
    : mApp(app),
      mMap(map),
      mNext(std::make_unique<ButtonWidget>(kNextButton, this)),
      mEnd(std::make_unique<ButtonWidget>(kEndButton, this)) {}

Comix::~Comix() = default;

Image* Comix::GetPage() const {
    switch (mPage) {
        case Page::Start1:
            return ResCatalog::comix_start_01;
        case Page::Start2:
            return ResCatalog::comix_start_02;
        default:
            return ResCatalog::comix_final_01;
    }
}

void Comix::SetUpButton(ButtonWidget& button, const char* textKey, bool pressedLook) {
    Image* normal = ResCatalog::button_green_norm;
    // Every button takes the size of the green normal picture, or 0 by 0 when that picture is
    // absent.
    button.Resize(kButtonX, kButtonY, normal != nullptr ? normal->GetWidth() : 0,
                  normal != nullptr ? normal->GetHeight() : 0);
    button.mLabel = mApp->GetText(textKey);
    button.SetFont(ResCatalog::FONT_HOBOSTD18);
    button.SetColor(0, Color(255, 255, 0));
    button.SetColor(1, Color(255, 255, 255));
    button.mButtonImage = normal;
    button.mOverImage = ResCatalog::button_green_glow;
    // Only the next button gets a pressed picture; the end button has none.
    button.mDownImage = pressedLook ? static_cast<Image*>(ResCatalog::button_green_press) : nullptr;
}

void Comix::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    if (mVariant == kFinal) {
        mPage = Page::Final;
        AddChild(mEnd.get());
    } else {
        mPage = Page::Start1;
        AddChild(mNext.get());
    }
    SetUpButton(*mNext, "IDS_NEXT", true);
    SetUpButton(*mEnd, "IDS_THE_END", false);
}

void Comix::OnDetached(WidgetManager* manager) {
    // Both buttons are removed without checking which one OnAttached added.
    RemoveChild(mNext.get());
    RemoveChild(mEnd.get());
    Widget::OnDetached(manager);
}

void Comix::Draw(Graphics& g) {
    if (Image* page = GetPage()) {
        g.DrawImage(page, 0, 0);
    }
}

void Comix::Advance() {
    if (mPage == Page::Start1) {
        mPage = Page::Start2;
    } else {
        // From Start2 or Final, any advance ends the comic, and the map screen decides what
        // follows.
        mMap->ShowEndOrPlay();
    }
}

void Comix::MouseDown(int, int, int) {
    // The final picture waits for its end button.
    if (mVariant == kStart) {
        Advance();
    }
}

void Comix::ButtonReleased(int) {
    // The id is not checked, so a release of either next or end plays the sound and advances.
    mApp->PlaySoundId(ResCatalog::SOUND_button_press);
    Advance();
}

}  // namespace Lumo
