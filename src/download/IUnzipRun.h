#pragma once

// The archive service's unpacking run as a restart of the download ends it. The program
// implements it above this library (the facade) and hands it to the service at its construction.
// Called on the thread that asks for the restart.
class IUnzipRun {
public:
    virtual ~IUnzipRun() = default;

    // Ends the unpacking run: queued unpacking is dropped, running unpacking told to stop and awaited.
    virtual void requestUnZipArchivedFinish() = 0;
};
