// Feeds arbitrary bytes to the sound loaders as an Ogg Vorbis sound effect:
// the whole file decoded into one buffer, as the loading thread does.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "SoundEffectLoad.h"
#include "assets/DSoundManager.h"
#include "platform/audio/AudioMixer.h"

// libvorbisidec 1.2.1 (the integer Ogg Vorbis decoder) keeps a few bytes of a
// header it refused when ov_open_callbacks fails, and the caller gets nothing
// to free them with. The leak check leaves that library's own leak out, in
// every run of this program: left in, the check at exit reports it as a crash
// of an empty input whenever the run's own leak check did not catch it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisidec\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Lumo::DSoundManager manager(std::make_shared<Lumo::Platform::AudioMixer>(), false);
    FuzzSupport::LoadSoundEffect(manager, data, size, ".ogg");
    return 0;
}
