#pragma once

#include <string>

namespace Lumo {

// While at least one scope lives, questions about whether a data file is on
// disk are answered from one listing of its folder, taken the first time the
// folder is asked about and kept until the last scope ends. A resource group
// opens a scope for its load: nothing adds data files meanwhile, and the
// pictures' optional companions, which mostly do not exist, then cost no
// system call each.
class DiskSnapshotScope {
public:
    DiskSnapshotScope();
    ~DiskSnapshotScope();
    DiskSnapshotScope(const DiskSnapshotScope&) = delete;
    DiskSnapshotScope& operator=(const DiskSnapshotScope&) = delete;
};

// False only when a scope lives and the listing of the file's folder (found
// as the file opener finds folders, without regard to ASCII case) holds no
// entry of that name in any case; true whenever it cannot tell.
bool DiskMayHoldDataFile(const std::string& name);

// False only when the process-wide file opener is the pak file system, no
// registered archive holds the name and DiskMayHoldDataFile answers false:
// an open of the name would then surely fail.
bool PakMayHoldFile(const std::string& name);

}  // namespace Lumo
