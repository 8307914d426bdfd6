/*
 * Keeps, for one load, the answers it needs more than once: name resolutions by spelling, keys
 * found absent, products made once per kind and key, and the meters of nodes, bytes and made
 * bytes. One mutex guards all of them. Work that may ask the disk or run a maker is done with that
 * mutex released, and threads waiting for a product wait on a condition variable. A thread-local
 * shared pointer names the current load, which DataLoadScope swaps in when it starts and restores
 * when it ends.
 */
#include "data/DataLoad.h"

#include <algorithm>
#include <numeric>

#include "data/DataFileKey.h"
#include "platform/system/WorkCounts.h"

namespace Lumo {

namespace {

// Each thread has its own current load, so a thread a load starts sees none until it opens a
// DataLoadScope on the load's shared pointer.
thread_local std::shared_ptr<DataLoad> tCurrentLoad;

// The most a load copies: nodes of scenes, trees and animation parts, and
// the bytes they hold. The shipped game's largest load copies a few
// thousand nodes and a few megabytes.
constexpr uint64_t kDefaultMostNodes = uint64_t{1} << 20;
constexpr uint64_t kDefaultMostBytes = uint64_t{64} << 20;

}  // namespace

LoadBounds LoadBounds::Default() {
    return LoadBounds{kDefaultMostNodes, kDefaultMostBytes, kDefaultMadeBytes};
}

DataLoad::DataLoad(const LoadBounds& bounds) : mBounds(bounds) {}

DataFileResolution DataLoad::ResolutionOf(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(mLock);
        auto found = mFound.find(name);
        if (found != mFound.end())
            return found->second;
    }
    // Worked out unlocked: it may ask the disk. Two threads may both work out
    // a new spelling; they find the same.
    const DataFileResolution resolution = ResolveDataFile(name, mDisk);
    std::lock_guard<std::mutex> lock(mLock);
    // emplace never overwrites, so when two threads raced on a new spelling, both return the
    // resolution stored first.
    return mFound.emplace(name, resolution).first->second;
}

std::string DataLoad::KeyOf(const std::string& name) {
    return ResolutionOf(name).key;
}

// A name that resolves to nothing records its key as absent, so the file layer's KnownAbsent for
// that key answers true later. An existing file still answers false when an earlier open of its
// key failed in this load.
bool DataLoad::Holds(const std::string& name) {
    const DataFileResolution found = ResolutionOf(name);
    if (!found.exists) {
        RememberAbsent(found.key);
        return false;
    }
    return !KnownAbsent(found.key);
}

bool DataLoad::KnownAbsent(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mLock);
    return mAbsent.count(key) != 0;
}

void DataLoad::RememberAbsent(const std::string& key) {
    std::lock_guard<std::mutex> lock(mLock);
    mAbsent.insert(key);
}

void DataLoad::ForgetDisk() {
    // The disk memory has its own lock and is cleared first; the resolutions and absences built
    // from its answers are dropped after it.
    mDisk.Forget();
    std::lock_guard<std::mutex> lock(mLock);
    mFound.clear();
    mAbsent.clear();
}

std::shared_ptr<const void> DataLoad::OnceErased(
    std::type_index type, const std::string& kind, const std::string& key,
    const std::function<std::shared_ptr<const void>()>& make) {
    const auto id = std::make_pair(kind, key);
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mLock);
    auto found = mProducts.find(id);
    if (found != mProducts.end()) {
        // Entries stay for the load's life, so the reference holds across waits.
        Product& product = found->second;
        // A call with a different T for the same kind and key gets null rather than a pointer cast
        // to the wrong type.
        if (product.type != type)
            return nullptr;
        // The making thread asking again for its own product would wait forever, since made turns
        // true only after its make returns.
        if (!product.made && product.maker == self)
            return nullptr;
        mProductMade.wait(lock, [&product] { return product.made; });
        return product.value;
    }
    // The entry is stored unmade before make runs: other threads then wait on it, and the maker's
    // own reentry is recognised by its thread id. std::map nodes do not move on later inserts and
    // are never erased here, so the reference outlives the unlock.
    Product& product = mProducts.emplace(id, Product{type, false, self, nullptr}).first->second;
    // Released so that make may call Once for other files and other threads may use the load
    // meanwhile.
    lock.unlock();
    std::shared_ptr<const void> value;
    try {
        value = make();
    } catch (...) {
        // Callers waiting meanwhile hold the entry: it stays, as a file that
        // could not be made.
        lock.lock();
        // The value stays null: current waiters wake to null, and every later call for this kind
        // and key answers null too.
        product.made = true;
        mProductMade.notify_all();
        throw;
    }
    lock.lock();
    product.value = value;
    product.made = true;
    mProductMade.notify_all();
    return value;
}

bool DataLoad::Pay(uint64_t nodes, uint64_t bytes) {
    std::lock_guard<std::mutex> lock(mLock);
    // Comparing the request against the room left, rather than adding it to what was paid, cannot
    // overflow. For example, with a bound of 1048576 nodes and 1048000 paid, a request for 600
    // exceeds the 576 left and is refused. The latched flag then refuses even a one-node request
    // until EndRefusal.
    if (mOverBudget || nodes > mBounds.nodes - mNodesPaid || bytes > mBounds.bytes - mBytesPaid) {
        mOverBudget = true;
        return false;
    }
    mNodesPaid += nodes;
    mBytesPaid += bytes;
    Platform::CountWork(Platform::Work::BytesPaid, bytes);
    return true;
}

bool DataLoad::PayMade(Made what, uint64_t bytes) {
    std::lock_guard<std::mutex> lock(mLock);
    // All kinds share one bound, so with 256 MiB allowed and 200 MiB of pictures paid, only 56 MiB
    // is left for samples and font strips. A refusal here sets the same flag that Pay checks.
    if (mOverBudget || bytes > mBounds.madeBytes - AllMadePaid()) {
        mOverBudget = true;
        return false;
    }
    mMadePaid[static_cast<size_t>(what)] += bytes;
    Platform::CountWork(Platform::Work::BytesPaid, bytes);
    return true;
}

bool DataLoad::OverBudget() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mOverBudget;
}

void DataLoad::GiveBack(uint64_t nodes, uint64_t bytes) {
    std::lock_guard<std::mutex> lock(mLock);
    // Clamped at zero, so giving back more than was paid cannot wrap. Made bytes are not given
    // back, and the refusal flag stays set.
    mNodesPaid -= std::min(nodes, mNodesPaid);
    mBytesPaid -= std::min(bytes, mBytesPaid);
}

void DataLoad::EndRefusal() {
    std::lock_guard<std::mutex> lock(mLock);
    mOverBudget = false;
}

uint64_t DataLoad::NodesPaid() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mNodesPaid;
}

uint64_t DataLoad::BytesPaid() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mBytesPaid;
}

uint64_t DataLoad::MadeBytesPaid(Made what) const {
    std::lock_guard<std::mutex> lock(mLock);
    return mMadePaid[static_cast<size_t>(what)];
}

uint64_t DataLoad::MadeBytesPaid() const {
    std::lock_guard<std::mutex> lock(mLock);
    return AllMadePaid();
}

// The caller holds mLock.
uint64_t DataLoad::AllMadePaid() const {
    return std::accumulate(mMadePaid.begin(), mMadePaid.end(), uint64_t{0});
}

DataLoadScope::DataLoadScope(const LoadBounds& bounds)
    : DataLoadScope(tCurrentLoad != nullptr ? tCurrentLoad : std::make_shared<DataLoad>(bounds)) {}

DataLoadScope::DataLoadScope(std::shared_ptr<DataLoad> load)
    : mLoad(std::move(load)), mPrevious(tCurrentLoad) {
    tCurrentLoad = mLoad;
}

DataLoadScope::~DataLoadScope() {
    // Restores the load that was current when this scope began, so scopes must end in the reverse
    // order of their start.
    tCurrentLoad = std::move(mPrevious);
}

DataLoad* CurrentDataLoad() {
    return tCurrentLoad.get();
}

std::shared_ptr<DataLoad> CurrentDataLoadShared() {
    return tCurrentLoad;
}

}  // namespace Lumo
