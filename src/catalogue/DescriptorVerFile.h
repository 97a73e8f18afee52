#pragma once

#include "catalogue/AgInfoOnlineNavi.h"
#include "catalogue/DescriptorModel.h"
#include "catalogue/VehicleFolder.h"
#include "catalogue/VerFlagIndex.h"

#include <string>
#include <vector>

class CopyBlockInfo;
struct CopyFileInfo;

// Result of checkVerFileVectorFlagStatus when there is no count.
enum eVerFileStatus : int {
    VER_FILE_NOT_EXIST = -1,
    VER_FILE_UNREADABLE = -2,
};

// Result of verifyCopiedFiles.
enum class eVerifyCopiedFiles {
    Checked,            // every line was looked at; the block holds the files to copy again
    Retry,              // the .ver file could not be read, or a file could not be put into the block
    VerFileMissing,     // no .ver file in the download folder: the check cannot run
    DestinationMissing, // the drive folder is gone (the drive was pulled)
};

// A package descriptor with the operations on its vehicle's .ver state file: writing it, its
// flag positions and flags, the count of unfinished lines, the check of a drive against it, and
// the online-map form read back and rewritten.
class DescriptorVerFile : public DescriptorModel {
public:
    // The vehicle's folder D/V in the download folder D (V: the vehicle name), with its .ver file.
    VehicleFolder vehicleFolder(const std::string& downloadDir) const;
    // Writes a new .ver file (an existing one is kept: true). False, with nothing left behind,
    // when it cannot be written.
    bool createVerFile(std::string downloadDir) const;
    // Appends one block of lines for the contents of a double-compressed package; false, with
    // the file as before, when it cannot be written.
    bool addVerFileDblDecomVector(std::string downloadDir, std::vector<CopyFileInfo>& files, std::string region,
                                  std::string subRegion) const;
    // Writes D/V/DATA_ROOT.txt with the version; false when it cannot be written.
    bool createVerFileTxt(std::string downloadDir, std::string version) const;

    // The flag positions of the .ver file, recorded by the archive status check. Safe to call
    // while other threads read or write the flags.
    void setVerFileHeaderFlagIndex(int offset) { mVerFileFlagIndex.setHeader(offset); }
    int getVerFileHeaderFlagIndex() const { return mVerFileFlagIndex.header(); }
    void setVerFileVectorFlagIndex(std::string folder, std::string fileName, int offset);
    int getVerFileVectorFlagIndex(std::string folder, std::string fileName) const;
    // Replaces every position at once, so no other thread sees a half-built set.
    void setVerFileFlagIndex(const VerFlagIndex& index) { mVerFileFlagIndex = index; }
    // In-place flag writes and reads; the writers return whether the byte was written.
    bool setVerFileVectorFlag(std::string downloadDir, std::string folder, std::string fileName, char flag) const;
    char getVerFileVectorFlag(std::string downloadDir, std::string folder, std::string fileName) const;
    bool setVerFileHeaderFlag(std::string downloadDir, char flag) const;
    char getVerFileHeaderFlag(std::string downloadDir) const;
    // Unfinished file lines among the ones the run counts (missing lines count as unfinished);
    // VER_FILE_NOT_EXIST or VER_FILE_UNREADABLE when there is no count.
    int checkVerFileVectorFlagStatus(std::string verFilePath) const;

    // Checks the drive folder `destDir` against the .ver file of the vehicle folder `vehicleDir`:
    // every listed file missing on the drive or of another size goes into `block`.
    eVerifyCopiedFiles verifyCopiedFiles(std::string& vehicleDir, std::string& destDir, CopyBlockInfo& block,
                                         bool oneBinary) const;

    // Online-map .ver files ("@" leader, region and sub-region items) read back; they use no data
    // of the instance. Header item 0 is exactly "@".
    static bool isVerFileOnlineMap(std::string verFilePath);
    // Header item 6 (the package's state flag) is exactly "1".
    static bool isVerFileDownloadComplted(std::string verFilePath);
    // Header items 2 and 1; false only when the file does not exist (the outputs then, and when
    // the header cannot be read, keep their values).
    static bool getVerFileSwVerAndMapVer(std::string verFilePath, std::string& swVersion, std::string& mapVersion);
    // The header's versions and flag and every file line, sorted by whether it has a region and
    // whether it has data (a CRC or a size other than empty or "0"). Nothing is touched for a file
    // that is not of the online-map kind.
    static void getAgFileOnlineSwAndMapFileList(std::string verFilePath, std::string& swVersion,
                                                std::string& mapVersion, std::string& headerFlag,
                                                OnlineNaviList& swFiles, OnlineNaviList& mapFiles,
                                                OnlineNaviList& swZeroFiles, OnlineNaviList& mapZeroFiles);
    // Replaces the .ver file at `verFilePath` of an earlier online-map download by a new online-map
    // .ver file for this descriptor's all list (software records first, then the run's map
    // records), taking over the items and, for a kept side, the done flags of the earlier lines of
    // the same name and version; then deletes the downloaded files of the sides that `remain` does
    // not keep. False, with nothing deleted, when the new file cannot be written. The download
    // folder is the one the .ver file lies in (D/V/V.ver); nothing outside it is deleted, nor the
    // .ver file's folder or a folder that holds a kept file.
    bool eraseAndCreateVerFileOnlineMap(VER_REMAIN_OPT remain, VER_COPY_OPT copy, std::string verFilePath,
                                        std::string swVersion, std::string mapVersion, std::string headerFlag,
                                        const OnlineNaviList& swFiles, const OnlineNaviList& mapFiles,
                                        const OnlineNaviList& swZeroFiles, const OnlineNaviList& mapZeroFiles) const;
    // Deletes what a rewrite of the .ver file at `verFilePath` that ended between writing the new
    // file and its deletions left to delete; nothing when none ended so.
    static void finishVerFileRewrite(std::string const& verFilePath);

private:
    // Items 0 to 4 (and, in the online-map form, the region and sub-region) of the .ver line of
    // all-list record `index`, as a new .ver file lists it.
    std::vector<std::string> verLineItems(int index, bool online) const;
    // Number of file lines a run counts in the .ver file.
    size_t countedVerLines() const;

    VerFlagIndex mVerFileFlagIndex;
};
