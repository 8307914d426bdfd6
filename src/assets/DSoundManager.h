#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "assets/SoundManager.h"
#include "platform/audio/AudioFormat.h"

namespace Lumo {

namespace Platform {
class AudioMixer;
struct SystemAudio;
}  // namespace Platform

class DSoundInstance;

// The sound manager of the application, on the program's software mixer.
// Made without a window, or when no audio device opens, it runs silent: every
// load answers true without loading and its instances play nothing.
class DSoundManager : public SoundManager {
public:
    static constexpr int kMaxSounds = 256;
    static constexpr int kMaxInstances = 32;

    // The system's audio output, shared with the music player.
    DSoundManager(Platform::Window* window, bool useFMod);
    // On a mixer of the caller's (the null device of the tests); silent when
    // the mixer is null.
    DSoundManager(std::shared_ptr<Platform::AudioMixer> mixer, bool useFMod);
    ~DSoundManager() override;
    DSoundManager(const DSoundManager&) = delete;
    DSoundManager& operator=(const DSoundManager&) = delete;

    bool Initialized() override;
    int LoadSoundByName(const std::string& name) override;
    bool LoadSound(unsigned int id, const std::string& name) override;
    void ReleaseSound(int id) override;
    void SetVolume(double volume) override;
    bool SetBaseVolume(unsigned int id, double volume) override;
    bool SetBasePan(unsigned int id, int pan) override;
    SoundInstance* GetSoundInstance(unsigned int id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetMasterVolume() override;
    void SetMasterVolume(double volume) override;
    void SpareHook() override;
    void SetCooperativeWindow(Platform::Window* window, bool windowed) override;
    void StopAllSounds() override;
    int GetFreeSoundId() override;
    int GetNumSounds() override;

    // The effect volume every instance is multiplied by (SetVolume).
    double GetVolume() const { return mVolume; }
    // Whether decoded compressed sounds are written to the cache (off until
    // the application hands over its setting).
    void SetWriteSoundCache(bool write) { mWriteSoundCache = write; }
    bool WritesSoundCache() const { return mWriteSoundCache; }
    // The millisecond tick count the slot reclaim is timed by.
    void SetTickSource(std::function<uint32_t()> ticks) { mTicks = std::move(ticks); }

private:
    bool LoadFromSources(unsigned int id, const std::string& name);
    // The versions of the source files a load of the name may read
    // (DataFileVersion), in the order it tries them (those that exist); the
    // name's own key when none does.
    std::string SoundFileKey(const std::string& name) const;
    bool LoadWAV(unsigned int id, const std::string& path);
    bool LoadFMODSample(unsigned int id, const std::string& path);
    bool LoadOGG(unsigned int id, const std::string& path);
    bool LoadAU(unsigned int id, const std::string& path);
    bool WriteCachedSound(const std::string& cachePath, unsigned int id,
                          const std::string& sourcePath);
    void StoreSound(unsigned int id, Platform::PcmBuffer sound);
    std::shared_ptr<const Platform::PcmBuffer> SoundOf(unsigned int id);
    void ReclaimReleased();

    std::shared_ptr<Platform::SystemAudio> mSystemAudio;
    std::shared_ptr<Platform::AudioMixer> mMixer;
    bool mUseFMod;
    bool mHoldsFMod = false;
    bool mWriteSoundCache = false;
    // The id tables are written by the loading thread while the main thread
    // makes instances of ids already loaded.
    std::mutex mSoundsLock;
    std::array<std::shared_ptr<const Platform::PcmBuffer>, kMaxSounds> mSounds;
    std::array<std::string, kMaxSounds> mFileNames;
    // What each id was loaded from (SoundFileKey): ids that name one file,
    // unchanged since, share its decoded samples.
    std::array<std::string, kMaxSounds> mFileKeys;
    std::array<double, kMaxSounds> mBaseVolumes;
    std::array<int, kMaxSounds> mBasePans;
    std::array<std::unique_ptr<DSoundInstance>, kMaxInstances> mInstances;
    double mVolume = 1.0;
    double mMasterVolume = 1.0;
    uint32_t mLastReclaimTime = 0;
    std::function<uint32_t()> mTicks;
};

}  // namespace Lumo
