/*
 * Shows the high-score table in the main menu. Each attach reads the layout again, which gives the
 * close button and the view rectangle, and rereads the scores. Draw writes one line per entry
 * inside the view and adds the tip when one is set. MouseMove works out which name is under the
 * pointer and sets the tip's rectangle and record, which Draw then uses. The button closes the
 * window through the menu.
 */
#include "game/menu/Scores.h"

#include <cstdio>

#include "catalog/ResCatalog.h"
#include "core/PathUtils.h"
#include "core/TextUtils.h"
#include "game/menu/MainMenuScreen.h"
#include "game/menu/MenuWindowLayout.h"
#include "game/profile/PlayerName.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameAppBase.h"
#include "game/toolkit/GameWindow.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

namespace {

constexpr int kNameX = 20;
constexpr int kMoneyX = 150;
constexpr int kFirstBaseline = 30;
constexpr int kFirstLineTop = 10;
constexpr int kLineStep = 30;

// Names are stored as UTF-8; a name that is none of the rule's is shown one
// character per byte.
std::wstring DisplayName(const std::string& stored) {
    std::wstring name;
    return PlayerNameFromUtf8(stored, name) ? name : WidenText(stored);
}

}  // namespace

Scores::Scores(MainMenuScreen* menu) : mMenu(menu) {}

Scores::~Scores() = default;

bool Scores::LoadLayout() {
    GameAppBase* app = mMenu->GetApp();
    TiXmlDocument document(true);
    const TiXmlElement* root =
        OpenMenuLayout(document, mLayoutFile, "the scores window has no button");
    // Without an app, false is returned with no report; in either case the earlier button and view
    // stay.
    if (root == nullptr || app == nullptr) {
        return false;
    }
    // A layout with no button or no view keeps the earlier one, or none.
    if (const TiXmlElement* button = root->FirstChildElement("button")) {
        mButton = MakeMenuWindowButton(*button, 0, this, *app);
    }
    if (const TiXmlElement* view = root->FirstChildElement("view")) {
        mView = ReadLayoutRect(*view);
    }
    return true;
}

void Scores::LoadHighScores() {
    HighScores::Read(UserDataFolder(), PlayerProfile::GetInstance().GetHighScoreSeedFolder(),
                     mEntries);
}

void Scores::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    // The result is ignored: after a failed reading, the earlier button and view are used.
    LoadLayout();
    LoadHighScores();
    if (mButton != nullptr) {
        AddChild(mButton.get());
    }
}

void Scores::OnDetached(WidgetManager* manager) {
    if (mButton != nullptr) {
        RemoveChild(mButton.get());
    }
    Widget::OnDetached(manager);
}

std::wstring Scores::TipText() const {
    char seconds[32];
    // A record of 5432 milliseconds gives " 5.432 ".
    std::snprintf(seconds, sizeof(seconds), " %.3f ", static_cast<double>(mTipRecord) / 1000.0);
    GameAppBase* app = mMenu->GetApp();
    if (app == nullptr) {
        return WidenText(seconds);
    }
    return app->GetText("IDS_SECRET_SCORE") + WidenText(seconds) + app->GetText("IDS_SEC");
}

void Scores::Draw(Graphics& g) {
    Image* border = ResCatalog::border;
    if (border != nullptr) {
        g.DrawImageBox3x3(border, Rect(mView.mX - kWindowBorder, mView.mY - kWindowBorder,
                                       mView.mWidth + 2 * kWindowBorder, mView.mHeight + 2 * kWindowBorder));
    }
    g.SetColor(Color(112, 24, 0));
    g.SetFont(ResCatalog::FONT_HOBOSTD14);
    for (size_t i = 0; i < mEntries.size(); ++i) {
        // Baselines are 30 pixels apart from 30 below the view's top, so the third line (i 2) sits
        // at view y + 90.
        const int y = mView.mY + kFirstBaseline + kLineStep * static_cast<int>(i);
        g.DrawString(DisplayName(mEntries[i].name), mView.mX + kNameX, y);
        g.DrawString(std::to_wstring(mEntries[i].money), mView.mX + kMoneyX, y);
    }
    if (mTip.mWidth != 0 && mTip.mHeight != 0) {
        if (border != nullptr) {
            g.DrawImageBox3x3(border, mTip);
        }
        g.DrawTextWrapped(TipText(), Rect(mTip.mX, mTip.mY + 30, mTip.mWidth, mTip.mHeight), -1, 0);
    }
}

void Scores::MouseMove(int x, int y) {
    // Cleared on every move, so the tip disappears once the pointer leaves a name.
    mTip = Rect();
    mTipRecord = 0;
    Font* font = ResCatalog::FONT_HOBOSTD14;
    const int height = font != nullptr ? font->GetHeight() : 0;
    for (size_t i = 0; i < mEntries.size(); ++i) {
        const int top = mView.mY + kFirstLineTop + kLineStep * static_cast<int>(i);
        const int left = mView.mX + kNameX;
        const int width = font != nullptr ? font->MeasureText(DisplayName(mEntries[i].name)) : 0;
        // A record of 6000 or more gives no tip; the first name that matches ends the search.
        const auto record = static_cast<uint32_t>(mEntries[i].record);
        if (x >= left && x < left + width && y >= top && y < top + height &&
            record < kTipRecordLimit) {
            // The tip's corner is at the pointer's x and one font height above it.
            mTip = Rect(x, y - height, kTipWidth, kTipHeight);
            mTipRecord = record;
            break;
        }
    }
    // The window is redrawn on every move, whether or not the tip changed.
    Invalidate();
}

void Scores::ButtonReleased(int) {
    mMenu->PlaySound(ResCatalog::SOUND_button_press);
    mMenu->CloseWindow(this);
}

void Scores::ButtonPointerEnter(int) {
    mMenu->PlaySound(ResCatalog::SOUND_focus);
}

}  // namespace Lumo
