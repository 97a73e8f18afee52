#pragma once

#include <string>

class CopyBlockInfo;

// What the copy engine needs of the program around it: the platform facade implements it when it
// creates the engine; tests give their own. Called on the copy monitor's and workers' threads.
class ICopyPlatform {
public:
    // The outcome of checking the drive against the vehicle's .ver file.
    enum class eVerifyResult {
        Checked, // the check ran through; the block holds the files to copy again, possibly none
        Failed,  // the .ver file could not be read or a file could not be queued; worth another try
        Missing, // the .ver file or the drive folder is missing: the copy cannot be verified
    };

    virtual ~ICopyPlatform() = default;

    // Checks the copy of `downloadDir` on `destDir` against the .ver file of the run's package
    // descriptor, filling `block` (emptied first) with the files missing or of the wrong size.
    virtual eVerifyResult verifyCopiedFiles(std::string& downloadDir, std::string& destDir, CopyBlockInfo& block,
                                            bool oneBinary) = 0;
    // The version file of a download folder, copied last; empty when there is none.
    virtual std::string getVersionFilePath(std::string const& dir) = 0;
    // Records in the error log that a copied file has `found` bytes on the drive, not `expected`.
    virtual void addCopySizeError(long long expected, long long found, std::string const& dstFile) = 0;
};
