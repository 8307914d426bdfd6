#pragma once

#include <memory>

#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class ButtonWidget;
class GameAppBase;
class Image;
class MapScreen;

// The full-screen story pictures: the start comic (two pictures, walked by a
// click on the picture or on "next") and the final comic (one picture that
// only its end button closes). The map screen shows it and hears its end.
class Comix : public Widget, public ButtonListener {
public:
    static constexpr int kStart = 0;
    static constexpr int kFinal = 1;
    static constexpr int kNextButton = 0;
    static constexpr int kEndButton = 1;

    Comix(GameAppBase* app, MapScreen* map);
    ~Comix() override;

    void SetVariant(int variant) { mVariant = variant; }
    int GetVariant() const { return mVariant; }
    // The picture shown: the catalogue's "comix_start_01", "comix_start_02"
    // or "comix_final_01".
    Image* GetPage() const;
    ButtonWidget* GetNextButton() const { return mNext.get(); }
    ButtonWidget* GetEndButton() const { return mEnd.get(); }

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Draw(Graphics& g) override;
    void MouseDown(int x, int y, int clickCode) override;
    void ButtonReleased(int id) override;

private:
    enum class Page { Start1, Start2, Final };

    void SetUpButton(ButtonWidget& button, const char* textKey, bool pressedLook);
    // The next page of the start comic, or the map hears the end.
    void Advance();

    GameAppBase* mApp;
    MapScreen* mMap;
    Page mPage = Page::Start1;
    std::unique_ptr<ButtonWidget> mNext;
    std::unique_ptr<ButtonWidget> mEnd;
    int mVariant = kStart;
};

}  // namespace Lumo
