// Clipboard keys typed on the real window reach an edit field as the control
// characters the field reads (Ctrl+C as 3, Ctrl+V as 22, Ctrl+X as 24, Ctrl+Z
// as 26): SDL key events go through the platform layer's key translation, the
// application's window procedure and input queue, and the widget manager.
#include <gtest/gtest.h>

#include <SDL_events.h>
#include <SDL_keycode.h>

#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "TempDir.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/window/EventQueue.h"
#include "platform/window/Window.h"
#include "render/SysFont.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetManager.h"

namespace {

// An edit field that notes every character it is given.
class CharLoggingEdit : public Lumo::EditWidget {
public:
    CharLoggingEdit() : EditWidget(nullptr) {}
    void CharInput(wchar_t character) override {
        mCharacters.push_back(static_cast<int>(character));
        EditWidget::CharInput(character);
    }
    std::vector<int> mCharacters;
};

class AppEditFieldKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        Lumo::Platform::WindowSettings settings;
        settings.title = "edit keys";
        settings.clientWidth = 800;
        settings.clientHeight = 600;
        std::string error;
        mWindow = Lumo::Platform::Window::Create(settings, &error);
        ASSERT_NE(mWindow, nullptr) << error;
        Pump();
        mApp = std::make_unique<LumoTest::TestApp>();
        Lumo::WidgetManager* manager = mApp->mWidgetManager;
        manager->SetInputMapping(0, 0, 800, 600, 0, 0, 800, 600);
        mEdit.SetFont(&mFont, nullptr);
        mEdit.Resize(10, 10, 200, 24);
        manager->AddChild(&mEdit);
        manager->SetFocus(&mEdit);
    }
    void TearDown() override {
        if (mApp != nullptr) {
            mApp->mWidgetManager->RemoveChild(&mEdit);
        }
    }

    void PushKey(SDL_Keycode key, Uint16 modifiers, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = mWindow->Handle();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // Ctrl held, the letter pressed and released, Ctrl released.
    void TypeWithControl(SDL_Keycode letter) {
        PushKey(SDLK_LCTRL, KMOD_LCTRL, true);
        PushKey(letter, KMOD_LCTRL, true);
        PushKey(letter, KMOD_LCTRL, false);
        PushKey(SDLK_LCTRL, KMOD_NONE, false);
        Pump();
    }
    // Every window message through the application, then every queued input
    // to the widgets.
    void Pump() {
        Lumo::Platform::WindowMessage message;
        while (Lumo::Platform::PeekWindowMessage(message)) {
            if (mApp != nullptr) {
                mApp->WindowProc(message);
            }
        }
        if (mApp != nullptr) {
            while (mApp->ProcessQueuedInput()) {
            }
        }
    }

    LumoTest::TempDir mHome;
    std::unique_ptr<Lumo::Platform::Window> mWindow;
    std::unique_ptr<LumoTest::TestApp> mApp;
    Lumo::SysFont mFont{"DejaVu Sans", 10};
    CharLoggingEdit mEdit;
};

}  // namespace

TEST_F(AppEditFieldKeysTest, ControlCFromTheWindowCopiesTheSelectionAsCharacterThree) {
    mEdit.SetText(L"hello", true);
    mEdit.mAnchor = 2;
    mEdit.mCursor = 5;
    ASSERT_TRUE(Lumo::Platform::PutClipboardText("before"));
    TypeWithControl(SDLK_c);
    EXPECT_EQ(mEdit.mCharacters, std::vector<int>{3});
    EXPECT_EQ(Lumo::Platform::TakeClipboardText(), "llo");
    EXPECT_EQ(mEdit.mText, L"hello");
    EXPECT_EQ(mEdit.mAnchor, 2);
}

TEST_F(AppEditFieldKeysTest, CutPasteAndUndoKeysFromTheWindowEditTheField) {
    mEdit.SetText(L"hello", true);
    mEdit.mAnchor = 2;
    mEdit.mCursor = 5;
    TypeWithControl(SDLK_x);
    EXPECT_EQ(mEdit.mText, L"he");
    EXPECT_EQ(Lumo::Platform::TakeClipboardText(), "llo");
    TypeWithControl(SDLK_v);
    TypeWithControl(SDLK_v);
    EXPECT_EQ(mEdit.mText, L"hellollo");
    TypeWithControl(SDLK_z);
    EXPECT_EQ(mEdit.mText, L"hello");
    EXPECT_EQ(mEdit.mCharacters, (std::vector<int>{24, 22, 22, 26}));
}
