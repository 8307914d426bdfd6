#include "app/LumoAppBase.h"

namespace Lumo {

LumoAppBase* gLumoApp = nullptr;

LumoAppBase::LumoAppBase() {
    gLumoApp = this;
    for (int i = 0; i < 512; ++i) {
        AddClampTable[i] = static_cast<uint8_t>(i < 256 ? i : 255);
    }
}

LumoAppBase::~LumoAppBase() {
    if (gLumoApp == this) {
        gLumoApp = nullptr;
    }
}

void LumoAppBase::RegisterMemoryImage(MemoryImage* image) {
    ScopedLock lock(mDisplayLock);
    mMemoryImageSet.insert(image);
}

void LumoAppBase::UnregisterMemoryImage(MemoryImage* image) {
    ScopedLock lock(mDisplayLock);
    mMemoryImageSet.erase(image);
}

}  // namespace Lumo
