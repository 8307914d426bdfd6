#pragma once

// The type numbers that the level and shop data give devices and pests.
namespace Lumo {

// Devices of the game shop.
constexpr int kWateringDevice = 0;
constexpr int kHeatingLamp = 1;
constexpr int kAntiBird = 2;
constexpr int kAntiPest = 3;
constexpr int kManure = 4;
// A device's purpose when it stands installed in the garden.
constexpr int kInstalledPurpose = 2;
// The device level at which the play screen switches a device itself.
constexpr int kAutomaticLevel = 2;

// Pests.
constexpr int kWorm = 0;
constexpr int kLarva = 1;
constexpr int kLocust = 2;
constexpr int kRaven = 3;

}  // namespace Lumo
