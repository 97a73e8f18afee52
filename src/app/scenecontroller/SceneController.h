#pragma once

#include "app/ApiTestRun.h"
#include "app/PlatformData.h"
#include "app/scenecontroller/AccountState.h"
#include "app/scenecontroller/GuideLinksState.h"
#include "app/scenecontroller/PlatformTableState.h"
#include "app/scenecontroller/RegionBrandState.h"
#include "app/scenecontroller/SceneControllerQml.h"
#include "app/scenecontroller/SceneListeners.h"
#include "app/scenecontroller/ScreenState.h"
#include "app/scenecontroller/SelectedVehicleState.h"
#include "app/scenecontroller/VehicleListsState.h"
#include "app/StorageTargets.h"
#include "app/UrlOpener.h"
#include "app/UnattendedDownloadWalk.h"
#include "core/region/Region.h"
#include "domain/Brand.h"
#include "domain/CSubRegion.h"
#include "domain/VehicleInfo.h"
#include "download/DescriptorFindings.h"
#include "managers/liveupdate/ILiveUpdateScreen.h"
#include "managers/login/ILoginScreen.h"
#include "managers/login/LoginConstants.h"
#include "managers/scene/IHSceneListener.h"
#include "managers/setting/ISettingScreen.h"
#include "managers/update/IUpdateScreen.h"
#include "managers/vehicle/IDriveFormatScreen.h"
#include "managers/vehicle/IVehicleScreen.h"
#include "platform/IPlatformScreens.h"
#include "server/responses/NoticeResponse.h"
#include "storage/StorageDeviceInfo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct GuideServer;
class URL;
class HPlatformInterface;
class LoginManager;
class SettingManager;
class UpdateManager;
class UpdateSceneController;
struct ScreenControllers;
class VehicleManager;

// The QML-facing controller of the screens, one per process. It lives on the GUI thread; its
// setters may be called from any thread and make their change there (as a queued call). The
// facade builds the server requests' context from it and resolves the car lists' pictures through
// its platform table (IServerScreens), and shows the server replies' parts on it
// (IServerReplyScreens), both installed at start-up; the managers use it as their screens
// (IUpdateScreen, IVehicleScreen, IDriveFormatScreen).
//
// What QML sees comes first: the properties and signals (generated from their table by
// scene_controller_qml.py), then the invokable operations by topic.
class SceneController : public QObject,
                        public IHSceneListener,
                        public IServerScreens,
                        public IServerReplyScreens,
                        public IUpdateScreen,
                        public IVehicleScreen,
                        public IDriveFormatScreen,
                        public ILoginScreen,
                        public ISettingScreen,
                        public ILiveUpdateScreen,
                        public ISystemScreens {
    Q_OBJECT
    VTL_SCENE_CONTROLLER_PROPERTIES

signals:
    VTL_SCENE_CONTROLLER_SIGNALS

    // ---- Invokable operations ----
    // Scene events and navigation.
public slots:
    void initialize() {}
    // Calls every listener whose mask shares a bit with `mask`, on the caller's thread.
    void onSceneState(int mask, int event) override;
    void sendSceneID(int sceneID);
    // Shows the screen or popup `sceneId`.
    void sendCurrentViewMode(int sceneId) override;
    // Shows nBeforeSceneID again (nothing when `sceneID` is already it).
    void sendBeforeSceneViewMode(int sceneID);
    void closePopup();
    void clickBack();
    // Works out the back-key target of the scene `currentScendID`.
    void sendGotoBack(int currentScendID);
    // Only logs the scene's name.
    void setSceneState(int state) override;
    void onSelectVehicleInfoComplete();
    QString getSceneNameQStr(int ID) const;
    // Restores the online-map choices of the selected vehicle's unfinished download.
    void setOnlineSwDownloadCheckButton();
    void sendSettingDocReadeRequest();
    void sendHideProgram();
    void sendNetworkChecking();
    void sendCopyPauseRetryAbort(int nSel);
    void sendSelectSavePathInfo(QString selectSavePathInfo);
    // true quits the program; false closes the window that has the focus.
    void sendFinishComplete(bool force = false) override;

    // Brand, region and language.
public slots:
    // Applies a Brand number (0 LM, 1 TV, 2 CV; -1 none) and starts its sign-in (LOGINM, event 0).
    void selectBrand(int brand) override;
    void sendBrandType(int brd);
    bool hasBrandSelection() const;
    bool isNonMemberRegion() const;
    bool isAllowToGuide() const;
    void sendCurrentLanguage(QString currentLanguage) override;
    void sendRegionCountry(int region);
    void setLocationName(int region);
    void sendSettingsSave(int region, int brand);
    void sendSettingsCancel();
    // The settings page's Save: applies the language, region and brand, the automatic sign-in and
    // the deletion of the downloaded files at closing, returns to the scene the settings were
    // opened from and shows the region's or the brand's change notice where one is due.
    void saveSettings(QString language, int region, int brand, bool autoLogin, bool deleteTempFilesOnClose);
    // The languages region `region` keeps, its default language first; the settings page offers
    // these: a language outside them gives way to the default at the next start.
    QStringList regionLanguages(int region) const;
    void changeBrand(int brand);
    void changeRegion(QString region) override;

    // Sign-in, account, terms and consent.
public slots:
    void sendAutoLogin(bool check, bool save);
    void sendSaveUserInfo(bool check);
    void sendDealerSaveUserInfo(bool check);
    void sendIDEmail(QString IdEmail);
    void sendPassword(QString password);
    void sendUserType(int userType);
    void sendLoginStart(QString IdEmail, QString password);
    void deleteIdPassword();
    void sendJoinInfo(bool check);
    void sendNaviFindInfo(bool check);
    void sendSdcardInfo(bool check);
    void sendTermsAgree(bool SoftwareLicense, bool TermsAgree = false, bool ConsignmentAgree = false);
    void setTermsOptionChange();
    bool isInstallIniEqualTermsVersion();
    void setForceSendPrivateV2();

public:
    // The licence terms of the current brand, as another program part (not a page) sets them.
    Q_INVOKABLE void setNaviSoftwareLicenseCheckFromExtern(bool softwareLicense);
    Q_INVOKABLE bool getNaviSoftwareLicenseCheckFromExtern() const;

    // Save folder, drives and storage.
public slots:
    void sendSaveFolder(QString saveFolder);
    bool isRemovalDisk(QString saveFolder);
    int sendSaveFolderCheck(QString saveFolder, bool bSttingView, bool bFromSetting = false);
    void sendSaveFolderModify(QString saveFolder);
    void sendSaveDownloadFolder(QString saveFolder);
    void sendSaveFolderINI();
    QString getSaveFolderINI();
    bool getHardDiskFreeSize(qlonglong selectedTotalSize);
    QVariantList getStorageFolderList();
    // The targets of the last list, one a row, as the drive cards show them: "name", "total" and
    // "free" (sizes with their units), "fileSystem".
    QVariantList getStorageFolderCards() const;
    QString getRemainStorageSize();
    bool getAllowSDCardInfoValue();
    void sendAllowSDCardInfo(bool check);
    void sendSaveAllowSDCardInfo();

public:
    // The SD-card guide page is switched off (the INI key SDCardAllowInfo holds "checked").
    Q_INVOKABLE bool isAllowSDCardInfoUserGuideShowHide() const override;
public slots:
    // The selected vehicle's medium ("SD" or "USB" in it).
    QString getStorageType() const override;
    // nDiskIndex: the entry of the drive list the pages work on.
    void setDiskIndex(int diskIndex);
    int getDiskIndex() const;
    // nSelectedDiskIndex: 0 the computer's download folder, 1 or more a removable drive.
    int getSelectedDiskIndex() const override { return mSelection.selectedDiskIndex; }
    void setSelectedDiskIndex(int selectDiskIndex);
    // Copies the selected drives into `driverList`.
    void getSelectDiskInfo(std::vector<std::pair<std::string, StorageDeviceInfo>>& driverList) const;
    std::string getSelectDrivePath() const override;
    void setSelectDiskInfo();
    // Replaces the record of the selected drive keyed `deviceInfo.first`; nothing when none is.
    void updateSelectedDiskInfo(std::pair<std::string, StorageDeviceInfo> const& deviceInfo) override;
    std::string getExtractDiskName(std::string name);
    QString getSelectDrivePathInfo();
    bool existSelectedDrive();

public:
    // Deletes a directory tree (links removed as links); true when it is gone.
    bool removeDir(const QString& dir);
    // Removes the vehicle folder `name` of the download folder when it lies strictly below it;
    // false, removing nothing, otherwise.
    static bool removeDownloadedFolder(std::string const& downloadFolder, std::string const& name);
    // What opens folders for sendDownloadFolderOpen (the desktop services unless a test sets one).
    void setUrlOpener(UrlOpener opener);
    // The deeplink's vehicle codes and their software versions, position by position.
    void setDeeplinkVersions(QStringList const& vehicleCodes, QStringList const& swVersions);
    // The current brand's search-version switch value (empty for no brand).
    std::string getExistSearchVersionCheckBrandShowHide();
    // The selected vehicle's folder in the download folder the screens show (`nStorageFolder`).
    std::string selectedVehicleFolder() const;

public:
    // The model list of the dealer and unattended-download pages.
    Q_INVOKABLE QVariantList getDriveNameAllList() const;
public slots:
    void sendTempFileDelete();
    void sendTempFolderDelete(bool bSetting);
    bool sendDownloadFolderOpen(QString folderName, bool findExistingDirectory = false);
    // Whether the last folder or web page the screens asked for stayed closed because nothing on
    // this computer opens it (no file browser or web browser is set up).
    bool isNoProgramToOpen() const;
    void doDelDownloadedFolder(QString searchModel);
    bool isExistIniFile(QString iniFile);

    // Vehicles, models, software and devices.
public slots:
    QVariantList getVehicleNameList(QString searchName);
    QVariantList getVehicleNameListSearch(QString searchName);

public:
    Q_INVOKABLE QVariantList getOnlyVehicleNameList(QString searchName);
public slots:
    QVariantList getDeviceNameList(QString vehicleName, QString searchName);
    QVariantList getSWVersionList(QString vehicleName, QString searchName);
    void getVehicleModelSWList(QString searchName);
    void setSelectedListVehicleName(QString vehicleName);
    QString getSelectedListVehicleName();
    void setDurationTime(bool isFinish);
    void setSelectedDeviceName(QString deviceName);
    QString getSelectedDeviceName();

public:
    Q_INVOKABLE QStringList getVehiclePlatformModelList(QString searchPlatform);
    Q_INVOKABLE void setCommonModelListZero();
    Q_INVOKABLE void addCommonModelList(QString registModel);
    Q_INVOKABLE void setCommonModelReg();
    Q_INVOKABLE void setVehiclePlatformModelList(QString searchModel);
    Q_INVOKABLE bool sendSelectVehicleInfo();
    Q_INVOKABLE qlonglong getDealerSelectedDeivceName(QString deviceName);
    Q_INVOKABLE bool getExistSearchVersionShowHide();
    // Whether the signed-in account is a dealer's (from the car list).
    Q_INVOKABLE bool getDealerCheck() const { return mAccount.dealer; }
    Q_INVOKABLE void eraseCommonsFolder();
    Q_INVOKABLE void setCarSelectedCount(int count);
    Q_INVOKABLE bool isCommonSource();
    Q_INVOKABLE bool is_2777();
    Q_INVOKABLE bool getImageFileCheck(QString downImageFile, bool _bOnlyDownImageFileCehck = false);
public slots:
    QVariantMap getVehicleNoticeData();
    void setStartDownloadCrateAtTime();
    void setCompleteDownloadCrateAtTime();
    // The unattended download mode is switched on (configInfo.xml).
    bool isAutoDownload() const override;
    // The unattended download mode: a run of it has started.
    bool isAutoDnStarted() const override;

    // Platform, images and versions.
public slots:
    QString getPlatformName();
    QString getPlatformFormat();

public:
    Q_INVOKABLE QString getPlatformFormatEx();
public slots:
    QString getCurrentPlatform();
    bool isSupportedPlf_Data(int plfCode);
    QString getVehicleImageName();
    QString getDeviceImageName();
    QString getMapImageName();
    QString getVehicleName();
    QString getReleaseDate();
    QString getDeeplinkSwVersion();
    QString getDevServerName();
    // Whether the storage folder already holds the selected vehicle's finished download (false
    // without a vehicle manager).
    bool checkDownloadfileInVersion();
    QString getVerFileSwVersion();
    QString getVerFileMapVersion();
    QString getCurrSwVersion();
    QString getCurrMapVersion();

    // Map sub-regions.
public slots:
    void setSelectedSubRegionCode(QString subRegionCode, bool isSavedIni = false);
    QString getSelectedSubRegionCode();
    void setDownloadMapFileList();

public:
    Q_INVOKABLE QVariantList getSubRegionNameAllList();
    Q_INVOKABLE QVariantList getSubRegionNameFilterList(QString str);

    // Guides and links.
public slots:
    void sendSdUsbHelpUrl();
    void sendSetupDetailUrl();
    void sendOpenUrlRequest(int urlType);
    void sendOpenUrlRequest(QString url);
    QString sendInsertStringRequest(int urlType, QString strOrigin);
    void sendSystemInfoUrl(bool bSenario = false);
    // The system-guide link sendSystemInfoUrl built last (empty before).
    QString getSystemInfoUrl() const;
    bool checkDevelopWebViewServer();
    // Whether the link rule (webLink) would open `address`: a page offers a link's button only then.
    bool isWebLink(QString address) const;
private slots:
    // Queued by name from the public forms above.
    void sendOpenUrlRequestInternal(int urlType);
    void sendOpenUrlRequestInternal(QString url);
    void sendSdUsbHelpUrlInternal();
    void sendSetupDetailUrlInternal();
public:
    // The brands' web links for the current brand, region and language.
    URL currentLinks() const;
    // The link builders: the system guide (stored, or in compare mode put into the compare row),
    // the platform guide and the SD/USB help page (opened, or in compare mode compared with the
    // expected link or key). Region and language are two-letter codes.
    void sendSystemInfoUrl(std::string region, E_BRAND_TYPE brand, std::string lang, std::string platform,
                           std::string key, std::string server, bool compare);
    void sendSetupDetailUrlInternal(std::string region, E_BRAND_TYPE brand, std::string lang, std::string platform,
                                    std::string key, bool compare);
    void sendSdUsbHelpUrlInternal(std::string region, E_BRAND_TYPE brand, std::string lang, std::string target,
                                  bool compare);
    // The guide link the server gave with a refused sign-in (site 3), from the sign-in manager.
    void setLinkText(QString const& link) override;

    // Diagnostics and error-log records.
public slots:
    void sendDebugLogD6(QString StorageType);
    void settingErrorLogE1();
    void sendDebugLogD9();
    void sendDebugLogD10();
    void sendDebugLogD11();
    void sendErrorLogE11Copy(QString filePath);
    void sendErrorLogE11RemoveUsb(QString driveName);
    void sendErrLogD7(QString searchModel);
    // Refreshes nVtlDebugTime while the debug folder exists.
    void debugModeRequest();
    void executeQuillonForTuning();
    // Error code of the last server reply, for the system-error popups (9001, 9002, 9999).
    int getPubErrCode() const { return mPubErrCode; }
    void setPubErrCode(int code) override;

    // Download start and automatic download.
public slots:
    // The flag that the next download screen consumes to start the run.
    bool isStartDownloadScene() const { return mStartDownloadPending; }
    void setStartDownloadScene() { setStartDownloadPending(true); }
    void setStartDownloadSceneInit() { setStartDownloadPending(false); }
    void chkDoAndStartDownloadScene();
    int getSelectedRegionIdx();
    void setSelectedRegionIdx(int idx);
    bool isDnAll();
    void setDnAll(bool bSet);
    void setAutoDnStarted(bool bSet);
    void setStartCurrIdx_RegionBrand();
    void setNextIdx_RegionBrand();
    int getNowValRegionBrand(int regionIdx);
    void setAutoDnLoginKind(int kind);
    int getAutoDnLoginKind();
    void setAutoDnAll_Region(bool bSet);
    bool isAutoDnAll_Region();
    void setAutoDnAll_Region_CurrIdx(int idx);
    int getAutoDnAll_Region_CurrIdx();
    void setAutoDnDealerId(QString str);
    QString getAutoDnDealerId();
    void setAutoDnDealerPass(QString str);
    QString getAutoDnDealerPass();
    void setDownTotCarCount(int nCnt);
    void removeOldAutoDownInfoFile();
    void writeAutoDownInfo();
    void setDnRetryWhenLoginErr(bool bSet);
    bool isDnRetryWhenLoginErr();
    // The start page's run: the current region (an all-regions run: its current region), its
    // first brand, the pair's old results removed, signed in. False when there is nothing to walk.
    bool startUnattendedRun();
    // The run page has downloaded the pair's models: the next pair is signed in, or the run ends
    // (false, no longer started).
    bool finishUnattendedPair();

    // Built-in tests (switched on by configInfo.xml).
public slots:
    void guideCompareURL();
    void setTestComplete(bool bSet) { mTestComplete = bSet; }
    bool isTestComplete() const { return mTestComplete; }
    void setAPITestRegion(QString qsRegion, bool bAll = false);
    QString getLanguageListFromUnitTest(QString qsRegion);
    void startAPITest(QString qsLanguage = QStringLiteral("ALL"), QString qsBrand = QStringLiteral("ALL"),
                      QString qsID = QString(), QString qsPassword = QString());
    bool getAPITestEnable();
    bool getInspectorDownloadEnable();

public:
    Q_INVOKABLE void initCompare();
    Q_INVOKABLE void startCompare();
    Q_INVOKABLE void endCompare();
    Q_INVOKABLE void setCarName(QString qCarName);
    Q_INVOKABLE void setModelName(QString qModelName);
    Q_INVOKABLE void setPlatform(QString qPlatform);
    Q_INVOKABLE void setStorage(QString qStorage);
    Q_INVOKABLE void setFormatName(QString qFormatName);
    Q_INVOKABLE void setSystemGuideURL(QString systemGuideURL);
    Q_INVOKABLE void setUpdateGuideURL(QString updateGuideURL);
    Q_INVOKABLE void write_TestCompareInfo_AllClientCarDeviceInfo();
    Q_INVOKABLE bool isAllScenarioStarted() const { return mAllScenarioStarted; }
    Q_INVOKABLE void setTrueAllScenarioStarted() { mAllScenarioStarted = true; }
    Q_INVOKABLE void setFalseAllScenarioStarted() { mAllScenarioStarted = false; }
    Q_INVOKABLE int getIdxScenario() const { return mIdxScenario; }
    Q_INVOKABLE void setIdxScenario(int idx) { mIdxScenario = idx; }
    Q_INVOKABLE bool isScenarioStarted() const { return mScenarioStarted != 0; }
    Q_INVOKABLE void setTrueScenarioStarted() { mScenarioStarted = 1; }
    Q_INVOKABLE void setFalseScenarioStarted() { mScenarioStarted = 0; }
    Q_INVOKABLE void setQtTimeStart() {}
    Q_INVOKABLE int getQtTimeElapsed() const { return 0; }

    // ---- Property accessors ----
public:
    // The plain values: stored and announced on the GUI thread, read under the lock.
    VTL_SCENE_CONTROLLER_VALUE_ACCESSORS

    // The program's version text; stored without announcing it.
    QString getAppVersion() const override;
    void setAppVersion(QString const& version);
    // The brand theme: the row of the theme table for `brand` and nCurrentLanguage.
    void updateFontInfo(int brand);
    QStringList getFontStyle() const { return screen(&ScreenState::theme).fontStyle; }
    void setFontStyle(QStringList const& styles);
    QString getFontInfo() const { return screen(&ScreenState::theme).fontInfo; }
    void setFontInfo(QString const& font);
    QString getBoldFontInfo() const { return screen(&ScreenState::theme).boldFontInfo; }
    void setBoldFontInfo(QString const& font);
    QString getBrandColor() const { return screen(&ScreenState::theme).brandColor; }
    void setBrandColor(QString const& color);
    // nSceneID: navigation announces it; a write (a page naming itself) stores it silently.
    int getSceneID() const override { return mSceneID; }
    void setSceneID(int sceneID) { mSceneID = sceneID; }
    // nBrandType: the current brand; a write also makes it the settings brand.
    Brand getBrandType() const override { return Brand(mRegionBrand.brand.load()); }
    int getBrandNumber() const { return mRegionBrand.brand; }
    void setBrandNumber(int brand);
    void setBrandType(Brand brand);
    int getPreviousLoginBrand() const { return mRegionBrand.previousLoginBrand; }
    void setPreviousLoginBrand(int brand) { mRegionBrand.previousLoginBrand = static_cast<int>(Brand(brand)); }
    int getSettingBrandType() const { return screen(&ScreenState::settingBrandType); }
    void setSettingBrandType(int brand);
    // nRegionType: -1 for a region without a code; a write announces only a change.
    Region getRegionType() const override;
    void setRegionType(Region region);
    int getRegionNumber() const;
    void setRegionNumber(int region);
    // The descriptor's online-navigation flag.
    bool isSupportOnlineMap() const override { return mSupportOnlineMap; }
    void setSupportOnlineMap(bool on);
    // What a package descriptor works with: the online-map switches, the update pages' dealer mode
    // and the region, read now.
    DescriptorChoices descriptorChoices() const override;
    bool isMapDownloadChosen() const override { return getDownloadMap(); }
    std::string chosenSubRegionNumber() const override { return getSelectSubRegionNumber().toUtf8().toStdString(); }
    // nStorageFolder and nTempStorageFolder read with the platform's separators.
    QString getStorageFolder() const override;
    void setStorageFolder(QString const& folder);
    QString getTempStorageFolder() const;
    void setTempStorageFolder(QString const& folder);
    // The navigation-software licence counts as agreed for the current region and brand and its
    // accepted terms version is current.
    bool getNaviSoftwareLicenseCheck() const override;
    void setNaviSoftwareLicenseCheck(bool agreed);
    void setNaviSoftwareLicenseCheck(int brand, bool agreed, bool fromExtern);
    // The server notices, each as [title, publication date, notice URL, notice-list URL].
    QVariantList getNotices() const;
    void setNotices(std::vector<NoticeInfo> const& notices);
    int getNetworkState() const { return screen(&ScreenState::networkState); }
    void setNetworkState(int state);
    // 0 the hard disk, other values an external drive.
    int getSelectedStorageType() const override { return mSelection.storageType; }
    void setSelectedStorageType(int type);
    // The program was started or reached by a deeplink.
    bool isDeeplinkRun() const override { return mAccount.deeplinkRun; }
    void setDeeplinkRun(bool deeplink);
    // The nine notification properties: each write logs and announces; they keep no value.
    int notificationValue() const { return 0; }
    void setSelectedVehicleinfo(int owner);
    void setLoginVehicleInfoList(int owner);
    void setOtherBrandVehicleinfo(int value);
    void setNewMap(int value);
    void setSearchVersion(int value);
    void setTopVehicleInfo(int value);
    void setQNetworkInfo(int value);
    void setQDownloadInfo(int value);
    void setUpdatePreparation(int value);
    // The other-brand vehicle's brand and device name.
    QString getMatchedBrand() const;
    QString getMatchedModel() const;
    // The top-model notice's device names, top model first.
    QList<QString> getSameSoftwareVehicles() const;
    void setSameSoftwareVehicles(QList<QString> const& names);
    QList<QString> getSameSoftwareVehiclesEnglish() const;
    void setSameSoftwareVehiclesEnglish(QList<QString> const& names);
    void setSameSoftwareVehicles(QStringList const& names, QStringList const& englishNames) override;
    QString getStoragePath() const;
    void setStoragePath(QString const& path) override;
    QString getCollectionPersonalInformation() const;
    QString getProcessingPersonalInformation() const;
    // nLoginType: how the user is signed in.
    LoginConstants::eLoginType getLoginType() const override;
    void setLoginType(int type);
    // The selected vehicle record's fields.
    QString getStrSelectedVehicleINFRemoteURL() const;
    QString getStrSelectedVehicleName() const override;
    QString getStrSelectedVehicleNameEng() const;
    QString getStrSelectedVehicleNaviInfo() const;
    QString getStrSelectedVehicleSaveType() const;
    QString getStrSelectedVehicleImageName() const;
    bool getVehicleInfoChageMode() const;
    void setVehicleInfoChageMode(bool changing);
    bool getVtlGlobalOn() const { return screen(&ScreenState::vtlGlobalOn); }
    void setVtlGlobalOn(bool on);
    QString getVtlDebugTime() const { return screen(&ScreenState::vtlDebugTime); }
    void setVtlDebugTime(QString const& time);
    // Whether the dev update server is in use.
    bool getDevServer() const;
    // Nothing sets the error code text; it reads empty.
    QString getErrorCode() const { return QString(); }

    // ---- The program's side ----
public:
    static SceneController* getInstance();

    // Two-letter brand code of an E_BRAND_TYPE number, for log lines.
    static std::string getBrandName(int brand);
    // Shortened forms of paths and addresses for log lines (whole while debug logging is on).
    static std::string getLastFileName(std::string path);
    static std::string getLastURL(std::string url);
    // Two-letter code of an E_REGION_ID number, for log lines.
    static std::string getRegionName(int region);

    void setDealerCheck(bool dealer) override;
    // A server's system failure: its system-error page, the quitting one for the region check.
    void showSystemFailure(int requestType) override;

    // The settings manager's and the self-update check's forms of the setters above.
    void setNaviSoftwareLicenseCheck(Brand brand, bool agreed, bool force) override
    {
        setNaviSoftwareLicenseCheck(static_cast<int>(brand), agreed, force);
    }
    // The system service's unsupported-region list (strUnsupportedRegions).
    void setUnsupportedRegions(std::string const& regions) override;
    // What a package descriptor found: the online-map switches (nSupportOnlineMap, nDownloadSW,
    // nDownloadMap), the sub-region catalogue and a moved descriptor's path for the selected
    // vehicle; applied on the GUI thread, where the descriptor is asked for, before the call returns.
    void applyDescriptorFindings(DescriptorFindings const& found) override;
    // Loads the package descriptor of `vehicle` (the dealer downloader's kept one, with the sum of
    // its file sizes in `size`) through `facade` and applies what it found; whether it is loaded.
    bool loadDescriptor(HPlatformInterface& facade, VehicleInfo const& vehicle);
    bool loadDealerDescriptor(HPlatformInterface& facade, VehicleInfo const& vehicle, long long& size);
    CSubRegion& subRegionList() { return mSubRegions; }

    // The server's platform table: replaced whole at each sign-in start.
    void setPlfDataMap(std::map<int, stPlfData> table);
    std::map<int, stPlfData> getPlfDataMap() const;
    // Requests the platform table of the current brand and region and keeps what the reply gives.
    void setPlfCodeData();
    void getPlf_Data(int plfCode, stPlfData& out) const;
    // The platform's name in `langCode`; `out` unchanged without one.
    void getPlf_plfName(int plfCode, std::string const& langCode, std::string& out) const;
    // The head-unit or map picture of a platform: `url` the table's address and, when it has a
    // "/", `name` the text after its last one. A code the table lacks changes nothing.
    void getPlf_plfImgUrl(int plfCode, std::string& name, std::string& url) const override;
    void getPlf_mapImgUrl(int plfCode, std::string& name, std::string& url) const override;

    // The managers' screen events: a listener registers with an empty mask, then chooses its
    // eSceneFilter bits; an event goes to every listener whose mask shares a bit with `mask`.
    // Registration happens at start-up, before the first event.
    void setEventListener(IHSceneListener* listener);
    void subscribeEvent(int mask, IHSceneListener* listener);

    // Regions that skip the save-path step (KR, US, EU).
    bool is3depthProcessRegion(int region) const override;
    // True for an empty text, false outside Korea, else whether the language is Korean.
    bool checkKOR(QString const& text) const override;

    // The selected vehicle, and the drives chosen for it (the selection first; none for the
    // computer's download folder).
    VehicleInfo getSelectedVehicle() const override;
    StorageDeviceList getSelectDiskInfo() const override;
    // The flag that the next download screen consumes to start the run.
    void setStartDownloadPending(bool pending) override;
    // Asks the vehicle screen to re-read the removable drives.
    void setRemovableDetect() override;
    // Asks the storage screens to rebuild the folder list and the selected drive.
    void refreshStorageSelection() override;
    // Ends the unattended run's current item.
    void sendAutoDownloadForceComplete() override;
    // The API-test page's run of the server API self-test (its information box injectable).
    ApiTestRun& apiTestRun() { return mApiTestRun; }
    // Keeps the last updated vehicle after a completed update (the update pages' completion
    // snapshot calls it).
    void setSceneUpdateCompleteData();
    // Makes the last updated vehicle the selected one again, with its descriptor's snapshot, to
    // copy a finished download to another drive.
    void vehicleDataReplace();

    // The vehicle pages' part of the screens' state; the setters change it on the GUI thread.
    // The car list of the sign-in (the login list) and the list page: nothing preselected, or
    // `last`; both show the list page and emit vehicleInfoSetting.
    std::vector<VehicleInfo> getLoginVehicleList() const;
    // For each vehicle name of the login list, in name order, the number of its entries (devices);
    // appends nothing without a list.
    void getDeviceModelCounts(std::vector<int>& counts) const;
    void setLoginVehicleList(std::vector<VehicleInfo> const& list);
    void setVehicleInfoList(std::vector<VehicleInfo> const& list) override;
    void setVehicleInfoListLastMode(std::vector<VehicleInfo> const& list, VehicleInfo const& last) override;
    // A dealer's car list: stored, nothing shown.
    void setVehicleInfoListDealer(std::vector<VehicleInfo> const& list) override;
    void setVehicleModelAllList(QVariantList const& models) override;
    // Rebuilds the dealer model list from the login list (reads every dealer descriptor; any thread).
    void sendVehicleModelAllList();
    // The vehicle codes of the deeplink being handled (its "vcode=" value).
    QStringList getDeeplinkVehicleCodes() const;
    // Keeps the vehicle, shows the selected-vehicle page and emits updateSelectedVehicleInfoScreen.
    void setSelectedVehicle(VehicleInfo const& vehicle, StorageDeviceList const& drives, int step) override;
    void setNotificationOtherBrandVehicleinfo(VehicleInfo const& vehicle) override;
    // nAuthenticatedVehicle: an AuthenticationConstants::eBrand; logged, stored and announced.
    void setNotificationAuthenticatedVehicle(int brand) override;
    // Logs and raises otherBrandVehicleUpdateChanged; keeps no value.
    void setOtherBrandVehicleUpdate(int type) override;
    // The file system the platform table gives for a platform code (possibly empty); false, with
    // `out` unchanged, for a code the table lacks.
    bool getPlf_plfFmt(int platformCode, std::string& out) const;
    void setNotificationUpdatePreparation() override;
    // The vehicle manager the pages ask: set at start-up, taken away (null) at exit.
    void setVehicleManager(VehicleManager* manager) { mVehicleManager = manager; }

    // The page of a scene id, with the side effects of its rule (made on the GUI thread).
    QString getQMLAddress(int sceneID);
    // The log name of a scene id, or its decimal number.
    static std::string getSceneNameStr(int sceneID);

    // The managers the settings and update pages forward to: set at start-up, null at exit.
    void setSettingManager(SettingManager* manager) { mSettingManager = manager; }
    void setUpdateManager(UpdateManager* manager) { mUpdateManager = manager; }
    void setLoginManager(LoginManager* manager) { mLoginManager = manager; }
    // The facade the screens look things up in (the platform table's descriptor, the save folder,
    // the online-map restore); set at start-up, taken away (null) at exit.
    void setPlatform(HPlatformInterface* facade) { mFacade = facade; }
    // The start-up server status check's result (2000 normal, 4100 Asia, 4200 Europe, 4900 all
    // servers down), stored by main; announced by liveServerStateChanged.
    void setServerCheckResult(int result) { mServerCheckResult = result; }
    int getServerCheckResult() const { return mServerCheckResult; }

    // A brand's deeplink, as the program receives it (percent-decoded): switches brand, region and
    // language, takes its vehicles and member, records it and starts the brand's sign-in.
    void setDeeplinkReceivedUrl(std::string url);
    // The first "region" item of a deeplink's parameters, or "".
    std::string getDeeplinkReceivedRegion(std::string url);

    // Names of states and actions for log lines.
    static std::string getSceneState(int state);
    static std::string getDownloadState(int state);
    static std::string getUpdateAction(int action);
    static std::string getVehicleMSubState(int subState);
    static std::string getHLiveUpdateState(int state);
    static std::string getChkCopyProcessState(int state);

    // The update manager's and the format flow's side of the screens that is not the scene
    // controller's own state: the unattended run, the platform table.
    void emitVehicleInfoChanged() override;
    void emitPortableFileCopyProgressBar(long long copiedMiB, long long totalMiB, float speed, int progress,
                                         int remain) override;
    // The file system the server's platform table gives for a platform code; empty for a code the
    // table lacks and for a platform without a format ("null"). Loads nothing.
    std::string getPlf_plfFmt(int platformCode) override;
    E_REGION_ID getRegion() const override;
    QVariantList getVehicleModelAllList() const override;
    void emitDealerDownLoadProgressBar(int stage, long long received, long long total, float speed,
                                       int progress) override;
    // The saved region code (the settings' Region), upper-cased.
    std::string savedRegionCode() const;

private:
    friend ScreenControllers& screenControllers();
    // Made with the update pages' controller its pages forward to.
    explicit SceneController(UpdateSceneController& pages);
    // The server name of the guide links in the current region.
    GuideServer guideServer() const;
    // Opens `link` when it is a web address (webLink); false, logged and shown in the link error
    // popup, when it is not or the browser does not take it.
    bool openWebLink(std::string const& link);
    // Whether the folder `path` is, or lies below, a drive of the removable-drive list (`drives`,
    // or the vehicle manager's list).
    bool liesOnRemovableDrive(QString const& path);
    static bool liesOnRemovableDrive(QString const& path, StorageDeviceList const& drives);
    // In a started unattended run the list pages give way to its page: the dealer list is reloaded
    // (from the vehicle manager, when there is one) and its model list published and sent to the
    // page (dealerDriveNameAllList). False otherwise.
    bool showUnattendedRun();
    // The vehicle of another brand found on the drive (the matched brand and model).
    VehicleInfo getOtherBrandVehicle() const;
    // The deeplink's items, in order; the region and language are taken together, the vehicles
    // only after them.
    void applyDeeplinkItems(std::vector<std::pair<std::string, std::string>> const& items);
    // Adds the deeplink's usage record (D:16).
    void recordDeeplinkReceivedUrl(int brand, std::string const& params);

    // The screens' values under mScreenLock, changed on the GUI thread only.
    template <typename T, typename C>
    T screen(T C::*member) const
    {
        std::lock_guard<std::mutex> lock(mScreenLock);
        return mScreen.*member;
    }
    template <typename T, typename C, typename V>
    void setScreen(T C::*member, V&& value)
    {
        std::lock_guard<std::mutex> lock(mScreenLock);
        mScreen.*member = std::forward<V>(value);
    }
    // Sets a value and emits its change signal (on the GUI thread).
    template <typename T, typename C, typename V>
    void announce(T C::*member, V&& value, void (SceneController::*changed)())
    {
        setScreen(member, std::forward<V>(value));
        emit(this->*changed)();
    }
    // The same from any thread: the change is made on the GUI thread.
    template <typename T, typename C>
    void storeAndAnnounce(T C::*member, T value, void (SceneController::*changed)())
    {
        runOnGui([this, member, value, changed] { announce(member, value, changed); });
    }
    void runOnGui(std::function<void()> change);
    // Changes the selected vehicle's record and announces the values the screens read from it
    // (its names, media type, picture, descriptor link), on the GUI thread: a page shown again
    // shows the vehicle now selected.
    void changeSelectedVehicle(std::function<void(VehicleInfo&)> const& change);
    void announceSelectedVehicle();
    // Changes one value of the brand theme and emits its change signal (on the GUI thread).
    void changeTheme(std::function<void(BrandTheme&)> change, void (SceneController::*changed)());
    // The parts of sendCurrentViewMode and the page rules, on the GUI thread.
    void showScene(int sceneID);
    // The open question about the running update is answered or left for the scene `sceneID`: the
    // run's scene that waited for it shows now, unless the answer stopped the update.
    void leaveRunQuestion(int sceneID);
    void applyPageRule(int sceneID, bool restoresOnlineChoices);

    // The walk's steps on the program: region and brand change and the sign-in.
    UnattendedDownloadWalk::Steps unattendedSteps();

    // Set at start-up (the managers and the facade taken away, null, at exit); read on any thread.
    UpdateSceneController& mPages;
    std::atomic<HPlatformInterface*> mFacade{nullptr};
    std::atomic<VehicleManager*> mVehicleManager{nullptr};
    std::atomic<SettingManager*> mSettingManager{nullptr};
    std::atomic<UpdateManager*> mUpdateManager{nullptr};
    std::atomic<LoginManager*> mLoginManager{nullptr};
    UrlOpener mUrlOpener;
    std::atomic<int> mServerCheckResult{2000};

    // Each topic's state with the threads that may touch it (the first line of each class says).
    // The screens' values: under mScreenLock, changed on the GUI thread only (see screen()).
    mutable std::mutex mScreenLock;
    ScreenState mScreen;
    SelectedVehicleState mSelection;
    VehicleListsState mLists;
    PlatformTableState mPlatforms;
    GuideLinksState mLinks;
    RegionBrandState mRegionBrand;
    AccountState mAccount;
    SceneListeners mListeners;
    // The drive and folder pages' own state (any thread).
    StorageTargets mStorageTargets;

    // The navigation: the scene shown, written on the GUI thread and read on any thread; the
    // question about the running update on show and not yet answered (0: none) and the run's scene
    // that waits for its answer (0: none), GUI thread only.
    std::atomic<int> mSceneID{0};
    int mOpenRunQuestion = 0;
    int mHeldScene = 0;
    // Error code of the last server reply; written on the GUI thread, read on any thread.
    std::atomic<int> mPubErrCode{0};

    // The vehicle and download pages' flags, atomic: set on any thread.
    std::atomic<bool> mSupportOnlineMap{false};
    std::atomic<bool> mStartDownloadPending{false};
    std::atomic<bool> mVehicleInfoChangeMode{false};
    std::atomic<bool> mAutoDownloadForceCompleted{false};
    // When setDurationTime(false) was called, in microseconds of the system clock.
    std::atomic<long long> mDurationStartTime{0};

    // GUI thread only: the vehicle list page's highlighted vehicle name, the kept sub-region code
    // and the sub-region catalogue, the hosts file of the development web server's check.
    QString mVehicleName;
    QString mSelectedSubRegionCode;
    CSubRegion mSubRegions;
    const std::string mHostsFilePath = "/etc/hosts";

    // The built-in tests' flags, atomic: set on any thread.
    std::atomic<bool> mTestComplete{false};
    std::atomic<bool> mAllScenarioStarted{false};
    std::atomic<int> mIdxScenario{0};
    std::atomic<int> mScenarioStarted{0};
    UnattendedDownloadWalk mUnattendedWalk;
    ApiTestRun mApiTestRun;
};
