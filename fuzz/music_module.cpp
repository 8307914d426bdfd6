// Feeds arbitrary bytes to the stream music player as a tracker module, read
// whole through the pak layer, then plays a little of it from an order. The
// module is first opened on its own: one whose header passed the format check
// but which the module library read as another format stops the run, since the
// check is there to make that impossible.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ScratchFile.h"
#include "assets/BassMusicInterface.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/codecs/StreamDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto mixer = std::make_shared<Lumo::Platform::AudioMixer>();
    static Lumo::Platform::NullAudioDevice device(mixer);
    static Lumo::BassMusicInterface player(mixer);
    std::string error;
    if (Lumo::Platform::OpenTrackerModuleDecoder(std::vector<uint8_t>(data, data + size), &error) ==
        nullptr) {
        if (error == Lumo::Platform::kReadAsAnotherFormat) {
            __builtin_trap();
        }
        return 0;
    }
    const char* path = FuzzSupport::WriteScratchFile(data, size, "tune.mod");
    if (player.LoadMusic(1, path)) {
        player.PlayMusic(1, size % 4, false);
        device.Render(4096);
        player.UnloadMusic(1);
    }
    return 0;
}
