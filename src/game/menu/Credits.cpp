/*
 * Scrolls credit lines upward through a framed, clipped view. Each attach rereads the layout (the
 * view, one button and the lines) and restarts the scroll at kStartScroll, and each detach drops
 * the lines so the next read does not double them. UpdateSmooth lowers mScroll. Draw stacks the
 * lines from mScroll downward by their offsets and restarts the scroll once the last line's top
 * has passed above zero.
 */
#include "game/menu/Credits.h"

#include "catalog/ResCatalog.h"
#include "core/TextUtils.h"
#include "game/menu/MainMenuScreen.h"
#include "game/menu/MenuWindowLayout.h"
#include "game/shell/GameAppBase.h"
#include "render/Graphics.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

namespace {

// Margin inside the view for both the clip and the text box.
constexpr int kInset = 15;
// The text rises 20 pixels per second: 0.2 per hundredth.
constexpr float kRisePerUpdate = 0.2f;

// "FONT_HOBOSTD" + size; null when the catalog has no such font.
Font* CreditsFont(const std::string& size) {
    const std::string name = "FONT_HOBOSTD" + size;
    // The id is range-checked and the resource must be a font before the cast, so a name that
    // points at some other resource yields null.
    const int id = ResCatalog::GetIdByName(name.c_str());
    if (id < 0 || id >= ResCatalog::kNumResources ||
        ResCatalog::kGlobals[id].kind != ResCatalog::ResKind::Font) {
        return nullptr;
    }
    return reinterpret_cast<Font*>(ResCatalog::GetResourceById(id));
}

}  // namespace

Credits::Credits(MainMenuScreen* menu) : mMenu(menu) {}

Credits::~Credits() = default;

bool Credits::LoadLayout() {
    GameAppBase* app = mMenu->GetApp();
    TiXmlDocument document(true);
    const TiXmlElement* root = OpenMenuLayout(document, mLayoutFile, "the credits show nothing");
    if (root == nullptr || app == nullptr) {
        return false;
    }
    if (const TiXmlElement* view = root->FirstChildElement("view")) {
        mView = ReadLayoutRect(*view);
    }
    if (const TiXmlElement* button = root->FirstChildElement("button")) {
        // Each load creates a new button that replaces the old one; OnDetached has already removed
        // the old one from the children.
        mButton = MakeMenuWindowButton(*button, 0, this, *app);
    }
    const TiXmlElement* credits = root->FirstChildElement("credits");
    for (const TiXmlElement* line = credits != nullptr ? credits->FirstChildElement("line")
                                                       : nullptr;
         line != nullptr; line = line->NextSiblingElement("line")) {
        Line entry;
        entry.font = CreditsFont(TextAttribute(*line, "font"));
        // The offset is added to the previous line's y, so it spaces each line from the one above.
        entry.offset = IntAttribute(*line, "offset", 0);
        entry.text = WidenText(TextAttribute(*line, "text"));
        mLines.push_back(std::move(entry));
    }
    return true;
}

void Credits::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    // Loaded on every attach; clearing mLines on detach keeps the lines from doubling.
    LoadLayout();
    if (mButton != nullptr) {
        AddChild(mButton.get());
    }
    mScroll = kStartScroll;
}

void Credits::OnDetached(WidgetManager* manager) {
    if (mButton != nullptr) {
        RemoveChild(mButton.get());
    }
    mLines.clear();
    Widget::OnDetached(manager);
}

void Credits::UpdateSmooth(float amount) {
    // Starting from kStartScroll (200), 1000 updates of amount 1 bring mScroll to 0.
    mScroll -= amount * kRisePerUpdate;
    Invalidate();
}

void Credits::Draw(Graphics& g) {
    if (Image* border = ResCatalog::border) {
        g.DrawImageBox3x3(border, mView);
    }
    g.IntersectClip(mView.mX + kInset, mView.mY + kInset, mView.mWidth - 2 * kInset,
                    mView.mHeight - 2 * kInset);
    // Lines are placed from the current scroll downward, each one after adding its offset.
    int y = static_cast<int>(mScroll);
    g.SetColor(Color(112, 24, 0));
    // A line whose font the catalog lacks goes on in the font before it.
    g.SetFont(ResCatalog::FONT_HOBOSTD18);
    for (const Line& line : mLines) {
        if (line.font != nullptr) {
            g.SetFont(line.font);
        }
        y += line.offset;
        g.DrawTextWrapped(
            line.text,
            Rect(mView.mX + kInset, y, mView.mWidth - 2 * kInset, mView.mHeight - 2 * kInset), -1,
            0);
    }
    // y now holds the last line's top. For example, with offsets summing to 500 this happens once
    // mScroll drops below −500, and the scroll starts over.
    if (y < 0) {
        mScroll = kStartScroll;
    }
    g.ResetClip();
}

void Credits::ButtonReleased(int) {
    mMenu->PlaySound(ResCatalog::SOUND_button_press);
    // The single button always closes the window.
    mMenu->CloseWindow(this);
}

void Credits::ButtonPointerEnter(int) {
    mMenu->PlaySound(ResCatalog::SOUND_focus);
}

}  // namespace Lumo
