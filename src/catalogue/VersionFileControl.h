#pragma once

#include <string>
#include <vector>

// What a version file was recognised as.
enum eVersionFileType : int {
    VERSION_FILE_NONE = 0,
    VERSION_FILE_SWVERSION = 1, // swversion/swversion.info: one line with the software version
    VERSION_FILE_VER = 2,       // a .ver header: leader "+" or "@" and seven items
    VERSION_FILE_STAR = 3,      // a version file whose leader is "*", six items
};

// The parsed version file of a removable drive or of an earlier download: which map and software
// versions it holds, for which model. It only reads files.
class VersionFileControl {
public:
    VersionFileControl() = default;

    void initialize();
    // Starts from an empty record and reads `path` as `type` (types 2 and 3 as a version text
    // file); the recognised type, 0 for a file that is missing, unreadable or not recognised.
    int readVersionFile(eVersionFileType type, std::string& path);
    int fileSWversionRead(const std::string& path);
    // Reads the first two lines of a version text file.
    int fileVerRead(const std::string& path);
    // Fills the record from the items of the first two lines; returns the type.
    int setVersionFileControl(std::vector<std::string> first, std::vector<std::string> second);
    void setVersionFileControl(eVersionFileType type, std::string mapVersion, std::string softwareVersion,
                               std::string commonInfoName, std::string brand, std::string modelName,
                               std::string modelCode, std::string stateFlag, std::string secondLineItem);

    // Cuts a ":true" or ":false" suffix (any case) off `version`; whether it said true.
    static bool removeOneBinary(std::string& version);
    // Appends the '.'-separated parts of `version` to `out`.
    static void versionParsing(std::vector<std::string>& out, std::string version);

    eVersionFileType getType() const { return mType; }
    const std::string& getMapVersion() const { return mMapVersion; }
    const std::string& getSoftwareVersion() const { return mSoftwareVersion; }
    const std::vector<std::string>& getVersionItems() const { return mVersionItems; }
    const std::string& getCommonInfoName() const { return mCommonInfoName; }
    const std::string& getBrand() const { return mBrand; }
    const std::string& getModelName() const { return mModelName; }
    const std::string& getModelCode() const { return mModelCode; }
    const std::string& getStateFlag() const { return mStateFlag; }
    const std::string& getSecondLineItem() const { return mSecondLineItem; }
    bool isOneBinary() const { return mOneBinary; }

private:
    // The software version with its one-binary suffix cut off and its parts appended.
    void takeSoftwareVersion(std::string version);

    eVersionFileType mType = VERSION_FILE_NONE;
    std::string mMapVersion;
    std::string mSoftwareVersion;
    std::vector<std::string> mVersionItems;
    std::string mCommonInfoName;
    std::string mBrand;
    std::string mModelName;
    std::string mModelCode;
    std::string mStateFlag;
    std::string mSecondLineItem;
    bool mOneBinary = false;
};
