#pragma once

#include <cstdint>

// The window messages the framework's window procedure was written against.
// The platform window turns its own events into these, with the same numbers
// and the same packing of the two parameters, so the procedure and the input
// queue above it work unchanged. Only the messages something here produces or
// the procedure answers are listed.
namespace Lumo::Platform {

// Identifies one platform window; 0 is "no window".
using WindowHandle = uint32_t;

struct WindowMessage {
    WindowHandle window = 0;
    uint32_t message = 0;
    uint64_t wparam = 0;
    int64_t lparam = 0;
};

namespace Msg {
constexpr uint32_t Create = 0x0001;
constexpr uint32_t Destroy = 0x0002;
constexpr uint32_t Move = 0x0003;
constexpr uint32_t Size = 0x0005;
constexpr uint32_t Activate = 0x0006;
constexpr uint32_t Enable = 0x000A;
constexpr uint32_t Paint = 0x000F;
constexpr uint32_t Close = 0x0010;
constexpr uint32_t QueryOpen = 0x0013;
constexpr uint32_t EraseBackground = 0x0014;
constexpr uint32_t SysColorChange = 0x0015;
constexpr uint32_t EndSession = 0x0016;
constexpr uint32_t ActivateApp = 0x001C;
constexpr uint32_t SetCursor = 0x0020;
constexpr uint32_t DisplayChange = 0x007E;
constexpr uint32_t NcActivate = 0x0086;
constexpr uint32_t NcLButtonDown = 0x00A1;
constexpr uint32_t KeyDown = 0x0100;
constexpr uint32_t KeyUp = 0x0101;
constexpr uint32_t Char = 0x0102;
constexpr uint32_t DeadChar = 0x0103;
constexpr uint32_t SysKeyDown = 0x0104;
constexpr uint32_t SysKeyUp = 0x0105;
constexpr uint32_t SysChar = 0x0106;
constexpr uint32_t SysCommand = 0x0112;
constexpr uint32_t Timer = 0x0113;
constexpr uint32_t MouseMove = 0x0200;
constexpr uint32_t LButtonDown = 0x0201;
constexpr uint32_t LButtonUp = 0x0202;
constexpr uint32_t LButtonDoubleClick = 0x0203;
constexpr uint32_t RButtonDown = 0x0204;
constexpr uint32_t RButtonUp = 0x0205;
constexpr uint32_t RButtonDoubleClick = 0x0206;
constexpr uint32_t MButtonDown = 0x0207;
constexpr uint32_t MButtonUp = 0x0208;
constexpr uint32_t MButtonDoubleClick = 0x0209;
constexpr uint32_t MouseWheel = 0x020A;
// The single-instance wake-up, delivered to the main window.
constexpr uint32_t InstanceNotify = 0xC000;
}  // namespace Msg

// WM_SIZE kinds.
namespace SizeKind {
constexpr uint64_t Restored = 0;
constexpr uint64_t Minimized = 1;
constexpr uint64_t Maximized = 2;
}  // namespace SizeKind

// WM_SYSCOMMAND commands (low four bits are the system's own and ignored).
namespace SysCommand {
constexpr uint64_t Close = 0xF060;
constexpr uint64_t NextWindow = 0xF040;
constexpr uint64_t PrevWindow = 0xF050;
constexpr uint64_t ScreenSave = 0xF140;
constexpr uint64_t MonitorPower = 0xF170;
}  // namespace SysCommand

// Button and modifier bits of a pointer message's wparam.
namespace MouseKeys {
constexpr uint64_t Left = 0x0001;
constexpr uint64_t Right = 0x0002;
constexpr uint64_t Shift = 0x0004;
constexpr uint64_t Control = 0x0008;
constexpr uint64_t Middle = 0x0010;
}  // namespace MouseKeys

// One wheel notch.
constexpr int kWheelDelta = 120;

// Two signed 16-bit values packed as the low and high word of a parameter.
constexpr int64_t MakeLParam(int low, int high) {
    return static_cast<int64_t>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                                (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}
constexpr int LowWordSigned(int64_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}
constexpr int HighWordSigned(int64_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>((value >> 16) & 0xFFFF));
}

}  // namespace Lumo::Platform
