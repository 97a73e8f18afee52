#pragma once

#include <unistd.h>

// Owns one POSIX file descriptor and closes it; -1 holds none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : mFd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : mFd(other.mFd) { other.mFd = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            mFd = other.mFd;
            other.mFd = -1;
        }
        return *this;
    }

    int get() const { return mFd; }
    bool valid() const { return mFd >= 0; }
    // Gives the descriptor up without closing it.
    int release()
    {
        const int fd = mFd;
        mFd = -1;
        return fd;
    }
    void reset()
    {
        if (mFd >= 0) ::close(mFd);
        mFd = -1;
    }

private:
    int mFd;
};
