#pragma once

#include <string>

#include "platform/files/FileInfo.h"

namespace Lumo::Platform {
class DiskQuestions;
}

namespace Lumo {

// What the file opener finds for a name, asked without opening it.
struct DataFileResolution {
    // The one key of the file the opener opens for the name: every name that
    // reaches one file gives one key, two files never share one.
    // - A file on disk keys by its identity on the file system (device and
    //   inode), so the spellings of its name in any letter case, with either
    //   separator, through links, hard links or "/proc/self/cwd" give its key.
    // - Otherwise the name keys as the archives match it (NormalizePakName):
    //   an archive entry, and also a file that is nowhere, so that its
    //   absence is remembered under one key.
    std::string key;
    bool exists = false;
    // The file on disk: the path that opens it and its status. Empty, and no
    // status, for an archive entry or a missing file.
    std::string diskPath;
    Platform::FileStatus status;
};

// The key of a file on disk of this identity, and that of a name the
// archives are asked for.
std::string DiskFileKey(const Platform::FileIdentity& identity);
std::string PakNameKey(const std::string& name);

// Worked out afresh, asking the disk and the archives now.
DataFileResolution ResolveDataFile(const std::string& name);
// The same with the disk asked through the questions (a load's memory).
DataFileResolution ResolveDataFile(const std::string& name, Platform::DiskQuestions& disk);

// The resolution of the name as the current load has it: inside a
// DataLoadScope worked out once per spelling for the load, the disk's
// answers kept for the load; outside one worked out afresh.
DataFileResolution DataFileResolutionOf(const std::string& name);

// The key of DataFileResolutionOf.
std::string DataFileKey(const std::string& name);

// The key together with what tells the file's contents apart over time: a
// file on disk rewritten in place keeps its key but gets a new version (its
// size, or the times of its last change); an archive entry's version is its
// key. Caches that outlive a load compare versions, so that a later load
// reads a file that changed.
std::string DataFileVersion(const std::string& name);

// Whether the opener would find a file for the name, on disk or in a
// registered archive, asked without opening it (a picture's or a sound's
// candidate files). Inside a DataLoadScope the answer is worked out once per
// spelling for the load, and a file found absent is remembered as absent, as
// a failed open is.
bool DataFileExists(const std::string& name);

// Reads the whole file on disk that the opener would open for the name (its
// disk step alone, never an archive) into text, to its end whatever its size
// said: false when the disk has none.
bool ReadDataFileOnDisk(const std::string& name, std::string& text);

}  // namespace Lumo
