#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "data/DataFileKey.h"
#include "data/DataLoadDisk.h"

namespace Lumo {

// What a load makes from its files besides its copies, each paid from the
// load's one meter before it is made.
enum class Made {
    Pictures,    // decoded pictures, from the size their header gives
    FontStrips,  // glyph strips a font scales for its point size, and copies of them
    Samples,     // decoded sound samples
};

// What one load may make from its files: the nodes it copies per reference
// (an item scene into each falling item, phases into trees, parts into
// composites) and the bytes those copies hold; and the bytes of the pictures,
// font strips and samples it makes, all kinds together.
struct LoadBounds {
    // The bound of made bytes when none is named: far above the 38 MB the
    // shipped game's largest load makes (its pictures), far below what fills
    // memory; two pictures at the largest size a reader takes fit in it.
    static constexpr uint64_t kDefaultMadeBytes = uint64_t{256} << 20;

    uint64_t nodes = 0;
    uint64_t bytes = 0;
    uint64_t madeBytes = kDefaultMadeBytes;

    // The bounds of a load that names none: far above what the shipped data
    // makes in any one load, far below what fills memory.
    static LoadBounds Default();
};

// One load: start-up, a resource group, a font descriptor, a level's start, the
// items a level makes while it runs (see GiveBack). While it lasts,
// - each spelling of a data file's name is resolved once, to its key
//   (DataFileKey), and the disk is asked about each path and folder once
//   (DataLoadDisk): a spelling not seen yet costs lookups in memory;
// - a file that failed to open is remembered as absent and not probed again
//   (the file layer's PakFOpen consults this by itself);
// - what a reader makes from a file (a decoded picture's size, a sound's
//   samples, a parsed scene) is made once per file and kind, and a file that
//   is broken is remembered as such (Once);
// - what the load copies per reference, and the pictures, font strips and
//   samples it makes, are paid for before they are made (Pay, PayMade), from
//   one meter: a refusal of either refuses both from then on.
// A load is used on one thread at a time through a DataLoadScope; threads it
// starts join it with a DataLoadScope of their own on the same load, and
// everything here may be called from them side by side.
class DataLoad {
public:
    explicit DataLoad(const LoadBounds& bounds = LoadBounds::Default());
    DataLoad(const DataLoad&) = delete;
    DataLoad& operator=(const DataLoad&) = delete;

    // What the file layer finds for the name, worked out once per spelling
    // for the load; KeyOf answers its key (DataFileKey).
    DataFileResolution ResolutionOf(const std::string& name);
    std::string KeyOf(const std::string& name);
    // DataFileExists for the load: whether a file of the name is there and
    // has not failed to open in the load; worked out once per spelling.
    bool Holds(const std::string& name);

    // Whether an open of the file under this key failed earlier in the load.
    bool KnownAbsent(const std::string& key) const;
    void RememberAbsent(const std::string& key);
    // A file was written during the load: what the load found on disk, and
    // which files it found absent, is asked again.
    void ForgetDisk();

    // What make builds from the file with this key, for the kind of product
    // named by kind ("picture size", "sound samples"): make runs once per
    // load for each kind and key, and every later call answers its product,
    // shared. A null product means the file is missing or broken, and is
    // remembered as well. Callers on other threads asking for the same
    // product meanwhile wait for it; a make that asks again for its own
    // product (a file that names itself) gets null. A make that throws leaves
    // the product null for the load. T must be the same type on every call
    // for one kind.
    template <class T, class Make>
    std::shared_ptr<const T> Once(const std::string& kind, const std::string& key, Make&& make) {
        std::function<std::shared_ptr<const void>()> erased = [&make]() {
            return std::shared_ptr<const void>(std::shared_ptr<const T>(make()));
        };
        return std::static_pointer_cast<const T>(OnceErased(typeid(T), kind, key, erased));
    }

    // Pays for a copy of nodes nodes holding bytes bytes before it is made.
    // False, paying nothing, when the copy would take the load past either
    // bound; from then on every payment is refused, so the load stops making
    // copies and gives its usual error.
    bool Pay(uint64_t nodes, uint64_t bytes);
    // Pays for bytes of a picture, font strip or samples before they are
    // made. False, paying nothing, when the load would make more than its
    // made bytes in all or has refused a payment before; from then on every
    // payment of either kind is refused.
    bool PayMade(Made what, uint64_t bytes);
    bool OverBudget() const;
    // For a load that outlasts its copies (a level's items, made one at a
    // time while the level runs): gives back what a copy paid once the copy
    // is gone, so that the room may be paid again.
    void GiveBack(uint64_t nodes, uint64_t bytes);
    // For the same load: a new copy begins and is judged by what it costs
    // alone; an earlier copy's refusal no longer refuses it.
    void EndRefusal();
    const LoadBounds& Bounds() const { return mBounds; }
    uint64_t NodesPaid() const;
    uint64_t BytesPaid() const;
    // What the load paid for made things of that kind, and of all kinds.
    uint64_t MadeBytesPaid(Made what) const;
    uint64_t MadeBytesPaid() const;

private:
    struct Product {
        std::type_index type;
        bool made = false;
        std::thread::id maker;
        std::shared_ptr<const void> value;
    };

    // What the load paid for made things of all kinds; mLock held.
    uint64_t AllMadePaid() const;

    std::shared_ptr<const void> OnceErased(
        std::type_index type, const std::string& kind, const std::string& key,
        const std::function<std::shared_ptr<const void>()>& make);

    const LoadBounds mBounds;
    DataLoadDisk mDisk;
    mutable std::mutex mLock;
    std::condition_variable mProductMade;
    std::unordered_map<std::string, DataFileResolution> mFound;        // by spelling
    std::set<std::string> mAbsent;                                     // keys
    std::map<std::pair<std::string, std::string>, Product> mProducts;  // (kind, key)
    uint64_t mNodesPaid = 0;
    uint64_t mBytesPaid = 0;
    std::array<uint64_t, 3> mMadePaid{};  // by Made
    bool mOverBudget = false;
};

// Makes a load the current load of this thread for the scope's life; scopes
// nest and the previous load is current again afterwards.
class DataLoadScope {
public:
    // Joins the load current on this thread, or opens a new one with these
    // bounds when there is none: each entry point of a load opens one, and a
    // load that runs inside another one joins it.
    explicit DataLoadScope(const LoadBounds& bounds = LoadBounds::Default());
    // Makes this load current: a load kept across calls (a resource group
    // loaded one resource per call) or joined by a thread it started. A new
    // load of its own, whatever is current: std::make_shared<DataLoad>().
    explicit DataLoadScope(std::shared_ptr<DataLoad> load);
    ~DataLoadScope();
    DataLoadScope(const DataLoadScope&) = delete;
    DataLoadScope& operator=(const DataLoadScope&) = delete;

    DataLoad& Load() const { return *mLoad; }
    const std::shared_ptr<DataLoad>& Shared() const { return mLoad; }

private:
    std::shared_ptr<DataLoad> mLoad;
    std::shared_ptr<DataLoad> mPrevious;
};

// The load current on this thread; null outside every scope.
DataLoad* CurrentDataLoad();
std::shared_ptr<DataLoad> CurrentDataLoadShared();

}  // namespace Lumo
