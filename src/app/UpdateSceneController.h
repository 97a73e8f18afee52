/*
 * Keeps the state that the QML update pages display and offers it as Qt properties, signals and
 * slots, while the managers write the same state through IUpdatePages. Numbers and flags sit in
 * separate atomics, texts and maps behind one mutex, so a read never needs the GUI thread. A value
 * reaches a bound page only when its notify signal is emitted; some setters here store silently,
 * and then the page has to read the value itself. Scenes, platform, managers and listener are
 * plain pointers handed in from outside and not owned.
 */
#pragma once

#include "app/UrlOpener.h"
#include "managers/update/IUpdatePages.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <mutex>
#include <string>

// Declarations are enough because this header uses these types only as pointers or references. A
// source file that calls through them has to include their headers.
class DriveFormatFlow;
class HPlatformInterface;
class IHSceneListener;
class SceneController;
struct ScreenControllers;
class UpdateManager;
class VehicleManager;

// The QML-facing controller of the update pages (download, unpacking, copy, format, completion),
// one per process. Its values change on the GUI thread (the managers queue their changes there);
// the scalar values may be read back from any thread. The pages' events go to its one listener,
// the update manager. The declaration order below is the pages' interface: properties, signals
// and slots keep their indexes.
class UpdateSceneController : public QObject, public IUpdatePages {
    Q_OBJECT
    Q_PROPERTY(QString downloadErrorCode READ getDownloadErrorCode)
    Q_PROPERTY(int nDeviceConnect READ getDeviceConnect WRITE setDeviceConnect NOTIFY deviceConnectChanged)
    Q_PROPERTY(int nUpdateStatus READ getUpdateStatus WRITE setUpdateStatus NOTIFY updateStatusChanged)
    Q_PROPERTY(ulong nTotalSize READ getTotalSize WRITE setTotalSize NOTIFY totalSizeChanged)
    Q_PROPERTY(ulong nReceiveSize READ getReceiveSize WRITE setReceiveSize NOTIFY receiveSizeChanged)
    Q_PROPERTY(int nDownRemainTime READ getDownRemainTime WRITE setDownRemainTime NOTIFY downRemainTimeChanged)
    Q_PROPERTY(float nDownloadSpeed READ getDownloadSpeed WRITE setDownloadSpeed NOTIFY downloadSpeedChanged)
    Q_PROPERTY(int nDownloadPrograss READ downloadPrograss WRITE setDownloadPrograss NOTIFY downloadPrograssChanged)
    Q_PROPERTY(int nCopyRemainTime READ getCopyRemainTime WRITE setCopyRemainTime NOTIFY copyRemainTimeChanged)
    Q_PROPERTY(int nCopyPrograss READ copyPrograss WRITE setCopyPrograss NOTIFY copyPrograssChanged)
    Q_PROPERTY(int nUnzipProgress WRITE setUnzipProgress)
    Q_PROPERTY(int nVehicleType READ getVehicleType WRITE setVehicleType NOTIFY vehicleTypeChanged)
    Q_PROPERTY(int nVehicleModel READ getVehicleModel WRITE setVehicleModel NOTIFY vehicleModelChanged)
    Q_PROPERTY(QString nSWVersion READ getSWVersion WRITE setSWVersion NOTIFY sWVersionChanged)
    Q_PROPERTY(int nDeviceSelected READ getDeviceSelected WRITE setDeviceSelected NOTIFY deviceSelectChanged)
    Q_PROPERTY(double nStorageHardSize READ getStorageHardSize WRITE setStorageHardSize NOTIFY
                   deviceStorageHardSizeChanged)
    Q_PROPERTY(double nStorageHardFreeSize READ getStorageHardFreeSize WRITE setStorageHardFreeSize NOTIFY
                   deviceStorageHardFreeSizeChanged)
    Q_PROPERTY(double nStorageUSBSize READ getStorageUSBSize WRITE setStorageUSBSize NOTIFY
                   deviceStorageUSBSizeChanged)
    Q_PROPERTY(bool nFormatState READ getFormatState WRITE setFormatState NOTIFY formatStateChanged)
    Q_PROPERTY(QString strVehicleImagePath READ getVehicleImagePath WRITE setVehicleImagePath NOTIFY
                   vehicleImagePathChanged)
    Q_PROPERTY(QString strVehicleName READ getVehicleName WRITE setVehicleName NOTIFY vehicleNameChanged)
    Q_PROPERTY(QString strVehicleNavi READ getVehicleNavi WRITE setVehicleNavi NOTIFY vehicleNaviChanged)
    Q_PROPERTY(QString strVehicleSaveType READ getVehicleSaveType WRITE setVehicleSaveType NOTIFY
                   vehicleSaveTypeChanged)
    Q_PROPERTY(bool nUpdateNetworkState READ updateNetworkState WRITE setUpdateNetworkState NOTIFY
                   updateNetworkStateChanged)
    Q_PROPERTY(int nRemovableDetectState READ getRemovableDetectState WRITE setRemovableDetectState NOTIFY
                   removableDetectStateChanged)
    Q_PROPERTY(QVariantMap nRemovableSpaece READ getRemovableSpace WRITE setRemovableSpace)
    Q_PROPERTY(bool nTempFileDeleteCheck READ getTempFileDeleteCheck WRITE setTempFileDeleteCheck NOTIFY
                   tempFileDeleteCheckChanged)
    Q_PROPERTY(QString nBTIDString READ btidString WRITE setBTIDString NOTIFY bTIDStringChanged)
    Q_PROPERTY(bool nCopyPauseState READ getCopyPauseState WRITE setCopyPauseState)
    Q_PROPERTY(QString nCopyErrorFileName READ getCopyMessaeState WRITE setCopyMessaeState)
    Q_PROPERTY(bool nPortableDeviceCompleteMode READ getPortableDeviceCompleteMode WRITE
                   setPortableDeviceCompleteMode)
    Q_PROPERTY(bool nOtherVehicleCompleteMode READ getOtherVehicleCompleteMode WRITE setOtherVehicleCompleteMode)
    Q_PROPERTY(bool nOtherBrandPortableJoin READ getOtherBrandPortableJoin WRITE setOtherBrandPortableJoin)
    Q_PROPERTY(QVariantMap nUpdateCompleteData READ getUpdateCompleteData CONSTANT)
    Q_PROPERTY(QString strDealerFreeSize READ getDealerFreeSize WRITE setDealerFreeSize)
    Q_PROPERTY(int nDealerModeJoin READ getDealerModeJoin WRITE setDealerModeJoin)
    Q_PROPERTY(QString strError READ getError NOTIFY ErrorCodeChanged)
    Q_PROPERTY(bool nHardDiskDataCopyMode READ getHardDiskDataCopyMode WRITE setHardDiskDataCopyMode)
    // The figures of the run's page, one sample: "phase" (-1 none yet, 0 download, 1 unpacking, 2
    // copy), "done" and "total" (bytes), "percent", "speed" (bytes per second, negative for none)
    // and "remain" (seconds, negative while unknown).
    Q_PROPERTY(QVariantMap runProgress READ getRunProgress NOTIFY runProgressChanged)

public:
    // The constructor is private and screenControllers() is the only friend, so no other outside
    // code can make a second controller beside the one this returns.
    static UpdateSceneController* getInstance();

    // The one listener of the pages' events (the update manager).
    void setEventListener(IHSceneListener* listener) override;
    // What the queries read: the facade, the scene controller and the managers; set at start-up,
    // taken away (null) at exit. Without them the queries answer 0, false or empty.
    void setPlatform(HPlatformInterface* facade) { mFacade = facade; }
    // The three pointers live in separate atomics and cannot change in one step: a query on
    // another thread may find one already null while another is still set. An atomic pointer also
    // does not keep its object alive, so null has to be set, and running queries finished, before
    // the managers are destroyed.
    void setManagers(VehicleManager* vehicles, DriveFormatFlow* flow, UpdateManager* run);
    // The scene controller the pages read the selection, language and brand from; given once,
    // where the two are made, before either is handed out.
    void setScenes(SceneController& scenes) { mScenes = &scenes; }
    // The system's opener unless replaced (tests record instead).
    void setUrlOpener(UrlOpener opener);

    // The figures of the run's page (runProgress) and the single figures that follow them.
    void setRunProgress(RunProgress const& sample) override;
    // Returns a copy of the whole sample. Because the figures travel in one map with one notify
    // signal, a page cannot pair the done bytes of one sample with the total of the next, which is
    // possible when it reads nReceiveSize and nTotalSize one after the other.
    QVariantMap getRunProgress() const;
    // Values the managers and start-up write that the pages only read.
    void setDownloadErrorKind(int kind) override;
    void setDiskLackOfSpaceInfo(double const& remaining, double const& required, bool retry) override;
    bool getOtherBrandPortableJoin() const { return mOtherBrandPortableJoin; }
    // Stores without a signal, and nOtherBrandPortableJoin has no NOTIFY. A QML binding to it is
    // not evaluated again after this call, so a page has to read the property at the moment it
    // needs the answer.
    void setOtherBrandPortableJoin(bool join) override { mOtherBrandPortableJoin = join; }
    // The start-up server status: "NORMAL", "ERROR_ASIA", "ERROR_EUROPE" or "ERROR_ALL".
    QString getError() const;
    // Neither a slot nor the WRITE of strError, so QML can read the status but not set it; only
    // C++ code can.
    void setError(QString const& error);
    // The signals the managers raise without a value change.
    void emitFormatStateChanged() override { emit formatStateChanged(); }
    // No property uses this signal as its NOTIFY and nothing is stored, so the call has an effect
    // only through the handlers connected at that moment.
    void emitInitPortableUpdateStatus() override { emit initPortableUpdateStatus(); }
    void emitSelectVehicleNetWorkJoin() override { emit selectVehicleNetWorkJoin(); }

    // The whole number a feed takes of a number: truncated toward zero; 0 for what is not a
    // finite number within int's range.
    static int wholeNumber(double value);
    // The package size as the pages show it: "0.1" below 0.1 GB, one decimal below 1 GB, else the
    // whole gigabytes.
    static QString dataCapacityText(double gigabytes);

signals:
    void deviceConnectChanged();
    void updateStatusChanged();
    void totalSizeChanged();
    void receiveSizeChanged();
    void downRemainTimeChanged();
    void downloadSpeedChanged();
    void vehicleTypeChanged();
    void vehicleModelChanged();
    void sWVersionChanged();
    void deviceSelectChanged();
    void deviceStorageHardSizeChanged();
    void deviceStorageHardFreeSizeChanged();
    void deviceStorageUSBSizeChanged();
    void downloadPrograssChanged();
    void copyPrograssChanged();
    // The notify signal of nCopyRemainTime with one argument; Qt allows a notify signal at most
    // one, of the property's type. QML handlers can refer to it by the name spelled here, so
    // correcting the spelling would break a handler that uses it.
    void copyRemainTimeChanged(int reamainTime);
    // The figure travels in the argument, because the class declares no getter for the unpacking
    // progress.
    void unzipProgressChanged(int progress);
    // Raised for a new nFormatState and also by emitFormatStateChanged(), which changes nothing. A
    // handler should therefore read the property and not assume that the value has flipped.
    void formatStateChanged();
    void vehicleImagePathChanged();
    void vehicleNameChanged();
    void vehicleNaviChanged();
    void vehicleSaveTypeChanged();
    void updateNetworkStateChanged();
    void removableDetectStateChanged();
    void guideModeJoin();
    void tempFileDeleteCheckChanged();
    void updateCompleteOpenFolder();
    void bTIDStringChanged();
    void selectVehicleNetWorkJoin();
    void resumeCopyServiceJoin();
    void initPortableUpdateStatus();
    // The notify signal of strError, although the names differ: bindings to that property are
    // evaluated again when this is emitted.
    void ErrorCodeChanged();
    void runProgressChanged();

public slots:
    // Does nothing, but it holds the first slot position: removing it would move the index of each
    // slot after it.
    void initialize() {}
    void onUpdateSceneState(int nState, int nType);
    void onUpdatePageSceneState(int page, int action);
    QString getDownloadErrorCode();
    // Only raises the signal and keeps no state, so a page that connects afterwards does not learn
    // that the guide mode was joined.
    void setGuideModeJoin() { emit guideModeJoin(); }
    // For bindings, QML should use the nVehicleType property and not this call: a plain function
    // call gives the engine no notify signal to follow, so the binding would keep its first
    // result. The same holds for the other getters in this section.
    int getVehicleType() { return mVehicleType; }
    void setVehicleType(int vehicleType);
    int getVehicleModel() { return mVehicleModel; }
    void setVehicleModel(int vehicleMode);
    int getDeviceConnect() { return mDeviceConnect; }
    void setDeviceConnect(int deviceConnect);
    // Stores the value without deviceConnectChanged, so pages bound to nDeviceConnect go on
    // showing the old value until that signal is next emitted. Code that reads the getter sees the
    // new value at once.
    void updateDeviceConnect(int deviceConnect) { mDeviceConnect = deviceConnect; }
    int getDeviceSelected() { return mDeviceSelected; }
    void setDeviceSelected(int deviceSelected);
    double getStorageHardSize() { return mStorageHardSize; }
    void setStorageHardSize(double storageHardSize);
    double getStorageHardFreeSize() { return mStorageHardFreeSize; }
    void setStorageHardFreeSize(double storageHardFreeSize);
    double getStorageUSBSize() { return mStorageUSBSize; }
    void setStorageUSBSize(double storageUSBSize);
    void setStorageUSBPath(QString path);
    int getUpdateStatus() { return mUpdateStatus; }
    void setUpdateStatus(int updateStatus) override;
    ulong getTotalSize() { return mTotalSize; }
    void setTotalSize(ulong totalSize) override;
    ulong getReceiveSize() { return mReceiveSize; }
    void setReceiveSize(ulong receiveSize) override;
    int getDownRemainTime() { return mRemainTime; }
    void setDownRemainTime(int remainTime) override;
    float getDownloadSpeed() { return mDownloadSpeed; }
    void setDownloadSpeed(float downSpeed) override;
    QString getSWVersion();
    void setSWVersion(QString userMode);
    double getDownloadPrograss() { return mDownloadPrograss; }
    // The default for force belongs to this declaration. C++ takes default arguments from the
    // static type of the call, so a call through an IUpdatePages pointer uses what that interface
    // declares, not this one.
    void setDownloadPrograss(int prograss, bool force = true) override;
    void setUnzipProgress(int progress);
    // Copying has no speed field of its own: the value goes into the download's field, and
    // nDownloadSpeed then reports the copy speed. No signal is emitted. The float holds whole
    // numbers exactly up to 16777216; 16777217 is stored as 16777216.
    void setCopySpeed(int speed) { mDownloadSpeed = static_cast<float>(speed); }
    // Returns the same field as getDownRemainTime(), so until a copy time has been written it
    // still gives the download's last figure. The two times cannot be shown side by side.
    int getCopyRemainTime() { return mRemainTime; }
    void setCopyRemainTime(int time) override;
    double getCopyPrograss() { return mCopyPrograss; }
    void setCopyPrograss(int prograss);
    bool getFormatState() { return mFormatState; }
    void setFormatState(bool nFormatState) override;
    QString getVehicleImagePath();
    void setVehicleImagePath(QString vehicleImagePath);
    QString getVehicleName();
    void setVehicleName(QString vehicleName);
    QString getVehicleNavi();
    void setVehicleNavi(QString vehicleNavi);
    QString getVehicleSaveType();
    void setVehicleSaveType(QString vehicleSaveType);
    bool getSearchVersionCheckBoxState();
    std::string getExistSearchVersionCheckBrandShowHide();
    void setSearchVersionCheckBoxState(bool isCheck);
    // The state is kept as a bool, so the answer is 1 or 0 whatever number the setter was given.
    int getUpdateNetworkState() { return mUpdateNetworkState ? 1 : 0; }
    void setUpdateNetworkState(int networkState);
    int getRemovableDetectState() { return mRemovableDetectState; }
    void setRemovableDetectState(int removableDetectState) override;
    void setRemovableSpace(QVariantMap space);
    QVariantMap getRemovableSpace();
    QVariantMap getVehicleMatchInfoState();
    QString getBTID();
    void setUpdateCompleteData() override;
    // The property over this getter is CONSTANT, so a binding reads the map once and gets no
    // change signal. setUpdateCompleteData() has to run before a page first binds to it; a direct
    // call of this slot reads the map anew.
    QVariantMap getUpdateCompleteData();
    void setDealerFreeSize(QString freeSize);
    QString getCalculateNeedSpaceInf();
    QString getDataCapacity();
    QString getDataCapacityDouble();
    void sendStorageHardSize(double storageHardSize);
    void sendStorageHardFreeSize(double storageHardFreeSize);
    void sendStorageUSBSize(double storageUSBSize);
    void sendTotalDownloadSize(QString totalSize);
    void sendDownloadPrograss(QString progress);
    void sendUnzipProgress(QString progress);
    void sendUnzipRequest();
    void sendCopyPrograss(QString progress);
    void sendCopyRemainTime(double time);
    void sendCopySpeed(double speed);
    void sendCopyRequest();
    void sendDownRemainTime(double time);
    void sendDownloadSpeed(double speed);
    void sendDownloadStart(int model);
    // Serves as a slot for the pages and as an IUpdatePages override for the managers.
    // UpdateScreen::sendDownloadPause() ends here too, so a pause takes one path whoever asks for
    // it.
    void sendDownloadPause() override;
    void sendDownloadResume();
    void sendDownloadCancel();
    void sendDownloadStatus(int status);
    QString getSelectedSaveStorage();
    void sendVehicleBackKey();
    void setLastMode();
    bool getTempFileDeleteCheck() { return mTempFileDeleteCheck; }
    void setTempFileDeleteCheck(bool check);
    bool getExistDirectory(QString path);
    bool getNetWorkState();
    int getStorageDeviceInfoRemoveState();
    // Whether the package fits on the selected drive, before the format question; when not, the
    // lack-of-space page shows.
    bool packageFitsSelectedDrive();
    bool sendOpenParentFolder(QString path);
    bool getCopyPauseState() const override { return mCopyPauseState; }
    // Pause and resume are a flag to be polled: being atomic, it can be flipped on one thread
    // while a copy on another reads it through getCopyPauseState(). No signal announces the
    // change.
    void setCopyPauseState(bool state) override { mCopyPauseState = state; }
    QString getCopyMessaeState();
    void setCopyMessaeState(QString copyErrorFileName) override;
    bool getPortableDeviceCompleteMode() { return mPortableDeviceCompleteMode; }
    void setPortableDeviceCompleteMode(bool state) { mPortableDeviceCompleteMode = state; }
    bool getOtherVehicleCompleteMode() { return mOtherVehicleCompleteMode; }
    void setOtherVehicleCompleteMode(bool state) { mOtherVehicleCompleteMode = state; }
    void setMapFolderError(int page, int action);
    void setDealerPlayState(int page, int action);
    QVariantList getDealerPlayState();
    QVariantList getMapFolderError();
    bool requestUrlResposeStatus();
    int getRemovableExist();
    void sendDebugLogD4(QString deviceName);
    QString getDealerFreeSize();
    int getStringWidth(QString srcString, int fontPixelSize, bool bold = false);
    void setValueScene(qlonglong nScene);
    int getDealerModeJoin() const override { return mDealerModeJoin; }
    // Unlike the getter, this is no override: code that holds only the IUpdatePages interface can
    // read the dealer mode but does not get this setter from here.
    void setDealerModeJoin(int dealerModeJoin) { mDealerModeJoin = dealerModeJoin; }
    void setStartDownloadCrateAtTime();
    bool getHardDiskDataCopyMode() { return mHardDiskDataCopyMode; }
    void setHardDiskDataCopyMode(bool state);

private:
    // Opens the private constructor to the function that makes the controllers, without making it
    // public.
    friend ScreenControllers& screenControllers();
    UpdateSceneController();

    // A property's READ must return the property's own type. The slot getDownloadPrograss()
    // returns double and getUpdateNetworkState() returns int, so the int and bool properties read
    // through these private functions instead.
    int downloadPrograss() const { return mDownloadPrograss; }
    int copyPrograss() const { return mCopyPrograss; }
    bool updateNetworkState() const { return mUpdateNetworkState; }
    // Private accessors can still serve nBTIDString, since the code moc generates for the property
    // is part of this class. Other C++ code has getBTID().
    QString btidString() const;
    void setBTIDString(QString const& id);
    // Stores `text` under the lock and emits `changed`.
    void setText(QString& member, QString const& text, void (UpdateSceneController::*changed)());
    // Returns a copy, so the caller's text stays intact when another thread replaces the member
    // afterwards; a reference would be used after the lock is gone. Pass only members that mLock
    // guards.
    QString text(QString const& member) const;
    // The INI key of the search-version check box for the current brand; false for another brand.
    bool searchVersionKey(int& key) const;

    // Not atomic like the pointers below, because it is written before another thread can know
    // this object. Setting it again later, while some thread reads it, would be a data race.
    SceneController* mScenes = nullptr;
    // Null until a listener is set. Load it once into a local and test that copy, as a second load
    // may already give another value; the same goes for the pointers that follow.
    std::atomic<IHSceneListener*> mListener{nullptr};
    std::atomic<HPlatformInterface*> mFacade{nullptr};
    std::atomic<VehicleManager*> mVehicleManager{nullptr};
    std::atomic<DriveFormatFlow*> mDriveFlow{nullptr};
    std::atomic<UpdateManager*> mUpdateManager{nullptr};

    // Starts at 6, whereas the other numbers start at 0, so kind 0 is distinct from the initial
    // state.
    std::atomic<int> mDownloadErrorKind{6};
    std::atomic<int> mDeviceConnect{0};
    std::atomic<int> mUpdateStatus{0};
    std::atomic<unsigned long> mTotalSize{0};
    std::atomic<unsigned long> mReceiveSize{0};
    // The remaining seconds of the download and then of the copy.
    std::atomic<int> mRemainTime{0};
    std::atomic<float> mDownloadSpeed{0};
    std::atomic<int> mVehicleType{0};
    std::atomic<int> mVehicleModel{0};
    std::atomic<int> mDeviceSelected{0};
    std::atomic<double> mStorageHardSize{0};
    std::atomic<double> mStorageHardFreeSize{0};
    std::atomic<double> mStorageUSBSize{0};
    std::atomic<int> mDownloadPrograss{0};
    std::atomic<int> mCopyPrograss{0};
    std::atomic<int> mUnzipProgress{0};
    std::atomic<bool> mFormatState{false};
    std::atomic<bool> mUpdateNetworkState{false};
    std::atomic<int> mRemovableDetectState{0};
    std::atomic<bool> mTempFileDeleteCheck{false};
    std::atomic<bool> mCopyPauseState{false};
    std::atomic<bool> mPortableDeviceCompleteMode{false};
    std::atomic<bool> mOtherVehicleCompleteMode{false};
    std::atomic<bool> mOtherBrandPortableJoin{false};
    // Page and action are two atomics: each is read whole, but a reader on another thread can see
    // the new page with the old action. The dealer play pair below behaves the same way.
    std::atomic<int> mMapFolderErrorPage{0};
    std::atomic<int> mMapFolderErrorAction{0};
    std::atomic<int> mDealerModeJoin{0};
    std::atomic<int> mDealerPlayPage{0};
    std::atomic<int> mDealerPlayAction{0};
    std::atomic<bool> mHardDiskDataCopyMode{false};

    // Guards the texts and maps below.
    mutable std::mutex mLock;
    // QString and QVariantMap do not synchronise themselves, so a read during an assignment on
    // another thread is a race without the lock. Signals must be emitted after mLock is released:
    // a directly connected handler that reads the property back would lock the same non-recursive
    // mutex again on its own thread.
    QString mSWVersion;
    QString mStorageUSBPath;
    QString mVehicleImagePath;
    QString mVehicleName;
    QString mVehicleNavi;
    QString mVehicleSaveType;
    QVariantMap mVehicleMatchInfo;
    QVariantMap mRemovableSpace;
    QString mBTIDString;
    QString mCopyErrorFileName;
    QVariantMap mUpdateCompleteData;
    QString mDealerFreeSize;
    QString mError;
    QVariantMap mRunProgress;
    // Calling an empty std::function throws std::bad_function_call, so a replacement opener has to
    // be a real callable.
    UrlOpener mOpener;
};
