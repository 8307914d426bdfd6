/*
 * Checks that window messages queued on the application reach a widget through the widget manager.
 * Dispatch appends one message to the application's input queue and processes it at once, and
 * InputLogWidget records every call as text, so both the order and the converted coordinates can
 * be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "TempDir.h"
#include "platform/window/WindowMessages.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace {

namespace Msg = Lumo::Platform::Msg;
using Lumo::Platform::MakeLParam;

// Writes what reaches it.
class InputLogWidget : public Lumo::Widget {
public:
    void MouseDown(int x, int y, int code) override {
        mLog.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " " +
                       std::to_string(code));
    }
    void MouseUp(int x, int y, int code) override {
        mLog.push_back("up " + std::to_string(x) + "," + std::to_string(y) + " " +
                       std::to_string(code));
    }
    void KeyDown(int key) override { mLog.push_back("key " + std::to_string(key)); }
    void CharInput(wchar_t c) override { mLog.push_back("char " + std::to_string(c)); }
    std::vector<std::string> mLog;
};

class AppWidgetInputTest : public ::testing::Test {
protected:
    void SetUp() override { mHome.UseAsHome(); }
    void Dispatch(uint32_t message, uint64_t wparam, int64_t lparam) {
        mApp->mInputQueue.Append({0, message, wparam, lparam});
        mApp->ProcessQueuedInput();
    }
    LumoTest::TempDir mHome;
    std::unique_ptr<LumoTest::TestApp> mApp = std::make_unique<LumoTest::TestApp>();
};

}  // namespace

TEST_F(AppWidgetInputTest, WindowInputReachesTheWidgetTreeThroughTheManager) {
    Lumo::WidgetManager* manager = mApp->mWidgetManager;
    // The application's input target is its widget manager, so queued input goes through it.
    ASSERT_EQ(mApp->mInputTarget, static_cast<Lumo::InputTarget*>(manager));
    // The window's client area is twice the size of the picture.
    manager->SetInputMapping(0, 0, 800, 600, 0, 0, 1600, 1200);
    InputLogWidget widget;
    widget.Resize(100, 100, 50, 50);
    widget.mWantsFocus = true;
    manager->AddChild(&widget);

    // The mapping halves window coordinates, so 220,240 becomes 110,120 in picture space;
    // subtracting the widget's origin of 100,100 gives the 10,20 it receives, while mLastMouseX
    // keeps the picture-space 110.
    Dispatch(Msg::LButtonDown, 0, MakeLParam(220, 240));
    EXPECT_EQ(manager->HeldButtons(), 1);
    Dispatch(Msg::LButtonUp, 0, MakeLParam(220, 240));
    Dispatch(Msg::KeyDown, 'A', 0);
    Dispatch(Msg::Char, 'a', 0);
    EXPECT_EQ(widget.mLog,
              (std::vector<std::string>{"down 10,20 1", "up 10,20 1", "key 65", "char 97"}));
    EXPECT_EQ(manager->mLastMouseX, 110);
    EXPECT_TRUE(manager->IsKeyDown('A'));
    // The widget is a local, so it leaves the tree before it is destroyed.
    manager->RemoveChild(&widget);
}
