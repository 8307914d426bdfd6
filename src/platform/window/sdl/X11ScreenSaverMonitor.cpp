#include "platform/window/ScreenSaverMonitor.h"
#include "platform/window/sdl/SdlWindow.h"

// After the program's own headers: Xlib's macros (None, Bool, Status) would
// change their meaning.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace Lumo::Platform {

namespace {

// The saver is switched on and off through SDL, which knows the display
// server; the settings and the idle time come from the X server itself.
class SdlSaverSwitch : public ScreenSaverMonitor {
public:
    void AllowScreenSaver(bool allow) override {
        if (allow) {
            SDL_EnableScreenSaver();
        } else {
            SDL_DisableScreenSaver();
        }
    }
};

// A display server that says nothing about its screen saver (Wayland, or an
// X server without the extension): no screen saver is active.
class SilentScreenSaver final : public SdlSaverSwitch {
public:
    ScreenSaverSettings ReadSettings() override { return {}; }
    bool ReadIdleTime(uint32_t&) override { return false; }
    bool IsSaverRunning() override { return false; }
};

class X11ScreenSaver final : public SdlSaverSwitch {
public:
    X11ScreenSaver(Display* display, ::Window root) : mDisplay(display), mRoot(root) {
        mInfo = XScreenSaverAllocInfo();
    }
    ~X11ScreenSaver() override {
        if (mInfo != nullptr) {
            XFree(mInfo);
        }
    }
    X11ScreenSaver(const X11ScreenSaver&) = delete;
    X11ScreenSaver& operator=(const X11ScreenSaver&) = delete;

    ScreenSaverSettings ReadSettings() override {
        ScreenSaverSettings settings;
        int timeout = 0;
        int interval = 0;
        int preferBlanking = 0;
        int allowExposures = 0;
        XGetScreenSaver(mDisplay, &timeout, &interval, &preferBlanking, &allowExposures);
        // A timeout of 0 switches the server's saver off; a saver the
        // extension reports disabled never starts either.
        settings.timeoutSeconds = timeout;
        settings.active = timeout > 0 && Query() && mInfo->state != ScreenSaverDisabled;
        return settings;
    }

    bool ReadIdleTime(uint32_t& idleMs) override {
        if (!Query()) {
            return false;
        }
        idleMs = static_cast<uint32_t>(mInfo->idle);
        return true;
    }

    bool IsSaverRunning() override { return Query() && mInfo->state == ScreenSaverOn; }

private:
    bool Query() { return mInfo != nullptr && XScreenSaverQueryInfo(mDisplay, mRoot, mInfo) != 0; }

    Display* mDisplay;
    ::Window mRoot;
    XScreenSaverInfo* mInfo = nullptr;
};

}  // namespace

std::unique_ptr<ScreenSaverMonitor> CreateScreenSaverMonitor(Window& window) {
    auto* sdlWindow = dynamic_cast<SdlBackend::SdlWindow*>(&window);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdlWindow != nullptr && SDL_GetWindowWMInfo(sdlWindow->Native(), &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        int eventBase = 0;
        int errorBase = 0;
        if (XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
            return std::make_unique<X11ScreenSaver>(display, DefaultRootWindow(display));
        }
    }
    return std::make_unique<SilentScreenSaver>();
}

}  // namespace Lumo::Platform
