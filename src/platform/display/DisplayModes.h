#pragma once

// The desktop's current display mode as the display set-up reads it.
namespace Lumo::Platform {

// The monitor's refresh rate in Hz; 0 when the system cannot tell.
int DesktopRefreshRate();
// The desktop's bits per pixel (32 when the system cannot tell).
int DesktopBitsPerPixel();

}  // namespace Lumo::Platform
