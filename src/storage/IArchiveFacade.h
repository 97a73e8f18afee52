#pragma once

#include <string>

// What the unpackers need of the rest of the program; the facade implements it. Called on the archive
// service's work thread.
class IArchiveFacade {
public:
    virtual ~IArchiveFacade() = default;

    // The bytes to unzip in this run grew by the content of an inner archive.
    virtual void addArchiveTotalBytes(long long bytes) = 0;
    // An unpack failure for the unattended download report; kept only while an unattended run is under way
    // and its current item has no failure yet.
    virtual void recordAutoDownloadFailure(const std::string& fileName, const std::string& errorKind,
                                           const std::string& reason) = 0;
    // The number of the download run; it changes when a new run begins (a restart too). An unpack asked
    // for in an earlier run reports nothing more. Also called on the archive service's publish thread.
    virtual unsigned long long downloadRunNumber() = 0;
};
