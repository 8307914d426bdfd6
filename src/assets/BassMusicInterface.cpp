/*
 * Keeps songs by id, each a music channel over a decoder on a shared mixer. LoadMusic makes the
 * entries; PlayMusic and FadeIn start them; Update moves each fading song's volume one step per
 * call. A channel's loudness is the song's volume times the overall music volume, each cut to
 * whole percent. The file's extension chooses the path: wav, ogg and mp3 are streams read from
 * disk, and anything else is a tracker module read from the pak.
 */
#include "assets/BassMusicInterface.h"

#include <utility>
#include <vector>

#include "assets/MusicLibrary.h"
#include "assets/SoundCache.h"
#include "assets/SoundFileReaders.h"
#include "assets/SoundLoadGuard.h"
#include "core/TextUtils.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MusicChannel.h"

namespace Lumo {

namespace {

std::string LowerExtension(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    // With no dot the extension is empty, and LoadSong then treats the file as a module.
    return dot == std::string::npos ? std::string() : LowerCaseCopy(fileName.substr(dot + 1));
}

// A stream's decoder over the disk file, which is read whole and decoded
// while it plays.
std::unique_ptr<Platform::StreamDecoder> OpenStreamFile(const std::string& fileName,
                                                        const std::string& extension) {
    std::vector<uint8_t> bytes;
    // The whole file is read first; wav is decoded into PCM here, while ogg and mp3 are decoded as
    // they play.
    if (!ReadDiskFileBytes(fileName, bytes)) {
        return nullptr;
    }
    if (extension == "ogg") {
        return Platform::OpenOggVorbisDecoder(std::move(bytes), nullptr);
    }
    if (extension == "mp3") {
        return Platform::OpenMp3Decoder(std::move(bytes), nullptr);
    }
    WavFile wav;
    if (!ReadWavFile(bytes.data(), bytes.size(), wav)) {
        return nullptr;
    }
    return Platform::OpenPcmDecoder(
        std::make_shared<const Platform::PcmBuffer>(std::move(wav.sound)));
}

}  // namespace

// The window is not used; the system audio's mixer is taken after the delegated constructor has
// already run LoadBassDLL with no mixer.
BassMusicInterface::BassMusicInterface(Platform::Window*)
    : BassMusicInterface(std::shared_ptr<Platform::AudioMixer>()) {
    mSystemAudio = Platform::AcquireSystemAudio();
    mMixer = mSystemAudio->mixer;
}

BassMusicInterface::BassMusicInterface(std::shared_ptr<Platform::AudioMixer> mixer)
    : mMixer(std::move(mixer)) {
    LoadBassDLL();
}

BassMusicInterface::~BassMusicInterface() {
    // The songs and their channels go before the library is freed.
    mSongs.clear();
    FreeBassDLL();
}

BassSongEntry* BassMusicInterface::Find(int songId) {
    auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

double BassMusicInterface::GetSongVolume(int songId) const {
    auto it = mSongs.find(songId);
    return it == mSongs.end() ? 0.0 : it->second.volume;
}

// The channel gets the song's volume in whole percent, scaled by the overall
// music volume.
void BassMusicInterface::SendVolume(BassSongEntry& song) {
    // Cut to whole percent: a volume of 0.505 becomes 50, and with an overall 80 the channel gets
    // 0.5 * 0.8 = 0.4.
    const int percent = static_cast<int>(song.volume * 100.0);
    song.channel->SetVolume(percent / 100.0 * (mOverallPercent / 100.0));
}

bool BassMusicInterface::LoadMusic(int songId, const std::string& fileName) {
    return LoadWithoutThrowing([&] { return LoadSong(songId, fileName); });
}

bool BassMusicInterface::LoadSong(int songId, const std::string& fileName) {
    const std::string extension = LowerExtension(fileName);
    // Modules come from the pak, streams from disk.
    const bool isModule = extension != "wav" && extension != "ogg" && extension != "mp3";
    std::unique_ptr<Platform::StreamDecoder> decoder;
    if (isModule) {
        std::vector<uint8_t> bytes;
        if (ReadPakFileBytes(fileName, bytes)) {
            decoder = Platform::OpenTrackerModuleDecoder(std::move(bytes), nullptr);
        }
    } else {
        decoder = OpenStreamFile(fileName, extension);
    }
    // When the file could not be read or decoded, or there is no mixer, nothing is added and the
    // answer is false.
    if (decoder == nullptr || mMixer == nullptr) {
        return false;
    }
    // An id in use keeps its song; the new one is not made at all.
    if (mSongs.count(songId) != 0) {
        return true;
    }
    BassSongEntry song;
    song.channel = std::make_unique<Platform::MusicChannel>(mMixer, std::move(decoder));
    song.isModule = isModule;
    mSongs.emplace(songId, std::move(song));
    return true;
}

void BassMusicInterface::PlayFromOrder(BassSongEntry& song, int order, bool loop) {
    song.channel->Stop();
    // Only the low 16 bits of the offset are used as the order.
    song.channel->SetOrder(order & 0xFFFF);
    song.channel->SetLooping(loop);
    song.channel->Play(false);
}

void BassMusicInterface::PlayStream(BassSongEntry& song, int offset, bool noLoop) {
    song.channel->SetLooping(!noLoop);
    song.channel->Play(offset != -1);
    // Positions are bytes of 16-bit stereo.
    if (offset > 0) {
        // The offset is in bytes of 16-bit stereo, four bytes per frame: 176400 bytes is 44100
        // frames. An offset of 0 or -1 skips the seek.
        song.channel->SetPositionFrames(offset / 4);
    }
}

void BassMusicInterface::PlayMusic(int songId, int offset, bool noLoop) {
    BassSongEntry* song = Find(songId);
    if (song == nullptr) {
        return;
    }
    // Playing starts at the song's cap and cancels any fade.
    song->volume = song->volumeCap;
    song->fadeStep = 0.0;
    song->stopAtZero = noLoop;
    SendVolume(*song);
    song->channel->Stop();
    if (song->isModule) {
        PlayFromOrder(*song, offset, !noLoop);
    } else {
        PlayStream(*song, offset, noLoop);
    }
}

void BassMusicInterface::StopMusic(int songId) {
    if (BassSongEntry* song = Find(songId)) {
        song->volume = 0.0;
        song->channel->Stop();
    }
}

void BassMusicInterface::PauseMusic(int songId) {
    if (BassSongEntry* song = Find(songId)) {
        song->channel->Pause();
    }
}

void BassMusicInterface::ResumeMusic(int songId) {
    if (BassSongEntry* song = Find(songId)) {
        song->channel->Play(false);
    }
}

void BassMusicInterface::StopAllMusic() {
    for (auto& [id, song] : mSongs) {
        song.volume = 0.0;
        song.channel->Stop();
    }
}

void BassMusicInterface::UnloadMusic(int songId) {
    StopMusic(songId);
    mSongs.erase(songId);
}

void BassMusicInterface::UnloadAllMusic() {
    StopAllMusic();
    mSongs.clear();
}

void BassMusicInterface::PauseAllMusic() {
    for (auto& [id, song] : mSongs) {
        if (song.channel->GetState() == Platform::MusicChannel::State::Playing) {
            song.channel->Pause();
        }
    }
}

void BassMusicInterface::ResumeAllMusic() {
    for (auto& [id, song] : mSongs) {
        if (song.channel->GetState() == Platform::MusicChannel::State::Paused) {
            song.channel->Play(false);
        }
    }
}

void BassMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop) {
    BassSongEntry* song = Find(songId);
    if (song == nullptr) {
        return;
    }
    // The volume stays where it was (0 after a stop), and Update raises it by speed each call:
    // from 0 with speed 0.1 it reaches a cap of 1.0 after ten updates.
    song->fadeStep = speed;
    song->stopAtZero = noLoop;
    song->channel->Stop();
    SendVolume(*song);
    if (song->isModule) {
        // A module with offset -1 plays without an order being set.
        if (offset == -1) {
            song->channel->Play(true);
        } else {
            PlayFromOrder(*song, offset, !noLoop);
        }
    } else {
        PlayStream(*song, offset, noLoop);
    }
}

void BassMusicInterface::FadeOut(int songId, bool stopAtZero, double speed) {
    if (BassSongEntry* song = Find(songId)) {
        // An already silent song gets no fade step, though its stopAtZero is still updated;
        // FadeOutAll sets the step on every song.
        if (song->volume != 0.0) {
            song->fadeStep = -speed;
        }
        song->stopAtZero = stopAtZero;
    }
}

void BassMusicInterface::FadeOutAll(bool stopAtZero, double speed) {
    for (auto& [id, song] : mSongs) {
        song.fadeStep = -speed;
        song.stopAtZero = stopAtZero;
    }
}

void BassMusicInterface::SetSongVolume(int songId, double volume) {
    if (BassSongEntry* song = Find(songId)) {
        song->volume = volume;
        SendVolume(*song);
    }
}

void BassMusicInterface::SetSongMaxVolume(int songId, double volume) {
    if (BassSongEntry* song = Find(songId)) {
        song->volumeCap = volume;
        // Lowering the cap pulls the volume down to it; raising it leaves the volume as it is.
        if (song->volume > volume) {
            song->volume = volume;
        }
        SendVolume(*song);
    }
}

bool BassMusicInterface::IsPlaying(int songId) {
    BassSongEntry* song = Find(songId);
    return song != nullptr && song->channel->GetState() == Platform::MusicChannel::State::Playing;
}

void BassMusicInterface::SetVolume(double volume) {
    // Cut to whole percent, as in SendVolume.
    mOverallPercent = static_cast<int>(volume * 100.0);
    for (auto& [id, song] : mSongs) {
        SendVolume(song);
    }
}

void BassMusicInterface::SetMusicAmplify(int songId, double amplify) {
    if (BassSongEntry* song = Find(songId)) {
        // The amplification is cut to hundredths before it reaches the channel.
        song->channel->SetAmplify(static_cast<int>(amplify * 100.0) / 100.0);
    }
}

// Each call moves a fading song by one step. Example: 0.95 + 0.1 with a cap of 1.0 stops at 1.0,
// and the fade ends. Going below 0 ends at 0, and the channel stops when stopAtZero is set.
void BassMusicInterface::Update() {
    for (auto& [id, song] : mSongs) {
        if (song.fadeStep == 0.0) {
            continue;
        }
        song.volume += song.fadeStep;
        if (song.volume > song.volumeCap) {
            song.volume = song.volumeCap;
            song.fadeStep = 0.0;
        } else if (song.volume < 0.0) {
            song.volume = 0.0;
            song.fadeStep = 0.0;
            if (song.stopAtZero) {
                song.channel->Stop();
            }
        }
        SendVolume(song);
    }
}

}  // namespace Lumo
