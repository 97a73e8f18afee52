#pragma once

#include "catalogue/AgInfo.h"
#include "catalogue/DescriptorChoices.h"
#include "core/thread/Locked.h"
#include "domain/VehicleInfo.h"

#include <string>
#include <utility>
#include <vector>

// A package descriptor's content: the vehicle record, the global (key, value) pairs and one record
// of (key, value) pairs per package file, in the all, software, map and selected-sub-region lists,
// with the choices it works with, the sizes of a run and the clean-up of downloaded archive parts.
class DescriptorModel {
public:
    using Pair = std::pair<std::string, std::string>;
    using Record = std::vector<Pair>;

    // Filling and saving
    void clearDatas();
    void setVehicleInfo(const VehicleInfo& info);
    const VehicleInfo& getVehicleInfo() const { return mVehicleInfo; }
    void setPathToDownloadFiles(const std::string& path);
    std::string getPathToDownloadFiles() const { return mPathToDownloadFiles; }
    void setUpdateCompleteData();
    void vehicleDataReplace();
    // The screens' choices this descriptor works with; safe while other threads read them.
    void setChoices(const DescriptorChoices& choices) { mChoices.set(choices); }
    DescriptorChoices choices() const { return mChoices.get(); }

    // The lists. The parse appends global pairs and file records; with `splitViews` (online-map
    // mode and a dealer mode other than batch) a record with a region or a sub-region goes to the
    // map list and any other to the software list, else every record goes to the all list.
    void addDownloadVehicleInfo(const std::string& key, const std::string& value);
    void addFileRecord(const Record& record, bool splitViews);
    // The job preparation rebuilds the all list in online-map mode. An equal list leaves the
    // current one untouched, so a restart's rebuild writes nothing that other threads read.
    void setVectorDownloadInfo(std::vector<Record> records);
    // The selected list becomes every map-list record whose AG_SUB_REGION is `subRegion` exactly.
    void selectMapSubRegion(const std::string& subRegion);
    const Record& getVectorDownloadVehicleInfo() const { return mVectorDownloadVehicleInfo; }
    const std::vector<Record>& getVectorDownloadInfo() const { return mVectorDownloadInfo; }
    const std::vector<Record>& getVectorDownloadInfoSw() const { return mVectorDownloadInfoSw; }
    const std::vector<Record>& getVectorDownloadInfoMap() const { return mVectorDownloadInfoMap; }
    const std::vector<Record>& getVectorDownloadInfoSelected() const { return mVectorDownloadInfoSelected; }

    // Generic lookups: the first pair with the key, "" when there is none. An index outside its
    // list throws std::out_of_range.
    std::string getDownloadVehicleInfoVar(const std::string& key) const;
    std::string getDownloadInfoVar(int index, const std::string& key) const;
    std::string getDownloadInfoVarSw(int index, const std::string& key) const;
    std::string getDownloadInfoVarMap(int index, const std::string& key) const;
    std::string getDownloadInfoVarSelected(int index, const std::string& key) const;
    std::string getDownloadInfoVarSelectedMap(int index, const std::string& key) const;
    // Replaces the value of the first pair with the key in record `index` of the all list; an
    // absent key changes nothing.
    void setDownloadInfoVar(int index, const std::string& key, const std::string& value);

    // Global values
    std::string getSums() const;
    bool isSums() const;
    std::string getModelPrefix() const;
    std::string getCommonPrefixV5() const;
    std::string getDownloadPrefix() const;
    std::string getUpdateVersion() const;
    std::string getRootURL() const;
    std::string getModelRootURL() const;
    std::string getAgZipNameExt() const;
    bool isAgZipNameExt() const;

    // Per-file readers, all list
    std::string getAgFileName(int index) const;
    long long getAgFileSize(int index) const;
    long long getAgZIPSize(int index) const;
    int getAgFileNumSpan(int index) const;
    std::string getAgZIPName(int index) const;
    std::string getAgLastName(int index) const;
    long long getAgFileCRC(int index) const;
    std::string getAgFileCRCString(int index) const;
    int getAgVersion(int index) const;
    std::string getDestPath(int index) const;
    std::string getMapDataDirPath(int index) const;
    std::string getFileInfoPath(int index) const;
    std::string getAgRegion(int index) const;
    std::string getAgSubRegion(int index) const;
    std::string getError(int index) const;
    // Software list
    std::string getAgFileNameSw(int index) const;
    long long getAgFileSizeSw(int index) const;
    long long getAgZIPSizeSw(int index) const;
    int getAgFileNumSpanSw(int index) const;
    // Map list
    std::string getAgFileNameMap(int index) const;
    long long getAgFileSizeMap(int index) const;
    long long getAgZIPSizeMap(int index) const;
    int getAgFileNumSpanMap(int index) const;
    // Selected list
    std::string getAgFileNameSelected(int index) const;
    std::string getAgFileNameSelectedMap(int index) const;
    std::string getAgFileSizeSelected(int index) const;
    long long getAgFileSizeSelectedMap(int index) const;
    long long getAgZIPSizeSelectedMap(int index) const;
    int getAgFileNumSpanSelectedMap(int index) const;
    std::string getAgFileCRCStringSelected(int index) const;
    std::string getAgVersionSelected(int index) const;
    std::string getDestPathSelected(int index) const;
    std::string getAgRegionSelected(int index) const;
    std::string getAgSubRegionSelected(int index) const;

    // Per-file setters, all list
    void setAgFileName(int index, const std::string& value);
    void setAgZIPName(int index, const std::string& value);
    void setAgLastName(int index, const std::string& value);
    void setDestPath(int index, const std::string& value);
    void setError(int index, const std::string& value);
    void setAgFileSize(int index, long long value);
    void setAgZIPSize(int index, long long value);
    void setAgFileCRC(int index, long long value);
    void setAgFileNumSpan(int index, int value);

    AgInfo getAgInfo(int index) const;
    // "agZipName: ... agFileName: ... agZipSize_mb: ... agFileSize_mb: ..." for log lines.
    std::string toString(int index) const;

    // Number reading: only ASCII digits and '-' are kept; a missing, empty or digit-less value is 0.
    // Sizes whose text starts with '-' read as 4,294,967,296 minus their digits ("-1" is 4294967295).
    static long long readSize(const std::string& text);
    static long long readInt64(const std::string& text);
    static int readInt32(const std::string& text);
    static long long getCheckMinusSize(const std::string& digits);
    // The digits and '-' of `text`; "0" for an empty text.
    static std::string getOnlyNum(std::string text);

    // Space and size of the files of the run (the all list; in online-map mode the software files
    // when they take part, then the selected map files or else every map file).
    double calculateNeededSpace() const;
    long long getTotalSize() const;
    // The vehicle name up to its last '.': the name of the vehicle's folder and of its .ver file
    // (`VehicleFolder::nameOf`).
    std::string getVehicleName() const;
    // The vehicle's destination root and `relPath` joined and normalised to '/', with a '/' in
    // front when `leadingSlash` is not 0.
    std::string extractValue(std::string relPath, int leadingSlash) const;

    // Replaces every `from` in `text` from the left, resuming after each inserted `to`;
    // returns a copy of the changed text.
    static std::string replaceAll(std::string& text, const std::string& from, const std::string& to);
    static std::string stringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // File-system code page of a UTF-8 path; unchanged on this platform.
    static std::string fromUTF8toANSI(const std::string& path);
    // Name under which a file is opened; unchanged on this platform.
    static std::string toUtf16(std::string text);

    // Removes the downloaded parts of record `fileIndex`'s archive, or moves them (only part
    // `errNum` when it is above 0) to the download folder's "DownloadError" folder.
    void deleteZippedFiles(int fileIndex) const;
    void moveUnZipErrorFilesToTemp(int fileIndex, int errNum) const;

protected:
    // The value of the first pair with the key, "" when there is none.
    static std::string valueOf(const Record& record, const std::string& key);

    VehicleInfo mVehicleInfo;
    std::vector<Record> mVectorDownloadInfo;
    std::vector<Record> mVectorDownloadInfoSw;
    std::vector<Record> mVectorDownloadInfoMap;
    std::vector<Record> mVectorDownloadInfoSelected;

private:
    // The records that the space and size computations count.
    std::vector<const Record*> runFileSet() const;
    // The folder of record `fileIndex`'s archive parts below the download folder ("/root/folder/").
    std::string zippedFolder(int fileIndex) const;

    VehicleInfo mSavedVehicleInfo;
    Record mVectorDownloadVehicleInfo;
    Record mSavedVectorDownloadVehicleInfo;
    std::string mPathToDownloadFiles;
    // A run's threads read them while the screens' thread stamps new ones.
    Locked<DescriptorChoices> mChoices;
};
