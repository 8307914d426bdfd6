#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioFormat.h"

// Decoders of compressed sound and music held in memory. Each turns its file
// into 16-bit PCM frames, a block at a time, so music is decoded while it
// plays and never as a whole.
namespace Lumo::Platform {

class StreamDecoder {
public:
    virtual ~StreamDecoder() = default;

    virtual int Channels() const = 0;
    virtual int SampleRate() const = 0;
    // Decodes up to frames frames of interleaved 16-bit samples; answers the
    // number decoded, 0 at the end (or on damage that ends the stream).
    virtual int Read(int16_t* interleaved, int frames) = 0;
    // Back to the first frame; false when the stream cannot seek.
    virtual bool Rewind() = 0;
    // Jumps to a frame (streams) or an order (tracker modules).
    virtual bool SeekFrame(int64_t frame) = 0;
    virtual bool SeekOrder(int /*order*/) { return false; }
    // Tracker modules only: the output level, 0.5 being the default.
    virtual void SetAmplify(double /*amplify*/) {}
    // Total length in frames when the file says, else -1. A damaged file may
    // announce any length.
    virtual int64_t TotalFrames() const { return -1; }
    // The most frames the file's bytes can decode to, when the format bounds
    // it, else -1.
    virtual int64_t MostFrames() const { return -1; }
};

enum class MusicFileKind { OggVorbis, Mp3, Wave, TrackerModule };

// Opens a decoder over a whole file's bytes; null with the reason in error
// when the bytes are not a file of that kind.
std::unique_ptr<StreamDecoder> OpenOggVorbisDecoder(std::vector<uint8_t> file, std::string* error);
std::unique_ptr<StreamDecoder> OpenMp3Decoder(std::vector<uint8_t> file, std::string* error);
// A tracker module is opened only when it is a MOD, MTM, S3M, XM or IT.
std::unique_ptr<StreamDecoder> OpenTrackerModuleDecoder(std::vector<uint8_t> file,
                                                        std::string* error);
// The reasons a tracker module is refused for its format: it is none of the
// five, or (which the recognition is there to prevent) the module library read
// it as another format.
constexpr const char* kNotAClassicModule = "not a MOD, MTM, S3M, XM or IT module";
constexpr const char* kReadAsAnotherFormat =
    "a module the module library read as another format than its header declares";
// PCM already decoded (a WAV file read by its loader).
std::unique_ptr<StreamDecoder> OpenPcmDecoder(std::shared_ptr<const PcmBuffer> sound);

// The most bytes of samples a sound effect decoded whole may take: 64 MiB,
// some six minutes of 44.1 kHz 16-bit stereo. Compressed silence is tiny (an
// hour of it fits in a few megabytes of Ogg Vorbis), so the file's size
// bounds nothing.
constexpr size_t kMostDecodedBytes = size_t{64} << 20;
// The same for a song the music player holds decoded whole: 256 MiB, some
// 23 minutes of 48 kHz 16-bit stereo (25 at 44.1 kHz), so a long song fits
// and still no file takes gigabytes.
constexpr size_t kMostDecodedMusicBytes = size_t{256} << 20;

// Decodes a whole file into one buffer of 16-bit samples. False, with out
// left empty, when the file cannot be opened, decodes to nothing, ends before
// the length its headers announce, or would take more than mostBytes; a file
// announcing more frames than its bytes can decode to, or more than that
// limit holds, is refused before anything is decoded. Memory beyond a
// bounded first reserve is taken as the samples come, never from the
// announced length alone. The samples are paid for through pay before they
// are made: the announced length before anything is decoded, and what comes
// past it as it comes; a refused payment fails the decode.
bool DecodeWholeFile(std::unique_ptr<StreamDecoder> decoder, PcmBuffer& out,
                     size_t mostBytes = kMostDecodedBytes, const PayForSamples& pay = {});

// Whether the MP3 and tracker-module libraries started; answered once.
bool MusicCodecsAvailable(std::string* error);

}  // namespace Lumo::Platform
