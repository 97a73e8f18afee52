#pragma once

#include <string>

namespace quillon {

// The steps of a self-update that the state machine asks of the self-update service.
class IQuillonWork {
public:
    virtual ~IQuillonWork() = default;

    // Choose the package and the install entry of this platform from the update description.
    virtual bool findScriptPackageFromXml() = 0;
    virtual bool findScriptFileFromXml() = 0;
    // Whether the work folder can take the download; logs why not.
    virtual bool isWorkFolderReady() = 0;
    // A download or an install is under way.
    virtual bool isBusy() = 0;
    // Start the download or the install on a worker thread of the service and return at once.
    virtual void runDownloadThread() = 0;
    virtual void runInstallThread() = 0;
    // After an install: the old program and the downloaded files go.
    virtual void removeTempFiles() = 0;
    // Starts the installed main program with the argument "Quillon".
    virtual void restartVantello() = 0;

    virtual std::string getReleaseVersion() = 0;
    // The chosen package's host followed by its source; empty when none was chosen.
    virtual std::string getPackageUrl() = 0;
    virtual std::string getDownloadPath() = 0;
};

} // namespace quillon
