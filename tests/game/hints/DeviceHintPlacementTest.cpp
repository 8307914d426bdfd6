// The hints about the player's devices point at the devices: in every level
// of the generated sample set, for every device the player can own, the
// point a hint's arrow aims at lies on the device's own picture, in view and
// clear of the bottom bar and everything on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HudScreenFixture.h"
#include "game/app/GameApp.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/hints/TutorialHandler.h"
#include "game/hud/Hud.h"
#include "game/play/GameScreen.h"
#include "game/play/ScreenHud.h"
#include "game/profile/PlayerProfile.h"
#include "render/Image.h"
#include "render/Rect.h"
#include "world/climate/TItemUpgrade.h"
#include "world/level/TLevelMgr.h"
#include "world/visuals/CatalogImage.h"

namespace {

constexpr int kSampleGroups = 5;
constexpr int kLevelsInGroup = 8;
// A hint about a device (the watering device's first); every hint about a
// device aims at the same point of it.
constexpr int kDeviceHintId = 9;

// The bottom bar of the play screen and what stands on it, in screen
// pixels: the bar picture, the level label, the buttons, the clock, the score
// bars and the hero's face.
std::vector<std::pair<std::string, Lumo::Rect>> HudParts(Lumo::Hud& hud) {
    std::vector<std::pair<std::string, Lumo::Rect>> parts;
    const auto add = [&parts](const std::string& what, const Lumo::Widget& widget) {
        if (widget.mVisible) {
            parts.emplace_back(what,
                               Lumo::Rect(widget.mX, widget.mY, widget.mWidth, widget.mHeight));
        }
    };
    add("the menu button", *hud.GetMenuButton());
    add("the clock", *hud.GetTimeBar());
    add("the spray button", *hud.GetAntiParasiteButton());
    add("the fertilizer button", *hud.GetFertilizerButton());
    add("the today score bar", *hud.GetTodayBar());
    add("the money bar", *hud.GetTotalBar());
    const auto picture = [&parts](const std::string& what, const char* name, int x, int y) {
        if (Lumo::Image* image = Lumo::CatalogImageByName(name)) {
            parts.emplace_back(what, Lumo::Rect(x, y, image->GetWidth(), image->GetHeight()));
        }
    };
    if (Lumo::Image* bar = Lumo::CatalogImageByName("hud")) {
        picture("the bar", "hud", 0, hud.mHeight - bar->GetHeight());
    }
    const Lumo::HudItem label = Lumo::Hud::GetItem("level_label");
    picture("the level label", "button_yellow_norm", label.x, label.y);
    const Lumo::HudItem face = Lumo::Hud::GetItem("hud_hero_backgr");
    picture("the hero's face", "hud_hero_backgr", face.x, face.y);
    return parts;
}

class DeviceHintPlacementTest : public GameTest::HudScreenFixture {
protected:
    // The player owns exactly these tools of the game shop.
    void Own(const std::vector<std::string>& names) {
        auto& tools = Lumo::PlayerProfile::GetInstance().mGardenTools;
        tools.clear();
        for (const std::string& name : names) {
            mShops->GetGameShop()->UnlockItemByName(name);
            const Lumo::ShopItem* tool = mShops->GetGameShop()->FindItem(name);
            ASSERT_NE(tool, nullptr) << name;
            tools[tool->type] = *tool;
        }
    }
};

TEST_F(DeviceHintPlacementTest, EveryDeviceHintPointsAtItsDeviceInEveryLevel) {
    // The three levels of each device type, one set at a time.
    const std::vector<std::vector<std::string>> sets = {
        {"watering_device_lvl0", "heating_lamp_lvl0", "anti_bird_1"},
        {"watering_device_lvl1", "heating_lamp_lvl1", "anti_bird_2"},
        {"watering_device_lvl2", "heating_lamp_lvl2", "anti_bird_2"}};
    for (const std::vector<std::string>& set : sets) {
        Own(set);
        for (int group = 0; group < kSampleGroups; ++group) {
            // The group's scene holds all its levels; the devices go into
            // every level's places at once.
            ASSERT_TRUE(mScreen->StartLevel(group * kLevelsInGroup));
            mScreen->SetupLevel();
            for (int index = 0; index < kLevelsInGroup; ++index) {
                mScreen->StartLevelInGroup(index, false);
                SCOPED_TRACE("level " + std::to_string(group * kLevelsInGroup + index) + " with " +
                             set.front());
                auto* screenHud = dynamic_cast<Lumo::ScreenHud*>(mScreen->GetHud());
                ASSERT_NE(screenHud, nullptr);
                const auto hudParts = HudParts(screenHud->GetHud());
                Lumo::TLevelMgr& levels = *mScreen->GetLevelMgr();
                const std::vector<Lumo::titem_upgrade*> devices =
                    levels.GetWorld().get_upgrade_devices();
                EXPECT_EQ(devices.size(), set.size());
                for (Lumo::titem_upgrade* device : devices) {
                    const std::string name = device->get_str_id();
                    const Lumo::ShowHintsDialogCmd hint(mApp, kDeviceHintId, L"", device,
                                                        Lumo::LumoVector2(0, 0), true, true);
                    const Lumo::LumoVector2 target = hint.ScreenPoint();
                    EXPECT_TRUE(target.x >= 0 && target.x < 800 && target.y >= 0 && target.y < 600)
                        << name << " at " << target.x << "," << target.y;
                    Lumo::timg* picture = device->get_drawable().get_current();
                    ASSERT_NE(picture, nullptr) << name;
                    EXPECT_TRUE(picture->hit_test(
                        levels.ScreenToLayer(levels.GetCamera(), target, device->get_layer())))
                        << name << ": the hint aims at " << target.x << "," << target.y
                        << ", beside the device";
                    for (const auto& [what, rect] : hudParts) {
                        const bool covered =
                            target.x >= rect.mX && target.x < rect.mX + rect.mWidth &&
                            target.y >= rect.mY && target.y < rect.mY + rect.mHeight;
                        EXPECT_FALSE(covered) << name << ": the hint aims at " << target.x << ","
                                              << target.y << ", at " << what;
                    }
                }
            }
            mScreen->TeardownLevel();
        }
    }
}

}  // namespace
