#pragma once

// A stand-in for the application under the resource manager: a shared-picture
// table like the application's, pictures read through the picture loader, and
// a sound manager that records what it was asked. Also the render host of the
// fonts and pictures it makes, so nothing reaches a display.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "assets/ResourceHost.h"
#include "assets/SoundManager.h"
#include "core/CritSect.h"
#include "core/TextUtils.h"
#include "data/PakInterface.h"
#include "render/DDImage.h"
#include "render/ImageHandle.h"
#include "render/RenderHost.h"
#include "render/SharedImageEntry.h"
#include "render/imagelib/PictureLoader.h"

namespace Lumo::Platform {
class Window;
}

namespace LumoTest {

// Sound ids with the file each holds; LoadSound succeeds for files the pak
// layer finds (name as given, or with ".wav" / ".ogg"). Its operations are
// declared without "override" on purpose: it also stands in for the fuller
// sound manager interface (the extra operations below), whichever of the two
// the build has.
class RecordingSoundManager : public Lumo::SoundManager {
public:
    bool Initialized() { return false; }
    int LoadSoundByName(const std::string&) { return -1; }
    void SetVolume(double) {}
    Lumo::SoundInstance* GetSoundInstance(int) { return nullptr; }
    Lumo::SoundInstance* GetSoundInstance(unsigned int) { return nullptr; }
    void ReleaseSounds() { files.clear(); }
    void ReleaseChannels() {}
    double GetMasterVolume() { return 1.0; }
    void SetMasterVolume(double) {}
    void SpareHook() {}
    void SetCooperativeWindow(Lumo::Platform::Window*, bool) {}
    void StopAllSounds() {}
    int GetNumSounds() { return static_cast<int>(files.size()); }
    bool LoadSound(unsigned int id, const std::string& name) {
        ++loads;
        for (const char* extension : {"", ".wav", ".ogg"}) {
            const std::string file = name + extension;
            if (PFILE* found = Lumo::PakFOpen(file.c_str(), "rb")) {
                Lumo::PakFClose(found);
                files[static_cast<int>(id)] = name;
                return true;
            }
        }
        return false;
    }
    void ReleaseSound(int id) { files.erase(id); }
    bool SetBaseVolume(unsigned int id, double volume) {
        volumes[static_cast<int>(id)] = volume;
        return true;
    }
    bool SetBasePan(unsigned int id, int pan) {
        pans[static_cast<int>(id)] = pan;
        return true;
    }
    int GetFreeSoundId() {
        for (int id = 0; id < maxIds; ++id)
            if (files.count(id) == 0)
                return id;
        return -1;
    }

    int maxIds = 256;
    int loads = 0;
    std::map<int, std::string> files;
    std::map<int, double> volumes;
    std::map<int, int> pans;
};

class TestResourceHost : public Lumo::ResourceHost, public Lumo::RenderHost {
public:
    ~TestResourceHost() override { ForgetPictures(); }

    // Empties the picture table; nothing may hold a use of it any more.
    void ForgetPictures() {
        for (auto& [key, entry] : shared)
            delete entry.mImage;
        shared.clear();
    }

    // ---- ResourceHost ----
    void FindOrLoadSharedImage(Lumo::ImageHandle& handle, const std::string& file,
                               const std::string& variant, bool& created) override {
        Lumo::SharedImageEntry* entry;
        {
            Lumo::ScopedLock lock(displayLock);
            auto key = std::make_pair(Lumo::UpperCaseCopy(file), Lumo::UpperCaseCopy(variant));
            created = shared.find(key) == shared.end();
            entry = &shared[key];
            handle.AssignShared(entry);
        }
        if (!created)
            return;
        ++pictureLoads;
        Lumo::DDImage* image = LoadImageFile(file, false);
        Lumo::ScopedLock lock(displayLock);
        entry->mImage = image;
    }
    Lumo::DDImage* LoadImageFile(const std::string& file, bool updateFlags) override {
        std::unique_ptr<ImageLib::Image> picture = ImageLib::LoadPicture(file, true);
        if (picture == nullptr)
            return nullptr;
        auto* image = new Lumo::DDImage(static_cast<Lumo::RenderHost*>(nullptr));
        image->mFilePath = file;
        const int width = picture->GetWidth();
        const int height = picture->GetHeight();
        image->AdoptBits(picture->TakePixels(), width, height, updateFlags);
        return image;
    }
    bool Is3DEnabled() const override { return is3D; }
    Lumo::SoundManager* GetResourceSoundManager() override { return &sounds; }
    Lumo::RenderHost* GetFontRenderHost() override { return this; }

    // ---- RenderHost: only the picture table is real ----
    DisplaySettings GetDisplaySettings() const override { return {}; }
    Lumo::CriticalSection& GetDisplayLock() override { return displayLock; }
    Lumo::DDInterface* GetDisplayDevice() const override { return nullptr; }
    void SetScreenRect(int, int, int, int) override {}
    void SetDisplayRefreshRate(int) override {}
    void DisableRefreshSync() override {}
    void On3DTestFinished() override {}
    bool IsSystemDialogShowing() const override { return false; }
    bool IsMinimized() const override { return false; }
    void RegisterMemoryImage(Lumo::MemoryImage*) override {}
    void UnregisterMemoryImage(Lumo::MemoryImage*) override {}
    const uint8_t* GetAddClampTable() const override { return nullptr; }
    void RequestSharedImagePurge() override {}
    void ShowFatalError(const std::string& text) override { fatalErrors += text + "\n"; }
    bool IsPlayingDemo() const override { return false; }
    void DemoSyncString(std::string&) override {}
    void DemoSyncBool(bool&) override {}
    std::string GetSettingsKey() const override { return "Test"; }
    bool StoreUnrecordedSettingString(const std::string&, const std::string&) override {
        return true;
    }

    // The number of uses of a shared picture, 0 when it is not in the table.
    int UsesOf(const std::string& file) {
        auto found = shared.find(std::make_pair(Lumo::UpperCaseCopy(file), std::string()));
        return found == shared.end() ? 0 : found->second.mUseCount.load();
    }

    bool is3D = false;
    int pictureLoads = 0;
    std::string fatalErrors;
    RecordingSoundManager sounds;
    Lumo::CriticalSection displayLock;
    std::map<std::pair<std::string, std::string>, Lumo::SharedImageEntry> shared;
};

}  // namespace LumoTest
