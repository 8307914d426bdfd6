/*
 * Hands out request indices to the workers through one atomic counter, so each picture is read
 * once, taken in list order. Take blocks on a condition variable until its index is marked read.
 * Results and flags live under one mutex, while the decode itself runs outside it.
 */
#include "assets/PicturePrefetch.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "data/DataLoad.h"
#include "platform/crash/FatalFaults.h"
#include "render/imagelib/PictureLoader.h"

namespace Lumo {

namespace {
// More workers than this only contend for memory bandwidth and the cores the
// main thread and the loading thread need.
constexpr int kMaxWorkers = 4;
}  // namespace

// mPictures and mRead are sized from mRequests, which is declared, and so initialized, before
// them.
PicturePrefetch::PicturePrefetch(std::vector<Request> requests, int workers)
    : mRequests(std::move(requests)),
      mLoad(CurrentDataLoadShared()),
      mPictures(mRequests.size()),
      mRead(mRequests.size(), false) {
    for (int i = 0; i < workers; ++i) {
        try {
            mWorkers.emplace_back([this] {
                Platform::PrepareThreadForFaults();
                Work();
                Platform::ReleaseThreadFaultStack();
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    if (mWorkers.empty()) {
        // No thread could start: every request is answered with nothing, and
        // the caller reads the pictures itself.
        std::lock_guard<std::mutex> lock(mLock);
        // Marking everything read lets Take return null at once instead of waiting forever.
        std::fill(mRead.begin(), mRead.end(), true);
    }
}

PicturePrefetch::~PicturePrefetch() {
    // Workers check mStop only between pictures, so each join waits for that worker's current
    // read.
    mStop = true;
    for (std::thread& worker : mWorkers) {
        worker.join();
    }
}

int PicturePrefetch::WorkerCount() {
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may answer 0 when unknown. The clamp makes that 1, and 8 becomes 4.
    return std::clamp(hardware, 1, kMaxWorkers);
}

void PicturePrefetch::Work() {
    std::optional<DataLoadScope> joined;
    if (mLoad != nullptr)
        joined.emplace(mLoad);
    while (!mStop) {
        const size_t index = mNext++;
        if (index >= mRequests.size()) {
            return;
        }
        const Request& request = mRequests[index];
        std::unique_ptr<ImageLib::Image> picture =
            ImageLib::LoadPicture(request.path, true, request.alphaComposeColor);
        {
            std::lock_guard<std::mutex> lock(mLock);
            mPictures[index] = std::move(picture);
            mRead[index] = true;
        }
        // notify_all, since waiting takers may be waiting on different indices.
        mReady.notify_all();
    }
}

std::unique_ptr<ImageLib::Image> PicturePrefetch::Take(size_t index) {
    if (index >= mRequests.size()) {
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(mLock);
    mReady.wait(lock, [this, index] { return static_cast<bool>(mRead[index]); });
    // The picture is moved out, so a second Take of the index gets null.
    return std::move(mPictures[index]);
}

}  // namespace Lumo
