/*
 * Plays songs by integer id through a mixer, either as a tracker module streamed by a music
 * channel or as a whole decoded PCM sample played by a mixer voice; each entry holds exactly one
 * of the two. The public Load* methods wrap the private loaders. Samples come from
 * LoadCachedSample, which prefers a WAV decoded on an earlier run. Each song keeps a 0..1 level;
 * SendVolume multiplies it by the overall level and a scale, records the result for GetSentVolume
 * and hands it to the channel. Fades only set a per-song step, and nothing moves until Update
 * steps each fading song and resends its volume.
 */
#include "assets/FModMusicInterface.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "assets/MusicLibrary.h"
#include "assets/SoundCache.h"
#include "assets/SoundFileReaders.h"
#include "assets/SoundLoadGuard.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MixerVoice.h"
#include "platform/audio/MusicChannel.h"
#include "platform/audio/codecs/StreamDecoder.h"

namespace Lumo {

namespace {

// A channel value 0..100 as an attenuation: linear in amplitude.
int ChannelAttenuation(int value) {
    // Zero or below is silence at once, since log10 of 0 would be minus infinity.
    if (value <= 0) {
        return Platform::kSilentAttenuation;
    }
    // Twenty times log10 of an amplitude ratio is decibels, so the factor 2000 gives hundredths of
    // a decibel: 100 gives 0, 50 gives round(2000 × -0.30103) = -602, and 10 gives -2000.
    const int attenuation = static_cast<int>(std::lround(2000.0 * std::log10(value / 100.0)));
    // Very small values would land below the silent level, so they are held at it.
    return std::max(attenuation, Platform::kSilentAttenuation);
}

}  // namespace

// Delegates with a null mixer so the binding is acquired first, which can end the process when the
// decoders do not start; only then are the system audio and its mixer taken.
FModMusicInterface::FModMusicInterface()
    : FModMusicInterface(std::shared_ptr<Platform::AudioMixer>()) {
    mSystemAudio = Platform::AcquireSystemAudio();
    mMixer = mSystemAudio->mixer;
}

// A null mixer is allowed: LoadModule then fails and AddSample adds nothing, since both check for
// it.
FModMusicInterface::FModMusicInterface(std::shared_ptr<Platform::AudioMixer> mixer)
    : mMixer(std::move(mixer)) {
    LoadFModDLL();
}

// Songs go first, so every voice and music channel is destroyed while this player still holds its
// reference to the binding.
FModMusicInterface::~FModMusicInterface() {
    mSongs.clear();
    FreeFModDLL();
}

FModSongEntry* FModMusicInterface::Find(int songId) {
    auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

// Ids never sent a volume, unknown ones included, answer 0.
int FModMusicInterface::GetSentVolume(int songId) const {
    auto it = mSentVolumes.find(songId);
    return it == mSentVolumes.end() ? 0 : it->second;
}

// Example: volume 0.5, overall 0.8 and scale 100 give int(40.0) = 40; a module then gets 0.4 and a
// voice gets ChannelAttenuation(40) = -796. The product is truncated, not rounded, and is recorded
// before either channel sees it.
void FModMusicInterface::SendVolume(int songId, FModSongEntry& song) {
    const int scale = song.module != nullptr ? mModuleVolumeScale : mSampleVolumeScale;
    const int value = static_cast<int>(song.volume * mOverallVolume * scale);
    mSentVolumes[songId] = value;
    if (song.module != nullptr) {
        song.module->SetVolume(value / 100.0);
    } else if (song.voice != nullptr) {
        song.voice->SetVolume(ChannelAttenuation(value));
    }
}

// Decodes file + ".ogg" once; the decoded samples are kept as a WAV file in
// the cache, which later loads use without looking at the ".ogg" again.
std::shared_ptr<const Platform::PcmBuffer> FModMusicInterface::LoadCachedSample(
    const std::string& file) {
    // The cache is used only when MusicCachePath gives a path and the file there reads and parses
    // as WAV; any other outcome falls through to decoding.
    const std::string cachePath = MusicCachePath(file);
    std::vector<uint8_t> bytes;
    WavFile cached;
    if (!cachePath.empty() && ReadDiskFileBytes(cachePath, bytes) &&
        ReadWavFile(bytes.data(), bytes.size(), cached)) {
        return std::make_shared<const Platform::PcmBuffer>(std::move(cached.sound));
    }
    // With no usable cache and no readable .ogg, the load fails.
    if (!ReadDiskFileBytes(file + ".ogg", bytes)) {
        return nullptr;
    }
    Platform::PcmBuffer sample;
    // The whole file is decoded into one buffer, with kMostDecodedMusicBytes as the bound.
    if (!Platform::DecodeWholeFile(Platform::OpenOggVorbisDecoder(std::move(bytes), nullptr),
                                   sample, Platform::kMostDecodedMusicBytes)) {
        return nullptr;
    }
    // The result of the cache write is not checked, and the decoded sample is returned either way.
    WriteCacheFile(cachePath, BuildPlainWavFile(sample));
    return std::make_shared<const Platform::PcmBuffer>(std::move(sample));
}

void FModMusicInterface::AddSample(int songId, std::shared_ptr<const Platform::PcmBuffer> sample,
                                   int64_t loopStart, bool loop) {
    // The first load of an id wins. A later load adds nothing, and neither does a player without a
    // mixer, yet LoadSample still answers true in both cases.
    if (mSongs.count(songId) != 0 || mMixer == nullptr) {
        return;
    }
    FModSongEntry song;
    song.voice = std::make_unique<Platform::MixerVoice>(mMixer, sample);
    // LoadIntroLoop passes the intro's frame count here, so the loop point is the body's first
    // frame; plain samples pass 0.
    song.voice->SetLoopStart(loopStart);
    song.sample = std::move(sample);
    song.loop = loop;
    mSongs.emplace(songId, std::move(song));
}

bool FModMusicInterface::LoadMusic(int songId, const std::string& fileName) {
    return LoadWithoutThrowing([&] { return LoadModule(songId, fileName); });
}

bool FModMusicInterface::LoadModule(int songId, const std::string& fileName) {
    std::vector<uint8_t> bytes;
    if (!ReadDiskFileBytes(fileName, bytes)) {
        return false;
    }
    auto decoder = Platform::OpenTrackerModuleDecoder(std::move(bytes), nullptr);
    // A file that reads but is no tracker module fails here, and so does a player without a mixer.
    if (decoder == nullptr || mMixer == nullptr) {
        return false;
    }
    // An id already loaded keeps its song: the new decoder is dropped and the call still answers
    // true.
    if (mSongs.count(songId) == 0) {
        FModSongEntry song;
        song.module = std::make_unique<Platform::MusicChannel>(mMixer, std::move(decoder));
        mSongs.emplace(songId, std::move(song));
    }
    return true;
}

bool FModMusicInterface::LoadMusicSample(int songId, const std::string& file, bool loop) {
    return LoadWithoutThrowing([&] { return LoadSample(songId, file, loop); });
}

bool FModMusicInterface::LoadSample(int songId, const std::string& file, bool loop) {
    auto sample = LoadCachedSample(file);
    if (sample == nullptr) {
        return false;
    }
    AddSample(songId, std::move(sample), 0, loop);
    return true;
}

bool FModMusicInterface::LoadMusicIntroLoop(int songId, const std::string& introFile,
                                            const std::string& loopFile, bool loop) {
    return LoadWithoutThrowing([&] { return LoadIntroLoop(songId, introFile, loopFile, loop); });
}

bool FModMusicInterface::LoadIntroLoop(int songId, const std::string& introFile,
                                       const std::string& loopFile, bool loop) {
    // Both parts are loaded, and possibly cached, before either is checked, so a failed loop file
    // can still leave the intro's cache written.
    auto intro = LoadCachedSample(introFile);
    auto body = LoadCachedSample(loopFile);
    if (intro == nullptr || body == nullptr) {
        return false;
    }
    // The parts are joined byte for byte, which only lines up when rate, channel count and sample
    // width all agree.
    if (intro->format.samplesPerSecond != body->format.samplesPerSecond ||
        intro->format.channels != body->format.channels ||
        intro->format.bitsPerSample != body->format.bitsPerSample) {
        return false;
    }
    // The joined song is held whole too, under the same bound as each part.
    if (body->bytes.size() > Platform::kMostDecodedMusicBytes - intro->bytes.size()) {
        return false;
    }
    auto joined = std::make_shared<Platform::PcmBuffer>();
    joined->format = intro->format;
    joined->bytes = intro->bytes;
    joined->bytes.insert(joined->bytes.end(), body->bytes.begin(), body->bytes.end());
    // An intro of 44100 frames makes a looping voice go back to frame 44100, the body's first,
    // each time it wraps.
    AddSample(songId, std::move(joined), intro->Frames(), loop);
    return true;
}

// Stop and rewind before Play, so a sample already playing starts over from its first frame.
void FModMusicInterface::StartSample(FModSongEntry& song) {
    song.voice->Stop();
    song.voice->SetPosition(0);
    song.voice->Play(song.loop);
}

void FModMusicInterface::StopSong(FModSongEntry& song) {
    if (song.module != nullptr) {
        song.module->Stop();
    } else {
        song.voice->Stop();
    }
}

// A module counts as playing only in the Playing state, so a paused one answers false.
bool FModMusicInterface::SongIsPlaying(FModSongEntry& song) {
    if (song.module != nullptr) {
        return song.module->GetState() == Platform::MusicChannel::State::Playing;
    }
    return song.voice->IsPlaying();
}

// offset is the module's starting order and noLoop its looping. For a sample neither plays a part,
// and the loop flag given at load decides.
void FModMusicInterface::PlayMusic(int songId, int offset, bool noLoop) {
    FModSongEntry* song = Find(songId);
    if (song == nullptr) {
        return;
    }
    // Playing starts at the song's cap and cancels any fade in progress.
    song->volume = song->volumeCap;
    song->fadeStep = 0.0;
    if (song->module != nullptr) {
        // For a module the volume is sent before Play; a sample's voice gets it right after
        // StartSample has restarted it.
        SendVolume(songId, *song);
        song->module->SetLooping(!noLoop);
        song->module->Play(true);
        song->module->SetOrder(offset);
    } else {
        StartSample(*song);
        SendVolume(songId, *song);
    }
}

void FModMusicInterface::StopMusic(int songId) {
    if (FModSongEntry* song = Find(songId)) {
        // The level drops to 0 so that a later FadeIn rises from silence.
        song->volume = 0.0;
        StopSong(*song);
    }
}

void FModMusicInterface::PauseMusic(int songId) {
    if (FModSongEntry* song = Find(songId)) {
        if (song->module != nullptr) {
            song->module->Pause();
        } else {
            // Unlike StartSample, no SetPosition(0) follows the Stop, so the voice's position is
            // left for ResumeMusic.
            song->voice->Stop();
        }
    }
}

void FModMusicInterface::ResumeMusic(int songId) {
    if (FModSongEntry* song = Find(songId)) {
        if (song->module != nullptr) {
            song->module->Play(false);
        } else {
            song->voice->Play(song->loop);
        }
    }
}

void FModMusicInterface::StopAllMusic() {
    for (auto& [id, song] : mSongs) {
        song.volume = 0.0;
        StopSong(song);
    }
}

// Only the step is set: the level climbs from where it stands by speed per Update until it reaches
// the cap. From 0 with speed 0.02 and cap 1.0 that takes 50 updates. An offset of -1 keeps the
// module's current order.
void FModMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop) {
    FModSongEntry* song = Find(songId);
    if (song == nullptr) {
        return;
    }
    song->fadeStep = speed;
    if (song->module != nullptr) {
        // The current level is sent now, so a song started here begins at that level (0 after
        // StopMusic).
        SendVolume(songId, *song);
        song->module->SetLooping(!noLoop);
        // A song already playing is not restarted; only its fade changes direction.
        if (!SongIsPlaying(*song)) {
            song->module->Play(true);
        }
        if (offset != -1) {
            song->module->SetOrder(offset);
        }
    } else {
        if (!SongIsPlaying(*song)) {
            StartSample(*song);
        }
        SendVolume(songId, *song);
    }
}

void FModMusicInterface::FadeOut(int songId, bool stopAtZero, double speed) {
    if (FModSongEntry* song = Find(songId)) {
        // The step is stored negative, and Update stops the song only once the level goes below 0.
        // Example: cap 1.0 and speed 0.25 reach exactly 0.0 on the fourth update, which is not
        // below 0, so the stop comes on the fifth.
        song->fadeStep = -speed;
        song->stopAtZero = stopAtZero;
    }
}

void FModMusicInterface::FadeOutAll(bool stopAtZero, double speed) {
    for (auto& [id, song] : mSongs) {
        song.fadeStep = -speed;
        song.stopAtZero = stopAtZero;
    }
}

// The volume is neither clamped to the cap nor does it end a fade; a running fade goes on from the
// new level at the next Update.
void FModMusicInterface::SetSongVolume(int songId, double volume) {
    if (FModSongEntry* song = Find(songId)) {
        song->volume = volume;
        SendVolume(songId, *song);
    }
}

bool FModMusicInterface::IsPlaying(int songId) {
    FModSongEntry* song = Find(songId);
    return song != nullptr && SongIsPlaying(*song);
}

// Each song's channel is refreshed at once rather than at the next Update.
void FModMusicInterface::SetVolume(double volume) {
    mOverallVolume = volume;
    for (auto& [id, song] : mSongs) {
        SendVolume(id, song);
    }
}

// Songs without a step are not resent; songs with one are resent after every step, clamping steps
// included.
void FModMusicInterface::Update() {
    for (auto& [id, song] : mSongs) {
        if (song.fadeStep == 0.0) {
            continue;
        }
        song.volume += song.fadeStep;
        // Reaching the cap ends a fade in; going below zero ends a fade out, and only that branch
        // can stop the song.
        if (song.volume > song.volumeCap) {
            song.volume = song.volumeCap;
            song.fadeStep = 0.0;
        } else if (song.volume < 0.0) {
            song.volume = 0.0;
            song.fadeStep = 0.0;
            if (song.stopAtZero) {
                StopSong(song);
            }
        }
        SendVolume(id, song);
    }
}

}  // namespace Lumo
