#pragma once

#include <cstdint>
#include <memory>

namespace Lumo {

class DataLoad;

// What one copy paid a load that outlasts it (the budget of a level's items,
// DataLoad::GiveBack): the receipt gives it back when it goes, and goes with
// the copy that holds it. Once the load itself has gone there is nothing to
// give back to.
class LoadReceipt {
public:
    LoadReceipt() = default;
    LoadReceipt(const std::shared_ptr<DataLoad>& load, uint64_t nodes, uint64_t bytes);
    ~LoadReceipt();
    LoadReceipt(LoadReceipt&& other) noexcept;
    LoadReceipt& operator=(LoadReceipt&& other) noexcept;
    LoadReceipt(const LoadReceipt&) = delete;
    LoadReceipt& operator=(const LoadReceipt&) = delete;

private:
    void GiveBack();

    std::weak_ptr<DataLoad> mLoad;
    uint64_t mNodes = 0;
    uint64_t mBytes = 0;
};

}  // namespace Lumo
