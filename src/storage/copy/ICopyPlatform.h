#pragma once

#include "catalogue/INFFileData.h"

#include <string>

class CopyBlockInfo;

// What the copy engine needs of the program around it: the platform facade implements it when it
// creates the engine; tests give their own. Called on the copy monitor's and workers' threads.
class ICopyPlatform {
public:
    virtual ~ICopyPlatform() = default;

    // Checks the copy of `downloadDir` on `destDir` against the .ver file of the run's package
    // descriptor (INFFileData::verifyCopiedFiles of the first descriptor of the download; Retry
    // when there is none), filling `block` with the files missing or of the wrong size.
    virtual eVerifyCopiedFiles verifyCopiedFiles(std::string& downloadDir, std::string& destDir, CopyBlockInfo& block,
                                                 bool oneBinary) = 0;
    // True while a download run goes on: until it declares the unpacking ended it may still
    // complete the download folder's version file.
    virtual bool isDownloadRunning() = 0;
    // Records in the error log that a copied file has `found` bytes on the drive, not `expected`.
    virtual void addCopySizeError(long long expected, long long found, std::string const& dstFile) = 0;
};
