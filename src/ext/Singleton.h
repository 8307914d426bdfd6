#pragma once

namespace Lumo::Ext {

// The base of the made-on-first-use singletons of the extension layer.
class BaseSingleton {
public:
    // Run once, right after the instance is made.
    virtual void Initialize() {}
    virtual ~BaseSingleton() = default;
};

// One process-wide instance of T, made with T's default constructor on the
// first call of Instance and initialised once. The instance lives until the
// process ends; nothing destroys it. Main thread only.
template <typename T>
class Singleton : public BaseSingleton {
public:
    // A call made from inside Initialize answers the instance without running
    // Initialize again. When making the instance or Initialize throws, that
    // step runs again on the next call.
    static T& Instance() {
        if (sInstance == nullptr) {
            sInstance = new T();
        }
        if (!sInitialized && !sInitializing) {
            sInitializing = true;
            try {
                sInstance->Initialize();
            } catch (...) {
                sInitializing = false;
                throw;
            }
            sInitializing = false;
            sInitialized = true;
        }
        return *sInstance;
    }

protected:
    Singleton() = default;

private:
    static inline T* sInstance = nullptr;
    static inline bool sInitialized = false;
    static inline bool sInitializing = false;
};

}  // namespace Lumo::Ext
