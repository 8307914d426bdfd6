/*
 * Keeps up to 256 decoded sounds by id and hands out up to 32 playing instances on the program's
 * mixer. A load fills one id: LoadSoundByName picks an id by name, by file key or by the highest
 * free one. LoadSound then either shares the samples of another id with the same key or decodes
 * through LoadFromSources, whose readers all end in StoreSound. mSoundsLock guards the id tables,
 * which a loading thread writes while GetSoundInstance reads them. Instance slots are reused once
 * empty or released, with released ones swept at most once per interval of the tick source.
 * Without a mixer every load succeeds without samples and instances get no voice.
 */
#include "assets/DSoundManager.h"

#include <algorithm>
#include <vector>

#include "assets/DSoundInstance.h"
#include "assets/MusicLibrary.h"
#include "assets/SoundCache.h"
#include "assets/SoundFileReaders.h"
#include "assets/SoundLoadGuard.h"
#include "data/DataFileKey.h"
#include "data/DataLoad.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/codecs/StreamDecoder.h"
#include "platform/system/Clock.h"
#include "platform/system/DebugOutput.h"
#include "platform/system/WorkCounts.h"

namespace Lumo {

namespace {
// GetSoundInstance sweeps released instances only when more than this many milliseconds have
// passed since the last sweep.
constexpr uint32_t kReclaimIntervalMs = 1000;

// The samples a sound's load decodes are paid from the load current on this
// thread; outside every load nothing is paid.
Platform::PayForSamples PayFromCurrentLoad() {
    DataLoad* load = CurrentDataLoad();
    if (load == nullptr) {
        return {};
    }
    // The callback holds the raw load pointer and hands back whatever PayMade answers for the
    // bytes it is charged.
    return [load](uint64_t bytes) { return load->PayMade(Made::Samples, bytes); };
}
}  // namespace

// Delegates with a null mixer, so that constructor sets up the tables and skips the library; the
// library is loaded here only once a device has opened.
DSoundManager::DSoundManager(Platform::Window* window, bool useFMod)
    : DSoundManager(std::shared_ptr<Platform::AudioMixer>(), useFMod) {
    if (window == nullptr) {
        return;
    }
    auto audio = Platform::AcquireSystemAudio();
    if (!audio->hasOutput) {
        Platform::WriteDebugOutput("No sound device, sound is off: " + audio->error + "\n");
        return;
    }
    // Holding the shared output keeps the device open for as long as this manager lives.
    mSystemAudio = audio;
    mMixer = audio->mixer;
    if (mUseFMod) {
        LoadFModDLL();
        mHoldsFMod = true;
    }
}

DSoundManager::DSoundManager(std::shared_ptr<Platform::AudioMixer> mixer, bool useFMod)
    : mMixer(std::move(mixer)), mUseFMod(useFMod), mTicks(&Platform::GetTickCount) {
    mBaseVolumes.fill(1.0);
    mBasePans.fill(0);
    if (mMixer != nullptr && mUseFMod) {
        LoadFModDLL();
        mHoldsFMod = true;
    }
}

DSoundManager::~DSoundManager() {
    ReleaseChannels();
    ReleaseSounds();
    if (mHoldsFMod) {
        // The library is freed only by a manager that loaded it.
        FreeFModDLL();
    }
}

bool DSoundManager::Initialized() {
    return mMixer != nullptr;
}

int DSoundManager::LoadSoundByName(const std::string& name) {
    int freeId = -1;
    {
        std::lock_guard<std::mutex> hold(mSoundsLock);
        for (int id = 0; id < kMaxSounds; ++id) {
            // Exact names are matched only among ids that hold samples.
            if (mSounds[id] != nullptr && mFileNames[id] == name) {
                return id;
            }
        }
    }
    // Another spelling of a file an id holds, unchanged since: that id.
    const std::string key = SoundFileKey(name);
    {
        // The key is computed between the two locked scans, so the file checks run without the
        // lock held.
        std::lock_guard<std::mutex> hold(mSoundsLock);
        for (int id = 0; id < kMaxSounds; ++id) {
            if (mSounds[id] != nullptr && mFileKeys[id] == key) {
                return id;
            }
        }
        // The free id is taken from the top down: with every id free, the first name gets 255.
        for (int id = kMaxSounds - 1; id >= 0; --id) {
            if (mSounds[id] == nullptr) {
                freeId = id;
                break;
            }
        }
    }
    // All 256 ids are holding samples.
    if (freeId < 0) {
        return -1;
    }
    // LoadSound releases and fills the id itself. A silent manager stores nothing, so every call
    // lands on 255 again.
    return LoadSound(static_cast<unsigned>(freeId), name) ? freeId : -1;
}

bool DSoundManager::LoadSound(unsigned int id, const std::string& name) {
    if (id >= kMaxSounds) {
        return false;
    }
    // Whatever the id held is dropped first, so a reload decodes afresh unless another id still
    // shares the key.
    ReleaseSound(static_cast<int>(id));
    if (mMixer == nullptr) {
        return true;
    }
    const std::string key = SoundFileKey(name);
    {
        std::lock_guard<std::mutex> hold(mSoundsLock);
        // Name and key are written while the id's samples are still null, and every lookup skips
        // null ids, so no lookup matches this id until StoreSound runs.
        mFileNames[id] = name;
        mFileKeys[id] = key;
        // Ids that name one file share its samples: the file is decoded once,
        // and again once it has changed.
        for (int other = 0; other < kMaxSounds; ++other) {
            if (mSounds[other] != nullptr && mFileKeys[other] == key) {
                mSounds[id] = mSounds[other];
                return true;
            }
        }
    }
    if (LoadWithoutThrowing([&] { return LoadFromSources(id, name); })) {
        return true;
    }
    // A load that threw after its sound was stored (writing the cache) still
    // fails, and a failed load leaves the id empty.
    ReleaseSound(static_cast<int>(id));
    return false;
}

std::string DSoundManager::SoundFileKey(const std::string& name) const {
    std::string key;
    // Each existing source adds its version followed by a NUL, so two versions cannot run
    // together. An ".mp3" counts only when the library is in use, as LoadFromSources tries it only
    // then.
    for (const char* extension : {".wav", ".mp3", ".ogg", ".au"}) {
        const std::string source = name + extension;
        if ((mUseFMod || std::string(extension) != ".mp3") && DataFileExists(source)) {
            key += DataFileVersion(source);
            key += '\0';
        }
    }
    // With no source on disk the key falls back to the name's own data key.
    return key.empty() ? DataFileKey(name) : key;
}

// The cached decoding first, then the sources by extension; a compressed
// source that decoded is cached when the application asks for it.
bool DSoundManager::LoadFromSources(unsigned int id, const std::string& name) {
    // An empty cache path skips both reading and writing the cache.
    const std::string cachePath = SoundCachePath(name);
    if (!cachePath.empty() && LoadWAV(id, cachePath)) {
        return true;
    }
    // A plain ".wav" is never written to the cache: only the compressed branches below set a
    // source.
    if (LoadWAV(id, name + ".wav")) {
        return true;
    }
    std::string source;
    if (mUseFMod && LoadFMODSample(id, name + ".mp3")) {
        source = name + ".mp3";
    } else if (LoadOGG(id, name + ".ogg")) {
        source = name + ".ogg";
    } else if (LoadAU(id, name + ".au")) {
        source = name + ".au";
    } else {
        return false;
    }
    if (mWriteSoundCache && !cachePath.empty()) {
        WriteCachedSound(cachePath, id, source);
    }
    return true;
}

void DSoundManager::StoreSound(unsigned int id, Platform::PcmBuffer sound) {
    // Counted once per stored sound, not once per id that later shares it.
    Platform::CountWork(Platform::Work::SoundDecode);
    // The buffer is made const and shared, so ids and instances hold one copy of the samples.
    auto shared = std::make_shared<const Platform::PcmBuffer>(std::move(sound));
    std::lock_guard<std::mutex> hold(mSoundsLock);
    mSounds[id] = std::move(shared);
}

std::shared_ptr<const Platform::PcmBuffer> DSoundManager::SoundOf(unsigned int id) {
    std::lock_guard<std::mutex> hold(mSoundsLock);
    // The returned pointer keeps the buffer alive even if the id is released meanwhile.
    return mSounds[id];
}

// A cached file made from a source whose disk time has changed since is
// stale and refused, so the source is decoded again.
bool DSoundManager::LoadWAV(unsigned int id, const std::string& path) {
    std::vector<uint8_t> bytes;
    WavFile file;
    if (!ReadPakFileBytes(path, bytes) ||
        !ReadWavFile(bytes.data(), bytes.size(), file, PayFromCurrentLoad())) {
        return false;
    }
    // Only a cache file carries a source; its recorded disk time must match the source's current
    // one.
    if (file.hasSource && SourceFileTime(file.sourcePath) != file.sourceTime) {
        return false;
    }
    StoreSound(id, std::move(file.sound));
    return true;
}

// MP3 sound effects come with the sample player's library, from a disk file.
bool DSoundManager::LoadFMODSample(unsigned int id, const std::string& path) {
    std::vector<uint8_t> bytes;
    // Read from the disk, not through the pak layer.
    if (!mUseFMod || !ReadDiskFileBytes(path, bytes)) {
        return false;
    }
    Platform::PcmBuffer sound;
    if (!Platform::DecodeWholeFile(Platform::OpenMp3Decoder(std::move(bytes), nullptr), sound,
                                   Platform::kMostDecodedBytes, PayFromCurrentLoad())) {
        return false;
    }
    StoreSound(id, std::move(sound));
    return true;
}

bool DSoundManager::LoadOGG(unsigned int id, const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadPakFileBytes(path, bytes)) {
        return false;
    }
    Platform::PcmBuffer sound;
    if (!Platform::DecodeWholeFile(Platform::OpenOggVorbisDecoder(std::move(bytes), nullptr), sound,
                                   Platform::kMostDecodedBytes, PayFromCurrentLoad())) {
        return false;
    }
    StoreSound(id, std::move(sound));
    return true;
}

bool DSoundManager::LoadAU(unsigned int id, const std::string& path) {
    std::vector<uint8_t> bytes;
    Platform::PcmBuffer sound;
    if (!ReadPakFileBytes(path, bytes) ||
        !ReadSunAudioFile(bytes.data(), bytes.size(), sound, PayFromCurrentLoad())) {
        return false;
    }
    StoreSound(id, std::move(sound));
    return true;
}

bool DSoundManager::WriteCachedSound(const std::string& cachePath, unsigned int id,
                                     const std::string& sourcePath) {
    if (cachePath.empty() || id >= kMaxSounds) {
        return false;
    }
    const auto sound = SoundOf(id);
    if (sound == nullptr) {
        return false;
    }
    return WriteCacheFile(cachePath,
                          BuildCachedSoundFile(*sound, sourcePath, SourceFileTime(sourcePath)));
}

void DSoundManager::ReleaseSound(int id) {
    if (id < 0 || id >= kMaxSounds) {
        return;
    }
    std::lock_guard<std::mutex> hold(mSoundsLock);
    // Name and key are cleared only when samples were held; an id that never stored any keeps its
    // strings.
    if (mSounds[id] != nullptr) {
        mSounds[id].reset();
        mFileNames[id].clear();
        mFileKeys[id].clear();
    }
}

void DSoundManager::SetVolume(double volume) {
    mVolume = volume;
    // Live instances recompute their attenuation now; new instances read the volume when
    // constructed.
    for (auto& instance : mInstances) {
        if (instance != nullptr) {
            instance->ApplyVolume();
        }
    }
}

bool DSoundManager::SetBaseVolume(unsigned int id, double volume) {
    if (id >= kMaxSounds) {
        return false;
    }
    std::lock_guard<std::mutex> hold(mSoundsLock);
    // Affects only instances made after this; existing ones keep their base volume.
    mBaseVolumes[id] = volume;
    return true;
}

bool DSoundManager::SetBasePan(unsigned int id, int pan) {
    if (id >= kMaxSounds) {
        return false;
    }
    std::lock_guard<std::mutex> hold(mSoundsLock);
    mBasePans[id] = pan;
    return true;
}

void DSoundManager::ReclaimReleased() {
    for (auto& instance : mInstances) {
        // IsReleased itself releases an auto-release instance whose play has ended, so this also
        // frees finished one-shot sounds.
        if (instance != nullptr && instance->IsReleased()) {
            instance.reset();
        }
    }
}

SoundInstance* DSoundManager::GetSoundInstance(unsigned int id) {
    if (id >= kMaxSounds) {
        return nullptr;
    }
    const uint32_t now = mTicks();
    // Unsigned subtraction survives tick wraparound: last 4294967000 and now 500 give 796, so no
    // sweep yet.
    if (now - mLastReclaimTime > kReclaimIntervalMs) {
        ReclaimReleased();
        mLastReclaimTime = now;
    }
    auto slot = std::find_if(mInstances.begin(), mInstances.end(), [](auto& instance) {
        return instance == nullptr || instance->IsReleased();
    });
    if (slot == mInstances.end()) {
        return nullptr;
    }
    std::shared_ptr<const Platform::PcmBuffer> sound;
    int basePan;
    double baseVolume;
    {
        std::lock_guard<std::mutex> hold(mSoundsLock);
        sound = mSounds[id];
        basePan = mBasePans[id];
        baseVolume = mBaseVolumes[id];
    }
    // A silent manager still makes a voiceless instance, even for an unloaded id; with a mixer, an
    // unloaded id gets none.
    if (mMixer != nullptr && sound == nullptr) {
        return nullptr;
    }
    // The released instance in the slot is destroyed before its replacement is built.
    slot->reset();
    *slot = std::make_unique<DSoundInstance>(this, mMixer, std::move(sound));
    (*slot)->SetBasePan(basePan);
    (*slot)->SetBaseVolume(baseVolume);
    return slot->get();
}

void DSoundManager::ReleaseSounds() {
    std::lock_guard<std::mutex> hold(mSoundsLock);
    for (auto& sound : mSounds) {
        sound.reset();
    }
}

void DSoundManager::ReleaseChannels() {
    for (auto& instance : mInstances) {
        instance.reset();
    }
}

// The master volume is the mixer's own output level, never the system's; a
// silent manager only remembers it.
double DSoundManager::GetMasterVolume() {
    return mMasterVolume;
}

void DSoundManager::SetMasterVolume(double volume) {
    // Kept within 0..1 whether or not there is a mixer to pass it to.
    mMasterVolume = std::clamp(volume, 0.0, 1.0);
    if (mMixer != nullptr) {
        mMixer->SetMasterVolume(mMasterVolume);
    }
}

void DSoundManager::SpareHook() {}

// The mixer plays for the whole program, whichever window has the focus, so
// a new main window changes nothing here.
void DSoundManager::SetCooperativeWindow(Platform::Window*, bool) {}

void DSoundManager::StopAllSounds() {
    for (auto& instance : mInstances) {
        if (instance != nullptr) {
            // Stop clears the auto-release flag. Restoring it lets the sweep still reclaim stopped
            // one-shot instances.
            const bool autoRelease = instance->GetAutoRelease();
            instance->Stop();
            instance->SetAutoRelease(autoRelease);
        }
    }
}

int DSoundManager::GetFreeSoundId() {
    std::lock_guard<std::mutex> hold(mSoundsLock);
    // Gives the lowest free id, while LoadSoundByName takes the highest.
    for (int id = 0; id < kMaxSounds; ++id) {
        if (mSounds[id] == nullptr) {
            return id;
        }
    }
    return -1;
}

int DSoundManager::GetNumSounds() {
    std::lock_guard<std::mutex> hold(mSoundsLock);
    return static_cast<int>(std::count_if(mSounds.begin(), mSounds.end(),
                                          [](const auto& sound) { return sound != nullptr; }));
}

}  // namespace Lumo
