#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/AudioFormat.h"

// Readers of the uncompressed sound files, working on a whole file's bytes:
// RIFF WAVE (plain, or the decoded-sound cache's own WAV with its "dep " and
// "xor " chunks) and Sun audio. They never trust a size in a header: every
// size is checked against the bytes there are before anything is allocated.
namespace Lumo {

struct WavFile {
    Platform::PcmBuffer sound;
    // From a "dep " chunk: the source the cached file was decoded from and
    // that source's last-write time when it was written.
    bool hasSource = false;
    std::string sourcePath;
    uint64_t sourceTime = 0;
};

// False on a wrong magic, a format other than integer PCM (mono or stereo, 8
// or 16 bits), no "data" chunk, or a "data" chunk longer than the file.
// Chunks follow one another without alignment, as the cache writes them; a
// file from a tool that pads odd-sized chunks is read too: when no chunk id
// follows an odd-sized chunk at the very next byte, the pad byte is skipped.
// Without a "fmt " chunk before "data" the format is mono, 22050 Hz, 16 bits.
// The samples are paid for through pay before they are copied out.
bool ReadWavFile(const uint8_t* bytes, size_t size, WavFile& out,
                 const Platform::PayForSamples& pay = {});

// 8-bit mu-law (decoded to 16 bits) or 8-bit linear Sun audio (signed in the
// file, turned into the mixer's unsigned 8-bit samples); false on a
// wrong magic, another encoding, or a header whose data offset or size
// reaches past the end of the file. The samples are paid for through pay
// before they are decoded.
bool ReadSunAudioFile(const uint8_t* bytes, size_t size, Platform::PcmBuffer& out,
                      const Platform::PayForSamples& pay = {});

// One mu-law byte as a 16-bit sample.
int16_t MuLawToSample(uint8_t code);

}  // namespace Lumo
