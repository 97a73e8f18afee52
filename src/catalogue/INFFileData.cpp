#include "catalogue/INFFileData.h"

#include "catalogue/DescriptorKeys.h"

#include <climits>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

using namespace infkey;

namespace {

const INFFileData::Record& recordAt(const std::vector<INFFileData::Record>& list, int index)
{
    if (index < 0) throw std::out_of_range("descriptor record index " + std::to_string(index));
    return list.at(static_cast<size_t>(index));
}

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '-';
}

// The digits and '-' of a value, or "" when it holds no digit (it then reads as 0).
std::string numberText(const std::string& text)
{
    std::string kept;
    bool digit = false;
    for (char c : text) {
        if (!isNumberChar(c)) continue;
        kept += c;
        digit = digit || c != '-';
    }
    return digit ? kept : std::string();
}

// The number at the start of `text`, as far as it goes; out-of-range values stop at the limits.
long long leadingNumber(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

} // namespace

std::string INFFileData::valueOf(const Record& record, const std::string& key)
{
    for (const auto& pair : record)
        if (pair.first == key) return pair.second;
    return {};
}

INFFileData& INFFileData::getInstance()
{
    static INFFileData instance;
    return instance;
}

void INFFileData::clearDatas()
{
    mVectorDownloadVehicleInfo.clear();
    mVectorDownloadInfo.clear();
    mVectorDownloadInfoSw.clear();
    mVectorDownloadInfoMap.clear();
}

void INFFileData::setVehicleInfo(const VehicleInfo& info)
{
    mVehicleInfo = info;
}

void INFFileData::setPathToDownloadFiles(const std::string& path)
{
    mPathToDownloadFiles = path;
}

void INFFileData::setUpdateCompleteData()
{
    mSavedVehicleInfo = mVehicleInfo;
    mSavedVectorDownloadVehicleInfo = mVectorDownloadVehicleInfo;
}

void INFFileData::vehicleDataReplace()
{
    mVehicleInfo = mSavedVehicleInfo;
    mVectorDownloadVehicleInfo = mSavedVectorDownloadVehicleInfo;
}

void INFFileData::addDownloadVehicleInfo(const std::string& key, const std::string& value)
{
    mVectorDownloadVehicleInfo.emplace_back(key, value);
}

void INFFileData::addFileRecord(const Record& record, bool splitViews)
{
    if (!splitViews)
        mVectorDownloadInfo.push_back(record);
    else if (!valueOf(record, AG_REGION).empty() || !valueOf(record, AG_SUB_REGION).empty())
        mVectorDownloadInfoMap.push_back(record);
    else
        mVectorDownloadInfoSw.push_back(record);
}

void INFFileData::setVectorDownloadInfo(std::vector<Record> records)
{
    // A restart rebuilds the same list while other threads may copy the descriptor: an unchanged
    // list is not written.
    if (records != mVectorDownloadInfo) mVectorDownloadInfo = std::move(records);
}

void INFFileData::selectMapSubRegion(const std::string& subRegion)
{
    mVectorDownloadInfoSelected.clear();
    for (const Record& record : mVectorDownloadInfoMap)
        if (valueOf(record, AG_SUB_REGION) == subRegion) mVectorDownloadInfoSelected.push_back(record);
}

std::string INFFileData::getDownloadVehicleInfoVar(const std::string& key) const
{
    return valueOf(mVectorDownloadVehicleInfo, key);
}

std::string INFFileData::getDownloadInfoVar(int index, const std::string& key) const
{
    return valueOf(recordAt(mVectorDownloadInfo, index), key);
}

std::string INFFileData::getDownloadInfoVarSw(int index, const std::string& key) const
{
    return valueOf(recordAt(mVectorDownloadInfoSw, index), key);
}

std::string INFFileData::getDownloadInfoVarMap(int index, const std::string& key) const
{
    return valueOf(recordAt(mVectorDownloadInfoMap, index), key);
}

std::string INFFileData::getDownloadInfoVarSelected(int index, const std::string& key) const
{
    return valueOf(recordAt(mVectorDownloadInfoSelected, index), key);
}

std::string INFFileData::getDownloadInfoVarSelectedMap(int index, const std::string& key) const
{
    return getDownloadInfoVarSelected(index, key);
}

void INFFileData::setDownloadInfoVar(int index, const std::string& key, const std::string& value)
{
    recordAt(mVectorDownloadInfo, index);
    for (auto& pair : mVectorDownloadInfo[static_cast<size_t>(index)]) {
        if (pair.first != key) continue;
        pair.second = value;
        return;
    }
}

// Global values

std::string INFFileData::getSums() const
{
    return getDownloadVehicleInfoVar(SUMS);
}

bool INFFileData::isSums() const
{
    return getSums() == "SUMS";
}

std::string INFFileData::getModelPrefix() const
{
    return getDownloadVehicleInfoVar(MODEL_PREFIX);
}

std::string INFFileData::getCommonPrefixV5() const
{
    return getDownloadVehicleInfoVar(COMMON_PREFIX_V5);
}

std::string INFFileData::getDownloadPrefix() const
{
    return getDownloadVehicleInfoVar(DOWNLOAD_PREFIX);
}

std::string INFFileData::getUpdateVersion() const
{
    return getDownloadVehicleInfoVar(UPDATE_VERSION);
}

std::string INFFileData::getRootURL() const
{
    return getDownloadVehicleInfoVar(ROOT_URL);
}

std::string INFFileData::getModelRootURL() const
{
    return getDownloadVehicleInfoVar(MODEL_ROOT_URL);
}

std::string INFFileData::getAgZipNameExt() const
{
    return getDownloadVehicleInfoVar(AG_ZIPNAME_EXT);
}

bool INFFileData::isAgZipNameExt() const
{
    return readInt32(getAgZipNameExt()) > 0;
}

// Per-file readers

std::string INFFileData::getAgFileName(int index) const
{
    return getDownloadInfoVar(index, AG_FILENAME);
}

long long INFFileData::getAgFileSize(int index) const
{
    return readSize(getDownloadInfoVar(index, AG_FILESIZE));
}

long long INFFileData::getAgZIPSize(int index) const
{
    return readSize(getDownloadInfoVar(index, AG_ZIPSIZE));
}

int INFFileData::getAgFileNumSpan(int index) const
{
    return readInt32(getDownloadInfoVar(index, AG_NUMSPAN));
}

std::string INFFileData::getAgZIPName(int index) const
{
    return getDownloadInfoVar(index, AG_ZIPNAME);
}

std::string INFFileData::getAgLastName(int index) const
{
    return getDownloadInfoVar(index, AG_LASTNAME);
}

long long INFFileData::getAgFileCRC(int index) const
{
    return readInt64(getDownloadInfoVar(index, AG_FILECRC));
}

std::string INFFileData::getAgFileCRCString(int index) const
{
    return getDownloadInfoVar(index, AG_FILECRC);
}

int INFFileData::getAgVersion(int index) const
{
    return readInt32(getDownloadInfoVar(index, AG_VER));
}

std::string INFFileData::getDestPath(int index) const
{
    return getDownloadInfoVar(index, DEST_PATH);
}

std::string INFFileData::getMapDataDirPath(int index) const
{
    return getDestPath(index);
}

std::string INFFileData::getFileInfoPath(int index) const
{
    return getDownloadInfoVar(index, FILEINFO_PATH);
}

std::string INFFileData::getAgRegion(int index) const
{
    return getDownloadInfoVar(index, AG_REGION);
}

std::string INFFileData::getAgSubRegion(int index) const
{
    return getDownloadInfoVar(index, AG_SUB_REGION);
}

std::string INFFileData::getError(int index) const
{
    return getDownloadInfoVar(index, ERROR_TEXT);
}

std::string INFFileData::getAgFileNameSw(int index) const
{
    return getDownloadInfoVarSw(index, AG_FILENAME);
}

long long INFFileData::getAgFileSizeSw(int index) const
{
    return readSize(getDownloadInfoVarSw(index, AG_FILESIZE));
}

long long INFFileData::getAgZIPSizeSw(int index) const
{
    return readSize(getDownloadInfoVarSw(index, AG_ZIPSIZE));
}

int INFFileData::getAgFileNumSpanSw(int index) const
{
    return readInt32(getDownloadInfoVarSw(index, AG_NUMSPAN));
}

std::string INFFileData::getAgFileNameMap(int index) const
{
    return getDownloadInfoVarMap(index, AG_FILENAME);
}

long long INFFileData::getAgFileSizeMap(int index) const
{
    return readSize(getDownloadInfoVarMap(index, AG_FILESIZE));
}

long long INFFileData::getAgZIPSizeMap(int index) const
{
    return readSize(getDownloadInfoVarMap(index, AG_ZIPSIZE));
}

int INFFileData::getAgFileNumSpanMap(int index) const
{
    return readInt32(getDownloadInfoVarMap(index, AG_NUMSPAN));
}

std::string INFFileData::getAgFileNameSelected(int index) const
{
    return getDownloadInfoVarSelected(index, AG_FILENAME);
}

std::string INFFileData::getAgFileNameSelectedMap(int index) const
{
    return getAgFileNameSelected(index);
}

std::string INFFileData::getAgFileSizeSelected(int index) const
{
    return getDownloadInfoVarSelected(index, AG_FILESIZE);
}

long long INFFileData::getAgFileSizeSelectedMap(int index) const
{
    return readSize(getDownloadInfoVarSelected(index, AG_FILESIZE));
}

long long INFFileData::getAgZIPSizeSelectedMap(int index) const
{
    return readSize(getDownloadInfoVarSelected(index, AG_ZIPSIZE));
}

int INFFileData::getAgFileNumSpanSelectedMap(int index) const
{
    return readInt32(getDownloadInfoVarSelected(index, AG_NUMSPAN));
}

std::string INFFileData::getAgFileCRCStringSelected(int index) const
{
    return getDownloadInfoVarSelected(index, AG_FILECRC);
}

std::string INFFileData::getAgVersionSelected(int index) const
{
    return getDownloadInfoVarSelected(index, AG_VER);
}

std::string INFFileData::getDestPathSelected(int index) const
{
    return getDownloadInfoVarSelected(index, DEST_PATH);
}

std::string INFFileData::getAgRegionSelected(int index) const
{
    return getDownloadInfoVarSelected(index, AG_REGION);
}

std::string INFFileData::getAgSubRegionSelected(int index) const
{
    return getDownloadInfoVarSelected(index, AG_SUB_REGION);
}

// Per-file setters

void INFFileData::setAgFileName(int index, const std::string& value)
{
    setDownloadInfoVar(index, AG_FILENAME, value);
}

void INFFileData::setAgZIPName(int index, const std::string& value)
{
    setDownloadInfoVar(index, AG_ZIPNAME, value);
}

void INFFileData::setAgLastName(int index, const std::string& value)
{
    setDownloadInfoVar(index, AG_LASTNAME, value);
}

void INFFileData::setDestPath(int index, const std::string& value)
{
    setDownloadInfoVar(index, DEST_PATH, value);
}

void INFFileData::setError(int index, const std::string& value)
{
    setDownloadInfoVar(index, ERROR_TEXT, value);
}

void INFFileData::setAgFileSize(int index, long long value)
{
    setDownloadInfoVar(index, AG_FILESIZE, std::to_string(value));
}

void INFFileData::setAgZIPSize(int index, long long value)
{
    setDownloadInfoVar(index, AG_ZIPSIZE, std::to_string(value));
}

void INFFileData::setAgFileCRC(int index, long long value)
{
    setDownloadInfoVar(index, AG_FILECRC, std::to_string(value));
}

void INFFileData::setAgFileNumSpan(int index, int value)
{
    setDownloadInfoVar(index, AG_NUMSPAN, std::to_string(value));
}

AgInfo INFFileData::getAgInfo(int index) const
{
    AgInfo info;
    info.fileIndex = index;
    info.fileName = getAgFileName(index);
    info.crc = getAgFileCRC(index);
    info.numSpan = getAgFileNumSpan(index);
    info.zipName = getAgZIPName(index);
    info.lastName = getAgLastName(index);
    info.zipSize = getAgZIPSize(index);
    info.fileSize = getAgFileSize(index);
    return info;
}

std::string INFFileData::toString(int index) const
{
    std::ostringstream text;
    text << "agZipName: " << getAgZIPName(index) << " agFileName: " << getAgFileName(index)
         << " agZipSize_mb: " << static_cast<double>(getAgZIPSize(index)) / 1048576.0
         << " agFileSize_mb: " << static_cast<double>(getAgFileSize(index)) / 1048576.0;
    return text.str();
}

// Number reading

long long INFFileData::readSize(const std::string& text)
{
    const std::string digits = numberText(text);
    return digits.empty() ? 0 : getCheckMinusSize(digits);
}

long long INFFileData::readInt64(const std::string& text)
{
    const std::string digits = numberText(text);
    return digits.empty() ? 0 : leadingNumber(digits);
}

int INFFileData::readInt32(const std::string& text)
{
    const long long value = readInt64(text);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

long long INFFileData::getCheckMinusSize(const std::string& digits)
{
    if (digits.empty() || digits.front() != '-') return leadingNumber(digits);
    std::string unsignedDigits;
    for (char c : digits)
        if (c != '-') unsignedDigits += c;
    return 4294967296LL - leadingNumber(unsignedDigits);
}

std::string INFFileData::getOnlyNum(std::string text)
{
    if (text.empty()) return "0";
    std::string kept;
    for (char c : text)
        if (isNumberChar(c)) kept += c;
    return kept;
}
