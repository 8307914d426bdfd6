#pragma once

// Backend-internal: the one table from SDL key codes to virtual-key codes.

#include <SDL.h>

#include <cstdint>

namespace Lumo::Platform::SdlBackend {

// The virtual key of an SDL key code, or VirtualKey::None for a key the
// framework has no code for. Demo files store the answers, so entries are only
// ever added, never changed.
uint8_t VirtualKeyForSdlKey(SDL_Keycode key);

}  // namespace Lumo::Platform::SdlBackend
