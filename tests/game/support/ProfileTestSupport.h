/*
 * Builds the fixture that the player-profile tests share: a scratch home holding a shop file and a
 * text table, a data folder the profile writes into, an options object that records what the
 * profile sets, and a level lookup served from a map each test fills. SetUp writes both files
 * before the text and config managers are given their paths, then resets the singleton profile and
 * hooks it to the fixture's own objects. TearDown resets the profile again and unhooks each of
 * those objects, so no test sees what another left behind.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "TempDir.h"
#include "core/PathUtils.h"
#include "game/config/ConfigMgr.h"
#include "game/config/TextMgr.h"
#include "game/profile/PlayerOptions.h"
#include "game/profile/PlayerProfile.h"
#include "world/levels/LevelDesc.h"

namespace ProfileTest {

// A small shop file: map-shop pages of types 6, 1, 5 and 3, game-shop pages
// of types 0, 1, 4 and 2.
inline const char* const kShopXml = R"(<root>
  <map_shop><pages>
    <page type="6"><item img="garden_bed_1" cost="150" name="IDS_GARDEN_BED_1"
                         text="IDS_GARDEN_BED_1_DESC" purp="1" bx="22" by="10"/></page>
    <page type="1"><item img="bench_1" cost="120" name="IDS_BENCH_1" purp="3"/>
                   <item img="bench_2" cost="300" purp="3"/></page>
    <page type="5"><item img="sculpture_1" cost="500" purp="3"/></page>
    <page type="3"><item img="barbecue" cost="50" purp="3"/>
                   <item img="grill" cost="60" purp="3"/></page>
  </pages></map_shop>
  <game_shop><pages>
    <page type="0">
      <item img="watering_device_lvl0" cost="80" lvl="0" purp="2"
            name="IDS_WATERING_DEVICE_0" text="IDS_WATERING_DEVICE_1_DESC">
        <AffectClimate wet_velocity="0.1" temp_velocity="0.02" affect_duration="10"/></item>
      <item img="watering_device_lvl2" cost="400" lvl="2" purp="2">
        <AffectClimate wet_velocity="0.3" affect_duration="12"/></item>
    </page>
    <page type="1">
      <item img="heating_lamp_lvl0" cost="90" lvl="0" purp="2"/>
      <item img="heating_lamp_lvl2" cost="450" lvl="2" purp="2"/>
    </page>
    <page type="4">
      <item img="manure_1" cost="40" lvl="0" purp="2">
        <TimerAttributes time_max="30" effect_time="10" fruit_grow_multiplier="0.5"/></item>
      <item img="manure_2" cost="70" lvl="1" purp="2">
        <TimerAttributes time_max="30" effect_time="10" fruit_grow_multiplier="1.5"/></item>
    </page>
    <page type="2"><item img="anti_bird_1" cost="60" lvl="0" purp="2"/></page>
  </pages></game_shop>
</root>)";

// Gives strings for three of the ids the shop file uses; the others, such as IDS_GARDEN_BED_1 and
// IDS_GARDEN_BED_1_DESC, have no entry here.
inline const char* const kTextXml = R"(<Common>
  <string id="IDS_BENCH_1" text="Bench"/>
  <string id="IDS_WATERING_DEVICE_0" text="Watering can"/>
  <string id="IDS_WATERING_DEVICE_1_DESC" text="Waters the garden"/>
</Common>)";

// Records what the profile sets and answers it back.
class RecordingOptions : public Lumo::PlayerOptions {
public:
    bool IsWidescreenAware() const override { return widescreen; }
    void SetWidescreenAware(bool aware) override { widescreen = aware; }
    bool IsWindowed() const override { return windowed; }
    void ChangeWindowedMode(bool w) override { windowed = w; }
    // The third argument is ignored; only the windowed flag and the 3D flag are kept.
    void ChangeScreenMode(bool w, bool use3D, bool) override {
        windowed = w;
        threeD = use3D;
    }
    double GetMusicVolume() const override { return music; }
    void SetMusicVolume(double volume) override { music = volume; }
    double GetSfxVolume() const override { return sound; }
    void SetSfxVolume(double volume) override { sound = volume; }

    // Start values are windowed, not widescreen, no 3D and both volumes at 0.85; a test can preset
    // or read these fields directly.
    bool widescreen = false;
    bool windowed = true;
    bool threeD = false;
    double music = 0.85;
    double sound = 0.85;
};

// The profile with a data folder, shop file, text table, options and level
// descriptions of a test's own; everything is put back afterwards.
class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        // The path keeps a trailing slash because DataFile joins file names to it by plain string
        // concatenation.
        mDataFolder = (mHome / "data" / "Fenwold").string() + "/";
        std::filesystem::create_directories(mDataFolder);
        std::filesystem::create_directories(mHome / "seed");
        Lumo::SetUserDataFolder(mDataFolder);
        // Both files are written before the managers below are given their paths.
        LumoTest::WriteFile(mHome / "all.xml", kShopXml);
        LumoTest::WriteFile(mHome / "text.xml", kTextXml);
        mTexts = std::make_unique<Lumo::TextMgr>((mHome / "text.xml").string());
        mConfig = std::make_unique<Lumo::ConfigMgr>((mHome / "all.xml").string());
        // The profile is a process-wide singleton, so it is reset first to drop whatever an
        // earlier test left in it.
        Profile().Reset();
        Profile().mShowHints = false;
        Profile().SetOptions(&mOptions);
        // An id with no entry in mLevels yields a default-constructed LevelDesc rather than an
        // error.
        Profile().SetLevelLookup([this](int id) {
            const auto found = mLevels.find(id);
            return found == mLevels.end() ? Lumo::LevelDesc() : found->second;
        });
        Profile().SetHighScoreSeedFolder((mHome / "seed").string() + "/");
    }

    // mOptions and the lambda capturing this both die with the fixture, so the singleton must drop
    // its pointer and its lookup here. Otherwise a later test would reach freed objects.
    void TearDown() override {
        Profile().Reset();
        Profile().SetOptions(nullptr);
        Profile().SetLevelLookup({});
        Profile().SetHighScoreSeedFolder("");
        Lumo::SetUserDataFolder("");
    }

    static Lumo::PlayerProfile& Profile() { return Lumo::PlayerProfile::GetInstance(); }
    std::filesystem::path DataFile(const std::string& name) const { return mDataFolder + name; }
    std::string ReadData(const std::string& name) const {
        return LumoTest::ReadFile(DataFile(name));
    }
    // Counts the entries directly inside the data folder, each subfolder counting as one, without
    // descending into it.
    size_t FilesInDataFolder() const {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(mDataFolder)) {
            ++count;
        }
        return count;
    }

    // Declared first, so it is destroyed last, after the managers and options that refer to files
    // under it.
    LumoTest::TempDir mHome;
    std::string mDataFolder;
    std::unique_ptr<Lumo::TextMgr> mTexts;
    std::unique_ptr<Lumo::ConfigMgr> mConfig;
    RecordingOptions mOptions;
    std::map<int, Lumo::LevelDesc> mLevels;
};

}  // namespace ProfileTest
