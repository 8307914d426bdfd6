#pragma once

#include <cstdint>
#include <memory>

namespace Lumo::Platform {

class Window;

// What the desktop's screen saver is set to do.
struct ScreenSaverSettings {
    // A screen saver would start after the timeout; false when none is set
    // up, or when the display server does not tell.
    bool active = false;
    int timeoutSeconds = 0;
};

// The desktop's screen saver as seen from one window's display: its
// settings, the user's idle time and whether the saver is running. On X11
// these come from the server's screen-saver settings and the MIT-SCREEN-SAVER
// extension; where the display server offers neither, no screen saver is
// active.
class ScreenSaverMonitor {
public:
    virtual ~ScreenSaverMonitor() = default;

    virtual ScreenSaverSettings ReadSettings() = 0;
    // Milliseconds since the user's last input anywhere on the display;
    // false when the server does not say.
    virtual bool ReadIdleTime(uint32_t& idleMs) = 0;
    virtual bool IsSaverRunning() = 0;
    // Lets the system screen saver start over the program's window (windowed
    // play) or keeps it off (full screen).
    virtual void AllowScreenSaver(bool allow) = 0;
};

// The monitor of the display the window is on.
std::unique_ptr<ScreenSaverMonitor> CreateScreenSaverMonitor(Window& window);

}  // namespace Lumo::Platform
