// The SDL window's events, pushed as the system would send them, must come out
// as the window messages the framework's window procedure expects.

#include <gtest/gtest.h>

#include <SDL_events.h>
#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <SDL_video.h>

#include <cstring>
#include <vector>

#include "platform/window/EventQueue.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"

namespace {

using namespace Lumo::Platform;

class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowSettings settings;
        settings.title = "events";
        settings.clientWidth = 800;
        settings.clientHeight = 600;
        std::string error;
        mWindow = Window::Create(settings, &error);
        ASSERT_NE(mWindow, nullptr) << error;
        // Creating the window queues messages of its own; draining them here means each test's
        // message counts start from an empty queue and see only the events that test pushed.
        Drain();
    }

    // Collects messages in the order PeekWindowMessage hands them out, stopping at the first
    // false, so one call empties whatever is pending, both pushed SDL events and posted messages.
    std::vector<WindowMessage> Drain() {
        std::vector<WindowMessage> messages;
        WindowMessage message;
        while (PeekWindowMessage(message)) {
            messages.push_back(message);
        }
        return messages;
    }

    // Builds a key event addressed by the window's Handle() used as the SDL window ID, which is
    // how translation recognises the event as this window's; SDL_PushEvent returns 1 once the
    // event is queued.
    void PushKey(SDL_Keycode key, Uint16 modifiers, bool down = true) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = mWindow->Handle();
        // The state is set to match the event type, so a down event is always pressed and an up
        // event always released.
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // The clicks count is what separates a single press from a double click: 1 gives a ButtonDown
    // message and 2 gives a DoubleClick message in the button test below.
    void PushButton(Uint8 button, bool down, int x, int y, Uint8 clicks = 1) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = mWindow->Handle();
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = clicks;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // Only the window event kind varies between calls; every other field stays zero apart from the
    // window ID.
    void PushWindowEvent(Uint8 kind) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = mWindow->Handle();
        event.window.event = kind;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    std::unique_ptr<Window> mWindow;
};

// One key press per row: the first message it must produce, its virtual key, and the optional
// character message that follows it.
struct KeyCase {
    const char* name;
    SDL_Keycode key;
    Uint16 modifiers;
    uint32_t keyMessage;
    uint64_t virtualKey;
    uint32_t charMessage;  // 0: no character follows
    uint64_t character;
};

// Control with a letter gives that letter's uppercase virtual key plus a control character, for
// example Ctrl+C gives 'C' then 3, and Ctrl+Z gives 'Z' then 26. Left Alt turns a key into
// SysKeyDown and SysChar. Right Alt together with Left Ctrl stays KeyDown with no character. A
// plain letter produces a key message only.
TEST_F(WindowEventsTest, KeysBecomeVirtualKeysAndControlCharacters) {
    const KeyCase cases[] = {
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, Msg::KeyDown, 8, Msg::Char, 8},
        {"Tab", SDLK_TAB, KMOD_NONE, Msg::KeyDown, 9, Msg::Char, 9},
        {"Enter", SDLK_RETURN, KMOD_NONE, Msg::KeyDown, 13, Msg::Char, 13},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, Msg::KeyDown, 13, Msg::Char, 13},
        {"Escape", SDLK_ESCAPE, KMOD_NONE, Msg::KeyDown, 27, Msg::Char, 27},
        {"Ctrl+C", SDLK_c, KMOD_LCTRL, Msg::KeyDown, 'C', Msg::Char, 3},
        {"Ctrl+V", SDLK_v, KMOD_RCTRL, Msg::KeyDown, 'V', Msg::Char, 22},
        {"Ctrl+X", SDLK_x, KMOD_LCTRL, Msg::KeyDown, 'X', Msg::Char, 24},
        {"Ctrl+Z", SDLK_z, KMOD_LCTRL, Msg::KeyDown, 'Z', Msg::Char, 26},
        {"Ctrl+A has no character", SDLK_a, KMOD_LCTRL, Msg::KeyDown, 'A', 0, 0},
        {"plain letter waits for text input", SDLK_q, KMOD_NONE, Msg::KeyDown, 'Q', 0, 0},
        {"Alt+Enter", SDLK_RETURN, KMOD_LALT, Msg::SysKeyDown, 13, Msg::SysChar, 13},
        {"Alt+F4", SDLK_F4, KMOD_LALT, Msg::SysKeyDown, VirtualKey::F4, 0, 0},
        {"F10 is a system key", SDLK_F10, KMOD_NONE, Msg::SysKeyDown, VirtualKey::F10, 0, 0},
        {"AltGr typing stays ordinary", SDLK_e, KMOD_RALT | KMOD_LCTRL, Msg::KeyDown, 'E', 0, 0},
        {"left arrow", SDLK_LEFT, KMOD_NONE, Msg::KeyDown, VirtualKey::Left, 0, 0},
        {"Delete", SDLK_DELETE, KMOD_NONE, Msg::KeyDown, VirtualKey::Delete, 0, 0},
        {"Control itself", SDLK_LCTRL, KMOD_LCTRL, Msg::KeyDown, VirtualKey::Control, 0, 0},
        {"Alt itself", SDLK_LALT, KMOD_LALT, Msg::SysKeyDown, VirtualKey::Menu, 0, 0},
        {"digit", SDLK_7, KMOD_NONE, Msg::KeyDown, '7', 0, 0},
        {"keypad 7", SDLK_KP_7, KMOD_NONE, Msg::KeyDown, 103, 0, 0},
        {"F1", SDLK_F1, KMOD_NONE, Msg::KeyDown, 112, 0, 0},
        {"minus", SDLK_MINUS, KMOD_NONE, Msg::KeyDown, 0xBD, 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        PushKey(c.key, c.modifiers);
        const std::vector<WindowMessage> messages = Drain();
        // The size is checked as fatal before the loop body reads messages[1], so a case that
        // produced only one message never indexes past the end.
        ASSERT_EQ(messages.size(), c.charMessage ? 2u : 1u);
        // Every translated message carries the same handle that the pushed event named.
        EXPECT_EQ(messages[0].window, mWindow->Handle());
        EXPECT_EQ(messages[0].message, c.keyMessage);
        EXPECT_EQ(messages[0].wparam, c.virtualKey);
        if (c.charMessage) {
            EXPECT_EQ(messages[1].message, c.charMessage);
            EXPECT_EQ(messages[1].wparam, c.character);
        }
    }
}

// Three events in, two messages out: Enter and Alt releases both become KeyUp even for Alt, which
// goes down as SysKeyDown, while the audio key maps to no virtual key and produces nothing.
TEST_F(WindowEventsTest, KeyReleaseUsesTheSameCodeAndKeysWithoutCodeAreDropped) {
    PushKey(SDLK_RETURN, KMOD_NONE, false);
    PushKey(SDLK_LALT, KMOD_NONE, false);
    PushKey(SDLK_AUDIOPLAY, KMOD_NONE);
    const std::vector<WindowMessage> messages = Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, Msg::KeyUp);
    EXPECT_EQ(messages[0].wparam, 13u);
    // A release is marked by bit 31 of lparam.
    EXPECT_NE(messages[0].lparam & (int64_t{1} << 31), 0);
    EXPECT_EQ(messages[1].message, Msg::KeyUp);
    EXPECT_EQ(messages[1].wparam, VirtualKey::Menu);
}

// The UTF-8 text is split into 16-bit units, one Char message each; a character beyond the 16-bit
// range becomes two units, so four characters give five messages.
TEST_F(WindowEventsTest, TextInputBecomesSixteenBitCharacters) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = mWindow->Handle();
    // "aé€" and a character outside the 16-bit range.
    std::strcpy(event.text.text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\x8E");
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    const std::vector<WindowMessage> messages = Drain();
    // The last character is sent as the pair 0xD83C then 0xDF4E, in that order.
    const std::vector<uint64_t> expected = {'a', 0xE9, 0x20AC, 0xD83C, 0xDF4E};
    ASSERT_EQ(messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(messages[i].message, Msg::Char);
        EXPECT_EQ(messages[i].wparam, expected[i]);
    }
}

// wparam holds the buttons still down after the event: left down gives Left, left up gives 0,
// right down while left is held gives Left|Right, and left up then leaves only Right. A clicks
// value of 3 comes out as a plain LButtonDown, not a double click.
TEST_F(WindowEventsTest, ButtonsBecomeClickMessagesWithHeldButtonBits) {
    PushButton(SDL_BUTTON_LEFT, true, 10, 20);
    PushButton(SDL_BUTTON_LEFT, false, 10, 20);
    PushButton(SDL_BUTTON_LEFT, true, 10, 20, 2);
    PushButton(SDL_BUTTON_RIGHT, true, 11, 21, 1);
    PushButton(SDL_BUTTON_LEFT, false, 11, 21);
    PushButton(SDL_BUTTON_RIGHT, false, 11, 21);
    PushButton(SDL_BUTTON_RIGHT, true, 11, 21, 2);
    PushButton(SDL_BUTTON_MIDDLE, true, 12, 22);
    PushButton(SDL_BUTTON_LEFT, true, 12, 22, 3);
    const std::vector<WindowMessage> messages = Drain();
    const std::vector<std::pair<uint32_t, uint64_t>> expected = {
        {Msg::LButtonDown, MouseKeys::Left},
        {Msg::LButtonUp, 0},
        {Msg::LButtonDoubleClick, MouseKeys::Left},
        {Msg::RButtonDown, MouseKeys::Left | MouseKeys::Right},
        {Msg::LButtonUp, MouseKeys::Right},
        {Msg::RButtonUp, 0},
        {Msg::RButtonDoubleClick, MouseKeys::Right},
        {Msg::MButtonDown, MouseKeys::Right | MouseKeys::Middle},
        {Msg::LButtonDown, MouseKeys::Left | MouseKeys::Right | MouseKeys::Middle},
    };
    ASSERT_EQ(messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(messages[i].message, expected[i].first);
        EXPECT_EQ(messages[i].wparam, expected[i].second);
    }
    // lparam packs the client position with x in the low word and y in the high word, both read as
    // signed.
    EXPECT_EQ(LowWordSigned(messages[0].lparam), 10);
    EXPECT_EQ(HighWordSigned(messages[0].lparam), 20);
}

// One wheel step becomes 120 in the signed high word of wparam; -1 gives -120, and a flipped
// direction negates the sign, so y = 1 marked flipped also gives -120.
TEST_F(WindowEventsTest, WheelNotchesAreMultiplesOf120InTheHighWord) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = mWindow->Handle();
    event.wheel.y = 1;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.wheel.y = -1;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.wheel.y = 1;
    // The same event is reused for all three pushes, so only the third one carries the flipped
    // direction.
    event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    const std::vector<WindowMessage> messages = Drain();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(HighWordSigned(static_cast<int64_t>(messages[0].wparam)), 120);
    EXPECT_EQ(HighWordSigned(static_cast<int64_t>(messages[1].wparam)), -120);
    EXPECT_EQ(HighWordSigned(static_cast<int64_t>(messages[2].wparam)), -120);
    EXPECT_EQ(messages[0].message, Msg::MouseWheel);
}

// Losing focus posts ActivateApp with 0 and gaining it posts 1; minimize, restore and maximize
// each become Size with their SizeKind; close becomes Close.
TEST_F(WindowEventsTest, WindowStateEventsBecomeActivationSizeAndClose) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    const std::vector<WindowMessage> messages = Drain();
    const std::vector<std::pair<uint32_t, uint64_t>> expected = {
        {Msg::ActivateApp, 0},
        {Msg::ActivateApp, 1},
        {Msg::Size, SizeKind::Minimized},
        {Msg::Size, SizeKind::Restored},
        {Msg::Size, SizeKind::Maximized},
        {Msg::Close, 0},
    };
    ASSERT_EQ(messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(messages[i].message, expected[i].first);
        EXPECT_EQ(messages[i].wparam, expected[i].second);
    }
    // messages[3] is the Restored message, whose lparam carries the 800 by 600 client size in its
    // low and high words.
    EXPECT_EQ(LowWordSigned(messages[3].lparam), 800);
    EXPECT_EQ(HighWordSigned(messages[3].lparam), 600);
}

// The message posted after the key event still comes out before it, because posted messages are
// handed out ahead of pending SDL events.
TEST_F(WindowEventsTest, PostedMessagesComeFirstAndAltF4AsksToClose) {
    PushKey(SDLK_x, KMOD_NONE);
    PostWindowMessage({mWindow->Handle(), Msg::InstanceNotify, 0, 0});
    std::vector<WindowMessage> messages = Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, Msg::InstanceNotify);
    EXPECT_EQ(messages[1].message, Msg::KeyDown);

    // F10 handed to DefaultWindowProc returns 0 and queues nothing, while Alt+F4 as SysKeyDown
    // queues a single Close message for the same window.
    EXPECT_EQ(DefaultWindowProc({mWindow->Handle(), Msg::SysKeyDown, VirtualKey::F10, 0}), 0);
    EXPECT_TRUE(Drain().empty());
    DefaultWindowProc({mWindow->Handle(), Msg::SysKeyDown, VirtualKey::F4, 0});
    messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, Msg::Close);
    EXPECT_EQ(messages[0].window, mWindow->Handle());
}

// Timer 100 shows up as a Timer message with wparam 100, but only after the pending key message.
// Once KillTimer runs, nothing is left to peek.
TEST_F(WindowEventsTest, TimerTicksWhenNothingElseWaits) {
    mWindow->SetTimer(100, 0);
    PushKey(SDLK_y, KMOD_NONE);
    WindowMessage message;
    ASSERT_TRUE(PeekWindowMessage(message));
    EXPECT_EQ(message.message, Msg::KeyDown);
    ASSERT_TRUE(PeekWindowMessage(message));
    EXPECT_EQ(message.message, Msg::Timer);
    EXPECT_EQ(message.wparam, 100u);
    mWindow->KillTimer(100);
    EXPECT_FALSE(PeekWindowMessage(message));
}

// An ID that belongs to no window of this process is dropped, even though Close would otherwise
// produce a message.
TEST_F(WindowEventsTest, EventsOfForeignWindowsAreIgnored) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = mWindow->Handle() + 1000;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_TRUE(Drain().empty());
}

// The full-screen window shows the 800 by 600 picture inside PresentationRect. Pointer positions
// come back in picture coordinates: the rectangle's centre maps to 400,300, and points off either
// side are held at 0,0 and 799,599.
TEST(FullScreenWindowTest, PointerPositionsMapIntoTheLogicalClientArea) {
    WindowSettings settings;
    settings.clientWidth = 800;
    settings.clientHeight = 600;
    settings.fullScreen = true;
    std::string error;
    auto window = Window::Create(settings, &error);
    ASSERT_NE(window, nullptr) << error;
    WindowMessage message;
    // Drops the messages produced by creating the window, so the loop below sees only the motion
    // events.
    while (PeekWindowMessage(message)) {
    }
    const IntRect desktop = GetDesktopBounds();
    const IntRect shown = window->PresentationRect();
    // The shown rectangle must equal FitPresentation's result for the desktop size and the 800 by
    // 600 picture.
    EXPECT_EQ(shown, FitPresentation(desktop.width, desktop.height, 800, 600, false));

    const int points[][2] = {
        {shown.x, shown.y},
        {shown.x + shown.width - 1, shown.y + shown.height - 1},
        {shown.x + shown.width / 2, shown.y + shown.height / 2},
        {-5, -5},
        {desktop.width + 50, desktop.height + 50},
    };
    for (const auto& point : points) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = window->Handle();
        event.motion.x = point[0];
        event.motion.y = point[1];
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    std::vector<std::pair<int, int>> mapped;
    while (PeekWindowMessage(message)) {
        ASSERT_EQ(message.message, Msg::MouseMove);
        mapped.emplace_back(LowWordSigned(message.lparam), HighWordSigned(message.lparam));
    }
    const std::vector<std::pair<int, int>> expected = {
        {0, 0}, {799, 599}, {400, 300}, {0, 0}, {799, 599}};
    EXPECT_EQ(mapped, expected);
}

}  // namespace
