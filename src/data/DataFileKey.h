#pragma once

#include <string>

namespace Lumo {

// The name of a data file as the file opener folds it before it looks: "\"
// becomes "/", "." and empty components go, each ".." takes away the
// component before it (core's FoldPathComponents). A name that climbs above
// the working folder (the data root) or starts at the file system's root is
// made absolute against the working folder, and one that then lies inside it
// is written relative to it again: "../game/data/a.png" from "/srv/game"
// is "data/a.png". A name that stays outside keeps its absolute form.
std::string FoldDataFileName(const std::string& name);

// The one key of a data file: the file the opener would open for this name.
// Two spellings of one file give one key, two files two keys, whether the
// file lies on disk or in a registered archive:
// - a file on disk: its folded name with each component in the case found on
//   disk ("DATA/a.PNG" -> "data/A.png" when that is the file);
// - otherwise (in an archive, or nowhere): the folded name in ASCII lower
//   case, as archives match names; a missing file keys the same way, so its
//   absence can be remembered under one name.
// Inside a DataLoadScope the answer is worked out once per spelling for the
// load; outside one it is worked out afresh.
std::string DataFileKey(const std::string& name);

// What the file layer finds for a name: the file's key and whether there is
// such a file, on disk or in a registered archive.
struct DataFileResolution {
    std::string key;
    bool exists = false;
};

// Worked out afresh, asking the disk and the archives now.
DataFileResolution ResolveDataFile(const std::string& name);
std::string ResolveDataFileKey(const std::string& name);

// Whether the opener would find a file for the name, on disk or in a
// registered archive, asked without opening it (a picture's or a sound's
// candidate files). Inside a DataLoadScope the answer is worked out once per
// file for the load, and a file found absent is remembered as absent, as a
// failed open is.
bool DataFileExists(const std::string& name);

}  // namespace Lumo
