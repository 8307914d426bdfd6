#pragma once

// The sound-effect fuzz targets: each input is a sound file of one kind,
// loaded whole through the sound manager as the loading thread loads it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <string>

#include "ScratchFile.h"

namespace FuzzSupport {

// Writes the input as "sound" + extension and loads it into sound 0 of the
// sound manager; a failed load must leave the id empty. (A template, so that
// this header, beside every target, draws no target's link up to the assets.)
template <typename SoundManager>
void LoadSoundEffect(SoundManager& manager, const uint8_t* data, size_t size,
                     const std::string& extension) {
    WriteScratchFile(data, size, ("sound" + extension).c_str());
    const bool loaded = manager.LoadSound(0, ScratchFolder() + "/sound");
    if (loaded != (manager.GetNumSounds() == 1))
        std::abort();
    manager.ReleaseSound(0);
}

}  // namespace FuzzSupport
