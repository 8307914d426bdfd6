/*
 * Gives HUD tests a fake host, pictures and a scratch world. HostLog answers the HUD's queries
 * from public fields the test sets and appends both sounds and action calls to one log, so their
 * relative order is kept. CatalogPictures makes named pictures in a draw log, stores them in the
 * resource catalog's global slots, and clears those slots when it is destroyed. HudWorld writes an
 * image catalogue and two particle effects into a temporary folder. Its lookups go through the
 * same CatalogPictures, which must outlive it, and Load must be called only after every picture
 * the files name has been added.
 */
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../support/TempDir.h"
#include "../../world/support/LevelMgrTestSupport.h"
#include "DrawLog.h"
#include "catalog/ResCatalog.h"
#include "game/hud/HudHost.h"
#include "world/visuals/TImgMgr.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace HudTest {

// The play screen as the HUD sees it: a level clock and scores the test
// sets, and a log of the calls the HUD makes.
class HostLog : public Lumo::HudHost {
public:
    std::wstring GetText(const std::string& key) override {
        // Only the level caption has text; every other key reads as an empty string.
        return key == "IDS_LEVEL" ? mLevelWord : L"";
    }
    // Sound names share mLog with the action entries below, so a test can check the order of
    // sounds against calls.
    void PlaySound(const char* name) override { mLog.push_back(name); }
    float GetTaskTime() override { return mTaskTime; }
    int GetTaskScore() override { return mTaskScore; }
    float GetLevelElapsed() override { return mElapsed; }
    int GetTodayScore() override { return mTodayScore; }
    bool IsLevelRunning() override { return mRunning; }
    int GetLevelGlobalId() override { return mGlobalId; }
    void ActivateAntiPest() override { mLog.push_back("ActivateAntiPest"); }
    void EndAntiPest() override { mLog.push_back("EndAntiPest"); }
    void ActivateManure() override { mLog.push_back("ActivateManure"); }
    void EndManure() override { mLog.push_back("EndManure"); }
    void ShowAntiPestHint() override { mLog.push_back("ShowAntiPestHint"); }
    void ShowManureHint() override { mLog.push_back("ShowManureHint"); }
    void OnGoalReached() override { mLog.push_back("OnGoalReached"); }
    void OpenInGameMenu() override { mLog.push_back("OpenInGameMenu"); }

    std::wstring mLevelWord = L"Level";
    float mTaskTime = 60.0f;
    int mTaskScore = 2000;
    float mElapsed = 0.0f;
    int mTodayScore = 0;
    bool mRunning = true;
    int mGlobalId = 0;
    std::vector<std::string> mLog;
};

// Pictures put into the resource catalog's globals by name for the test's
// lifetime, drawn into a log that knows them by name. The image catalogue
// and the particle effects find them too.
class CatalogPictures {
public:
    CatalogPictures() : mLog(800, 600) {}
    // Resets every slot this object filled, so the catalog does not keep pointing at this test's
    // pictures after it ends.
    ~CatalogPictures() {
        for (const auto& named : mPictures) {
            Global(named.first)->store(nullptr);
        }
    }

    // The picture is one strip of cels frames side by side: Add("x", 8, 8, 4) makes a 32 x 8
    // picture with 4 columns. Adding a name twice replaces both the map entry and the global.
    Lumo::Image* Add(const std::string& name, int width, int height, int cels = 1) {
        Lumo::DDImage* picture = mLog.MakePicture(name, width * cels, height);
        picture->mNumCols = cels;
        mPictures[name] = picture;
        Global(name)->store(picture);
        return picture;
    }
    Lumo::Image* Find(const std::string& name) const {
        auto it = mPictures.find(name);
        // Unknown names give nullptr, which the image catalogue and effects see as a missing
        // picture.
        return it != mPictures.end() ? it->second : nullptr;
    }
    // Linear reverse lookup; a picture not made here gets an empty name.
    std::string NameOf(const Lumo::Image* image) const {
        for (const auto& named : mPictures) {
            if (named.second == image) {
                return named.first;
            }
        }
        return "";
    }

    LumoTest::DrawLog mLog;

private:
    // The name must be one the catalog knows, with an image pointer as its global; the slot is
    // found by the name's catalog id.
    static std::atomic<Lumo::Image*>* Global(const std::string& name) {
        const int id = Lumo::ResCatalog::GetIdByName(name.c_str());
        return static_cast<std::atomic<Lumo::Image*>*>(Lumo::ResCatalog::kGlobals[id].global);
    }

    std::map<std::string, Lumo::Image*> mPictures;
};

// A scratch folder the test works in, with the image catalogue and the
// particle effects the HUD asks for.
class HudWorld {
public:
    // The lambdas hold the CatalogPictures by reference, so it must outlive this world.
    explicit HudWorld(CatalogPictures& pictures)
        : mImages([&pictures](const std::string& name) { return pictures.Find(name); },
                  [&pictures](const Lumo::Image* image) { return pictures.NameOf(image); }),
          mEffects([&pictures](const std::string& name) { return pictures.Find(name); }) {
        // These two names are the pictures that the particle systems written below use.
        pictures.Add("IMAGE_PARTICLE", 8, 8);
        pictures.Add("IMAGE_STAR", 8, 8);
        std::string faces = "<Images><Image image_id=\"time_circle\">";
        // Twelve one-frame animations, ids 0 to 11, each starting and ending on its own frame
        // number.
        for (int i = 0; i < 12; ++i) {
            const std::string n = std::to_string(i);
            faces += "<Anim id=\"" + n + "\" anim=\"0\" start=\"" + n + "\" end=\"" + n + "\"/>";
        }
        LumoTest::WriteFile(mFolder / "properties/images.xml", faces + "</Image></Images>");
        const std::string emitter =
            "<emitter partpersec=\"20\" lifemin=\"40\" lifemax=\"120\" emitradius=\"4\"/>";
        // Both systems, ScoreBar and hilite, share the same emitter settings and differ only in
        // their picture.
        LumoTest::WriteFile(mFolder / "properties/particles.xml",
                            "<root><particle_system name=\"ScoreBar\" img=\"IMAGE_PARTICLE\">" +
                                emitter +
                                "</particle_system><particle_system name=\"hilite\" "
                                "img=\"IMAGE_STAR\">" +
                                emitter + "</particle_system></root>");
    }

    // Reads the catalogue and the effects once the pictures are there.
    void Load() {
        // A relative path, read after mInFolder has been constructed from the scratch folder's
        // path.
        mImages.LoadFrom("properties/images.xml");
        mEffects.LoadTemplates();
    }

    LumoTest::TempDir mFolder;
    // Declared after mFolder so the path exists when this is built, and before the managers so it
    // is constructed first.
    LevelMgrTest::InSceneFolder mInFolder{mFolder.Path().string()};
    Lumo::TImgMgr mImages;
    Lumo::TParticleSystemMgr mEffects;
};

}  // namespace HudTest
