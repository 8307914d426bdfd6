#pragma once

#include "world/climate/WeatherState.h"

namespace Lumo {

class titem_upgrade;

// A watering device or heating lamp that is switched on pushes the level's
// climate through two records of the weather state, wetness and
// temperature, at its shop item's velocities for its shop item's duration.
// The device keeps the handles of its records, so it can take them out
// again when it is switched off.

// Starts both records of the device and keeps their handles. Devices of one
// type share one velocity: each adds its velocities divided by the number
// of devices of its type in the running level. Nothing without a device.
void AddDeviceClimateEffects(WeatherState& weather, titem_upgrade* device);
// Takes out the device's records that still run (the climate keeps the
// change so far) and forgets its handles. Nothing without a device.
void RemoveDeviceClimateEffects(WeatherState& weather, titem_upgrade* device);
// Takes one record out of the weather state; false when it is gone already.
bool RemoveClimateEffect(WeatherState& weather, ClimateHandle record);

}  // namespace Lumo
