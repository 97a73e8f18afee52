/*
 * Keeps a package descriptor as lists of text pairs and turns the texts into numbers only when a
 * value is read. The parse fills the global pairs and sorts file records into the all, software or
 * map list; selectMapSubRegion then copies matching map records into the selected list. The
 * per-file readers and setters are thin wrappers that name a list and a key, and they meet in
 * valueOf, recordAt and setDownloadInfoVar. Numbers pass through readSize, readInt64 or readInt32,
 * which differ in how they treat a minus sign and large values.
 */
#include "catalogue/DescriptorModel.h"

#include "catalogue/DescriptorKeys.h"

#include <climits>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

using namespace infkey;

namespace {

// The reference points into `list`, so it holds only until that list is changed.
const DescriptorModel::Record& recordAt(const std::vector<DescriptorModel::Record>& list, int index)
{
    // A negative index is caught before the cast to size_t, so the message names the index as it
    // was passed; at() handles an index past the end.
    if (index < 0) throw std::out_of_range("descriptor record index " + std::to_string(index));
    return list.at(static_cast<size_t>(index));
}

// Compares with the ASCII characters directly, so the locale has no influence on what counts as a
// digit.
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
        // Dropping the other characters joins the digits around them: "1,234" becomes "1234" and
        // "1.5" becomes "15".
        if (!isNumberChar(c)) continue;
        kept += c;
        // Lone dashes must not count as a number: readSize would otherwise turn "-" into
        // 4294967296 instead of 0.
        digit = digit || c != '-';
    }
    return digit ? kept : std::string();
}

// The number at the start of `text`, as far as it goes; out-of-range values stop at the limits.
long long leadingNumber(const std::string& text)
{
    // A '-' behind the first digits ends the number, so "12-3" gives 12, while "--5" gives 0
    // because a number cannot start with two signs.
    return std::strtoll(text.c_str(), nullptr, 10);
}

} // namespace

// A linear search that returns a copy. A missing key and a key with an empty value look the same
// to the caller.
std::string DescriptorModel::valueOf(const Record& record, const std::string& key)
{
    for (const auto& pair : record)
        if (pair.first == key) return pair.second;
    return {};
}

void DescriptorModel::clearDatas()
{
    mVectorDownloadVehicleInfo.clear();
    mVectorDownloadInfo.clear();
    mVectorDownloadInfoSw.clear();
    mVectorDownloadInfoMap.clear();
}

void DescriptorModel::setVehicleInfo(const VehicleInfo& info)
{
    mVehicleInfo = info;
}

void DescriptorModel::setPathToDownloadFiles(const std::string& path)
{
    mPathToDownloadFiles = path;
}

// Saves the vehicle record and the global pairs, the two parts that vehicleDataReplace brings
// back; the file lists are not part of the copy.
void DescriptorModel::setUpdateCompleteData()
{
    mSavedVehicleInfo = mVehicleInfo;
    mSavedVectorDownloadVehicleInfo = mVectorDownloadVehicleInfo;
}

// Needs an earlier setUpdateCompleteData: without one the saved pairs are still empty and replace
// the current ones. The saved copy stays, so it can be restored again.
void DescriptorModel::vehicleDataReplace()
{
    mVehicleInfo = mSavedVehicleInfo;
    mVectorDownloadVehicleInfo = mSavedVectorDownloadVehicleInfo;
}

// Appends without looking for the key, so a repeated key adds a second pair that the lookups do
// not reach.
void DescriptorModel::addDownloadVehicleInfo(const std::string& key, const std::string& value)
{
    mVectorDownloadVehicleInfo.emplace_back(key, value);
}

// A record is stored in one list only, so the setters, which work on the all list, do not reach
// records that were split. The test is on the values: a record whose region pairs exist but are
// empty goes to the software list.
void DescriptorModel::addFileRecord(const Record& record, bool splitViews)
{
    if (!splitViews)
        mVectorDownloadInfo.push_back(record);
    else if (!valueOf(record, AG_REGION).empty() || !valueOf(record, AG_SUB_REGION).empty())
        mVectorDownloadInfoMap.push_back(record);
    else
        mVectorDownloadInfoSw.push_back(record);
}

// The comparison covers keys, values and order, so the same records in another order count as a
// change.
void DescriptorModel::setVectorDownloadInfo(std::vector<Record> records)
{
    // A restart rebuilds the same list while other threads may copy the descriptor: an unchanged
    // list is not written.
    if (records != mVectorDownloadInfo) mVectorDownloadInfo = std::move(records);
}

// The matches are copies in map-list order, so the selection must be made again after the map list
// changes. When nothing matches, the selected list is empty and runFileSet counts every map file.
// An empty `subRegion` picks the map records that have a region alone.
void DescriptorModel::selectMapSubRegion(const std::string& subRegion)
{
    mVectorDownloadInfoSelected.clear();
    for (const Record& record : mVectorDownloadInfoMap)
        if (valueOf(record, AG_SUB_REGION) == subRegion) mVectorDownloadInfoSelected.push_back(record);
}

std::string DescriptorModel::getDownloadVehicleInfoVar(const std::string& key) const
{
    return valueOf(mVectorDownloadVehicleInfo, key);
}

std::string DescriptorModel::getDownloadInfoVar(int index, const std::string& key) const
{
    return valueOf(recordAt(mVectorDownloadInfo, index), key);
}

std::string DescriptorModel::getDownloadInfoVarSw(int index, const std::string& key) const
{
    return valueOf(recordAt(mVectorDownloadInfoSw, index), key);
}

std::string DescriptorModel::getDownloadInfoVarMap(int index, const std::string& key) const
{
    return valueOf(recordAt(mVectorDownloadInfoMap, index), key);
}

std::string DescriptorModel::getDownloadInfoVarSelected(int index, const std::string& key) const
{
    return valueOf(recordAt(mVectorDownloadInfoSelected, index), key);
}

std::string DescriptorModel::getDownloadInfoVarSelectedMap(int index, const std::string& key) const
{
    return getDownloadInfoVarSelected(index, key);
}

void DescriptorModel::setDownloadInfoVar(int index, const std::string& key, const std::string& value)
{
    // Called for its range check alone: operator[] below would accept a bad index and reach
    // outside the vector.
    recordAt(mVectorDownloadInfo, index);
    for (auto& pair : mVectorDownloadInfo[static_cast<size_t>(index)]) {
        if (pair.first != key) continue;
        pair.second = value;
        return;
    }
}

// Global values

std::string DescriptorModel::getSums() const
{
    return getDownloadVehicleInfoVar(SUMS);
}

// True only when the value is exactly this text; a missing pair or another spelling such as "sums"
// gives false.
bool DescriptorModel::isSums() const
{
    return getSums() == "SUMS";
}

std::string DescriptorModel::getModelPrefix() const
{
    return getDownloadVehicleInfoVar(MODEL_PREFIX);
}

std::string DescriptorModel::getCommonPrefixV5() const
{
    return getDownloadVehicleInfoVar(COMMON_PREFIX_V5);
}

std::string DescriptorModel::getDownloadPrefix() const
{
    return getDownloadVehicleInfoVar(DOWNLOAD_PREFIX);
}

std::string DescriptorModel::getUpdateVersion() const
{
    return getDownloadVehicleInfoVar(UPDATE_VERSION);
}

std::string DescriptorModel::getRootURL() const
{
    return getDownloadVehicleInfoVar(ROOT_URL);
}

std::string DescriptorModel::getModelRootURL() const
{
    return getDownloadVehicleInfoVar(MODEL_ROOT_URL);
}

std::string DescriptorModel::getAgZipNameExt() const
{
    return getDownloadVehicleInfoVar(AG_ZIPNAME_EXT);
}

// "0", "-1", a missing pair and a text without digits all give false; "1" gives true.
bool DescriptorModel::isAgZipNameExt() const
{
    return readInt32(getAgZipNameExt()) > 0;
}

// Per-file readers

std::string DescriptorModel::getAgFileName(int index) const
{
    return getDownloadInfoVar(index, AG_FILENAME);
}

long long DescriptorModel::getAgFileSize(int index) const
{
    return readSize(getDownloadInfoVar(index, AG_FILESIZE));
}

long long DescriptorModel::getAgZIPSize(int index) const
{
    return readSize(getDownloadInfoVar(index, AG_ZIPSIZE));
}

// A missing pair gives 0, which calculateNeededSpace and the clean-up methods take as a file
// without archive parts.
int DescriptorModel::getAgFileNumSpan(int index) const
{
    return readInt32(getDownloadInfoVar(index, AG_NUMSPAN));
}

std::string DescriptorModel::getAgZIPName(int index) const
{
    return getDownloadInfoVar(index, AG_ZIPNAME);
}

std::string DescriptorModel::getAgLastName(int index) const
{
    return getDownloadInfoVar(index, AG_LASTNAME);
}

// Read with readInt64 and not readSize, so a leading '-' stays a sign: "-5" is -5 and not
// 4294967291.
long long DescriptorModel::getAgFileCRC(int index) const
{
    return readInt64(getDownloadInfoVar(index, AG_FILECRC));
}

// The text as stored, including characters that getAgFileCRC would drop.
std::string DescriptorModel::getAgFileCRCString(int index) const
{
    return getDownloadInfoVar(index, AG_FILECRC);
}

int DescriptorModel::getAgVersion(int index) const
{
    return readInt32(getDownloadInfoVar(index, AG_VER));
}

std::string DescriptorModel::getDestPath(int index) const
{
    return getDownloadInfoVar(index, DEST_PATH);
}

// Another name for getDestPath, so a change made by setDestPath shows in both.
std::string DescriptorModel::getMapDataDirPath(int index) const
{
    return getDestPath(index);
}

std::string DescriptorModel::getFileInfoPath(int index) const
{
    return getDownloadInfoVar(index, FILEINFO_PATH);
}

std::string DescriptorModel::getAgRegion(int index) const
{
    return getDownloadInfoVar(index, AG_REGION);
}

std::string DescriptorModel::getAgSubRegion(int index) const
{
    return getDownloadInfoVar(index, AG_SUB_REGION);
}

std::string DescriptorModel::getError(int index) const
{
    return getDownloadInfoVar(index, ERROR_TEXT);
}

std::string DescriptorModel::getAgFileNameSw(int index) const
{
    return getDownloadInfoVarSw(index, AG_FILENAME);
}

long long DescriptorModel::getAgFileSizeSw(int index) const
{
    return readSize(getDownloadInfoVarSw(index, AG_FILESIZE));
}

long long DescriptorModel::getAgZIPSizeSw(int index) const
{
    return readSize(getDownloadInfoVarSw(index, AG_ZIPSIZE));
}

int DescriptorModel::getAgFileNumSpanSw(int index) const
{
    return readInt32(getDownloadInfoVarSw(index, AG_NUMSPAN));
}

std::string DescriptorModel::getAgFileNameMap(int index) const
{
    return getDownloadInfoVarMap(index, AG_FILENAME);
}

long long DescriptorModel::getAgFileSizeMap(int index) const
{
    return readSize(getDownloadInfoVarMap(index, AG_FILESIZE));
}

long long DescriptorModel::getAgZIPSizeMap(int index) const
{
    return readSize(getDownloadInfoVarMap(index, AG_ZIPSIZE));
}

int DescriptorModel::getAgFileNumSpanMap(int index) const
{
    return readInt32(getDownloadInfoVarMap(index, AG_NUMSPAN));
}

std::string DescriptorModel::getAgFileNameSelected(int index) const
{
    return getDownloadInfoVarSelected(index, AG_FILENAME);
}

std::string DescriptorModel::getAgFileNameSelectedMap(int index) const
{
    return getAgFileNameSelected(index);
}

// Gives the stored text, whereas getAgFileSizeSelectedMap reads the same pair as a number; a
// missing pair is "" here and 0 there.
std::string DescriptorModel::getAgFileSizeSelected(int index) const
{
    return getDownloadInfoVarSelected(index, AG_FILESIZE);
}

long long DescriptorModel::getAgFileSizeSelectedMap(int index) const
{
    return readSize(getDownloadInfoVarSelected(index, AG_FILESIZE));
}

long long DescriptorModel::getAgZIPSizeSelectedMap(int index) const
{
    return readSize(getDownloadInfoVarSelected(index, AG_ZIPSIZE));
}

int DescriptorModel::getAgFileNumSpanSelectedMap(int index) const
{
    return readInt32(getDownloadInfoVarSelected(index, AG_NUMSPAN));
}

std::string DescriptorModel::getAgFileCRCStringSelected(int index) const
{
    return getDownloadInfoVarSelected(index, AG_FILECRC);
}

std::string DescriptorModel::getAgVersionSelected(int index) const
{
    return getDownloadInfoVarSelected(index, AG_VER);
}

std::string DescriptorModel::getDestPathSelected(int index) const
{
    return getDownloadInfoVarSelected(index, DEST_PATH);
}

std::string DescriptorModel::getAgRegionSelected(int index) const
{
    return getDownloadInfoVarSelected(index, AG_REGION);
}

std::string DescriptorModel::getAgSubRegionSelected(int index) const
{
    return getDownloadInfoVarSelected(index, AG_SUB_REGION);
}

// Per-file setters

void DescriptorModel::setAgFileName(int index, const std::string& value)
{
    setDownloadInfoVar(index, AG_FILENAME, value);
}

void DescriptorModel::setAgZIPName(int index, const std::string& value)
{
    setDownloadInfoVar(index, AG_ZIPNAME, value);
}

void DescriptorModel::setAgLastName(int index, const std::string& value)
{
    setDownloadInfoVar(index, AG_LASTNAME, value);
}

void DescriptorModel::setDestPath(int index, const std::string& value)
{
    setDownloadInfoVar(index, DEST_PATH, value);
}

void DescriptorModel::setError(int index, const std::string& value)
{
    setDownloadInfoVar(index, ERROR_TEXT, value);
}

// Stored as decimal text and read back through readSize, so a negative value does not come back
// unchanged: -1 returns as 4294967295.
void DescriptorModel::setAgFileSize(int index, long long value)
{
    setDownloadInfoVar(index, AG_FILESIZE, std::to_string(value));
}

void DescriptorModel::setAgZIPSize(int index, long long value)
{
    setDownloadInfoVar(index, AG_ZIPSIZE, std::to_string(value));
}

// The sign survives the round trip, because getAgFileCRC reads the text back with readInt64.
void DescriptorModel::setAgFileCRC(int index, long long value)
{
    setDownloadInfoVar(index, AG_FILECRC, std::to_string(value));
}

void DescriptorModel::setAgFileNumSpan(int index, int value)
{
    setDownloadInfoVar(index, AG_NUMSPAN, std::to_string(value));
}

// Gathers one all-list record with its numbers already read. A bad index throws at the first
// lookup, before anything is returned.
AgInfo DescriptorModel::getAgInfo(int index) const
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

// Divides by 1024 * 1024, so 1572864 bytes are shown as 1.5; calculateNeededSpace works in decimal
// gigabytes instead.
std::string DescriptorModel::toString(int index) const
{
    std::ostringstream text;
    text << "agZipName: " << getAgZIPName(index) << " agFileName: " << getAgFileName(index)
         << " agZipSize_mb: " << static_cast<double>(getAgZIPSize(index)) / 1048576.0
         << " agFileSize_mb: " << static_cast<double>(getAgFileSize(index)) / 1048576.0;
    return text.str();
}

// Number reading

long long DescriptorModel::readSize(const std::string& text)
{
    const std::string digits = numberText(text);
    return digits.empty() ? 0 : getCheckMinusSize(digits);
}

long long DescriptorModel::readInt64(const std::string& text)
{
    const std::string digits = numberText(text);
    return digits.empty() ? 0 : leadingNumber(digits);
}

int DescriptorModel::readInt32(const std::string& text)
{
    const long long value = readInt64(text);
    // Stops at the limits because a plain cast would wrap: "3000000000" gives 2147483647 here, not
    // -1294967296.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

long long DescriptorModel::getCheckMinusSize(const std::string& digits)
{
    // Only a '-' in front leads to the subtraction below. "12-3" reads as 12, while "-12-3" loses
    // both dashes and gives 4294967296 - 123 = 4294967173.
    if (digits.empty() || digits.front() != '-') return leadingNumber(digits);
    std::string unsignedDigits;
    for (char c : digits)
        if (c != '-') unsignedDigits += c;
    return 4294967296LL - leadingNumber(unsignedDigits);
}

// Only an empty text becomes "0". Unlike numberText this does not ask for a digit: "abc" gives ""
// and "-" stays "-".
std::string DescriptorModel::getOnlyNum(std::string text)
{
    if (text.empty()) return "0";
    std::string kept;
    for (char c : text)
        if (isNumberChar(c)) kept += c;
    return kept;
}
