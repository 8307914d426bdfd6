#pragma once

#include <cstdint>

namespace Lumo::Platform {

// Where an address lies in the loaded program: the module (the executable or
// a shared library) whose mapping holds it, and its logical address, a pair
// (section, offset). The sections of a module are its mappings in address
// order, counted from 1; the offset is relative to the start of the mapping
// that holds the address.
//
// Read from /proc/self/maps with open/read only, so a fatal-signal handler
// may ask. An address in no file mapping is in no module: empty path,
// section 0, offset 0.
struct ModuleLocation {
    bool inModule = false;
    char path[512] = {};
    uint32_t section = 0;
    uint64_t offset = 0;
    // Start of the module's first mapping.
    uintptr_t moduleBase = 0;
};

bool LocateModule(uintptr_t address, ModuleLocation& location);

// The part of a path after its last "/" (the whole path when there is none).
const char* FileNamePart(const char* path);

}  // namespace Lumo::Platform
