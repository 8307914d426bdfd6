#pragma once

// Loads of data files through the application, as the game loads a resource
// group or a font, for the tests and benchmarks that measure what files that
// name files cost.

#include <filesystem>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "TempDir.h"
#include "assets/DSoundManager.h"
#include "assets/ResourceManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "render/FontData.h"
#include "render/ImageFont.h"

namespace LumoTest {

// The application with a sound manager on the null audio device, so that a
// group's sounds are decoded as the game decodes them.
struct SoundApp : TestApp {
    std::shared_ptr<Lumo::Platform::AudioMixer> mixer =
        std::make_shared<Lumo::Platform::AudioMixer>();
    Lumo::Platform::NullAudioDevice device{mixer};

    SoundApp() { mSoundManager = new Lumo::DSoundManager(mixer, false); }
};

// Writes the folder's manifest.xml: one group "G" of the records.
inline void WriteManifest(const std::filesystem::path& folder, const std::string& records) {
    WriteFile(folder / "manifest.xml", "<ResourceManifest><Resources id=\"G\">" + records +
                                           "</Resources></ResourceManifest>");
}

// Loads group "G" of the manifest in the working folder.
template <typename App>
bool LoadManifestGroup() {
    App app;
    Lumo::ResourceManager& manager = *app.mResourceManager;
    return manager.ParseResourcesFile("manifest.xml") && manager.LoadResources("G");
}

// Loads the font descriptor at the path; answers whether it read.
inline bool LoadFontDescriptor(const std::string& path) {
    TestApp app;
    Lumo::ImageFont font(&app, path);
    return font.GetFontData()->mInitialized;
}

}  // namespace LumoTest
