/*
 * Answers which file a data file name refers to: a key, whether it exists and, for disk files, a
 * path and status. Inside a data load (CurrentDataLoad) the load answers. Otherwise the current
 * opener is asked, which works only when it is an AlterPak; any other opener is taken to hold
 * every name. The key, version, existence and disk-read helpers all build on DataFileResolutionOf
 * or ResolveDataFile.
 */
#include "data/DataFileKey.h"

#include <cstdio>

#include "data/AlterPak.h"
#include "data/DataLoad.h"
#include "data/PakDirectory.h"
#include "data/PakInterface.h"

namespace Lumo {

namespace {

const AlterPak* CurrentAlterPak() {
    const PakInterface* opener = gPakInterface != nullptr ? gPakInterface : &DefaultPakInterface();
    // dynamic_cast gives null for any other kind of PakInterface, which sends callers to
    // ResolvedByAnotherOpener.
    return dynamic_cast<const AlterPak*>(opener);
}

}  // namespace

std::string DiskFileKey(const Platform::FileIdentity& identity) {
    // Device 2049 with inode 17 gives "disk 2049:17".
    return "disk " + std::to_string(identity.device) + ':' + std::to_string(identity.inode);
}

std::string PakNameKey(const std::string& name) {
    return "pak " + NormalizePakName(name);
}

namespace {

// Another opener than the pak file system: it alone knows what it holds.
DataFileResolution ResolvedByAnotherOpener(const std::string& name) {
    DataFileResolution resolution;
    resolution.key = PakNameKey(name);
    // Set without asking, since the pak file system cannot see what such an opener holds.
    resolution.exists = true;
    return resolution;
}

}  // namespace

DataFileResolution ResolveDataFile(const std::string& name) {
    const AlterPak* pak = CurrentAlterPak();
    return pak != nullptr ? pak->Resolve(name) : ResolvedByAnotherOpener(name);
}

DataFileResolution ResolveDataFile(const std::string& name, Platform::DiskQuestions& disk) {
    const AlterPak* pak = CurrentAlterPak();
    return pak != nullptr ? pak->Resolve(name, disk) : ResolvedByAnotherOpener(name);
}

DataFileResolution DataFileResolutionOf(const std::string& name) {
    if (DataLoad* load = CurrentDataLoad())
        return load->ResolutionOf(name);
    return ResolveDataFile(name);
}

std::string DataFileKey(const std::string& name) {
    if (DataLoad* load = CurrentDataLoad())
        return load->KeyOf(name);
    return ResolveDataFile(name).key;
}

std::string DataFileVersion(const std::string& name) {
    const DataFileResolution resolution = DataFileResolutionOf(name);
    // Archive and other-opener answers carry no status, so their version is the key alone; a disk
    // file's version adds its size and nanosecond times, so rewriting the file changes it.
    if (resolution.diskPath.empty())
        return resolution.key;
    const Platform::FileStatus& status = resolution.status;
    return resolution.key + ' ' + std::to_string(status.size) + ' ' +
           std::to_string(status.modifiedNs) + ' ' + std::to_string(status.changedNs);
}

bool ReadDataFileOnDisk(const std::string& name, std::string& text) {
    const DataFileResolution resolution = DataFileResolutionOf(name);
    std::FILE* file =
        resolution.diskPath.empty() ? nullptr : Platform::OpenFileStream(resolution.diskPath, "rb");
    if (file == nullptr)
        return false;
    // The text is cleared only after the open succeeded, so a missing or archive-only file answers
    // false and leaves the caller's text as it was.
    text.clear();
    char block[16 * 1024];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, got);
    std::fclose(file);
    return true;
}

bool DataFileExists(const std::string& name) {
    if (DataLoad* load = CurrentDataLoad())
        return load->Holds(name);
    return ResolveDataFile(name).exists;
}

}  // namespace Lumo
