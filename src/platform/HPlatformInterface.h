#pragma once

#include "catalogue/INFFileData.h"
#include "core/ini/inihelper.h"
#include "core/region/Region.h"
#include "domain/Brand.h"
#include "domain/Language.h"
#include "domain/VehicleInfo.h"
#include "download/DiskKind.h"
#include "download/ICopyEngine.h"
#include "download/DownloadCollaborators.h"
#include "download/DownloadRunPlan.h"
#include "download/DownloadTiming.h"
#include "download/IDownloadErrorLog.h"
#include "download/IUnzipRun.h"
#include "platform/ConfigScript.h"
#include "platform/IDriveFormatPlatform.h"
#include "platform/IHPlatformListener.h"
#include "platform/ILiveUpdatePlatform.h"
#include "platform/ILoginPlatform.h"
#include "platform/IPlatformScreens.h"
#include "platform/ISettingPlatform.h"
#include "platform/IUpdatePlatform.h"
#include "platform/IVehiclePlatform.h"
#include "platform/ReleasableService.h"
#include "platform/liveupdate/LiveUpdateConstants.h"
#include "server/DownloadCheckInfo.h"
#include "server/LoginContext.h"
#include "server/RequestContext.h"
#include "storage/IArchiveFacade.h"
#include "storage/StorageDeviceInfo.h"
#include "storage/copy/ICopyPlatform.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class ArchiveService;
class AuthenticationService;
class CopyBlockInfo;
class CopyService;
class DownloadService;
class ErrorLogRepository;
class IAutoDownloadItem;
class IDownloadCodeChange;
class IDriveBackend;
class IOnlineMapSwitches;
class IRunScreens;
class IVehicleMatcher;
class LiveUpdateService;
class StorageService;
class SystemService;
class VersionFileControl;
struct CopyFileInfo;

namespace errorlog {
struct ErrorLog;
}

// What the program above this library installs once at start-up, before the first request, for
// the download and unpack runs (not owned; each outlives the facade). Any may be null.
struct PlatformCollaborators {
    IOnlineMapSwitches* onlineMapSwitches = nullptr;
    IDownloadCodeChange* downloadCodeChange = nullptr;
    IAutoDownloadItem* autoDownloadItem = nullptr;
    IVehicleMatcher* vehicleMatcher = nullptr;
    IRunScreens* runScreens = nullptr;
    ISystemScreens* systemScreens = nullptr;
    IServerReplyScreens* serverReplyScreens = nullptr;
    IServerScreens* serverScreens = nullptr;
};

// The platform facade: creates and owns the back-end services and the developer configuration,
// is the one listener of every service and passes each event on, on the sender's thread, to the
// listeners whose mask has the event's bit, in ascending order of their addresses. Every other
// part of the program reaches the services only through its operations; the managers reach them
// through the facade's faces IUpdatePlatform, IVehiclePlatform, IDriveFormatPlatform, ILoginPlatform,
// ISettingPlatform and ILiveUpdatePlatform.
//
// One facade at a time: the program's start-up object owns it (create()); getInstance() is the
// facade while its owner keeps it. Destroying it is the program's shutdown: release(), then the
// error log's pending upload (finished or cut by its time-out), then the other services.
class HPlatformInterface : public IHPlatformListener,
                           public IArchiveFacade,
                           public ICopyPlatform,
                           public IDownloadErrorLog,
                           public IUnzipRun,
                           public ICopyEngine,
                           public IUpdatePlatform,
                           public IVehiclePlatform,
                           public IDriveFormatPlatform,
                           public ILoginPlatform,
                           public ISettingPlatform,
                           public ILiveUpdatePlatform {
public:
    // Builds the facade and its services and makes it the instance until it is destroyed.
    static std::unique_ptr<HPlatformInterface> create();
    // The same with the drives of `drives` (folders acting as drives in tests) in place of this
    // computer's.
    static std::unique_ptr<HPlatformInterface> create(std::unique_ptr<IDriveBackend> drives);
    // The same with the download engine's waits of `timing` (tests shorten them).
    static std::unique_ptr<HPlatformInterface> create(std::unique_ptr<IDriveBackend> drives, DownloadTiming timing);
    // The facade of the program. Without an owner (tools and tests that have no start-up object)
    // one is made on first use and kept until the process ends.
    static HPlatformInterface* getInstance();

    ~HPlatformInterface() override;
    HPlatformInterface(const HPlatformInterface&) = delete;
    HPlatformInterface& operator=(const HPlatformInterface&) = delete;

    // Deletes the authentication, archive and download services (in this order), stopping their
    // threads and the vehicle-data upload; the operations that reach them answer their fixed
    // values from then on. Called once after the event loop has ended.
    void release();

    // Listeners: registered with mask 0 (a second registration changes nothing); the mask of a
    // registered listener is replaced, an unknown listener ignored.
    void setEventListener(IHPlatformListener* listener) override;
    void subscribeEvent(int mask, IHPlatformListener* listener) override;
    // What the program above installs at start-up (see PlatformCollaborators).
    void setCollaborators(PlatformCollaborators const& collaborators);
    PlatformCollaborators collaborators() const;
    // What the download engine works with; empty once the download service is gone.
    DownloadCollaborators downloadCollaborators();

    // Service events, logged and passed on.
    void onFinish(std::shared_ptr<IResponse> response) override;
    void onError(ErrorResponse const& error) override;
    // A reply's respCode: the public error code, and for a system failure its page (the quitting
    // one for the region check) and its record on a started unattended run.
    void onReplyCode(IServerResponse const& reply) override;
    void onDealerCheck(bool dealer) override;
    // Resolves the car list's pictures through the screens' platform table.
    void onCarList(InfoResponse& carList) override;
    void onDownloadState(eHUpdateManagerState const& state, long long bytesReceived, long long bytesTotal, float speed,
                         int progress, int remain) override;
    void onDownloadError(UpdateError const& error) override;
    void onFileCopyState(eHUpdateManagerState const& state, int const& index, long long const& copied,
                         long long const& total, long long const& speed, int const& progress, int const& remain,
                         std::string const& fileName) override;
    void onFileArchiveState(eHUpdateManagerState const& state, int const& index, unsigned long long const& unzipped,
                            unsigned long long const& total) override;
    void onFileArchiveError(UpdateError const& error) override;
    void onFormatState(eHUpdateManagerState const& state) override;
    void onDetectDriverInfo(StorageDeviceList const& drives, eDetectRemovableDrive const& change) override;
    void onVehicleImageDownload(std::string const& srcpath) override;
    void onServerVersionCarInfo(std::string const& versionCarInfo, std::string const& savePath) override;
    void onUpdateLimited(std::string const& limite) override;

    // Developer configuration; its HttpResponseCode reaches the download engine.
    bool parseConfigInfoXml(std::string path);
    // The HttpResponseCode the download engine uses; empty once the download service is gone.
    std::string downloadHttpResponseCode();
    // Never null.
    ConfigScript* getConfigScript() const override { return mConfigScript.get(); }

    // Server requests; a request id, or -1 once the authentication service is gone.
    int requestGuid() override;
    int requestLanguageList() override;
    int requestNotice(AuthenticationConstants::eBrand brand, Language const& language) override;
    int requestVehicleList(AuthenticationConstants::eBrand brand) override;
    int requestDownloadCheck(DownloadCheckInfo const& info) override;
    // The consent answers the screens hold now.
    int requestToSendConsentOfUser();
    int requestRegionCheck();
    int requestVehicleNotice(std::string const& vehicleKey);
    int requestLogin(LoginContext const& context) override;
    // Reads the vehicle data file now and queues its upload.
    void requestToSendVCRM(std::string const& filePath, std::string const& termCode) override;
    bool isCurrentRegionSync(Region const& region);
    Region getCurrentRegionSync();
    // No reply (the service is gone) counts as a failed request.
    VehicleNoticeResult getVehicleNoticeSync(std::string const& vehicleKey) override;
    // The car list of the last sign-in; empty once the authentication service is gone.
    std::vector<VehicleInfo> getLoginInfo() override;
    // The result code of the last descriptor reply.
    int getInfRespCode() override;
    bool changeDownloadCode(std::string mcode, std::string code);

    // Error log: a record is written later on the log's thread; the upload is queued.
    void addState(errorlog::ErrorLog const& record) override;
    void sendErrorLog();

    // Settings, through the system service. settings() is the facade as IPlatformSettings (a base
    // of several of its faces).
    IPlatformSettings& settings() { return static_cast<ISettingPlatform&>(*this); }
    void initSystem() override;
    void initSystemDeeplink(std::string const& region);
    void getVtlINI(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section) override;
    void setVtlINI(inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection section) override;
    void getVtlINI(E_REGION_ID region, inihelper::eKeyOfINI key, std::string& value,
                   inihelper::eSection section) override;
    void setVtlINI(E_REGION_ID region, inihelper::eKeyOfINI key, std::string const& value,
                   inihelper::eSection section) override;
    void getVtlINIRegion(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section) override;
    void setVtlINIRegion(inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection section) override;
    std::string getVehicleImagesPath() override;
    std::string getVersionFilePath(std::string const& dir);
    void getRemovableStorageNavigationVersionInfo(VersionFileControl& version, StorageDeviceList const& drives) override;
    void getRemovableStorageNavigationVersionInfo(VersionFileControl& version, std::string const& path) override;

    // The download run.
    std::string getDownloadSavePath();
    // Copies of the download service's descriptors, in order; empty once it is gone.
    std::vector<INFFileData> getINFFileDataList() override;
    // Narrows the map files of every loaded descriptor to the sub-region `number` (its
    // AG_SUB_REGION) and gives them the screens' `choices`; call it only while no download runs.
    void selectMapSubRegion(std::string const& number, DescriptorChoices const& choices);
    // Copies descriptor `index` into `out`: 1, or 0 (out unchanged) when there is none.
    int getINFFileDataList(int index, INFFileData& out) override;
    bool requestINFFileDownload(VehicleInfo const& vehicle, DescriptorChoices const& choices) override;
    bool requestDealerINFFileParser(std::string unused, VehicleInfo const& vehicle, long long& size,
                                    DescriptorChoices const& choices);
    void removeOldDownladedData(INFFileData const& descriptor, std::string const& dir) override;
    bool checkDownloadArchiveLast(INFFileData const& descriptor, std::string const& verFilePath) override;
    bool checkStorageMapData(std::string& verFilePath);
    void setDownloadOneBinary(bool oneBinary) override;
    // Starts a run of `plan`; its download folder becomes the service's at once.
    int startDownloadThreadFunction(DownloadRunPlan plan) override;
    void stopDownloadThreadFunction() override;
    // Whether the chosen target is an external drive; only logged once the service is gone.
    void setExternalStorageState(bool external) override;
    // Whether the run has reached copying; false once the download service is gone.
    bool isCopyState() override;
    // Whether the internet is reachable; false once the download service is gone.
    bool requestNetworkState() override;
    // Whether `url` answers; false once the download service is gone.
    bool requestUrlResposeStatus(std::string const& url);
    double getNeededSpace();
    // Space the run needs and the size of its data (GB): -1 without a descriptor or once the
    // download service is gone.
    double getCalculateNeedSpaceInf();
    long long getDataCapacity();
    double getDataCapacityDouble();

    // The .ver state of the process-wide download descriptor.
    bool addVerFileDblDecomVector(std::string dir, std::vector<CopyFileInfo>& files, std::string region,
                                  std::string subRegion) override;
    int checkVerFileVectorFlagStatus(std::string const& verFilePath) override;
    bool setVerFileVectorFlag(std::string dir, std::string folder, std::string fileName, char flag) override;
    char getVerFileVectorFlag(std::string dir, std::string folder, std::string fileName);
    bool setVerFileHeaderFlag(std::string dir, char flag);
    char getVerFileHeaderFlag(std::string dir);

    // Copying.
    void initCopyService(std::string const& src, std::string const& dst, long long copyTotalBytes, bool oneBinary,
                         std::string const& verFilePath) override;
    // A new empty block, owned by the caller until it is submitted.
    std::unique_ptr<CopyBlockInfo> newCopyBlockInfo() override;
    bool pushCopyFileInfo(CopyBlockInfo& block, std::string& src, std::string& dst, long long fileTotalBytes,
                          long long crc, int index) override;
    bool pushCopyFileInfo(CopyBlockInfo& block, std::string& src, std::string& dst, INFFileData const& data,
                          int index) override;
    // The block belongs to the copy engine from now on.
    bool requestFileCopy(std::unique_ptr<CopyBlockInfo> block, bool notify) override;
    void requestAbortFileCopy() override;
    void requestPauseFileCopy() override;
    void requestResumeFileCopy() override;
    void closeCopyService() override;
    bool statusCopyService() override;
    void setDecompressCompleted(bool completed) override;

    // Unzipping; nothing (or the fixed answer) once the archive service is gone.
    void requestUnZipArChivedFile(std::string const& src, std::string const& dst, INFFileData data,
                                  int index) override;
    void requestUnZipArchivedFinish() override;
    bool isDoubleCompressedFile(std::string name) override;
    std::string getDoubleCompressFolder(std::string name) override;
    bool makeDblDecomCopyFileInfo(std::string const& zipPath, std::string srcDir, std::string dstDir,
                                  std::vector<CopyFileInfo>& out) override;

    // Drives.
    StorageDeviceList getRemovableDriveInfo() override;
    bool getRemovableDriveInfo(std::string const& drive, StorageDeviceInfo& info) override;
    void getRemovableDriveInfoNameChanged(StorageDeviceList& drives);
    bool requestDoFormat(StorageDeviceList const& drives, StorageDeviceInfo& info) override;
    bool getWriteAccessAndEnoughDriverSpace(std::string const& drive, std::string& out);
    void getFreeSize(std::string const& path, double& total, double& free) override;
    int getSecurityStatus(std::string const& drive);
    void setDiskInfo(std::string const& drive);
    eDiskInfo getSelectedDiskType() override;
    int getFormatClusterSize() override;
    bool checkReadOnlyDrive(std::string const& drive);

    // Self-update.
    bool requestNewVtlAppVersionInfo(eHLiveUpdateState& state, std::string& version,
                                     std::string& unsupportedRegions) override;
    bool executeQuillonApp(std::string const& currentVersion, bool tuning) override;

    // Operations that only log.
    void requestUpdateLimited(std::string const& carInfo) override;
    void getLocalVersionCarInfo(std::string const& versionCarInfo, std::string const& savePath);
    void requestVehicleImageDownload(std::string srcpath);

    // The run's progress figures, kept by the download service: getters answer -1 and setters
    // do nothing once it is gone.
    void initCopyBytes(long long bytes) override;
    void setCopyBytes(long long bytes); // adds
    void setCopySpeed(long long bytes) override; // adds
    void setCopyRemainFiles(long long files) override;
    void setCopyRemainSeconds(long long seconds) override;
    long long getCopyRemainSeconds() override;
    void addCopyTotalBytes(long long delta) override;
    void setArchiveBytes(long long bytes) override; // adds
    long long getArchiveBytes();
    void setArchiveTotalBytes(long long bytes);
    long long getArchiveTotalBytes();
    long long getDownloadTotalBytes();
    long long getDownloadReceivedTotalBytes() override;

    // Privacy consent: the current terms versions, the record "installch.ini" of what was
    // answered, and the check that decides whether the answers are sent.
    // Upgrades records of the older layout; called once at start-up.
    void setNowThisVersionRepatch();
    // The current terms version of a region for a Brand number; empty when none.
    std::string getNowTermsVersion(E_REGION_ID region, int brand);
    // Whether the answered terms version of the record is the current one. A damaged record is
    // deleted: false for the first, true for the second.
    bool isEqualTermsVersion(E_REGION_ID region, Brand brand);
    bool isInstallIniEqualTermsVersion(E_REGION_ID region, Brand brand);
    // The check that waits for a GUID: pending, then its two answers and its fourth argument.
    void getChkPrivateOpt(bool& pending, bool& a, bool& b, bool& c);
    void setChkPrivateOpt(bool pending, bool a, bool b, bool c);
    // Decides whether the answers must be sent, records them and sends them. Without a GUID it
    // asks for one and waits; the GUID reply replays it. 1 when decided, -1 when postponed or
    // when the record cannot be read.
    int chkPrivateV2_NeedForSend(bool fromScreen, bool terms, bool consignment, bool fourth) override;

    // ICopyPlatform and IArchiveFacade, for the copy engine and the unpackers.
    eVerifyCopiedFiles verifyCopiedFiles(std::string& downloadDir, std::string& destDir, CopyBlockInfo& block,
                                         bool oneBinary) override;
    void addCopySizeError(long long expected, long long found, std::string const& dstFile) override;
    bool isDownloadRunning() override;
    void addArchiveTotalBytes(long long bytes) override;
    void recordAutoDownloadFailure(const std::string& fileName, const std::string& errorKind,
                                   const std::string& reason) override;
    unsigned long long downloadRunNumber() override;

private:
    HPlatformInterface(std::unique_ptr<IDriveBackend> drives, DownloadTiming timing);

    // Calls `deliver` for every listener whose mask has `event`, in ascending address order.
    template <typename Deliver>
    void forward(int event, Deliver deliver);

    // What a request takes from the screens now (the stand-in values without installed screens)
    // and whether an unattended run is under way.
    RequestContext requestContext() const;
    int needForSend(bool fromScreen, bool terms, bool consignment, bool fourth);
    bool compareTermsVersion(E_REGION_ID region, int brand, bool damagedAnswer, const char* tag);
    void replayPendingConsentCheck();
    void sendConsent(bool terms, bool consignment);

    // Makes the facade the instance while it lives; first in, last out.
    struct Registration {
        explicit Registration(HPlatformInterface* facade);
        ~Registration();
    };
    const Registration mRegistration;

    // Written during start-up on the GUI thread; the lock keeps later reads sound.
    mutable std::mutex mListenerLock;
    std::map<IHPlatformListener*, int> mListeners;

    // The services in their creation order; destroyed in the reverse order, except as the
    // destructor says.
    const std::unique_ptr<ConfigScript> mConfigScript;
    ReleasableService<ArchiveService> mArchive;
    ReleasableService<AuthenticationService> mAuthentication;
    ReleasableService<DownloadService> mDownload;
    std::unique_ptr<CopyService> mCopy;
    std::unique_ptr<LiveUpdateService> mLiveUpdate;
    std::unique_ptr<StorageService> mStorage;
    std::unique_ptr<SystemService> mSystem;
    std::unique_ptr<ErrorLogRepository> mErrorLog;

    // What setCollaborators installed, under mListenerLock.
    PlatformCollaborators mCollaborators;
    std::atomic<IAutoDownloadItem*> mAutoDownloadItem{nullptr};
    std::atomic<IServerReplyScreens*> mServerReplyScreens{nullptr};
    std::atomic<IServerScreens*> mServerScreens{nullptr};

    // Serialises the consent checks, their file and the postponed check.
    std::mutex mConsentLock;
    bool mPendingConsent = false;
    bool mPendingTerms = false;
    bool mPendingConsignment = false;
    bool mPendingFourth = false;
    // Regions whose postponed check a GUID reply has replayed in this session.
    std::set<std::string> mReplayedRegions;
};
