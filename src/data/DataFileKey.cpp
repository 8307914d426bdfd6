#include "data/DataFileKey.h"

#include <filesystem>
#include <system_error>

#include "core/PathUtils.h"
#include "data/AlterPak.h"
#include "data/DataLoad.h"
#include "data/PakDirectory.h"
#include "data/PakInterface.h"

namespace Lumo {

namespace {

bool ClimbsAboveStart(const std::string& folded) {
    return folded == ".." || folded.compare(0, 3, "../") == 0;
}

const AlterPak* CurrentAlterPak() {
    const PakInterface* opener = gPakInterface != nullptr ? gPakInterface : &DefaultPakInterface();
    return dynamic_cast<const AlterPak*>(opener);
}

}  // namespace

std::string FoldDataFileName(const std::string& name) {
    std::string folded = FoldPathComponents(name, '/');
    const bool absolute = !folded.empty() && folded.front() == '/';
    if (!absolute && !ClimbsAboveStart(folded))
        return folded;
    std::error_code error;
    const std::string root = std::filesystem::current_path(error).generic_string();
    if (error || root.empty() || root.front() != '/')
        return folded;
    std::string full = absolute ? folded : FoldPathComponents(root + "/" + folded, '/');
    if (root == "/")
        return full.substr(1);
    if (full.size() > root.size() && full.compare(0, root.size(), root) == 0 &&
        full[root.size()] == '/')
        return full.substr(root.size() + 1);
    if (full == root)
        return std::string();
    return full;
}

DataFileResolution ResolveDataFile(const std::string& name) {
    if (const AlterPak* pak = CurrentAlterPak())
        return pak->Resolve(name);
    // Another opener: it alone knows what it holds.
    return DataFileResolution{NormalizePakName(FoldDataFileName(name)), true};
}

std::string ResolveDataFileKey(const std::string& name) {
    return ResolveDataFile(name).key;
}

bool DataFileExists(const std::string& name) {
    if (DataLoad* load = CurrentDataLoad())
        return load->Holds(name);
    return ResolveDataFile(name).exists;
}

std::string DataFileKey(const std::string& name) {
    if (DataLoad* load = CurrentDataLoad())
        return load->KeyOf(name);
    return ResolveDataFileKey(name);
}

}  // namespace Lumo
