#pragma once

#include <map>
#include <mutex>
#include <string>

// Where the state flags of a .ver file lie: the header's byte and each file line's byte, by the
// line's folder and file name. The download threads, the update manager and the archive status
// check use one descriptor's positions at once, so every access is locked; a copy is taken under
// the source's lock and gets its own mutex.
class VerFlagIndex {
public:
    VerFlagIndex() = default;
    VerFlagIndex(const VerFlagIndex& other);
    VerFlagIndex& operator=(const VerFlagIndex& other);

    int header() const;
    void setHeader(int offset);
    // -1 when the file has no recorded line.
    int line(const std::string& folder, const std::string& fileName) const;
    void setLine(const std::string& folder, const std::string& fileName, int offset);

private:
    mutable std::mutex mMutex;
    int mHeader = 0;
    std::map<std::string, std::map<std::string, int>> mLines;
};
