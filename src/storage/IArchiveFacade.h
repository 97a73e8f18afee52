#pragma once

#include <string>

// What the unpackers need of the rest of the program; the facade implements it. Called on the archive
// service's work thread.
class IArchiveFacade {
public:
    virtual ~IArchiveFacade() = default;

    // The bytes to unzip in this run grew by the content of an inner archive.
    virtual void addArchiveTotalBytes(long long bytes) = 0;
    // Removes every part of package `fileIndex` of the descriptor from the download folder.
    virtual void deleteZippedFiles(int fileIndex) = 0;
    // Moves the parts of package `fileIndex` into the download folder's error folder: part `errNum` when it
    // is above 0, else all of them.
    virtual void moveUnZipErrorFilesToTemp(int fileIndex, int errNum) = 0;
    // An unpack failure for the unattended download report; kept only while an unattended run is under way
    // and its current item has no failure yet.
    virtual void recordAutoDownloadFailure(const std::string& fileName, const std::string& errorKind,
                                           const std::string& reason) = 0;
};
