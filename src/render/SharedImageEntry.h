#pragma once

#include <atomic>

namespace Lumo {

class DDImage;

// One record of the application's shared-image table. Handles hold uses of the
// record, not of the image: the application deletes the image in its next
// update once the use count is back at 0. Handles are made and released on the
// main and the loading thread without a lock, hence the atomic count.
struct SharedImageEntry {
    DDImage* mImage = nullptr;
    std::atomic<int> mUseCount{0};
};

}  // namespace Lumo
