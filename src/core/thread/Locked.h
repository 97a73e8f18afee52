#pragma once

#include <mutex>
#include <utility>

// A value one thread sets while others read it: every read is a copy taken under the lock. A copy
// of the holder copies the value under the source's lock and gets a mutex of its own.
template <typename T>
class Locked {
public:
    Locked() = default;
    explicit Locked(T value) : mValue(std::move(value)) {}
    Locked(const Locked& other) : mValue(other.get()) {}
    Locked& operator=(const Locked& other)
    {
        if (this != &other) set(other.get());
        return *this;
    }

    T get() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mValue;
    }
    void set(T value)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mValue = std::move(value);
    }

private:
    mutable std::mutex mMutex;
    T mValue = T();
};
