#pragma once

#include <memory>
#include <string>
#include <vector>

#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class ButtonWidget;
class Font;
class MainMenuScreen;

// The main menu's credits: lines from "properties/credits.xml" rise through a
// framed view at 20 pixels a second and start again from below once the last
// one has left the top; a button closes the window.
class Credits : public Widget, public ButtonListener {
public:
    static constexpr const char* kLayoutFile = "properties/credits.xml";
    static constexpr float kStartScroll = 200.0f;

    struct Line {
        // Null when the catalog has no such font: the line keeps the font of
        // the line before it.
        Font* font = nullptr;
        int offset = 0;
        std::wstring text;
    };

    explicit Credits(MainMenuScreen* menu);
    ~Credits() override;

    // Reads the view, a new button and the lines; false (reported) when the
    // file cannot be read.
    bool LoadLayout();
    void SetLayoutFile(const std::string& file) { mLayoutFile = file; }

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void UpdateSmooth(float amount) override;
    void Draw(Graphics& g) override;
    void ButtonReleased(int id) override;
    void ButtonPointerEnter(int id) override;

    float GetScroll() const { return mScroll; }
    void SetScroll(float scroll) { mScroll = scroll; }
    const std::vector<Line>& GetLines() const { return mLines; }
    const Rect& GetView() const { return mView; }
    ButtonWidget* GetButton() const { return mButton.get(); }

private:
    MainMenuScreen* mMenu;
    std::unique_ptr<ButtonWidget> mButton;
    Rect mView;
    float mScroll = 0.0f;
    std::vector<Line> mLines;
    std::string mLayoutFile = kLayoutFile;
};

}  // namespace Lumo
