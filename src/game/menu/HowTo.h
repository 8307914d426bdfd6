#pragma once

#include <memory>
#include <string>
#include <vector>

#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class ButtonWidget;
class Image;
class MainMenuScreen;

// The main menu's how-to window: the pages "data/i18n/howto_1", "_2", ...
// (up to the first number missing) one at a time in a framed view, a plate
// with "page/pages" and the buttons of "properties/howto.xml": 0 close,
// 1 next page, 2 previous page (further buttons only click).
class HowTo : public Widget, public ButtonListener {
public:
    enum ButtonId : int { CLOSE = 0, NEXT = 1, PREVIOUS = 2 };
    static constexpr const char* kLayoutFile = "properties/howto.xml";
    static constexpr const char* kPagePattern = "data/i18n/howto_";

    explicit HowTo(MainMenuScreen* menu);
    ~HowTo() override;

    // Reads the view and the buttons; false (reported) when the file cannot
    // be read, and the next showing tries again.
    bool LoadLayout();
    // Loads the pages once, while none is loaded.
    void LoadPages();
    void SetLayoutFile(const std::string& file) { mLayoutFile = file; }

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Draw(Graphics& g) override;
    void ButtonReleased(int id) override;
    void ButtonPointerEnter(int id) override;

    int GetPageIndex() const { return mPageIndex; }
    int GetPageCount() const { return static_cast<int>(mPages.size()); }
    // The plate's text, "page/pages".
    std::wstring PlateText() const;
    const std::vector<std::unique_ptr<ButtonWidget>>& GetButtons() const { return mButtons; }

private:
    MainMenuScreen* mMenu;
    std::vector<std::unique_ptr<ButtonWidget>> mButtons;
    std::vector<std::unique_ptr<Image>> mPages;
    int mPageIndex = 0;
    Rect mView;
    std::string mLayoutFile = kLayoutFile;
};

}  // namespace Lumo
