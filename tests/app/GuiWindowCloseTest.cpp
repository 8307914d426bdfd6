/*
 * A window holding a button is built inside the application's widget manager, and the button's
 * click is wired to close that window. The test then feeds a mouse move, press and release through
 * the input queue. It checks that the close only detaches the window, that the object is destroyed
 * when the application's deferred deletions run, and that the listener is left with no sources.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AppTestSupport.h"
#include "TempDir.h"
#include "ext/EventSource.h"
#include "platform/window/WindowMessages.h"
#include "widgets/WidgetManager.h"
#include "widgets/gui/BaseWindow.h"
#include "widgets/gui/Button.h"

namespace {

namespace Msg = Lumo::Platform::Msg;
using Lumo::Platform::MakeLParam;

// The destructor sets the caller's flag, so the test sees exactly when the window object is
// destroyed.
class CountedWindow : public Lumo::GUI::BaseWindow {
public:
    explicit CountedWindow(bool* deleted) : mDeleted(deleted) {}
    ~CountedWindow() override { *mDeleted = true; }
    bool* mDeleted;
};

class CloseListener : public Lumo::Ext::EventListener {
public:
    // Closes the window from inside its own button's click handler, while that button is still
    // delivering the event.
    void OnClose(Lumo::GUI::Control*, Lumo::GUI::MouseEventParams&) { mWindow->Close(); }
    Lumo::GUI::BaseWindow* mWindow = nullptr;
};

// A window closed from its own button's click handler stays alive until the
// application's deferred deletions run after the update.
TEST(GuiWindowCloseTest, WindowClosedFromItsButtonIsDeletedByTheApplicationLater) {
    LumoTest::TempDir home;
    home.UseAsHome();
    auto app = std::make_unique<LumoTest::TestApp>();
    Lumo::WidgetManager* manager = app->mWidgetManager;
    manager->SetInputMapping(0, 0, 800, 600, 0, 0, 800, 600);
    bool deleted = false;
    auto* window = new CountedWindow(&deleted);
    window->Resize(100, 100, 200, 120);
    auto* button = new Lumo::GUI::Button(L"Close");
    button->Move(10, 10);
    window->AddChild(button);
    manager->AddChild(window);
    CloseListener listener;
    listener.mWindow = window;
    button->Clicked.Connect(&listener, &CloseListener::OnClose);

    // Each message is appended and processed before the next, so the press and release follow the
    // move, all at one point.
    for (uint32_t message : {Msg::MouseMove, Msg::LButtonDown, Msg::LButtonUp}) {
        app->mInputQueue.Append({0, message, 0, MakeLParam(115, 115)});
        app->ProcessQueuedInput();
    }
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(manager->HasChild(window));
    // Until this call the window is detached but still alive; only the deferred deletions destroy
    // it.
    app->ProcessDeferredDeletions();
    EXPECT_TRUE(deleted);
    // Destroying the window and its button disconnects the click, so the listener keeps no source.
    EXPECT_TRUE(listener.GetSources().empty());
}

}  // namespace
