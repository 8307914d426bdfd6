#pragma once

#include <mutex>

namespace Lumo {

// The framework's one locking primitive. Re-entrant for the owning thread,
// because the display lock is taken again by code that already holds it
// (drawing that creates a surface, for example).
class CriticalSection {
public:
    CriticalSection() = default;
    ~CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { mMutex.lock(); }
    bool TryEnter() { return mMutex.try_lock(); }
    void Leave() { mMutex.unlock(); }

private:
    std::recursive_mutex mMutex;
};

// Holds a critical section for the life of the scope.
class ScopedLock {
public:
    explicit ScopedLock(CriticalSection& section) : mSection(section) { mSection.Enter(); }
    ~ScopedLock() { mSection.Leave(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CriticalSection& mSection;
};

}  // namespace Lumo
