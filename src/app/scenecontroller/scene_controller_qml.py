#!/usr/bin/env python3
"""The QML face of SceneController, from one table.

Writes into <out>/app/scenecontroller:
  SceneControllerQml.h          macros of the Q_PROPERTY lines (in property-index order), of the
                                signals (in declaration order) and of the accessors of the plain
                                values, and the struct of those values with their start values
                                (moc expands macros, but not files included inside a class)
  SceneControllerQmlTable.h     the same lists, and the invokable entries, for the tests

A plain value ("= start" in the last column) is stored in the struct and written by store and
announce; every other property names its hand-written READ and WRITE accessors.
"""
import re
import sys
from pathlib import Path

# name | type | access (rw, r, const, none) | change signal (- for none) | "= start" or "read write"
PROPERTIES = """
qsSceneQmlUrl | QString | rw | sceneQmlUrlChanged | =
nAppVersion | QString | rw | appVersionChanged | getAppVersion setAppVersion
nCurrentLanguage | QString | rw | currentLanguageChanged | =
fontStyle | QStringList | rw | fontStyleChanged | getFontStyle setFontStyle
nRefFontInfo | QString | rw | refFontInfoChanged | =
nFontInfo | QString | rw | fontInfoChanged | getFontInfo setFontInfo
nBoldFontInfo | QString | rw | boldFontInfoChanged | getBoldFontInfo setBoldFontInfo
nBrandColor | QString | rw | brandColorChanged | getBrandColor setBrandColor
nSceneID | int | rw | sceneIdChanged | getSceneID setSceneID
nSceneQmlAddress | QString | rw | sceneQmlAddressChanged | =
nBeforeSceneID | int | rw | beforeSceneIdChanged | = 0
nGotoBack | int | rw | gotoBackChanged | = 0
nBrandType | int | rw | brandChanged | getBrandNumber setBrandNumber
nPreviousLoginBrand | int | rw | - | getPreviousLoginBrand setPreviousLoginBrand
nSettingBrandType | int | rw | settingBrandChanged | getSettingBrandType setSettingBrandType
nBrandInfoShow | bool | rw | brandInfoShowChanged | = false
nRegionType | int | rw | regionChanged | getRegionNumber setRegionNumber
nRegionInfoShow | bool | rw | regionInfoShowChanged | = false
nAutoLogin | bool | rw | autoLoginChanged | = false
nSaveUserInfo | bool | rw | saveUserInfoChanged | = false
nSupportOnlineMap | bool | rw | supportOnlineMapChanged | isSupportOnlineMap setSupportOnlineMap
nDownloadSW | bool | rw | downloadSWChanged | = true
nDownloadMap | bool | rw | downloadMapChanged | = true
nSelectSubRegionNumber | QString | rw | selectSubRegionNumberChanged | =
nSelectSubRegionName | QString | rw | selectSubRegionNameChanged | =
nSelectDownloadSWSubRegion | bool | rw | selectDownloadSWSubRegionChanged | = false
nOnlineMapLastMode | bool | rw | onlineMapLastModeChanged | = false
nOnlineMapLastModeSelectedAll | bool | rw | onlineMapLastModeSelectedAllChanged | = false
nSelectSubRegionIndex | int | rw | selectSubRegionIndexChanged | = 0
nDealerSaveUserInfo | bool | rw | dealerSaveUserInfoChanged | = false
nLocation | QString | rw | locationChanged | =
nUserID | QString | rw | userIDChanged | =
nAccountEMail | QString | rw | accountEMailChanged | =
nUserPW | QString | rw | userPWChanged | =
nDealerUserID | QString | rw | dealerUserIDChanged | =
nDealerUserPW | QString | rw | dealerUserPWChanged | =
nUserType | int | rw | userTypeChanged | = 0
nStorageFolder | QString | rw | storageFolderChanged | getStorageFolder setStorageFolder
nTempStorageFolder | QString | rw | tempStorageFolderChanged | getTempStorageFolder setTempStorageFolder
nJoinInfo | bool | rw | joinInfoChanged | = false
nNaviFindInfo | bool | rw | naviFindInfoChanged | = false
nSdcardInfo | bool | rw | sdcardInfoChanged | = false
nNaviSoftwareLicenseCheck | bool | rw | naviSoftwareLicenseCheckChanged | getNaviSoftwareLicenseCheck setNaviSoftwareLicenseCheck
nTermsAgreeCheck | bool | rw | termsAgreeCheckChanged | = false
nConsignmentAgreeCheck | bool | rw | consignmentAgreeCheckChanged | = false
nLicenseDoc | QString | rw | licenseDocChanged | =
nTermsofUseDoc | QString | rw | termsofUseDocChanged | =
nConsignmentAgreeDoc | QString | rw | consignmentAgreeDocChanged | =
nNaviSoftwareLicenseDoc | QString | rw | naviSoftwareLicenseDocChanged | =
nFinishComplete | bool | rw | finishCompleteChanged | = false
nNoticeResultYn | bool | rw | noticeResultYnChanged | = false
notices | QVariantList | r | noticesChanged | getNotices -
nNetworkState | int | rw | networkStateChanged | getNetworkState setNetworkState
nSelectStorageType | int | rw | selectStorageTypeChanged | getSelectedStorageType setSelectedStorageType
nOnlineNaviEnable | bool | rw | onlineNaviEnableChanged | = false
nParseErrorStatus | bool | rw | parseErrorStatusChanged | = false
nDeeplinkRun | bool | rw | deeplinkRunChanged | isDeeplinkRun setDeeplinkRun
nDeeplinkBack | bool | rw | deeplinkBackChanged | = false
nDeeplinkVehiclename | QString | rw | deeplinkVehiclenameChanged | =
nDeeplinkDevicename | QString | rw | deeplinkDevicenameChanged | =
nDeeplinkSelectedVehicle | bool | rw | deeplinkSelectedVehicleChanged | = false
nDeeplinkEmail | QString | rw | deeplinkEmailChanged | =
nDeeplinkPassword | QString | rw | deeplinkPasswordChanged | =
nSelectedVehicleinfo | int | rw | selectedVehicleinfoChanged | notificationValue setSelectedVehicleinfo
nLoginVehicleInfoList | int | rw | loginVehicleInfoListChanged | notificationValue setLoginVehicleInfoList
nOtherBrandVehicleinfo | int | rw | otherBrandVehicleinfoChanged | notificationValue setOtherBrandVehicleinfo
nOtherBrandVehicleUpdate | int | none | - | - -
nMatchedBrand | QString | const | - | getMatchedBrand -
nMatchedModel | QString | const | - | getMatchedModel -
nSameSoftwareVehicles | QList<QString> | rw | - | getSameSoftwareVehicles setSameSoftwareVehicles
nSameSoftwareVehiclesEnglish | QList<QString> | rw | - | getSameSoftwareVehiclesEnglish setSameSoftwareVehiclesEnglish
nNewMap | int | rw | newMapChanged | notificationValue setNewMap
nSearchVersion | int | rw | searchVersionChanged | notificationValue setSearchVersion
nTopVehicleInfo | int | rw | topVehicleInfoChanged | notificationValue setTopVehicleInfo
nqNetworkInfo | int | rw | networkInfoChanged | notificationValue setQNetworkInfo
nqDownloadInfo | int | rw | downloadInfoChanged | notificationValue setQDownloadInfo
nUpdatePreparation | int | rw | updatePreparationChanged | notificationValue setUpdatePreparation
nAuthenticatedVehicle | int | rw | authenticatedVehicleChanged | = 0
nStoragePath | QString | rw | storagePathChanged | getStoragePath setStoragePath
termsOfUseCollectionPersonalInformation | QString | const | - | getCollectionPersonalInformation -
termsOfUseProcessingPersonalInformation | QString | const | - | getProcessingPersonalInformation -
nDiskIndex | int | rw | - | getDiskIndex setDiskIndex
nSelectedDiskIndex | int | rw | - | getSelectedDiskIndex setSelectedDiskIndex
nLoginType | LoginConstants::eLoginType | rw | loginTypeChanged | getLoginType setLoginType
strSelectedVehicleINFRemoteURL | QString | r | selectedVehicleINFRemoteURLChanged | getStrSelectedVehicleINFRemoteURL -
strSelectedVehicleName | QString | r | selectedVehicleNameChanged | getStrSelectedVehicleName -
strSelectedVehicleNameEng | QString | r | selectedVehicleNameEngChanged | getStrSelectedVehicleNameEng -
strSelectedVehicleNaviInfo | QString | r | selectedVehicleNaviInfoChanged | getStrSelectedVehicleNaviInfo -
strSelectedVehicleSaveType | QString | r | selectedVehicleSaveTypeChanged | getStrSelectedVehicleSaveType -
strSelectedVehicleImageName | QString | r | selectedVehicleImageNameChanged | getStrSelectedVehicleImageName -
strVehicleImagesPath | QString | rw | vehicleImagesPathChanged | =
nAllowSDCardInfo | bool | rw | sdCardInfoChanged | = false
nViewSelectedVehicleInfo | bool | rw | viewSelectedVehicleInfoChanged | = false
nLayoutMirroringEnabled | bool | rw | layoutMirroringEnabledChanged | = false
nSettingMode | bool | rw | settingModeChanged | = false
nVehicleInfoChangeMode | bool | rw | - | getVehicleInfoChageMode setVehicleInfoChageMode
nVtlGlobalOn | bool | rw | vtlGlobalOnChanged | getVtlGlobalOn setVtlGlobalOn
nVtlDebugTime | QString | rw | vtlDebugTimeChanged | getVtlDebugTime setVtlDebugTime
nTempFileDeletingStatus | int | rw | tempFileDeletingStatusChanged | = -1
nRegionSearviceDisable | bool | rw | regionSearviceDisableChanged | = false
nDevUpdateUrl | bool | r | DevServerChanged | getDevServer -
strError | QString | r | ErrorCodeChanged | getErrorCode -
nSettingDefaultRegion | bool | rw | settingDefaultRegionChanged | = false
strUnsupportedRegions | QString | rw | unsupportedRegionsChanged | =
"""

SIGNALS = """
sceneQmlUrlChanged()
bootCompleteChanged()
appVersionChanged()
sceneIdChanged()
sceneQmlAddressChanged()
beforeSceneIdChanged()
gotoBackChanged()
closingPopupRequested()
backClicked()
brandChanged()
settingBrandChanged()
currentLanguageChanged()
onlineNaviEnableChanged()
parseErrorStatusChanged()
liveServerStateChanged()
deeplinkRunChanged()
deeplinkBackChanged()
deeplinkModelnameChanged()
deeplinkVehiclenameChanged()
deeplinkDevicenameChanged()
deeplinkSelectedVehicleChanged()
deeplinkEmailChanged()
deeplinkPasswordChanged()
brandInfoShowChanged()
regionChanged()
regionInfoShowChanged()
dealerModeCondChanged()
vehicleSettingModeChanged()
setSaveBackupSettingValue()
autoLoginChanged()
saveUserInfoChanged()
supportOnlineMapChanged()
downloadSWChanged()
downloadMapChanged()
selectSubRegionNameChanged()
selectSubRegionNumberChanged()
selectDownloadSWSubRegionChanged()
onlineMapLastModeChanged()
onlineMapLastModeSelectedAllChanged()
selectSubRegionIndexChanged()
dealerSaveUserInfoChanged()
languageChanged(QString languageId)
fontStyleChanged()
refFontInfoChanged()
fontInfoChanged()
boldFontInfoChanged()
brandColorChanged()
locationChanged()
userIDChanged()
accountEMailChanged()
userPWChanged()
dealerUserIDChanged()
dealerUserPWChanged()
viewSelectedVehicleInfoChanged()
userTypeChanged()
storageFolderChanged()
tempStorageFolderChanged()
joinInfoChanged()
naviFindInfoChanged()
sdcardInfoChanged()
naviSoftwareLicenseCheckChanged()
termsAgreeCheckChanged()
consignmentAgreeCheckChanged()
licenseDocChanged()
termsofUseDocChanged()
consignmentAgreeDocChanged()
naviSoftwareLicenseDocChanged()
finishCompleteChanged()
noticeResultYnChanged()
noticesChanged()
noticeTitleChanged()
noticePubDateChanged()
noticeDtlUrlChanged()
noticeLtUrlChanged()
networkStateChanged()
loginTypeChanged()
selectStorageTypeChanged()
selectedVehicleinfoChanged()
loginVehicleInfoListChanged()
otherBrandVehicleinfoChanged()
otherBrandVehicleUpdateChanged()
newMapChanged()
searchVersionChanged()
topVehicleInfoChanged()
networkInfoChanged()
downloadInfoChanged()
updatePreparationChanged()
authenticatedVehicleChanged()
storagePathChanged()
licenseChanged()
selectedVehicleINFRemoteURLChanged()
selectedVehicleNameChanged()
selectedVehicleNameEngChanged()
selectedVehicleNaviInfoChanged()
selectedVehicleSaveTypeChanged()
selectedVehicleImageNameChanged()
vehicleImagesPathChanged()
testVehicleChanged()
selectedVehicleStepChanged()
sdCardInfoChanged()
layoutMirroringEnabledChanged()
dealerDownLoadProgressBar(int state, qlonglong bytesReceived, qlonglong bytesTotal, float speed, int progress)
autoDownloadForceComplete()
portableFileCopyProgressBar(qlonglong bytesReceived, qlonglong bytesTotal, float speed, int progress, int remain)
vehicleInfoChanged()
vehicleInfoSetting()
removableDetect()
settingModeChanged()
vehicleTextFieldOff()
vehicleModeSwListChanged(QVariantList swModelList, QVariantList deviceList, QVariantList vehicleList, QVariantList DuplicateSWList)
diskLackOfSpaceChanged(QString remainingSpace, QString requiredSpace)
dealerDriveNameAllList(QVariantList driveNameAllList)
onlineNaviSubRegionAllList(QVariantList subRegionNameAllList)
vtlGlobalOnChanged()
vtlDebugTimeChanged()
updateSelectedVehicleInfoScreen()
tempFileDeletingStatusChanged()
regionSearviceDisableChanged()
settingDefaultRegionChanged()
unsupportedRegionsChanged()
DevServerChanged()
ErrorCodeChanged()
autoDownloadRestart()
"""

# The invokable operations as the class declares them (slot, private slot or method), in the
# order of the header; an argument with a default adds one entry per shorter form.
INVOKABLES = """
slot | void initialize()
slot | void onSceneState(int nState, int nType)
slot | void sendSceneID(int sceneID)
slot | void sendCurrentViewMode(int sceneID)
slot | void sendBeforeSceneViewMode(int sceneID)
slot | void closePopup()
slot | void clickBack()
slot | void sendGotoBack(int currentScendID)
slot | void setSceneState(int nState)
slot | void onSelectVehicleInfoComplete()
slot | QString getSceneNameQStr(int ID)
slot | void setOnlineSwDownloadCheckButton()
slot | void sendSettingDocReadeRequest()
slot | void sendHideProgram()
slot | void sendNetworkChecking()
slot | void sendCopyPauseRetryAbort(int nSel)
slot | void sendSelectSavePathInfo(QString selectSavePathInfo)
slot | void sendFinishComplete(bool force = false)
slot | void selectBrand(int brand)
slot | void sendBrandType(int brd)
slot | bool hasBrandSelection()
slot | bool isNonMemberRegion()
slot | bool isAllowToGuide()
slot | void sendCurrentLanguage(QString currentLanguage)
slot | void sendRegionCountry(int region)
slot | void setLocationName(int region)
slot | void sendSettingsSave(int region, int brand)
slot | void sendSettingsCancel()
slot | void saveSettings(QString language, int region, int brand, bool autoLogin, bool deleteTempFilesOnClose)
slot | QStringList regionLanguages(int region)
slot | void changeBrand(int brand)
slot | void changeRegion(QString region)
slot | void sendAutoLogin(bool check, bool save)
slot | void sendSaveUserInfo(bool check)
slot | void sendDealerSaveUserInfo(bool check)
slot | void sendIDEmail(QString IdEmail)
slot | void sendPassword(QString password)
slot | void sendUserType(int userType)
slot | void sendLoginStart(QString IdEmail, QString password)
slot | void deleteIdPassword()
slot | void sendJoinInfo(bool check)
slot | void sendNaviFindInfo(bool check)
slot | void sendSdcardInfo(bool check)
slot | void sendTermsAgree(bool SoftwareLicense, bool TermsAgree = false, bool ConsignmentAgree = false)
slot | void setTermsOptionChange()
slot | bool isInstallIniEqualTermsVersion()
slot | void setForceSendPrivateV2()
method | void setNaviSoftwareLicenseCheckFromExtern(bool softwareLicense)
method | bool getNaviSoftwareLicenseCheckFromExtern()
slot | void sendSaveFolder(QString saveFolder)
slot | bool isRemovalDisk(QString saveFolder)
slot | int sendSaveFolderCheck(QString saveFolder, bool bSttingView, bool bFromSetting = false)
slot | void sendSaveFolderModify(QString saveFolder)
slot | void sendSaveDownloadFolder(QString saveFolder)
slot | void sendSaveFolderINI()
slot | QString getSaveFolderINI()
slot | bool getHardDiskFreeSize(qlonglong selectedTotalSize)
slot | QVariantList getStorageFolderList()
slot | QVariantList getStorageFolderCards()
slot | QString getRemainStorageSize()
slot | bool getAllowSDCardInfoValue()
slot | void sendAllowSDCardInfo(bool check)
slot | void sendSaveAllowSDCardInfo()
method | bool isAllowSDCardInfoUserGuideShowHide()
slot | QString getStorageType()
slot | void setDiskIndex(int diskIndex)
slot | int getDiskIndex()
slot | int getSelectedDiskIndex()
slot | void setSelectedDiskIndex(int selectDiskIndex)
slot | void getSelectDiskInfo(std::vector<std::pair<std::string,StorageDeviceInfo>>& driverList)
slot | std::string getSelectDrivePath()
slot | void setSelectDiskInfo()
slot | void updateSelectedDiskInfo(std::pair<std::string,StorageDeviceInfo> deviceInfo)
slot | std::string getExtractDiskName(std::string name)
slot | QString getSelectDrivePathInfo()
slot | bool existSelectedDrive()
method | QVariantList getDriveNameAllList()
slot | void sendTempFileDelete()
slot | void sendTempFolderDelete(bool bSetting)
slot | bool sendDownloadFolderOpen(QString folderName, bool findExistingDirectory = false)
slot | bool isNoProgramToOpen()
slot | void doDelDownloadedFolder(QString searchModel)
slot | bool isExistIniFile(QString iniFile)
slot | QVariantList getVehicleNameList(QString searchName)
slot | QVariantList getVehicleNameListSearch(QString searchName)
method | QVariantList getOnlyVehicleNameList(QString searchName)
slot | QVariantList getDeviceNameList(QString vehicleName, QString searchName)
slot | QVariantList getSWVersionList(QString vehicleName, QString searchName)
slot | void getVehicleModelSWList(QString searchName)
slot | void setSelectedListVehicleName(QString vehicleName)
slot | QString getSelectedListVehicleName()
slot | void setDurationTime(bool isFinish)
slot | void setSelectedDeviceName(QString deviceName)
slot | QString getSelectedDeviceName()
method | QStringList getVehiclePlatformModelList(QString searchPlatform)
method | void setCommonModelListZero()
method | void addCommonModelList(QString registModel)
method | void setCommonModelReg()
method | void setVehiclePlatformModelList(QString searchModel)
method | bool sendSelectVehicleInfo()
method | qlonglong getDealerSelectedDeivceName(QString deviceName)
method | bool getExistSearchVersionShowHide()
method | bool getDealerCheck()
method | void eraseCommonsFolder()
method | void setCarSelectedCount(int count)
method | bool isCommonSource()
method | bool is_2777()
method | bool getImageFileCheck(QString downImageFile, bool _bOnlyDownImageFileCehck = false)
slot | QVariantMap getVehicleNoticeData()
slot | void setStartDownloadCrateAtTime()
slot | void setCompleteDownloadCrateAtTime()
slot | bool isAutoDownload()
slot | bool isAutoDnStarted()
slot | QString getPlatformName()
slot | QString getPlatformFormat()
method | QString getPlatformFormatEx()
slot | QString getCurrentPlatform()
slot | bool isSupportedPlf_Data(int plfCode)
slot | QString getVehicleImageName()
slot | QString getDeviceImageName()
slot | QString getMapImageName()
slot | QString getVehicleName()
slot | QString getReleaseDate()
slot | QString getDeeplinkSwVersion()
slot | QString getDevServerName()
slot | bool checkDownloadfileInVersion()
slot | QString getVerFileSwVersion()
slot | QString getVerFileMapVersion()
slot | QString getCurrSwVersion()
slot | QString getCurrMapVersion()
slot | void setSelectedSubRegionCode(QString subRegionCode, bool isSavedIni = false)
slot | QString getSelectedSubRegionCode()
slot | void setDownloadMapFileList()
method | QVariantList getSubRegionNameAllList()
method | QVariantList getSubRegionNameFilterList(QString str)
slot | void sendSdUsbHelpUrl()
slot | void sendSetupDetailUrl()
slot | void sendOpenUrlRequest(int urlType)
slot | void sendOpenUrlRequest(QString url)
slot | QString sendInsertStringRequest(int urlType, QString strOrigin)
slot | void sendSystemInfoUrl(bool bSenario = false)
slot | QString getSystemInfoUrl()
slot | bool checkDevelopWebViewServer()
slot | bool isWebLink(QString address)
private slot | void sendOpenUrlRequestInternal(int urlType)
private slot | void sendOpenUrlRequestInternal(QString url)
private slot | void sendSdUsbHelpUrlInternal()
private slot | void sendSetupDetailUrlInternal()
slot | void sendDebugLogD6(QString StorageType)
slot | void settingErrorLogE1()
slot | void sendDebugLogD9()
slot | void sendDebugLogD10()
slot | void sendDebugLogD11()
slot | void sendErrorLogE11Copy(QString filePath)
slot | void sendErrorLogE11RemoveUsb(QString driveName)
slot | void sendErrLogD7(QString searchModel)
slot | void debugModeRequest()
slot | void executeQuillonForTuning()
slot | int getPubErrCode()
slot | void setPubErrCode(int Code)
slot | bool isStartDownloadScene()
slot | void setStartDownloadScene()
slot | void setStartDownloadSceneInit()
slot | void chkDoAndStartDownloadScene()
slot | int getSelectedRegionIdx()
slot | void setSelectedRegionIdx(int idx)
slot | bool isDnAll()
slot | void setDnAll(bool bSet)
slot | void setAutoDnStarted(bool bSet)
slot | void setStartCurrIdx_RegionBrand()
slot | void setNextIdx_RegionBrand()
slot | int getNowValRegionBrand(int regionIdx)
slot | void setAutoDnLoginKind(int kind)
slot | int getAutoDnLoginKind()
slot | void setAutoDnAll_Region(bool bSet)
slot | bool isAutoDnAll_Region()
slot | void setAutoDnAll_Region_CurrIdx(int idx)
slot | int getAutoDnAll_Region_CurrIdx()
slot | void setAutoDnDealerId(QString str)
slot | QString getAutoDnDealerId()
slot | void setAutoDnDealerPass(QString str)
slot | QString getAutoDnDealerPass()
slot | void setDownTotCarCount(int nCnt)
slot | void removeOldAutoDownInfoFile()
slot | void writeAutoDownInfo()
slot | void setDnRetryWhenLoginErr(bool bSet)
slot | bool isDnRetryWhenLoginErr()
slot | bool startUnattendedRun()
slot | bool finishUnattendedPair()
slot | void guideCompareURL()
slot | void setTestComplete(bool bSet)
slot | bool isTestComplete()
slot | void setAPITestRegion(QString qsRegion, bool bAll = false)
slot | QString getLanguageListFromUnitTest(QString qsRegion)
slot | void startAPITest(QString qsLanguage = "ALL", QString qsBrand = "ALL", QString qsID = "", QString qsPassword = "")
slot | bool getAPITestEnable()
slot | bool getInspectorDownloadEnable()
method | void initCompare()
method | void startCompare()
method | void endCompare()
method | void setCarName(QString qCarName)
method | void setModelName(QString qModelName)
method | void setPlatform(QString qPlatform)
method | void setStorage(QString qStorage)
method | void setFormatName(QString qFormatName)
method | void setSystemGuideURL(QString systemGuideURL)
method | void setUpdateGuideURL(QString updateGuideURL)
method | void write_TestCompareInfo_AllClientCarDeviceInfo()
method | bool isAllScenarioStarted()
method | void setTrueAllScenarioStarted()
method | void setFalseAllScenarioStarted()
method | int getIdxScenario()
method | void setIdxScenario(int idx)
method | bool isScenarioStarted()
method | void setTrueScenarioStarted()
method | void setFalseScenarioStarted()
method | void setQtTimeStart()
method | int getQtTimeElapsed()
"""

SCALARS = {"int", "bool", "qlonglong", "float"}


def rows(text):
    return [[cell.strip() for cell in line.split("|")] for line in text.strip().splitlines()]


def stem(name):
    """The property name without its lower-case type prefix, capitalised."""
    return re.sub(r"^(qs|str|n)(?=[A-Z])", "", name)


def start_value(ctype, given):
    if given:
        return given
    return {"int": "0", "bool": "false"}.get(ctype, "")


def split_arguments(text):
    """The arguments of a declaration, splitting at commas outside template brackets."""
    parts, depth, current = [], 0, ""
    for char in text:
        depth += char == "<"
        depth -= char == ">"
        if char == "," and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += char
    if current.strip():
        parts.append(current.strip())
    return parts


def parse_function(declaration):
    match = re.fullmatch(r"(.+?)\s+(\w+)\((.*)\)", declaration)
    result, name, arguments = match.groups()
    parsed = []
    for argument in split_arguments(arguments):
        default = "=" in argument
        head = argument.split("=")[0].strip()
        ctype, arg_name = re.fullmatch(r"(.+?)\s*(\w+)", head).groups()
        parsed.append((ctype.strip(), arg_name, default))
    return result, name, parsed


def cstr(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    out = Path(sys.argv[1]) / "app" / "scenecontroller"
    out.mkdir(parents=True, exist_ok=True)
    banner = "// Generated by src/app/scenecontroller/scene_controller_qml.py; do not edit.\n"

    properties, values, value_accessors, property_rows = [], [], [], []
    for index, (name, ctype, access, notify, how) in enumerate(rows(PROPERTIES)):
        notify_part = "" if notify == "-" else f" NOTIFY {notify}"
        if how.startswith("="):
            member = stem(name)[0].lower() + stem(name)[1:]
            getter, setter = "get" + stem(name), "set" + stem(name)
            values.append(f"    {ctype} {member}{{{start_value(ctype, how[1:].strip())}}};")
            parameter = ctype if ctype in SCALARS else f"{ctype} const&"
            value_accessors.append(f"    {ctype} {getter}() const {{ return screen(&QmlValues::{member}); }}")
            value_accessors.append(
                f"    void {setter}({parameter} value) {{ storeAndAnnounce(&QmlValues::{member}, value, &SceneController::{notify}); }}")
        else:
            getter, setter = how.split()
        if access == "none":
            declaration = f"{ctype} {name}"
        elif access == "const":
            declaration = f"{ctype} {name} READ {getter} CONSTANT"
        elif access == "r":
            declaration = f"{ctype} {name} READ {getter}{notify_part}"
        else:
            declaration = f"{ctype} {name} READ {getter} WRITE {setter}{notify_part}"
        properties.append(f"    Q_PROPERTY({declaration})")
        property_rows.append(
            f"    {{{index}, {cstr(name)}, {cstr(ctype)}, {cstr(access)}, {cstr('' if notify == '-' else notify)}}},")

    signals, signal_rows = [], []
    for index, line in enumerate(SIGNALS.strip().splitlines()):
        _, name, arguments = parse_function("void " + line.strip())
        signals.append(f"    void {line.strip()};")
        types = ", ".join(cstr(t) for t, _, _ in arguments)
        signal_rows.append(f"    {{{index}, {cstr(name)}, {{{types}}}}},")

    invokable_rows = []
    for kind, declaration in rows(INVOKABLES):
        result, name, arguments = parse_function(declaration)
        count = len(arguments)
        while True:
            types = ", ".join(cstr(t) for t, _, _ in arguments[:count])
            cloned = "true" if count < len(arguments) else "false"
            invokable_rows.append(f"    {{{cstr(kind)}, {cstr(result)}, {cstr(name)}, {{{types}}}, {cloned}}},")
            if count == 0 or not arguments[count - 1][2]:
                break
            count -= 1

    def macro(name, lines):
        return f"#define {name} \\\n" + " \\\n".join(lines) + "\n"

    (out / "SceneControllerQml.h").write_text(
        banner + "#pragma once\n\n#include <QString>\n#include <QStringList>\n\n"
        "// The properties, in property-index order.\n" + macro("VTL_SCENE_CONTROLLER_PROPERTIES", properties)
        + "\n// The signals, in declaration order.\n" + macro("VTL_SCENE_CONTROLLER_SIGNALS", signals)
        + "\n// The accessors of the plain values.\n" + macro("VTL_SCENE_CONTROLLER_VALUE_ACCESSORS", value_accessors)
        + "\n// The plain values and their start values.\nstruct QmlValues {\n" + "\n".join(values) + "\n};\n")
    (out / "SceneControllerQmlTable.h").write_text(
        banner
        + "#pragma once\n\n#include <vector>\n\n"
        + "// The QML face of SceneController as a table, for the tests.\n"
        + "struct QmlProperty {\n    int index;\n    const char* name;\n    const char* type;\n"
        + "    const char* access;\n    const char* notify;\n};\n"
        + "struct QmlSignal {\n    int index;\n    const char* name;\n    std::vector<const char*> types;\n};\n"
        + "struct QmlInvokable {\n    const char* kind;\n    const char* result;\n    const char* name;\n"
        + "    std::vector<const char*> types;\n    bool cloned;\n};\n\n"
        + "inline const std::vector<QmlProperty> kQmlProperties = {\n" + "\n".join(property_rows) + "\n};\n"
        + "inline const std::vector<QmlSignal> kQmlSignals = {\n" + "\n".join(signal_rows) + "\n};\n"
        + "inline const std::vector<QmlInvokable> kQmlInvokables = {\n" + "\n".join(invokable_rows) + "\n};\n")


if __name__ == "__main__":
    main()
