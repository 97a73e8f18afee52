#pragma once

#include <unistd.h>

#include <utility>

// An open POSIX file descriptor that closes itself; -1 holds none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : mFd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            mFd = std::exchange(other.mFd, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return mFd; }
    bool isOpen() const { return mFd >= 0; }
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(mFd, -1); }
    void reset()
    {
        if (mFd >= 0) ::close(mFd);
        mFd = -1;
    }

private:
    int mFd;
};
