/*
 * Turns a switched-on device's shop item into two climate records of the weather state, and takes
 * them out again. Velocities are shared among the devices of one type in the running level,
 * counted by CountDevicesOfType through the level manager's singleton. The handles are stored on
 * the device, and RemoveDeviceClimateEffects relies on them.
 */
#include "game/play/DeviceClimateEffects.h"

#include "world/climate/TItemUpgrade.h"
#include "world/level/TLevelMgr.h"

namespace Lumo {

namespace {

// Entry kinds passed to WeatherState::AddEntry.
constexpr int kWetness = 0;
constexpr int kTemperature = 1;

// The devices of the running level of that type; 0 without a level.
int CountDevicesOfType(int type) {
    TLevelMgr* levels = TLevelMgr::GetInstance();
    if (levels == nullptr) {
        return 0;
    }
    int count = 0;
    for (const titem_upgrade* device : levels->GetWorld().get_upgrade_devices()) {
        // The device being switched on counts as well when the world lists it.
        count += device->get_shop_item().type == type ? 1 : 0;
    }
    return count;
}

}  // namespace

void AddDeviceClimateEffects(WeatherState& weather, titem_upgrade* device) {
    if (device == nullptr) {
        return;
    }
    const ShopItem& item = device->get_shop_item();
    float wet = item.Effect(ShopItem::kWetVelocity);
    float temp = item.Effect(ShopItem::kTempVelocity);
    const float duration = item.Effect(ShopItem::kAffectDuration);
    const int sharing = CountDevicesOfType(item.type);
    // Example: two watering devices with wet velocity 0.6 add 0.3 each. A count of 0, with no
    // level or an unlisted device, leaves the velocities whole.
    if (sharing >= 1) {
        wet /= static_cast<float>(sharing);
        temp /= static_cast<float>(sharing);
    }
    std::vector<ClimateHandle>& records = device->get_climate_effects();
    // The second argument is the whole change over the run: duration 10 at velocity 0.3 gives 3.
    records.push_back(weather.AddEntry(kWetness, duration * wet, duration));
    records.push_back(weather.AddEntry(kTemperature, duration * temp, duration));
}

void RemoveDeviceClimateEffects(WeatherState& weather, titem_upgrade* device) {
    if (device == nullptr) {
        return;
    }
    for (ClimateHandle record : device->get_climate_effects()) {
        RemoveClimateEffect(weather, record);
    }
    // With the list emptied, a second call removes nothing.
    device->get_climate_effects().clear();
}

bool RemoveClimateEffect(WeatherState& weather, ClimateHandle record) {
    return weather.RemoveEntry(record);
}

}  // namespace Lumo
