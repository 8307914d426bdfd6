/*
 * Shows numbered page images one at a time inside a framed view, with a plate above the view that
 * shows the page number. The layout (the view and the buttons) is read only while no buttons
 * exist. Pages load once, from howto_1 upward until the first image that fails to load, and stay
 * loaded between showings. Each showing starts at the first page. The next and previous buttons
 * step through the pages and wrap around at either end.
 */
#include "game/menu/HowTo.h"

#include "catalog/ResCatalog.h"
#include "game/menu/MainMenuScreen.h"
#include "game/menu/MenuWindowLayout.h"
#include "game/shell/GameAppBase.h"
#include "game/toolkit/GameWindow.h"
#include "render/DDImage.h"
#include "render/Graphics.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

namespace {

// The plate reaches this many pixels down over the view's top edge.
constexpr int kPlateOverlap = 15;

}  // namespace

HowTo::HowTo(MainMenuScreen* menu) : mMenu(menu) {}

HowTo::~HowTo() = default;

bool HowTo::LoadLayout() {
    GameAppBase* app = mMenu->GetApp();
    TiXmlDocument document(true);
    const TiXmlElement* root =
        OpenMenuLayout(document, mLayoutFile, "the how-to window has no buttons");
    if (root == nullptr || app == nullptr) {
        return false;
    }
    if (const TiXmlElement* view = root->FirstChildElement("view")) {
        mView = ReadLayoutRect(*view);
    }
    // Ids follow document order: the first button closes, the second goes forward and the third
    // goes back.
    int id = 0;
    for (const TiXmlElement* button = root->FirstChildElement("button"); button != nullptr;
         button = button->NextSiblingElement("button")) {
        mButtons.push_back(MakeMenuWindowButton(*button, id++, this, *app));
    }
    return true;
}

void HowTo::LoadPages() {
    GameAppBase* app = mMenu->GetApp();
    // Pages already loaded are kept; without the app nothing can be loaded.
    if (!mPages.empty() || app == nullptr) {
        return;
    }
    // Numbering stops at the first image that will not load: with howto_1, _2 and _4, only two
    // pages are shown.
    for (int n = 1;; ++n) {
        DDImage* page = app->LoadImageFile(kPagePattern + std::to_string(n), true);
        if (page == nullptr) {
            break;
        }
        mPages.emplace_back(page);
    }
}

void HowTo::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    // Every showing starts at the first page.
    mPageIndex = 0;
    if (mButtons.empty()) {
        // Reread only while no buttons exist, so a failed read is tried again on the next showing.
        LoadLayout();
    }
    LoadPages();
    for (auto& button : mButtons) {
        AddChild(button.get());
    }
}

void HowTo::OnDetached(WidgetManager* manager) {
    for (auto& button : mButtons) {
        RemoveChild(button.get());
    }
    Widget::OnDetached(manager);
}

std::wstring HowTo::PlateText() const {
    // Index 1 of 3 pages gives "2/3"; with no pages it gives "1/0".
    return std::to_wstring(mPageIndex + 1) + L"/" + std::to_wstring(mPages.size());
}

void HowTo::Draw(Graphics& g) {
    if (Image* border = ResCatalog::border) {
        g.DrawImageBox3x3(border, Rect(mView.mX - kWindowBorder, mView.mY - kWindowBorder,
                                       mView.mWidth + 2 * kWindowBorder, mView.mHeight + 2 * kWindowBorder));
    }
    if (!mPages.empty()) {
        // mPageIndex stays below the page count, because it changes only by wrapping or by the
        // reset in OnAttached, and pages are never removed.
        g.DrawImageStretched(mPages[static_cast<size_t>(mPageIndex)].get(), mView.mX, mView.mY,
                             mView.mWidth, mView.mHeight);
    }
    Image* plate = ResCatalog::plate_page;
    // With no plate image both sizes are 0, and the number is still drawn at the computed spot.
    const int plateWidth = plate != nullptr ? plate->GetWidth() : 0;
    const int plateHeight = plate != nullptr ? plate->GetHeight() : 0;
    // Centred over the view: a view at x 100 with width 400 and a plate 120 wide gives plateX 240.
    const int plateX = mView.mX + mView.mWidth / 2 - plateWidth / 2;
    // With a view at y 100 and a plate 60 high, plateY is 55 and the plate's bottom lies at 115,
    // inside the view.
    const int plateY = mView.mY - plateHeight + kPlateOverlap;
    if (plate != nullptr) {
        g.DrawImage(plate, plateX, plateY);
    }
    g.SetColor(Color(112, 24, 0));
    g.SetFont(ResCatalog::FONT_HOBOSTD18);
    g.DrawTextWrapped(PlateText(), Rect(plateX + 8, plateY + 10, plateWidth - 15, plateHeight - 20),
                      -1, 0);
}

void HowTo::ButtonReleased(int id) {
    mMenu->PlaySound(ResCatalog::SOUND_button_press);
    // With no pages, a count of 0 makes next and previous do nothing.
    const int count = GetPageCount();
    switch (id) {
        case CLOSE:
            // Closes with or without pages: there is nothing else to leave by
            // but a click on the scene.
            mMenu->CloseWindow(this);
            break;
        case NEXT:
            if (count > 0) {
                // On the last of 3 pages (index 2), next wraps to index 0.
                mPageIndex = mPageIndex + 1 >= count ? 0 : mPageIndex + 1;
            }
            break;
        case PREVIOUS:
            if (count > 0) {
                // On index 0, previous wraps to count − 1.
                mPageIndex = mPageIndex - 1 < 0 ? count - 1 : mPageIndex - 1;
            }
            break;
        default:
            break;
    }
}

void HowTo::ButtonPointerEnter(int) {
    mMenu->PlaySound(ResCatalog::SOUND_focus);
}

}  // namespace Lumo
