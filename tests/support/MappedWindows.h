#pragma once

// How a test finds a program's window on the X server of its DISPLAY and
// acts on it, through xdotool: by the process that owns it and its caption,
// among the mapped windows only, looked up again for every action. A program
// may replace a window (the game makes its main window again when its first
// start switches to full screen, and the replay does the same), so an id
// found once can name a window that is gone by the next action, and a window
// found before it is mapped cannot take the keyboard.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace LumoTest {

// The xdotool command that finds the mapped windows of the process whose
// caption matches the pattern (a regular expression); xdotool commands
// chained after it act on the first window found, named %1. With waitForIt
// the search waits until there is one.
std::string MappedWindowSearch(pid_t process, const std::string& captionPattern,
                               bool waitForIt = false);

// The ids of those windows as the server has them now.
std::vector<std::string> MappedWindows(pid_t process, const std::string& captionPattern);

// Runs the xdotool commands (%1 names the window) on a mapped window of the
// process found in the same xdotool run, bounded by a stretched timeout.
// False when none is mapped, when the window went between the look and the
// action, or when the action failed; the caller tries again.
bool ActOnMappedWindow(pid_t process, const std::string& captionPattern,
                       const std::string& commands);

// Waits within the stretched bound until the process has exactly one mapped
// window with the caption and that window has stayed the same, mapped, for
// the stretched settle time: the window that lasts. Its id; empty when the
// bound passed first, with what the last look found in seen.
std::string WaitForLastingWindow(pid_t process, const std::string& captionPattern,
                                 std::chrono::milliseconds settle, std::chrono::milliseconds bound,
                                 std::string* seen = nullptr);

// Whether the process has a mapped window with the caption within the
// stretched bound.
bool WaitForMappedWindow(pid_t process, const std::string& captionPattern,
                         std::chrono::milliseconds bound);

}  // namespace LumoTest
