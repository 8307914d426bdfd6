/*
 * Tests how switching devices on and off turns into climate effects on the weather state. The
 * fixture gives the level no drift back to its climate and resets the weather. AddDevice builds a
 * shop item with wetness and temperature velocities and a duration, keeps the device in a vector
 * that owns it, and registers it with the world. Each switched-on device holds two handles, one
 * for wetness (target 0) and one for temperature (target 1). Run steps the weather in ticks of
 * 0.01 s, and Record looks an effect up by its handle, giving null once the effect is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/play/DeviceClimateEffects.h"
#include "world/climate/TItemUpgrade.h"
#include "world/climate/WeatherState.h"
#include "world/level/TLevelMgr.h"

namespace {

using Lumo::ClimateHandle;
using Lumo::ShopItem;

// A level without drift back to its own climate (wetness and temperature
// 0.5), its devices and the weather state.
class DeviceClimateTest : public ::testing::Test {
protected:
    DeviceClimateTest() {
        // With no drift, only the effects change the climate, so the expected values follow from
        // the effects alone.
        levels.GetWorld().level.restore_velocity = 0.0f;
        weather.Reset();
    }

    // A device of the level with its shop item's climate values.
    Lumo::titem_upgrade* AddDevice(int type, float wet, float temp, float duration) {
        ShopItem item;
        item.name = "device" + std::to_string(devices.size());
        item.purp = 2;
        item.type = type;
        item.EnsureEffectSlots();
        item.effects[ShopItem::kWetVelocity] = {wet, true};
        item.effects[ShopItem::kTempVelocity] = {temp, true};
        item.effects[ShopItem::kAffectDuration] = {duration, true};
        devices.push_back(std::make_unique<Lumo::titem_upgrade>(
            Lumo::titem_templ(Lumo::titem_templ::kUpgrade, item.name), item));
        levels.GetWorld().add_upgrade_device(devices.back().get());
        return devices.back().get();
    }
    void Run(float seconds) {
        // The + 0.5 rounds, so 5.0 seconds gives exactly 500 ticks despite float error.
        for (int step = 0; step < static_cast<int>(seconds * 100.0f + 0.5f); ++step) {
            weather.Update(0.01f);
        }
    }
    // A linear search by handle; a dropped or expired record gives null, never a stale pointer.
    const Lumo::ClimateEffect* Record(ClimateHandle handle) const {
        for (const auto& effect : weather.GetEffects()) {
            if (effect->handle == handle) {
                return effect.get();
            }
        }
        return nullptr;
    }

    Lumo::TLevelMgr levels{800, 600};
    Lumo::WeatherState weather;
    std::vector<std::unique_ptr<Lumo::titem_upgrade>> devices;
};

TEST_F(DeviceClimateTest, AWateringDeviceAddsItsWholeChangeOverItsDuration) {
    Lumo::titem_upgrade* device = AddDevice(0, 0.02f, 0.0f, 10.0f);
    AddDevice(1, 0.0f, 0.05f, 10.0f);  // a lamp shares nothing with it
    Lumo::AddDeviceClimateEffects(weather, device);
    ASSERT_EQ(device->get_climate_effects().size(), 2u);
    const Lumo::ClimateEffect* wet = Record(device->get_climate_effects()[0]);
    const Lumo::ClimateEffect* temp = Record(device->get_climate_effects()[1]);
    ASSERT_TRUE(wet != nullptr && temp != nullptr);
    EXPECT_EQ(wet->target, 0);
    // The amount is the velocity times the duration, 0.02 × 10 = 0.2; a zero temperature velocity
    // still gets a record, with amount 0.
    EXPECT_FLOAT_EQ(wet->amount, 0.2f);
    EXPECT_FLOAT_EQ(wet->duration, 10.0f);
    EXPECT_EQ(temp->target, 1);
    EXPECT_FLOAT_EQ(temp->amount, 0.0f);

    Run(5.0f);
    // Half the duration adds half the amount: 0.5 + 0.1 = 0.6.
    EXPECT_NEAR(weather.GetWet(), 0.6f, 1e-4f);
    Run(5.0f);
    EXPECT_NEAR(weather.GetWet(), 0.7f, 1e-4f);
    EXPECT_FLOAT_EQ(weather.GetTemp(), 0.5f);
    // Records are deleted once their duration has passed.
    EXPECT_TRUE(weather.GetEffects().empty());

    // Its records ran out: switching it off takes nothing and changes nothing.
    Lumo::RemoveDeviceClimateEffects(weather, device);
    EXPECT_TRUE(device->get_climate_effects().empty());
    EXPECT_NEAR(weather.GetWet(), 0.7f, 1e-4f);
    // A null device is ignored by both calls.
    Lumo::AddDeviceClimateEffects(weather, nullptr);
    Lumo::RemoveDeviceClimateEffects(weather, nullptr);
    EXPECT_TRUE(weather.GetEffects().empty());
}

TEST_F(DeviceClimateTest, DevicesOfOneTypeShareOneVelocity) {
    Lumo::titem_upgrade* first = AddDevice(0, 0.02f, 0.0f, 10.0f);
    Lumo::titem_upgrade* second = AddDevice(0, 0.02f, 0.0f, 10.0f);
    Lumo::AddDeviceClimateEffects(weather, first);
    // The two watering devices share the velocity even before the second is switched on: 0.2 split
    // between two gives 0.1.
    EXPECT_FLOAT_EQ(Record(first->get_climate_effects()[0])->amount, 0.1f);
    Lumo::AddDeviceClimateEffects(weather, second);
    Run(10.0f);
    // Both together change the wetness as one device of the full velocity.
    EXPECT_NEAR(weather.GetWet(), 0.7f, 1e-4f);
}

TEST_F(DeviceClimateTest, SwitchingOffHalfwayKeepsHalfTheChange) {
    Lumo::titem_upgrade* lamp = AddDevice(1, 0.0f, -0.04f, 10.0f);
    Lumo::titem_upgrade* watering = AddDevice(0, 0.03f, 0.0f, 10.0f);
    Lumo::AddDeviceClimateEffects(weather, lamp);
    Lumo::AddDeviceClimateEffects(weather, watering);
    Run(5.0f);
    Lumo::RemoveDeviceClimateEffects(weather, lamp);
    EXPECT_TRUE(lamp->get_climate_effects().empty());
    EXPECT_EQ(weather.GetEffects().size(), 2u);  // the watering device's
    Run(5.0f);
    // Five seconds of the lamp's -0.04 give 0.5 - 0.2 = 0.3; all ten seconds of watering at 0.03
    // give 0.5 + 0.3 = 0.8.
    EXPECT_NEAR(weather.GetTemp(), 0.3f, 1e-4f);
    EXPECT_NEAR(weather.GetWet(), 0.8f, 1e-4f);
}

TEST_F(DeviceClimateTest, ADroppedRecordIsGoneEvenWhenANewRecordTakesItsMemory) {
    Lumo::titem_upgrade* a = AddDevice(0, 0.02f, 0.0f, 1.0f);
    Lumo::titem_upgrade* b = AddDevice(1, 0.0f, 0.02f, 10.0f);
    Lumo::AddDeviceClimateEffects(weather, a);
    std::vector<const Lumo::ClimateEffect*> dropped;
    for (ClimateHandle handle : a->get_climate_effects()) {
        dropped.push_back(Record(handle));
    }
    Run(1.5f);  // a's records ran out and were deleted
    ASSERT_TRUE(weather.GetEffects().empty());
    Lumo::AddDeviceClimateEffects(weather, b);
    // The allocator usually hands b's records a's old memory; the handles
    // tell them apart either way.
    bool reused = false;
    for (ClimateHandle handle : b->get_climate_effects()) {
        for (const Lumo::ClimateEffect* old : dropped) {
            reused = reused || Record(handle) == old;
        }
    }
    SCOPED_TRACE(reused ? "b's records live where a's were" : "new memory");
    // A stale handle of a's is not found and removes nothing, even if b's record now lives at the
    // same address.
    EXPECT_FALSE(Lumo::RemoveClimateEffect(weather, a->get_climate_effects()[0]));
    Lumo::RemoveDeviceClimateEffects(weather, a);
    ASSERT_EQ(weather.GetEffects().size(), 2u);
    for (ClimateHandle handle : b->get_climate_effects()) {
        EXPECT_TRUE(weather.HasEntry(handle));
    }
    Run(10.0f);
    // b's temperature record adds 0.02 × 10 = 0.2, giving 0.7.
    EXPECT_NEAR(weather.GetTemp(), 0.7f, 1e-4f);
}

}  // namespace
