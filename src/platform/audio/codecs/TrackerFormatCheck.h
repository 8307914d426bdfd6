#pragma once

#include <cstdint>
#include <vector>

// The tracker-module library reads some sixty formats and sets each up from
// what its headers declare; the game plays the five classic ones. These
// readers tell a module's format from its own header before the library sees
// it, so the library reads it as that format and as no other.
//
// The library tries its formats in a fixed order (XM, IT, S3M, then ST2 and
// MED, MTM, and some forty more before MOD) and reads a file as the first one
// whose header checks pass. So a format is recognised here in that order, by
// the checks its loader makes first (marks, counts and the tables the header
// says follow it), or stricter, and a file bearing a format's mark is that
// format or nothing: it is never left for a later format to claim. The marks
// of MOD and S3M stand behind a free-text name (at 1080 and at 44), where an
// earlier format's mark could stand too; BlankTrackerNames clears those names
// before the library sees the file.
namespace Lumo::Platform {

enum class TrackerFormat { Unknown, Xm, It, S3m, Mtm, Mod };

// The classic format whose header the file carries, Unknown for every other
// file: the library's other formats, a 15-sample MOD (which has no mark and
// which the library tries last of all), an MPTM (an IT whose maker's version
// says so), an XM holding Ogg pages (its samples packed as Vorbis streams,
// which the library decodes whole at load, to the size each declares), a
// header whose counts its loader would refuse, or a file too short for the
// tables its header declares.
TrackerFormat RecogniseTrackerFormat(const std::vector<uint8_t>& file);

// Zeroes the names stored before a MOD's or an S3M's mark (the song's, and
// each MOD sample's): text the game never shows, and the only bytes there
// that another format's mark could claim. Other formats are left as they are.
void BlankTrackerNames(TrackerFormat format, std::vector<uint8_t>& file);

// The library's own name of the format (its "type"), which a module it read
// as that format reports; null for Unknown.
const char* LibraryTypeName(TrackerFormat format);

}  // namespace Lumo::Platform
