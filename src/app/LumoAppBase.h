#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "app/CritSect.h"
#include "app/SharedImageEntry.h"

namespace Lumo {

class MemoryImage;
class DDImage;
class DDInterface;

// Key of the shared-image table: (file, variant), both upper-cased.
using SharedImageKey = std::pair<std::string, std::string>;
using SharedImageMap = std::map<SharedImageKey, SharedImageEntry>;
using MemoryImageSet = std::set<MemoryImage*>;

// The one object that owns the process: its windows, display, managers,
// settings, frame loop and threads. The game derives its own application from it.
class LumoAppBase {
public:
    LumoAppBase();
    virtual ~LumoAppBase();
    LumoAppBase(const LumoAppBase&) = delete;
    LumoAppBase& operator=(const LumoAppBase&) = delete;

    // Every live memory image registers itself here from its constructor and
    // leaves from its destructor; both take the display lock.
    void RegisterMemoryImage(MemoryImage* image);
    void UnregisterMemoryImage(MemoryImage* image);

    // The display lock: guards the display device's surfaces, the software
    // cursor, the memory-image set and the shared-image map. Re-entrant. The
    // display device takes this same lock rather than owning another one, so
    // that images made before the device exists are guarded as well.
    CriticalSection& GetDisplayLock() { return mDisplayLock; }

    // Set by an image handle when the last use of a shared image goes; the next
    // update deletes every unused shared image.
    void RequestSharedImagePurge() { mPurgeSharedImages = true; }

    // Entry i is i below 256 and 255 from 256 to 511: the software additive
    // drawing reads the sum of two channel values through it.
    uint8_t AddClampTable[512];

    // Read and changed only under the display lock.
    MemoryImageSet mMemoryImageSet;
    SharedImageMap mSharedImageMap;
    std::atomic<bool> mPurgeSharedImages{false};

    DDInterface* mDDInterface = nullptr;

private:
    CriticalSection mDisplayLock;
};

// The application object of the process: set by its constructor, cleared by its
// destructor. Images, the display device and the crash handler find it here.
extern LumoAppBase* gLumoApp;

}  // namespace Lumo
