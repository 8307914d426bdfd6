/*
 * Hands out window messages one at a time, in a fixed order: first messages the program posted,
 * then messages translated from pending SDL events, then at most one due timer per call. All queue
 * state lives in one function-local static, so every caller shares the same queues.
 */
#include <deque>
#include <vector>

#include "platform/system/Clock.h"
#include "platform/window/EventQueue.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/sdl/SdlEventTranslator.h"
#include "platform/window/sdl/SdlVideo.h"
#include "platform/window/sdl/SdlWindow.h"

namespace Lumo::Platform {

namespace {

// posted drains before translated, so a Close posted by DefaultWindowProc comes out ahead of input
// already translated. scratch is cleared for each event so its storage is reused.
struct QueueState {
    std::deque<WindowMessage> posted;
    std::deque<WindowMessage> translated;
    SdlBackend::SdlEventTranslator translator;
    std::vector<WindowMessage> scratch;
};

QueueState& State() {
    static QueueState state;
    return state;
}

bool TakeFront(std::deque<WindowMessage>& queue, WindowMessage& message) {
    if (queue.empty()) {
        return false;
    }
    message = queue.front();
    queue.pop_front();
    return true;
}

}  // namespace

bool PeekWindowMessage(WindowMessage& message) {
    QueueState& state = State();
    if (TakeFront(state.posted, message) || TakeFront(state.translated, message)) {
        return true;
    }
    SDL_Event event;
    // Events that stand for no message are consumed and polling goes on, so a call reaches the
    // timers only once SDL's queue is empty.
    while (state.translated.empty() && SDL_PollEvent(&event)) {
        state.scratch.clear();
        state.translator.Translate(event, state.scratch);
        state.translated.insert(state.translated.end(), state.scratch.begin(), state.scratch.end());
    }
    if (TakeFront(state.translated, message)) {
        return true;
    }
    const uint32_t now = GetTickCount();
    for (SdlBackend::SdlWindow* window : SdlBackend::OpenWindows()) {
        uint32_t id = 0;
        if (window->TakeDueTimer(now, id)) {
            message = WindowMessage{window->Handle(), Msg::Timer, id, 0};
            return true;
        }
    }
    return false;
}

void PostWindowMessage(const WindowMessage& message) {
    State().posted.push_back(message);
}

int64_t DefaultWindowProc(const WindowMessage& message) {
    const bool altF4 = message.message == Msg::SysKeyDown && message.wparam == VirtualKey::F4;
    // The low four bits are masked off, so 0xF062 still counts as SysCommand::Close.
    const bool closeCommand =
        message.message == Msg::SysCommand && (message.wparam & 0xFFF0) == SysCommand::Close;
    if (altF4 || closeCommand) {
        PostWindowMessage(WindowMessage{message.window, Msg::Close, 0, 0});
    }
    return 0;
}

}  // namespace Lumo::Platform
