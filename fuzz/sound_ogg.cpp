// Feeds arbitrary bytes to the sound loaders as an Ogg Vorbis sound effect:
// the whole file decoded into one buffer, as the loading thread does.
#include <ogg/ogg.h>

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

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Gives every whole page of the bytes its checksum anew. A page whose checksum
// fails is stepped over by the Ogg reader, so without this nearly every
// mutation inside a header page (a codebook's size, a mode's submaps) would be
// dropped before the headers are read.
void ResealPages(uint8_t* data, size_t size) {
    constexpr size_t kHeaderBytes = 27;
    size_t at = 0;
    while (at + kHeaderBytes <= size) {
        if (data[at] != 'O' || data[at + 1] != 'g' || data[at + 2] != 'g' || data[at + 3] != 'S') {
            ++at;
            continue;
        }
        const size_t segments = data[at + 26];
        size_t body = 0;
        for (size_t i = 0; i < segments && at + kHeaderBytes + i < size; ++i) {
            body += data[at + kHeaderBytes + i];
        }
        const size_t header = kHeaderBytes + segments;
        if (at + header + body > size) {
            ++at;
            continue;
        }
        ogg_page page{data + at, static_cast<long>(header), data + at + header,
                      static_cast<long>(body)};
        ogg_page_checksum_set(&page);
        at += header + body;
    }
}

}  // namespace

// The usual mutations, then (seven times in eight) the pages resealed; the
// eighth keeps what the mutation did to the checksums.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 8 != 0) {
        ResealPages(data, size);
    }
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Lumo::DSoundManager manager(std::make_shared<Lumo::Platform::AudioMixer>(), false);
    FuzzSupport::LoadSoundEffect(manager, data, size, ".ogg");
    return 0;
}
