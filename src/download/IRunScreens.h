#pragma once

// The screens as a run changes them: the scene controller, handed to the service at start-up
// (DownloadService::setRunScreens). Called on the GUI thread only: the service hands every call
// over as a queued call.
class IRunScreens {
public:
    virtual ~IRunScreens() = default;

    // Shows the screen or popup `sceneId` (56: too little free space for the download).
    virtual void sendCurrentViewMode(int sceneId) = 0;
};
