#pragma once

#include <atomic>
#include <functional>
#include <vector>

namespace LumoTest {

// Catalog globals (pictures, fonts, sound ids) set to a test's own values and
// put back as they were, the last one set first, when the test restores them.
class CatalogSwaps {
public:
    template <typename T, typename Value>
    void Put(std::atomic<T>& global, Value value) {
        const T previous = global.exchange(value);
        mRestores.push_back([&global, previous] { global.store(previous); });
    }
    void Restore() {
        for (auto it = mRestores.rbegin(); it != mRestores.rend(); ++it) {
            (*it)();
        }
        mRestores.clear();
    }

private:
    std::vector<std::function<void()>> mRestores;
};

}  // namespace LumoTest
