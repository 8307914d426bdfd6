#pragma once

#include <cstdint>
#include <vector>

// The tracker-module library sets up every pattern a module declares, rows
// times channels of cells, before it reads a note, and an XM declares a
// pattern in 9 bytes: a 36 KB file of 4,000 empty patterns of 1,024 rows in 32
// channels made it take 776 MB (65,535 of them in 127 channels, 51 GB). These
// readers add up what the pattern headers of the formats that declare their
// rows declare, before the library sees the file.
namespace Lumo::Platform {

// The pattern cells a module's headers declare when it is an XM or an IT, read
// where the library reads them: each pattern's rows (an empty or unreadable
// count as the library takes it, at most 1,024) times the channels (an XM's own
// count; an IT's highest, 127, which a chunk of channel names can give it). 0
// for the other formats, whose patterns have a fixed number of rows and the
// library its own bounds; the largest count for an XM whose patterns the walk
// cannot place where the library does.
uint64_t DeclaredPatternCells(const std::vector<uint8_t>& file);

// Far above what trackers write (256 patterns of 256 rows in 32 channels is
// 2 Mi cells, an IT of 200 patterns of 200 rows counted in 127 channels
// 4.8 Mi), far below what takes hundreds of megabytes: the library keeps 6
// bytes a cell.
constexpr uint64_t kMostPatternCells = uint64_t{8} << 20;

}  // namespace Lumo::Platform
