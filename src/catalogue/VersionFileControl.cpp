/*
 * Turns the first line or two of a version file into one record of text fields. readVersionFile
 * empties the record and picks a reader, which splits its lines with verfile::splitItems or
 * takeSoftwareVersion. For the text files, the leader of the first line then decides which layout
 * applies and what type comes back. Software versions pass through takeSoftwareVersion on each
 * route, so the one-binary suffix is cut before the text is stored and split. Version parts are
 * appended, which is why both readers clear that list first.
 */
#include "catalogue/VersionFileControl.h"

#include "catalogue/LineReader.h"
#include "catalogue/VerFileLayout.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"

#include <algorithm>
#include <cctype>

// Assigning a default-constructed object resets every field, including any that is added later.
void VersionFileControl::initialize()
{
    *this = VersionFileControl();
}

int VersionFileControl::readVersionFile(eVersionFileType type, std::string& path)
{
    // The readers reset only a few fields themselves; this also clears the rest, such as the map
    // version and brand of an earlier file.
    initialize();
    switch (type) {
    case VERSION_FILE_SWVERSION: return fileSWversionRead(path);
    // Both types share a reader and the file's leader decides the result, so asking for type 2 on
    // a file that starts with "*" returns 3.
    case VERSION_FILE_VER:
    case VERSION_FILE_STAR: return fileVerRead(path);
    default: return VERSION_FILE_NONE;
    }
}

int VersionFileControl::fileSWversionRead(const std::string& path)
{
    const std::string shortPath = logtext::lastFileName(path);
    __brdebug(LOG_INFO, __func__, "[VER][SW][FILE][READ] path -> %s", shortPath.c_str());
    mType = VERSION_FILE_NONE;
    mSoftwareVersion.clear();
    mVersionItems.clear();
    LineReader reader(path);
    if (!reader.isOpen()) return mType;
    std::string line;
    reader.next(line);
    takeSoftwareVersion(line);
    // One part is enough to recognise the file: "12.3:true" leaves "12.3" with the parts 12 and 3,
    // while an empty version gives no parts and the type stays 0.
    if (!mVersionItems.empty()) {
        __brdebug(LOG_INFO, __func__, "[VER][SW][FILE][READ] %s mSoftwareVersion exist", shortPath.c_str());
        mType = VERSION_FILE_SWVERSION;
    }
    return mType;
}

int VersionFileControl::fileVerRead(const std::string& path)
{
    const std::string shortPath = logtext::lastFileName(path);
    __brdebug(LOG_INFO, __func__, "[VER][FILE][READ] file:%s", shortPath.c_str());
    mType = VERSION_FILE_NONE;
    mVersionItems.clear();
    LineReader reader(path);
    if (!reader.isOpen()) return mType;
    std::string first;
    std::string second;
    reader.next(first);
    reader.next(second);
    const std::vector<std::string> firstItems = verfile::splitItems(first);
    const std::vector<std::string> secondItems = verfile::splitItems(second);
    for (size_t i = 0; i < firstItems.size(); ++i)
        __brdebug(LOG_DEBUG, __func__, "[VER][FILE][READ] file:%s, firt line %d : stringBuffer : [%s]",
                  shortPath.c_str(), static_cast<int>(i + 1), firstItems[i].c_str());
    for (size_t i = 0; i < secondItems.size(); ++i)
        __brdebug(LOG_DEBUG, __func__, "[VER][FILE][READ] file:%s, second line %d : stringBuffer : [%s]",
                  shortPath.c_str(), static_cast<int>(i + 1), secondItems[i].c_str());
    return setVersionFileControl(firstItems, secondItems);
}

// An unknown leader or a line with too few items returns mType as it was, which is 0 when
// fileVerRead calls, since that resets it first.
int VersionFileControl::setVersionFileControl(std::vector<std::string> first, std::vector<std::string> second)
{
    if (!first.empty()) {
        if (first[0] == "*") {
            // Checked before anything is assigned, so a short line changes no field and first[5]
            // below exists.
            if (first.size() < 6) return mType;
            mType = VERSION_FILE_STAR;
            mMapVersion = first[1];
            takeSoftwareVersion(first[2]);
            mCommonInfoName = first[3];
            // This layout has no brand or model name, so values from an earlier line must not
            // remain; the other layout clears the common info name likewise.
            mBrand.clear();
            mModelName.clear();
            mModelCode = first[4];
            mStateFlag = first[5];
        } else if (first[0] == "+" || first[0] == "@") {
            if (first.size() < 7) return mType;
            mType = VERSION_FILE_VER;
            mMapVersion = first[1];
            takeSoftwareVersion(first[2]);
            mCommonInfoName.clear();
            mBrand = first[3];
            mModelName = first[4];
            mModelCode = first[5];
            mStateFlag = first[6];
        }
    }
    // Needs at least six items, otherwise the field keeps its value. This also runs when the first
    // line is empty or has an unknown leader, but not after a header that was too short.
    if (second.size() > 5) mSecondLineItem = second[2];
    return mType;
}

void VersionFileControl::setVersionFileControl(eVersionFileType type, std::string mapVersion,
                                               std::string softwareVersion, std::string commonInfoName,
                                               std::string brand, std::string modelName, std::string modelCode,
                                               std::string stateFlag, std::string secondLineItem)
{
    mType = type;
    mMapVersion = std::move(mapVersion);
    // Goes through the same cutting as text read from a file, so a suffix here sets mOneBinary and
    // does not stay in the version.
    takeSoftwareVersion(std::move(softwareVersion));
    mCommonInfoName = std::move(commonInfoName);
    mBrand = std::move(brand);
    mModelName = std::move(modelName);
    mModelCode = std::move(modelCode);
    mStateFlag = std::move(stateFlag);
    mSecondLineItem = std::move(secondLineItem);
}

void VersionFileControl::takeSoftwareVersion(std::string version)
{
    // Must come before the parsing, or the last part of "1.2:true" would be "2:true".
    mOneBinary = removeOneBinary(version);
    mSoftwareVersion = version;
    versionParsing(mVersionItems, mSoftwareVersion);
}

// The first colon starts the suffix: "1.2:TRUE" becomes "1.2" and returns true. Without a colon
// the text stays as it is and the result is false.
bool VersionFileControl::removeOneBinary(std::string& version)
{
    const size_t colon = version.find(':');
    if (colon == std::string::npos) return false;
    const std::string flag = version.substr(colon + 1);
    std::string lower = flag;
    // The unsigned char parameter matters, because tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool oneBinary = lower == "true";
    // An unknown flag is logged but still cut off, and counts as false.
    if (!oneBinary && lower != "false")
        __brdebug(LOG_ERROR, __func__, "[VER][FILE][VERSION][SW][ERROR] invalid one binary flag: %s", flag.c_str());
    version.erase(colon);
    return oneBinary;
}

void VersionFileControl::versionParsing(std::vector<std::string>& out, std::string version)
{
    const std::vector<std::string> parts = verfile::splitItems(version, '.');
    out.insert(out.end(), parts.begin(), parts.end());
    __brdebug(LOG_DEBUG, __func__, "[VER][PARSE] count (%d) version [%s]", static_cast<int>(parts.size()),
              version.c_str());
}
