#pragma once

// The world's managers publish themselves as the one process-wide instance of
// their class for as long as their owner keeps them: the constructor publishes,
// the destructor clears. Unlike the extension layer's made-on-first-use
// singletons, nothing here creates an instance on demand.
template <typename T>
class Singleton {
public:
    static T* GetInstance() { return static_cast<T*>(sInstance); }

protected:
    // The base is published: the object is a T only once its constructor has
    // run, so the cast waits for GetInstance.
    Singleton() { sInstance = this; }
    virtual ~Singleton() {
        if (sInstance == this) {
            sInstance = nullptr;
        }
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    static inline Singleton* sInstance = nullptr;
};
