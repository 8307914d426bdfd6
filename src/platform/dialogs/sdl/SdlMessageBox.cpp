/*
 * Implements the message boxes with SDL. DescribeMessageBox turns a type word into buttons, an
 * icon, and default and escape answers, and ShowButtonBox shows such a request with
 * SDL_ShowMessageBox. Several cases go to AnswerWithoutShowing, which prints the caption and text
 * to stderr and returns the default id: a headless driver, an empty button list, a termination
 * seen earlier, or SDL failing to show the box. While the box waits, a BoxTerminationGuard is
 * armed on the showing thread. Pressing a disabled button shows the box again.
 */
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/dialogs/BoxTermination.h"
#include "platform/dialogs/MessageBox.h"

namespace Lumo::Platform {

namespace {

bool IsHeadlessDriver(const char* name) {
    return name && (std::strcmp(name, "dummy") == 0 || std::strcmp(name, "offscreen") == 0);
}

int AnswerWithoutShowing(const ButtonBoxRequest& request) {
    // The flush makes the line appear even when the process ends soon after, as it does once a
    // termination came.
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    std::fflush(stderr);
    return request.defaultId;
}

// Ids not among the buttons (none are made) count as enabled.
bool IsEnabledButton(const ButtonBoxRequest& request, int id) {
    for (const DialogButton& button : request.buttons) {
        if (button.id == id) {
            return button.enabled;
        }
    }
    return true;
}

}  // namespace

bool DialogsAreHeadless() {
    // Once video is initialised the running driver decides. Before that, the video-driver hint is
    // read instead.
    const char* current = SDL_GetCurrentVideoDriver();
    if (current) {
        return IsHeadlessDriver(current);
    }
    return IsHeadlessDriver(SDL_GetHint(SDL_HINT_VIDEODRIVER));
}

ButtonBoxRequest DescribeMessageBox(WindowHandle owner, const std::string& text,
                                    const std::string& caption, unsigned type) {
    ButtonBoxRequest request;
    request.owner = owner;
    request.text = text;
    request.caption = caption;
    // Question and information share one icon because BoxIcon has no question value; no icon bits
    // leave BoxIcon::None.
    switch (type & MessageBoxType::IconMask) {
        case MessageBoxType::IconError:
            request.icon = BoxIcon::Error;
            break;
        case MessageBoxType::IconWarning:
            request.icon = BoxIcon::Warning;
            break;
        case MessageBoxType::IconQuestion:
        case MessageBoxType::IconInformation:
            request.icon = BoxIcon::Information;
            break;
        default:
            break;
    }
    const DialogButton ok{DialogAnswer::Ok, "OK"};
    const DialogButton cancel{DialogAnswer::Cancel, "Cancel"};
    const DialogButton yes{DialogAnswer::Yes, "Yes"};
    const DialogButton no{DialogAnswer::No, "No"};
    const DialogButton abort{DialogAnswer::Abort, "Abort"};
    const DialogButton retry{DialogAnswer::Retry, "Retry"};
    const DialogButton ignore{DialogAnswer::Ignore, "Ignore"};
    // Any other button value, including 0x6 to 0xF, falls back to a lone OK.
    switch (type & MessageBoxType::ButtonMask) {
        case MessageBoxType::OkCancel:
            request.buttons = {ok, cancel};
            break;
        case MessageBoxType::AbortRetryIgnore:
            request.buttons = {abort, retry, ignore};
            break;
        case MessageBoxType::YesNoCancel:
            request.buttons = {yes, no, cancel};
            break;
        case MessageBoxType::YesNo:
            request.buttons = {yes, no};
            break;
        case MessageBoxType::RetryCancel:
            request.buttons = {retry, cancel};
            break;
        default:
            request.buttons = {ok};
            break;
    }
    size_t defaultIndex = 0;
    if ((type & MessageBoxType::DefaultMask) == MessageBoxType::DefaultButton2) {
        defaultIndex = 1;
    } else if ((type & MessageBoxType::DefaultMask) == MessageBoxType::DefaultButton3) {
        defaultIndex = 2;
    }
    // A default beyond the buttons falls back to the first. DefaultButton3 on YesNo gives index 2
    // of 2 buttons, so Yes becomes the default.
    if (defaultIndex >= request.buttons.size()) {
        defaultIndex = 0;
    }
    request.defaultId = request.buttons[defaultIndex].id;
    // Escape answers Cancel where there is one and OK for a lone OK; boxes
    // without either can only be answered by a button, so Escape picks the
    // default.
    request.escapeId = request.defaultId;
    for (const DialogButton& button : request.buttons) {
        if (button.id == DialogAnswer::Cancel) {
            request.escapeId = DialogAnswer::Cancel;
        }
    }
    if (request.buttons.size() == 1) {
        request.escapeId = request.buttons[0].id;
    }
    return request;
}

int ShowButtonBox(const ButtonBoxRequest& request) {
    // Once a termination signal has ended a box, the run is ending: nobody
    // answers the boxes it still shows.
    if (request.buttons.empty() || DialogsAreHeadless() || BoxTerminationGuard::TerminationCame()) {
        return AnswerWithoutShowing(request);
    }
    std::vector<SDL_MessageBoxButtonData> buttons;
    buttons.reserve(request.buttons.size());
    for (const DialogButton& button : request.buttons) {
        SDL_MessageBoxButtonData data{};
        data.buttonid = button.id;
        data.text = button.label.c_str();
        // Flags are matched by id, so a default or escape id absent from the buttons marks no
        // button.
        if (button.id == request.defaultId) {
            data.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        if (button.id == request.escapeId) {
            data.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        buttons.push_back(data);
    }
    SDL_MessageBoxData data{};
    switch (request.icon) {
        case BoxIcon::Error:
            data.flags = SDL_MESSAGEBOX_ERROR;
            break;
        case BoxIcon::Warning:
            data.flags = SDL_MESSAGEBOX_WARNING;
            break;
        // BoxIcon::None and Information both use SDL's information flag.
        default:
            data.flags = SDL_MESSAGEBOX_INFORMATION;
            break;
    }
    data.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    // owner is taken as an SDL window id. An unknown id gives a null window, and the box is shown
    // with no parent.
    data.window = request.owner != 0 ? SDL_GetWindowFromID(request.owner) : nullptr;
    data.title = request.caption.c_str();
    data.message = request.text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    // A termination signal ends the box while it waits (its answer is then
    // the one nobody gave) and then ends the run as at any other time.
    BoxTerminationGuard guard;
    for (;;) {
        int pressed = -1;
        const int shown = SDL_ShowMessageBox(&data, &pressed);
        // This is checked first: once a termination came, whatever the show returned is ignored
        // and the default answers.
        if (BoxTerminationGuard::TerminationCame()) {
            return AnswerWithoutShowing(request);
        }
        if (shown != 0) {
            // No desktop to show it on: answer as a headless run would.
            return AnswerWithoutShowing(request);
        }
        // pressed stays -1 when no button id came back, as when the box is closed, and that is
        // answered like Escape.
        if (pressed < 0) {
            return request.escapeId;
        }
        // A disabled button answers nothing, so the loop shows the whole box again until an
        // enabled answer comes.
        if (IsEnabledButton(request, pressed)) {
            return pressed;
        }
    }
}

int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                   unsigned type) {
    return ShowButtonBox(DescribeMessageBox(owner, text, caption, type));
}

}  // namespace Lumo::Platform
