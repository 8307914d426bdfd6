#pragma once

// The world's managers publish themselves as the one process-wide instance of
// their class for as long as their owner keeps them: the constructor publishes,
// the destructor clears. Unlike the extension layer's made-on-first-use
// singletons, nothing here creates an instance on demand.
template <typename T>
class Singleton {
public:
    static T* GetInstance() { return sInstance; }

protected:
    Singleton() { sInstance = static_cast<T*>(this); }
    virtual ~Singleton() {
        if (sInstance == static_cast<T*>(this)) {
            sInstance = nullptr;
        }
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    static inline T* sInstance = nullptr;
};
