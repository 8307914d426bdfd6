// Feeds arbitrary bytes to the stream music player as a tracker module, read
// whole through the pak layer, then plays a little of it from an order.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ScratchFile.h"
#include "assets/BassMusicInterface.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto mixer = std::make_shared<Lumo::Platform::AudioMixer>();
    static Lumo::Platform::NullAudioDevice device(mixer);
    static Lumo::BassMusicInterface player(mixer);
    const char* path = FuzzSupport::WriteScratchFile(data, size, "tune.mod");
    if (player.LoadMusic(1, path)) {
        player.PlayMusic(1, size % 4, false);
        device.Render(4096);
        player.UnloadMusic(1);
    }
    return 0;
}
