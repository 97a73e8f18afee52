// Scene-controller operations behind the target drives of the storage pages: the targets (the
// download folder, then the drives), the confirmed one and its INI record, the SD-card guide.
#include "app/scenecontroller/SceneController.h"

#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "domain/DefLanguages.h"
#include "domain/LocaleFormat.h"
#include "managers/vehicle/VehicleManager.h"
#include "platform/HPlatformInterface.h"
#include "platform_shims/apple/FileSystemName.h"

#include <QDir>

namespace {

// A size of a target as the interface shows it: the download folder's volume counts 10^9 bytes a
// GB, a drive 2^30.
QString sizeText(double gigabytes, bool drive, QString const& language)
{
    // The same figure means different amounts: 2 is 2,000,000,000 bytes for the download folder
    // and 2,147,483,648 for a drive. The flag therefore has to match where the size came from.
    return localeformat::size(gigabytes, drive ? localeformat::BINARY_GB : localeformat::DECIMAL_GB, language);
}

// The drive card of a target: its name (the download folder's text for the folder), its sizes
// and its file system as users name it.
QVariantMap cardOf(StorageDeviceInfo const& target, bool drive, QString const& language)
{
    // A volume name can hold a letter and its accent as two characters. Form C joins them, so "e"
    // plus an accent becomes a single "é".
    return {{"name", drive ? QString::fromStdString(target.volumeName).normalized(QString::NormalizationForm_C)
                           : DefLanguages::tr("LID_PC_20200_05")},
            {"total", sizeText(target.totalSize, drive, language)},
            {"free", sizeText(target.freeSize, drive, language)},
            {"fileSystem", QString::fromStdString(apple::shownFileSystemName(target.fileSystemName))}};
}

} // namespace

// Measures the folder and the drives anew and rebuilds mStorageTargets. Call it before
// getStorageFolderCards or setSelectDiskInfo, which read the targets of the last rebuild and look
// for no drives themselves.
QVariantList SceneController::getStorageFolderList()
{
    const std::string folder = getStorageFolder().toStdString();
    StorageDeviceInfo hardDisk;
    hardDisk.volumeName = folder;
    StorageDeviceList drives;
    if (VehicleManager* vehicles = mVehicleManager) {
        vehicles->getFreeSize(folder, hardDisk.totalSize, hardDisk.freeSize);
        vehicles->getRemovableDriveInfo(drives);
    }
    // Row 0 is the download folder and the drives follow. Without a vehicle manager the drive list
    // handed over here is empty.
    const std::vector<StorageTargets::Target> shown = mStorageTargets.rebuild({folder, hardDisk}, drives);

    QVariantList rows;
    const QString language = getCurrentLanguage();
    const E_REGION_ID region = getRegion();
    QString hardDiskRow =
        DefLanguages::tr("LID_PC_20200_05") + " [ " + sizeText(hardDisk.totalSize, false, language) + " ]";
    // The free space is added to the folder's row except in REGION_KR, REGION_US and REGION_EU,
    // where the row ends after the total.
    if (region != REGION_KR && region != REGION_US && region != REGION_EU)
        hardDiskRow += " - " + DefLanguages::tr("LID_PC_20200_08") + " " + sizeText(hardDisk.freeSize, false, language);
    rows.append(hardDiskRow);
    const bool arabic = language == QLatin1String("ar_ME");
    // Starts at 1 because the folder's row has been added above, with its own text.
    for (size_t row = 1; row < shown.size(); ++row) {
        const StorageDeviceInfo& drive = shown[row].second;
        const QString name = QString::fromStdString(drive.volumeName).normalized(QString::NormalizationForm_C);
        // Arabic writes the unit before the figure here.
        const localeformat::ShownSize size = localeformat::shownSize(drive.totalSize, localeformat::BINARY_GB);
        // Figure and unit are formatted apart so that they can be joined in either order; sizeText
        // returns them already joined.
        const QString figure = localeformat::number(size.value, size.decimals, language);
        const QString unit = localeformat::unitName(size.unit, language);
        rows.append(
            name + " " + DefLanguages::tr("LID_PC_20200_04") +
            (arabic ? " ( " + unit + " " + figure + " )" : " ( " + sizeText(drive.totalSize, true, language) + " )"));
        __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER][LIST] driveName : [%s], totalSize: [%0.2f]",
                  getLastFileName(drive.volumeName).c_str(), drive.totalSize);
    }
    return rows;
}

QVariantList SceneController::getStorageFolderCards() const
{
    QVariantList cards;
    const QString language = getCurrentLanguage();
    // The loop has no upper bound of its own: it ends at the first row without a target, so an
    // empty target list gives no cards. Row 0 is the folder, hence row != 0 marks a drive.
    for (int row = 0;; ++row) {
        const std::optional<StorageTargets::Target> target = mStorageTargets.atRow(row);
        if (!target) break;
        cards.append(cardOf(target->second, row != 0, language));
    }
    return cards;
}

bool SceneController::isAllowSDCardInfoUserGuideShowHide() const
{
    std::string value;
    if (HPlatformInterface* facade = mFacade)
        facade->getVtlINI(inihelper::KEY_SD_CARD_ALLOW_INFO, value, inihelper::SECTION_COMMON);
    // Only the exact word counts. An empty value, which is also what remains without a facade,
    // reads as not checked.
    return value == "checked";
}

bool SceneController::getAllowSDCardInfoValue()
{
    // True when the guide was ticked away or the storage type does not contain "SD". Unticked with
    // an SD type gives false, unticked with "USB" gives true. The letters must be capitals.
    return isAllowSDCardInfoUserGuideShowHide() || !getStorageType().contains(QLatin1String("SD"));
}

void SceneController::sendAllowSDCardInfo(bool check)
{
    __brdebug(LOG_INFO, __func__, "[SYSTEM][USB][ALLOW] check = [%d]", check);
    // Keeps the tick only in the program's state; sendSaveAllowSDCardInfo writes it to the INI.
    setAllowSDCardInfo(check);
}

void SceneController::sendSaveAllowSDCardInfo()
{
    // An unticked box is written as an empty value rather than left out, so it replaces a
    // "checked" saved earlier.
    const bool checked = getAllowSDCardInfo();
    if (HPlatformInterface* facade = mFacade)
        facade->setVtlINI(inihelper::KEY_SD_CARD_ALLOW_INFO, checked ? "checked" : "", inihelper::SECTION_COMMON);
}

void SceneController::setSelectDiskInfo()
{
    // The confirmed row names its target, also where an earlier drive without a size has no row.
    const int row = getSelectedDiskIndex();
    const std::optional<StorageTargets::Target> target = mStorageTargets.atRow(row);
    // The selection is replaced even when the row has no target, so that a drive confirmed earlier
    // does not linger in it. The INI record is left as it was in that case, because the method
    // returns before writing.
    mSelection.setDrives(target ? StorageDeviceList{*target} : StorageDeviceList());
    if (!target) return;
    const StorageDeviceInfo& drive = target->second;
    __brdebug(LOG_INFO, __func__, "[DISK][INFO][SET][INI] DiskIndex[%d], volumeName [%s], serialNumber [%s]", row,
              getLastFileName(drive.volumeName).c_str(), drive.serialNumber.c_str());
    HPlatformInterface* facade = mFacade;
    if (!facade) return;
    const auto write = [facade](inihelper::eKeyOfINI key, std::string const& value) {
        facade->setVtlINI(key, value, inihelper::SECTION_COMMON);
    };
    write(inihelper::KEY_VOLUME_NAME, drive.volumeName);
    write(inihelper::KEY_VOLUME_PATH, drive.volumePath);
    write(inihelper::KEY_VOLUME_LABEL, drive.volumeLabel);
    // std::to_string writes six decimals, so a size of 29.8 is stored as "29.800000". The
    // read-only flag below is stored as "1" or "0".
    write(inihelper::KEY_TOTAL_SIZE, std::to_string(drive.totalSize));
    write(inihelper::KEY_FREE_SIZE, std::to_string(drive.freeSize));
    write(inihelper::KEY_READ_ONLY, std::to_string(drive.readOnly ? 1 : 0));
}

std::string SceneController::getExtractDiskName(std::string name)
{
    // The name comes back unchanged, so existSelectedDrive tests the full selected path.
    return name;
}

QString SceneController::getSelectDrivePathInfo()
{
    return QString::fromStdString(getSelectDrivePath());
}

bool SceneController::existSelectedDrive()
{
    const std::string path = getSelectDrivePath();
    const std::string name = getExtractDiskName(path);
    // Tested anew on each call, so a drive unplugged after it was selected is reported as gone.
    const bool exists = FileUtils::fileExists(name.c_str());
    __brdebug(LOG_INFO, __func__, "selectedDrivePath: %s, selectedDriveName: %s, existSelectedDrive: %d",
              getLastFileName(path).c_str(), getLastFileName(name).c_str(), exists);
    return exists;
}
