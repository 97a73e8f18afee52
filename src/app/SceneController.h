#pragma once

#include "core/region/Region.h"
#include "domain/Brand.h"
#include "domain/VehicleInfo.h"
#include "app/PlatformData.h"
#include "managers/scene/IHSceneListener.h"
#include "managers/update/IUpdateScreen.h"
#include "managers/vehicle/IDriveFormatScreen.h"
#include "managers/vehicle/IVehicleScreen.h"
#include "platform/IPlatformScreens.h"
#include "app/ScreenState.h"
#include "server/IServerScreens.h"
#include "storage/StorageDeviceInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class HPlatformInterface;
class SettingManager;
class UpdateManager;
class UpdateSceneController;
class VehicleManager;

// The QML-facing controller of the screens, one per process. It lives on the GUI thread; its
// setters may be called from any thread and make their change there (as a queued call). The
// services below read it as their screens (IServerScreens), installed at start-up; the facade
// shows the server replies' parts on it (IServerReplyScreens); the managers use it as their screens
// (IUpdateScreen, IVehicleScreen, IDriveFormatScreen).
class SceneController : public QObject,
                        public IHSceneListener,
                        public IServerScreens,
                        public IServerReplyScreens,
                        public IUpdateScreen,
                        public IVehicleScreen,
                        public IDriveFormatScreen {
    Q_OBJECT
    Q_PROPERTY(int nSceneID READ getSceneID NOTIFY sceneIdChanged)
    Q_PROPERTY(QString nAppVersion READ getAppVersion WRITE setAppVersion NOTIFY appVersionChanged)
    Q_PROPERTY(bool nTermsAgreeCheck READ getTermsAgreeCheck WRITE setTermsAgreeCheck NOTIFY termsAgreeCheckChanged)
    Q_PROPERTY(bool nConsignmentAgreeCheck READ getConsignmentAgreeCheck WRITE setConsignmentAgreeCheck NOTIFY
                   consignmentAgreeCheckChanged)
    Q_PROPERTY(QString strVehicleImagesPath READ getVehicleImagesPath NOTIFY vehicleImagesPathChanged)
    Q_PROPERTY(QString nStorageFolder READ getStorageFolder NOTIFY storageFolderChanged)
    Q_PROPERTY(QString strSelectedVehicleName READ getSelectedVehicleName NOTIFY vehicleInfoChanged)
    Q_PROPERTY(int nSelectedDiskIndex READ getSelectedDiskIndex)
    Q_PROPERTY(int nLoginType READ getLoginType)
    Q_PROPERTY(QString nStoragePath READ getStoragePath)
    Q_PROPERTY(int nBrandType READ getBrandNumber NOTIFY brandChanged)
    Q_PROPERTY(int nAuthenticatedVehicle READ getAuthenticatedVehicle NOTIFY authenticatedVehicleChanged)
    Q_PROPERTY(bool nRegionInfoShow READ getRegionInfoShow NOTIFY regionInfoShowChanged)
    Q_PROPERTY(bool nDeeplinkRun READ isDeeplinkRun NOTIFY deeplinkRunChanged)
    Q_PROPERTY(QStringList nSameSoftwareVehicles READ getSameSoftwareVehicles)
    Q_PROPERTY(QStringList nSameSoftwareVehiclesEnglish READ getSameSoftwareVehiclesEnglish)
public:
    static SceneController* getInstance();

    // Two-letter brand code of an E_BRAND_TYPE number, for log lines.
    static std::string getBrandName(int brand);
    // Shortened forms of paths and addresses for log lines (whole while debug logging is on).
    static std::string getLastFileName(std::string path);
    static std::string getLastURL(std::string url);
    // Two-letter code of an E_REGION_ID number, for log lines.
    static std::string getRegionName(int region);

    // Shows the screen or popup `sceneId`.
    Q_INVOKABLE void sendCurrentViewMode(int sceneId) override;
    int getSceneID() const { return mSceneID; }

    // The brand the screens show.
    Brand getBrandType() const override { return Brand(mBrandType.load()); }
    int getBrandNumber() const { return mBrandType; }
    void setBrandType(Brand brand);
    // Applies a Brand number (0 LM, 1 TV, 2 CV; -1 none) and starts its sign-in (LOGINM, event 0).
    Q_INVOKABLE void selectBrand(int brand);

    // The region the screens show.
    Region getRegionType() const override;
    void setRegionType(Region region);

    // Whether the signed-in account is a dealer's (from the car list).
    bool getDealerCheck() const { return mDealerCheck; }
    void setDealerCheck(bool dealer) override;

    // The program's version text; stored without announcing it.
    QString getAppVersion() const override;
    void setAppVersion(QString version);
    // The user's agreement to the terms of use and to the consignment of personal data.
    bool getTermsAgreeCheck() const override { return mTermsAgreeCheck; }
    void setTermsAgreeCheck(bool agreed);
    bool getConsignmentAgreeCheck() const override { return mConsignmentAgreeCheck; }
    void setConsignmentAgreeCheck(bool agreed);

    // The server's platform table: replaced whole at each sign-in start.
    void setPlfDataMap(std::map<int, stPlfData> table);
    // The head-unit or map picture of a platform: `url` the table's address and, when it has a
    // "/", `name` the text after its last one. A code the table lacks changes nothing.
    void getPlf_plfImgUrl(int plfCode, std::string& name, std::string& url) const override;
    void getPlf_mapImgUrl(int plfCode, std::string& name, std::string& url) const override;

    // The managers' screen events: a listener registers with an empty mask, then chooses its
    // eSceneFilter bits; an event goes to every listener whose mask shares a bit with `mask`.
    // Registration happens at start-up, before the first event.
    void setEventListener(IHSceneListener* listener);
    void subscribeEvent(int mask, IHSceneListener* listener);
    Q_INVOKABLE void onSceneState(int mask, int event) override;

    // Regions that skip the save-path step (KR, US, EU).
    bool is3depthProcessRegion(int region) const override;
    // True for an empty text, false outside Korea, else whether the language is Korean.
    bool checkKOR(QString const& text) const;

    // The update run's part of the screens' state. The setters change it on the GUI thread.
    // nLoginType: a LoginConstants::eLoginType.
    int getLoginType() const { return mLoginType; }
    void setLoginType(int type);
    // The selected vehicle, and the drives chosen for it (the selection first; none for the
    // computer's download folder).
    VehicleInfo getSelectedVehicle() const;
    QString getSelectedVehicleName() const;
    StorageDeviceList getSelectDiskInfo() const;
    // Replaces the record of the selected drive keyed `drive.first`; nothing when none is.
    void updateSelectedDiskInfo(std::pair<std::string, StorageDeviceInfo> const& drive);
    std::string getSelectDrivePath() const;
    // nSelectedDiskIndex: 0 the computer's download folder, 1 or more a removable drive.
    int getSelectedDiskIndex() const { return mSelectedDiskIndex; }
    void setSelectedDiskIndex(int index);
    // 0 the hard disk, other values an external drive.
    int getSelectedStorageType() const { return mSelectedStorageType; }
    void setSelectedStorageType(int type);
    // The selected vehicle's medium ("SD" or "USB" in it).
    std::string getStorageType() const;
    QString getStorageFolder() const;
    void setStorageFolder(QString const& folder);
    QString getStoragePath() const;
    void setStoragePath(QString const& path);
    QString getVehicleImagesPath() const;
    void setVehicleImagesPath(QString const& path);
    // The SD-card guide page is switched off.
    bool isAllowSDCardInfoUserGuideShowHide() const { return mSdGuideOff; }
    void setAllowSDCardInfoUserGuide(bool off);
    // The descriptor's online-navigation flag.
    bool isSupportOnlineMap() const { return mSupportOnlineMap; }
    void setSupportOnlineMap(bool on);
    // The flag that the next download screen consumes to start the run.
    bool isStartDownloadPending() const { return mStartDownloadPending; }
    void setStartDownloadPending(bool pending);
    // Asks the vehicle screen to re-read the removable drives.
    void setRemovableDetect();
    // Asks the storage screens to rebuild the folder list and the selected drive.
    void refreshStorageSelection();
    // Ends the unattended run's current item.
    void sendAutoDownloadForceComplete();
    // The unattended download mode is switched on (set at start-up), or a run of it has started.
    bool isAutoDownload() const override { return mAutoDownload || isAutoDnStarted(); }
    void setAutoDownload(bool on) { mAutoDownload = on; }
    // Keeps the last updated vehicle after a completed update.
    void setSceneUpdateCompleteData() override;
    VehicleInfo getLastUpdatedVehicle() const;

    // The vehicle pages' part of the screens' state; the setters change it on the GUI thread.
    // The car list of the sign-in (the login list) and the list page: nothing preselected, or
    // `last`; both show the list page and emit vehicleInfoSetting.
    std::vector<VehicleInfo> getLoginVehicleList() const;
    void setLoginVehicleList(std::vector<VehicleInfo> const& list);
    void setVehicleInfoList(std::vector<VehicleInfo> const& list);
    void setVehicleInfoListLastMode(std::vector<VehicleInfo> const& list, VehicleInfo const& last);
    // A dealer's car list: stored, nothing shown.
    void setVehicleInfoListDealer(std::vector<VehicleInfo> const& list);
    // The model list of the dealer and unattended-download pages.
    Q_INVOKABLE QVariantList getDriveNameAllList() const;
    void setVehicleModelAllList(QVariantList const& models);
    // Keeps the vehicle, shows the selected-vehicle page and emits updateSelectedVehicleInfoScreen.
    void setSelectedVehicle(VehicleInfo const& vehicle, StorageDeviceList const& drives, int step);
    VehicleInfo getOtherBrandVehicle() const;
    void setNotificationOtherBrandVehicleinfo(VehicleInfo const& vehicle);
    // nAuthenticatedVehicle: an AuthenticationConstants::eBrand.
    int getAuthenticatedVehicle() const { return mAuthenticatedVehicle; }
    void setNotificationAuthenticatedVehicle(int brand);
    void setOtherBrandVehicleUpdate(int type);
    bool getRegionInfoShow() const { return mRegionInfoShow; }
    void setRegionInfoShow(bool show);
    // The program was started or reached by a deeplink.
    bool isDeeplinkRun() const { return mDeeplinkRun; }
    void setDeeplinkRun(bool deeplink);
    // The top-model notice's device names, top model first.
    QStringList getSameSoftwareVehicles() const;
    QStringList getSameSoftwareVehiclesEnglish() const;
    void setSameSoftwareVehicles(QStringList const& names, QStringList const& englishNames);
    // The file system the platform table gives for a platform code (possibly empty); false, with
    // `out` unchanged, for a code the table lacks.
    bool getPlf_plfFmt(int platformCode, std::string& out) const;
    void setNotificationUpdatePreparation();
    // Only logs the scene's name.
    void setSceneState(int state);
    // true quits the program; false closes the focus window.
    void sendFinishComplete(bool quit);
    // The vehicle manager the pages ask: set at start-up, taken away (null) at exit.
    void setVehicleManager(VehicleManager* manager) { mVehicleManager = manager; }
    // Whether the storage folder already holds the selected vehicle's finished download (false
    // without a vehicle manager).
    Q_INVOKABLE bool checkDownloadfileInVersion();

    // ---- Core: screen navigation, pages, brand theme, language, settings and log names ----
    // Changes run on the GUI thread (queued when called from another); the getters read a locked
    // snapshot and may be called from any thread.
    Q_PROPERTY(QString nSceneQmlAddress READ getSceneQmlAddress NOTIFY sceneQmlAddressChanged)
    Q_PROPERTY(int nBeforeSceneID READ getBeforeSceneID NOTIFY beforeSceneIdChanged)
    Q_PROPERTY(int nGotoBack READ getGotoBack NOTIFY gotoBackChanged)
    Q_PROPERTY(QString nAccountEMail READ getAccountEMail WRITE setAccountEMail NOTIFY accountEMailChanged)
    Q_PROPERTY(QString nSelectSubRegionName READ getSelectSubRegionName NOTIFY selectSubRegionNameChanged)
    Q_PROPERTY(QString nSelectSubRegionNumber READ getSelectSubRegionNumber WRITE setSelectSubRegionNumber NOTIFY
                   selectSubRegionNumberChanged)
    Q_PROPERTY(bool nDownloadSW READ getDownloadSW NOTIFY downloadSWChanged)
    Q_PROPERTY(bool nDownloadMap READ getDownloadMap NOTIFY downloadMapChanged)
    Q_PROPERTY(bool nSelectDownloadSWSubRegion READ getSelectDownloadSWSubRegion NOTIFY
                   selectDownloadSWSubRegionChanged)
    Q_PROPERTY(bool nOnlineNaviEnable READ getOnlineNaviEnable WRITE setOnlineNaviEnable NOTIFY onlineNaviEnableChanged)
    Q_PROPERTY(bool nOnlineMapLastMode READ getOnlineMapLastMode NOTIFY onlineMapLastModeChanged)
    Q_PROPERTY(bool nOnlineMapLastModeSelectedAll READ getOnlineMapLastModeSelectedAll NOTIFY
                   onlineMapLastModeSelectedAllChanged)
    Q_PROPERTY(QString nDeeplinkEmail READ getDeeplinkEmail WRITE setDeeplinkEmail NOTIFY deeplinkEmailChanged)
    Q_PROPERTY(QString nVtlDebugTime READ getVtlDebugTime NOTIFY vtlDebugTimeChanged)
    Q_PROPERTY(QStringList fontStyle READ getFontStyle NOTIFY fontStyleChanged)
    Q_PROPERTY(QString nFontInfo READ getFontInfo NOTIFY fontInfoChanged)
    Q_PROPERTY(QString nBoldFontInfo READ getBoldFontInfo NOTIFY boldFontInfoChanged)
    Q_PROPERTY(QString nBrandColor READ getBrandColor NOTIFY brandColorChanged)
    Q_PROPERTY(QString nCurrentLanguage READ getCurrentLanguage NOTIFY currentLanguageChanged)
    Q_PROPERTY(bool nLayoutMirroringEnabled READ getLayoutMirroringEnabled NOTIFY layoutMirroringEnabledChanged)
    Q_PROPERTY(int nSettingBrandType READ getSettingBrandType NOTIFY settingBrandChanged)
public:
    Q_INVOKABLE void initialize() {}

    // The page of a scene id, with the side effects of its rule (made on the GUI thread).
    QString getQMLAddress(int sceneID);
    // The log name of a scene id, or its decimal number.
    static std::string getSceneNameStr(int sceneID);
    Q_INVOKABLE QString getSceneNameQStr(int ID) const;
    // Shows nBeforeSceneID again (nothing when `sceneID` is already it).
    Q_INVOKABLE void sendBeforeSceneViewMode(int sceneID);
    // Works out the back-key target of the scene `currentScendID`.
    Q_INVOKABLE void sendGotoBack(int currentScendID);
    Q_INVOKABLE void sendSceneID(int sceneID);
    // Restores the online-map choices of the selected vehicle's unfinished download.
    Q_INVOKABLE void setOnlineSwDownloadCheckButton();
    Q_INVOKABLE void sendSettingDocReadeRequest();
    Q_INVOKABLE void closePopup();
    Q_INVOKABLE void clickBack();
    // Refreshes nVtlDebugTime while the debug folder exists.
    Q_INVOKABLE void debugModeRequest();

    QString getSceneQmlAddress() const { return screen(&ScreenState::sceneQmlAddress); }
    int getBeforeSceneID() const { return screen(&ScreenState::beforeSceneId); }
    int getGotoBack() const { return screen(&ScreenState::gotoBack); }
    QString getAccountEMail() const { return screen(&ScreenState::accountEMail); }
    void setAccountEMail(QString const& email);
    QString getSelectSubRegionName() const { return screen(&ScreenState::selectSubRegionName); }
    QString getSelectSubRegionNumber() const { return screen(&ScreenState::selectSubRegionNumber); }
    void setSelectSubRegionNumber(QString const& number);
    bool getDownloadSW() const { return screen(&ScreenState::downloadSW); }
    bool getDownloadMap() const { return screen(&ScreenState::downloadMap); }
    bool getSelectDownloadSWSubRegion() const { return screen(&ScreenState::selectDownloadSWSubRegion); }
    bool getOnlineNaviEnable() const { return screen(&ScreenState::onlineNaviEnable); }
    void setOnlineNaviEnable(bool enable);
    bool getOnlineMapLastMode() const { return screen(&ScreenState::onlineMapLastMode); }
    bool getOnlineMapLastModeSelectedAll() const { return screen(&ScreenState::onlineMapLastModeSelectedAll); }
    QString getDeeplinkEmail() const { return screen(&ScreenState::deeplinkEmail); }
    void setDeeplinkEmail(QString const& email);
    QString getVtlDebugTime() const { return screen(&ScreenState::vtlDebugTime); }

    // The brand theme: the row of the theme table for `brand` and nCurrentLanguage.
    void updateFontInfo(int brand);
    QStringList getFontStyle() const { return screen(&ScreenState::theme).fontStyle; }
    QString getFontInfo() const { return screen(&ScreenState::theme).fontInfo; }
    QString getBoldFontInfo() const { return screen(&ScreenState::theme).boldFontInfo; }
    QString getBrandColor() const { return screen(&ScreenState::theme).brandColor; }
    QString getCurrentLanguage() const { return screen(&ScreenState::currentLanguage); }
    // Set by the application engine when it has loaded a language's translation.
    void setCurrentLanguage(QString const& language);
    bool getLayoutMirroringEnabled() const { return screen(&ScreenState::layoutMirroringEnabled); }
    int getSettingBrandType() const { return screen(&ScreenState::settingBrandType); }

    // Brand, language and settings page actions.
    Q_INVOKABLE void sendBrandType(int brd);
    Q_INVOKABLE bool hasBrandSelection() const;
    Q_INVOKABLE bool isNonMemberRegion() const;
    Q_INVOKABLE bool isAllowToGuide() const;
    Q_INVOKABLE void sendCurrentLanguage(QString currentLanguage);
    Q_INVOKABLE void sendSettingsSave(int region, int brand);
    Q_INVOKABLE void sendSettingsCancel();
    Q_INVOKABLE void sendNetworkChecking();
    Q_INVOKABLE void sendHideProgram();
    // Copy control and the update manager's page actions.
    Q_INVOKABLE void sendCopyPauseRetryAbort(const int& nSel);
    Q_INVOKABLE void onSelectVehicleInfoComplete();
    Q_INVOKABLE void sendSelectSavePathInfo(QString selectSavePathInfo);
    // The managers the settings and update pages forward to: set at start-up, null at exit.
    void setSettingManager(SettingManager* manager) { mSettingManager = manager; }
    void setUpdateManager(UpdateManager* manager) { mUpdateManager = manager; }

    // Copies the selected drives into `driverList` (nothing when it is the controller's own list).
    void getSelectDiskInfo(StorageDeviceList& driverList) const;

    // Names of states and actions for log lines.
    static std::string getSceneState(int state);
    static std::string getDownloadState(int state);
    static std::string getUpdateAction(int action);
    static std::string getVehicleMSubState(int subState);
    static std::string getHLiveUpdateState(int state);
    static std::string getChkCopyProcessState(int state);

public slots:
    // Error code of the last server reply, for the system-error popups (9001, 9002, 9999).
    int getPubErrCode() const { return mPubErrCode; }
    void setPubErrCode(int code) override;

    // The facade the screens look things up in (the platform table's descriptor, the save folder,
    // the online-map restore); set at start-up, taken away (null) at exit.
    void setPlatform(HPlatformInterface* facade) { mFacade = facade; }

    // The update manager's and the format flow's side of the screens that is not the scene
    // controller's own state: the update pages, the unattended run, the platform table.
    void setUpdateSceneListener(IHSceneListener* listener) override;
    bool isAutoDnStarted() const override;
    int getDealerModeJoin() const override;
    void emitVehicleInfoChanged() override;
    void emitPortableFileCopyProgressBar(long long copiedMiB, long long totalMiB, float speed, int progress,
                                         int remain) override;
    void setUpdateStatus(int status) override;
    void setTotalSize(long long size) override;
    void setReceiveSize(long long size) override;
    void setDownloadPrograss(int progress) override;
    void setDownloadSpeed(float speed) override;
    void setDownRemainTime(int seconds) override;
    void setCopyRemainTime(int seconds) override;
    void setCopyPauseState(bool paused) override;
    bool getCopyPauseState() const override;
    void setCopyErrorFileName(QString const& name) override;
    void setDownloadErrorCode(int code) override;
    void sendDownloadPause() override;
    void setDiskLackOfSpaceInfo(double remaining, double required) override;
    void setUpdateCompleteData() override;
    // The file system the server's platform table gives for a platform code (possibly empty); for a
    // code the table lacks, the selected vehicle's package descriptor is loaded first and the answer
    // is "exFAT".
    std::string getPlf_plfFmt(int platformCode) override;
    void setFormatState(bool started) override;
    void formatStateChanged() override;
    void initPortableUpdateStatus() override;
    E_REGION_ID getRegion() const override;
    // The navigation-software licence counts as agreed for the current region and brand and its
    // accepted terms version is current.
    bool getNaviSoftwareLicenseCheck() const override;
    QVariantList getVehicleModelAllList() const override;
    void setOtherBrandPortableJoin(bool join) override;
    void setRemovableDetectState(int state) override;
    void emitDealerDownLoadProgressBar(int stage, long long received, long long total, float speed,
                                       int progress) override;
    void selectVehicleNetWorkJoin() override;

signals:
    void sceneIdChanged();
    void appVersionChanged();
    void termsAgreeCheckChanged();
    void consignmentAgreeCheckChanged();
    void vehicleImagesPathChanged();
    void storageFolderChanged();
    void vehicleInfoChanged();
    void removableDetect();
    void storageSelectionChanged();
    void autoDownloadForceComplete();
    void portableFileCopyProgressBar(long long copiedMiB, long long totalMiB, float speed, int progress, int remain);
    void brandChanged();
    void vehicleInfoSetting();
    void updateSelectedVehicleInfoScreen();
    void authenticatedVehicleChanged();
    void otherBrandVehicleUpdateChanged(int type);
    void regionInfoShowChanged();
    void updatePreparationChanged();
    void dealerDownLoadProgressBar(int stage, long long received, long long total, float speed, int progress);
    void closeFocusWindow();
    // Core.
    void sceneQmlAddressChanged();
    void beforeSceneIdChanged();
    void gotoBackChanged();
    void accountEMailChanged();
    void selectSubRegionNameChanged();
    void selectSubRegionNumberChanged();
    void downloadSWChanged();
    void downloadMapChanged();
    void selectDownloadSWSubRegionChanged();
    void onlineNaviEnableChanged();
    void onlineMapLastModeChanged();
    void onlineMapLastModeSelectedAllChanged();
    void deeplinkEmailChanged();
    void deeplinkRunChanged();
    void vtlDebugTimeChanged();
    void fontStyleChanged();
    void fontInfoChanged();
    void boldFontInfoChanged();
    void brandColorChanged();
    void currentLanguageChanged();
    void layoutMirroringEnabledChanged();
    void languageChanged(QString language);
    void settingBrandChanged();
    void closingPopupRequested();
    void backClicked();

private:
    SceneController();
    // In a started unattended run the list pages give way to its page: the dealer list is reloaded
    // and its model list published. False otherwise.
    bool showUnattendedRun();

    std::atomic<int> mSceneID{0};
    std::atomic<int> mPubErrCode{0};
    std::atomic<bool> mDealerCheck{false};
    std::atomic<int> mBrandType{3};
    mutable std::mutex mRegionLock;
    Region mRegionType;
    std::atomic<bool> mTermsAgreeCheck{false};
    std::atomic<bool> mConsignmentAgreeCheck{false};
    // Read by the request thread while the GUI thread may write them.
    mutable std::mutex mLock;
    QString mAppVersion;
    std::map<int, stPlfData> mPlfDataMap;

    // Written at start-up only, then read.
    std::atomic<int> mLoginType{0};
    std::atomic<int> mSelectedDiskIndex{0};
    std::atomic<int> mSelectedStorageType{0};
    std::atomic<bool> mSdGuideOff{false};
    std::atomic<bool> mSupportOnlineMap{false};
    std::atomic<bool> mStartDownloadPending{false};
    std::atomic<bool> mAutoDownload{false};
    std::atomic<int> mAuthenticatedVehicle{3};
    std::atomic<bool> mRegionInfoShow{false};
    std::atomic<bool> mDeeplinkRun{false};
    std::atomic<VehicleManager*> mVehicleManager{nullptr};
    std::atomic<HPlatformInterface*> mFacade{nullptr};
    // Guarded by mLock.
    VehicleInfo mSelectedVehicle;
    VehicleInfo mLastUpdatedVehicle;
    StorageDeviceList mSelectedDrives;
    QString mStorageFolder;
    QString mStoragePath;
    QString mVehicleImagesPath;
    std::vector<VehicleInfo> mLoginVehicleList;
    QVariantList mVehicleModelAllList;
    VehicleInfo mOtherBrandVehicle;
    QStringList mSameSoftwareVehicles;
    QStringList mSameSoftwareVehiclesEnglish;

    // Core: the screens' values under mScreenLock, changed on the GUI thread only.
    template <typename T>
    T screen(T ScreenState::*member) const
    {
        std::lock_guard<std::mutex> lock(mScreenLock);
        return mScreen.*member;
    }
    template <typename T, typename V>
    void setScreen(T ScreenState::*member, V&& value)
    {
        std::lock_guard<std::mutex> lock(mScreenLock);
        mScreen.*member = std::forward<V>(value);
    }
    // Sets a value and emits its change signal.
    template <typename T, typename V>
    void announce(T ScreenState::*member, V&& value, void (SceneController::*changed)())
    {
        setScreen(member, std::forward<V>(value));
        emit(this->*changed)();
    }
    // The parts of sendCurrentViewMode and the page rules, on the GUI thread.
    void showScene(int sceneID);
    void applyPageRule(int sceneID, bool restoresOnlineChoices);
    void setDeeplinkRunAnnounced(bool deeplink);
    void applyBrand(int brand);

    mutable std::mutex mScreenLock;
    ScreenState mScreen;
    // The listener registry, ordered by the listener's address.
    mutable std::mutex mListenerLock;
    std::map<IHSceneListener*, int> mListeners;
    std::atomic<bool> mAutoDownloadForceCompleted{false};
    std::atomic<SettingManager*> mSettingManager{nullptr};
    std::atomic<UpdateManager*> mUpdateManager{nullptr};
};
