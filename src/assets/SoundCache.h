#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioFormat.h"

// The decoded-sound caches in the per-user data folder's "cached" folder:
// WAV files that spare a later run the decoding of compressed sounds and
// music. Their names come from the resource manifest and the music calls, so
// only plain relative names are cached: a name that is absolute, carries a
// drive letter or climbs out with ".." gets no cache path, and every cache
// file stays inside the per-user folder.
namespace Lumo {

// The samples of a cached sound file are XORed with this byte. It is a fixed
// part of the file format, published here, and protects nothing: it only
// keeps cached samples from passing for a plain WAV file's.
constexpr uint8_t kSoundCacheScrambleByte = 0x5C;

// "<per-user folder>cached\<name>.wav" for a sound name (a path without
// extension), keeping the name's own separators; empty when the name is not
// eligible (2 characters or fewer, absolute, a drive letter, a ".." part) or
// no per-user folder is known.
std::string SoundCachePath(const std::string& name);

// "<per-user folder>cached\<stem>.wav" for a music file: only the file's
// stem is used, so two files of one stem share a cache file. Empty when the
// stem is empty or dots only.
std::string MusicCachePath(const std::string& file);

// A cached sound file: RIFF, "fmt ", "dep " (source path and time), "xor ",
// "data" with the scrambled samples, no alignment bytes; the RIFF size counts
// only "fmt " and "data".
std::vector<uint8_t> BuildCachedSoundFile(const Platform::PcmBuffer& sound,
                                          const std::string& sourcePath, uint64_t sourceTime);
// A plain 44-byte-header PCM WAV file.
std::vector<uint8_t> BuildPlainWavFile(const Platform::PcmBuffer& sound);

// The disk file's last-write time as a count of 100 ns intervals since
// 1601-01-01 (the time the cache files store); 0 when there is no disk file
// of that name (a file only inside the archive, say).
uint64_t SourceFileTime(const std::string& path);

// Creates the cache file's folders and writes it atomically; false on
// failure, which callers ignore.
bool WriteCacheFile(const std::string& cachePath, const std::vector<uint8_t>& bytes);

// A whole file's bytes through the pak layer (disk first, then the archive),
// or straight from the disk; false when it cannot be read.
bool ReadPakFileBytes(const std::string& name, std::vector<uint8_t>& bytes);
bool ReadDiskFileBytes(const std::string& name, std::vector<uint8_t>& bytes);

}  // namespace Lumo
