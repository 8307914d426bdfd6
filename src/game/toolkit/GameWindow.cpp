/*
 * Builds the game's framed window. Buttons added with AddButton each become the next link of an
 * effect chain that starts at the window, so the window appears first and each button after the
 * one above it. Show hooks the last link's Finished event once to mark the appearance complete,
 * and a press before that ends every effect at once. While attached, a blocker widget covering the
 * whole screen sits directly behind the window in its parent and is removed on detach or
 * destruction. The frame picture is drawn as a tinted 3x3 box whose alpha follows the window's.
 */
#include "game/toolkit/GameWindow.h"

#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "game/toolkit/EmergeEffect.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/WindowManager.h"
#include "render/Graphics.h"
#include "widgets/gui/GUIResourceSet.h"
#include "widgets/gui/Label.h"

namespace Lumo {

namespace {

constexpr int kTitleY = 25;
// The frame picture leaves room around it for the window's shadow and title.
constexpr int kBackgroundLeft = 35;
constexpr int kBackgroundTop = 10;
// For a 370x200 window the frame is drawn at (35, 10) with size 305x170.
constexpr int kBackgroundWidthLoss = 65;
constexpr int kBackgroundHeightLoss = 30;

}  // namespace

const Color GameWindow::kTextColor(112, 24, 0, 255);

GameWindow::GameWindow() : mBackground(ResCatalog::dlg_frame) {
    mDraggable = false;
    mVisible = false;
}

GameWindow::~GameWindow() {
    // The blocker goes with the window even if it is still attached.
    RemoveBlocker();
}

GameButton* GameWindow::AddButton(const std::wstring& text) {
    auto* button = new GameButton(text);
    button->SetBounds(mNextButtonX, mNextButtonY, mButtonWidth, mButtonHeight);
    GUI::Control::AddChild(button);
    mChainTail->AddChildExt(button);
    // The button clones the tail's effect; when the tail has none, the null prototype leaves the
    // button without an effect.
    button->SetEffect(mChainTail->GetEffect());
    mChainTail = button;
    // With 60 px buttons and a 10 px gap, the buttons start 70 px apart.
    mNextButtonY += mButtonHeight + mButtonGap;
    return button;
}

void GameWindow::SetTitle(const std::wstring& text) {
    if (mTitle == nullptr) {
        mTitle = new GUI::Label(text);
        GUI::GUIResourceSet* set = GUI::GUIResourceManager::GetInstance().GetResourceSet();
        if (set != nullptr && set->GetTitleFont() != nullptr) {
            mTitle->SetFont(set->GetTitleFont());
        }
        mTitle->SetTextColor(kTextColor);
        GUI::Control::AddChild(mTitle);
    } else {
        mTitle->SetText(text);
    }
    // Re-centred on each call using the label's own width.
    mTitle->Move((mWidth - mTitle->mWidth) / 2, kTitleY);
}

void GameWindow::Close() {
    GameControlExt::Hide();
    // The mode is read before the base Close runs, and only a window closed in delete mode is
    // reported to the manager.
    const bool deleted = mCloseMode == CLOSE_DELETE;
    GUI::BaseWindow::Close();
    if (deleted) {
        if (WindowManager* manager = WindowManager::GetInstance()) {
            manager->OnWindowClosed(this);
        }
    }
}

void GameWindow::Show() {
    GameControlExt::Show();
    // Reset on every show; the handler is connected only on the first one so repeated shows add no
    // duplicates. Without buttons the tail is the window itself, and with no effect the flag stays
    // false until a press.
    mAppearComplete = false;
    if (mFirstShow) {
        if (ControlEffect* tailEffect = mChainTail->GetEffect()) {
            tailEffect->Finished.Connect(this, &GameWindow::OnAppearComplete);
        }
        mFirstShow = false;
    }
}

void GameWindow::OnAppearComplete(ControlEffect*, Ext::EventParams&) {
    mAppearComplete = true;
}

void GameWindow::SetAlpha(uint8_t alpha) {
    GUI::BaseWindow::SetAlpha(alpha);
    mBackgroundAlpha = alpha;
    Invalidate();
}

void GameWindow::MouseDownButton(int x, int y, int button, int clickCode) {
    // The handle expires if the window is destroyed during the base handler, for example by a
    // button's click handler; then no member may be touched.
    const std::weak_ptr<void> alive = Watch();
    GUI::BaseWindow::MouseDownButton(x, y, button, clickCode);
    if (alive.expired() || mAppearComplete) {
        return;
    }
    CompleteEffects();
    mAppearComplete = true;
    Invalidate();
}

void GameWindow::Update() {
    GUI::BaseWindow::Update();
    // One effect step per update, which is the 0.01 s the effect counts per step.
    StepEffect();
}

void GameWindow::OnResized(GUI::SizeEventParams& params) {
    GUI::BaseWindow::OnResized(params);
    mBackgroundRect = Rect(kBackgroundLeft, kBackgroundTop, mWidth - kBackgroundWidthLoss,
                           mHeight - kBackgroundHeightLoss);
}

void GameWindow::Draw(Graphics& g) {
    if (mBackground == nullptr) {
        return;
    }
    g.SetTintImages(true);
    // Tinting with white at the background alpha changes only the picture's transparency.
    g.SetColor(Color(255, 255, 255, mBackgroundAlpha));
    g.DrawImageBox3x3(mBackground, mBackgroundRect);
    g.SetTintImages(false);
}

void GameWindow::OnAttached(WidgetManager* manager) {
    GUI::BaseWindow::OnAttached(manager);
    // Only with a parent, and only once: a blocker that already exists is kept.
    if (mParent == nullptr || mBlocker != nullptr) {
        return;
    }
    mBlocker = new Widget();
    // Full-sized at once: the window takes the pointer from the moment it is
    // shown, not only once its appearance has grown it to its own rectangle.
    CoverScreen();
    // Adding the blocker and then moving the window above it leaves the blocker directly behind
    // the window and above every other sibling.
    mParent->AddChild(mBlocker);
    mParent->MoveToTop(mBlocker);
    mParent->MoveToTop(this);
}

void GameWindow::OnDetached(WidgetManager* manager) {
    GUI::BaseWindow::OnDetached(manager);
    RemoveBlocker();
}

void GameWindow::RemoveBlocker() {
    Widget* blocker = mBlocker;
    mBlocker = nullptr;
    // Cleared before the removal, so a second call from the destructor after a detach finds
    // nothing and deletes nothing twice.
    if (blocker != nullptr && blocker->mParent != nullptr) {
        blocker->mParent->RemoveChild(blocker);
    }
    delete blocker;
}

void GameWindow::CoverScreen() {
    if (mBlocker != nullptr) {
        // 800x600 is used when there is no application object.
        const int screenWidth = gLumoApp != nullptr ? gLumoApp->mWidth : 800;
        const int screenHeight = gLumoApp != nullptr ? gLumoApp->mHeight : 600;
        mBlocker->Resize(0, 0, screenWidth, screenHeight);
    }
}

void GameWindow::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    // Each resize sizes the blocker to the screen again, so it stays full-screen while the window
    // itself is small.
    CoverScreen();
}

int GameWindow::AddCentredLines(const std::vector<std::wstring>& lines, int y, int gap) {
    for (const std::wstring& line : lines) {
        auto* label = new GUI::Label(line);
        label->SetTextColor(kTextColor);
        label->Move((mWidth - label->mWidth) / 2, y);
        GUI::Control::AddChild(label);
        // Three 20 px lines from y 70 with a gap of 5 go at 70, 95 and 120, and 145 is returned.
        y += label->mHeight + gap;
    }
    return y;
}

}  // namespace Lumo
