#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/profile/HighScores.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class ButtonWidget;
class MainMenuScreen;

// The main menu's table of the best gardeners: every line of "top.hs" with
// its name and money, read afresh at each showing. Pointing at the name of a
// player whose mini-game record beats 6 seconds shows a tip with it.
class Scores : public Widget, public ButtonListener {
public:
    static constexpr const char* kLayoutFile = "properties/scores.xml";
    // Records below this many milliseconds earn a tip.
    static constexpr uint32_t kTipRecordLimit = 6000;
    static constexpr int kTipWidth = 250;
    static constexpr int kTipHeight = 80;

    explicit Scores(MainMenuScreen* menu);
    ~Scores() override;

    // Reads a new close button and the view; false (reported) when the file
    // cannot be read.
    bool LoadLayout();
    // The table of the per-user data folder, else the program folder's.
    void LoadHighScores();
    void SetLayoutFile(const std::string& file) { mLayoutFile = file; }

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Draw(Graphics& g) override;
    void MouseMove(int x, int y) override;
    void ButtonReleased(int id) override;
    void ButtonPointerEnter(int id) override;

    const std::vector<HighScoreEntry>& GetEntries() const { return mEntries; }
    const Rect& GetView() const { return mView; }
    const Rect& GetTip() const { return mTip; }
    // The tip's text: the two texts around the record in seconds.
    std::wstring TipText() const;

private:
    MainMenuScreen* mMenu;
    std::unique_ptr<ButtonWidget> mButton;
    std::vector<HighScoreEntry> mEntries;
    Rect mView;
    Rect mTip;
    uint32_t mTipRecord = 0;
    std::string mLayoutFile = kLayoutFile;
};

}  // namespace Lumo
