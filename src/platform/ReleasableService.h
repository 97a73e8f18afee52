#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

// A service that can be deleted while other threads still call it. A call runs only while the
// service exists; release() refuses new calls, waits for the running ones and deletes the
// service without holding a lock, so a service thread that calls back during the deletion
// meets an absent service instead of a freed one.
template <typename Service>
class ReleasableService {
public:
    explicit ReleasableService(std::unique_ptr<Service> service) : mService(std::move(service)) {}
    ~ReleasableService() { release(); }
    ReleasableService(const ReleasableService&) = delete;
    ReleasableService& operator=(const ReleasableService&) = delete;

    // `call(service)` while the service exists, else `missing`.
    template <typename Result, typename Call>
    Result callOr(Result missing, Call call)
    {
        Service* service = acquire();
        if (!service) return missing;
        Use use(*this);
        return call(*service);
    }
    // `call(service)` while the service exists; false when it is gone.
    template <typename Call>
    bool call(Call call)
    {
        Service* service = acquire();
        if (!service) return false;
        Use use(*this);
        call(*service);
        return true;
    }

    void release()
    {
        std::unique_ptr<Service> gone;
        {
            std::unique_lock<std::mutex> lock(mLock);
            gone = std::move(mService);
            mIdle.wait(lock, [this] { return mUsers == 0; });
        }
        gone.reset();
    }

private:
    // Ends one call.
    struct Use {
        explicit Use(ReleasableService& owner) : mOwner(owner) {}
        ~Use()
        {
            std::lock_guard<std::mutex> lock(mOwner.mLock);
            if (--mOwner.mUsers == 0) mOwner.mIdle.notify_all();
        }
        ReleasableService& mOwner;
    };

    Service* acquire()
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mService) ++mUsers;
        return mService.get();
    }

    std::mutex mLock;
    std::condition_variable mIdle;
    std::unique_ptr<Service> mService;
    int mUsers = 0;
};
