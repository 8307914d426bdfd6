#pragma once

// The game's music tracks by the number the application loads them under.
namespace Lumo::MusicTrack {

// One of the four in-game tracks (0..3), picked at random.
constexpr int kRandomInGame = -1;
constexpr int kMainMenu = 4;
constexpr int kMap = 5;
// The statistic window's tune after a won or a lost level.
constexpr int kLevelWon = 6;
constexpr int kLevelLost = 7;
// The final comic's, after the last level is won.
constexpr int kGameWon = 8;

}  // namespace Lumo::MusicTrack
