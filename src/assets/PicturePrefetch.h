#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/imagelib/Image.h"

namespace Lumo {

class DataLoad;

// Reads a list of picture files ahead on worker threads, taking them in list
// order, so that the thread loading a resource group finds each picture
// already decoded when its turn comes. Each picture is read exactly as a
// load on the loading thread reads it, so the results do not depend on which
// worker read what or when.
class PicturePrefetch {
public:
    struct Request {
        std::string path;
        // The colour of a picture made from its alpha picture alone.
        uint32_t alphaComposeColor = 0xFFFFFF;
    };

    // The workers join the load current on the calling thread, if any.
    PicturePrefetch(std::vector<Request> requests, int workers);
    // Stops the workers after the pictures they are reading; pictures not
    // taken are dropped.
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // The picture of request index, waiting until it is read; null when it
    // could not be read or was taken already.
    std::unique_ptr<ImageLib::Image> Take(size_t index);
    // Whether workers read the requests; without them every request is
    // answered with nothing, and the caller reads the pictures itself.
    bool Reads() const { return !mWorkers.empty(); }

    // How many workers this machine warrants: its hardware threads, at most
    // a few (the main thread keeps drawing meanwhile); 1 means no prefetch.
    static int WorkerCount();

private:
    void Work();

    const std::vector<Request> mRequests;
    const std::shared_ptr<DataLoad> mLoad;
    std::mutex mLock;
    std::condition_variable mReady;
    std::vector<std::unique_ptr<ImageLib::Image>> mPictures;  // guarded by mLock
    std::vector<bool> mRead;                                  // guarded by mLock
    std::atomic<size_t> mNext{0};
    std::atomic<bool> mStop{false};
    std::vector<std::thread> mWorkers;
};

}  // namespace Lumo
