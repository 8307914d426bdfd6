#pragma once

namespace Lumo::Platform {

// Keeps memory the program frees for its own reuse. Pictures come and go by the
// hundred with each resource group: served from the heap and kept there when
// freed, the next group's pictures land on pages the process already has,
// instead of each new picture costing a fresh mapping and a page fault for
// every 4 KB it fills. Blocks of 32 MB and more still get their own mapping,
// and a free heap top beyond 128 MB is still handed back.
void KeepFreedMemoryForReuse();

}  // namespace Lumo::Platform
