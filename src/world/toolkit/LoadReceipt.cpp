/*
 * Holds nodes and bytes paid to a DataLoad and gives them back once, on destruction or when moved
 * over. A move hands the claim to the new receipt and zeroes the source, so the amount is returned
 * only once.
 */
#include "world/toolkit/LoadReceipt.h"

#include <utility>

#include "data/DataLoad.h"

namespace Lumo {

LoadReceipt::LoadReceipt(const std::shared_ptr<DataLoad>& load, uint64_t nodes, uint64_t bytes)
    : mLoad(load), mNodes(nodes), mBytes(bytes) {}

LoadReceipt::~LoadReceipt() {
    GiveBack();
}

LoadReceipt::LoadReceipt(LoadReceipt&& other) noexcept
    : mLoad(std::move(other.mLoad)),
      mNodes(std::exchange(other.mNodes, 0)),
      mBytes(std::exchange(other.mBytes, 0)) {}

LoadReceipt& LoadReceipt::operator=(LoadReceipt&& other) noexcept {
    if (this != &other) {
        GiveBack();
        mLoad = std::move(other.mLoad);
        mNodes = std::exchange(other.mNodes, 0);
        mBytes = std::exchange(other.mBytes, 0);
    }
    return *this;
}

void LoadReceipt::GiveBack() {
    // Only a weak hold on the load: if the load is gone, nothing is given back, and the counts are
    // zeroed either way, so a second call gives back nothing.
    if (const std::shared_ptr<DataLoad> load = mLoad.lock()) {
        load->GiveBack(mNodes, mBytes);
    }
    mLoad.reset();
    mNodes = 0;
    mBytes = 0;
}

}  // namespace Lumo
