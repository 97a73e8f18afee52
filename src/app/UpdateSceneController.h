#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <mutex>

class DriveFormatFlow;
class IHSceneListener;
class VehicleManager;

// The QML-facing controller of the update pages, one per process. Its state belongs to the GUI
// thread: the setters are called there and each property change emits its signal; the getters
// may be read from any thread. The pages' events go to its one listener, the update manager.
class UpdateSceneController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int nUpdateStatus READ getUpdateStatus NOTIFY updateStatusChanged)
    Q_PROPERTY(qlonglong nTotalSize READ getTotalSize NOTIFY totalSizeChanged)
    Q_PROPERTY(qlonglong nReceiveSize READ getReceiveSize NOTIFY receiveSizeChanged)
    Q_PROPERTY(int nDownRemainTime READ getDownRemainTime NOTIFY downRemainTimeChanged)
    Q_PROPERTY(float nDownloadSpeed READ getDownloadSpeed NOTIFY downloadSpeedChanged)
    Q_PROPERTY(int nDownloadPrograss READ getDownloadPrograss NOTIFY downloadPrograssChanged)
    Q_PROPERTY(bool nFormatState READ getFormatState NOTIFY formatStateChanged)
    Q_PROPERTY(int nRemovableDetectState READ getRemovableDetectState NOTIFY removableDetectStateChanged)
    // Read by the pages when they open.
    Q_PROPERTY(bool nCopyPauseState READ getCopyPauseState)
    Q_PROPERTY(QString nCopyErrorFileName READ getCopyErrorFileName)
    Q_PROPERTY(int downloadErrorCode READ getDownloadErrorCode)
    Q_PROPERTY(QString nDiskRemainSize READ getDiskRemainSize)
    Q_PROPERTY(QString nDiskRequiredSize READ getDiskRequiredSize)
    Q_PROPERTY(qlonglong nCompleteTotalSize READ getCompleteTotalSize)
    Q_PROPERTY(bool nOtherBrandPortableJoin READ getOtherBrandPortableJoin)
public:
    static UpdateSceneController* getInstance();

    // The one listener of the pages' events.
    void setEventListener(IHSceneListener* listener);
    // The pages' events, passed on unchanged.
    Q_INVOKABLE void onUpdateSceneState(int state, int type);
    Q_INVOKABLE void onUpdatePageSceneState(int page, int action);
    // Start or resume (state 5, type 10); pause: status 3 and the stop (state 6, type 10).
    Q_INVOKABLE void sendDownloadStart();
    Q_INVOKABLE void sendDownloadPause();

    int getUpdateStatus() const { return mUpdateStatus; }
    void setUpdateStatus(int status);
    long long getTotalSize() const { return mTotalSize; }
    void setTotalSize(long long size);
    long long getReceiveSize() const { return mReceiveSize; }
    void setReceiveSize(long long size);
    int getDownRemainTime() const { return mDownRemainTime; }
    void setDownRemainTime(int seconds);
    // The copy's remaining time: nDownRemainTime and copyRemainTimeChanged.
    void setCopyRemainTime(int seconds);
    float getDownloadSpeed() const { return mDownloadSpeed; }
    void setDownloadSpeed(float speed);
    int getDownloadPrograss() const { return mDownloadPrograss; }
    void setDownloadPrograss(int progress);
    // false while a format is pending, true once the download has started after it; the flow
    // announces it with formatStateChanged.
    bool getFormatState() const { return mFormatState; }
    void setFormatState(bool started) { mFormatState = started; }
    // An eDetectRemovableDrive of the last drive change.
    int getRemovableDetectState() const { return mRemovableDetectState; }
    void setRemovableDetectState(int state);
    // The other-brand notice was reached from the vehicle pages.
    bool getOtherBrandPortableJoin() const { return mOtherBrandPortableJoin; }
    void setOtherBrandPortableJoin(bool join) { mOtherBrandPortableJoin = join; }

    bool getCopyPauseState() const { return mCopyPauseState; }
    void setCopyPauseState(bool paused) { mCopyPauseState = paused; }
    QString getCopyErrorFileName() const;
    void setCopyErrorFileName(QString const& name);
    int getDownloadErrorCode() const { return mDownloadErrorCode; }
    void setDownloadErrorCode(int code) { mDownloadErrorCode = code; }

    // An eDealerMode value: 0 none, 1 individual, 2 batch.
    Q_INVOKABLE int getDealerModeJoin() const { return mDealerModeJoin; }
    void setDealerModeJoin(int mode) { mDealerModeJoin = mode; }

    // The vehicle side the pages ask: set at start-up, taken away (null) at exit.
    void setVehicleSide(VehicleManager* manager, DriveFormatFlow* flow);
    // An eRemovableStatus: whether the selected drive is back (0 without a format flow).
    Q_INVOKABLE int getStorageDeviceInfoRemoveState();
    // The vehicle manager's match state, field by field (empty without a vehicle manager).
    Q_INVOKABLE QVariantMap getVehicleMatchInfoState() const;
    Q_INVOKABLE void sendVehicleBackKey();

    // The lack-of-space page's sizes (10^9 bytes), as texts with two decimals and "GB".
    void setDiskLackOfSpaceInfo(double remaining, double required);
    QString getDiskRemainSize() const;
    QString getDiskRequiredSize() const;

    // Keeps what the completion page shows.
    void setUpdateCompleteData();
    long long getCompleteTotalSize() const { return mCompleteTotalSize; }

signals:
    void updateStatusChanged();
    void totalSizeChanged();
    void receiveSizeChanged();
    void downRemainTimeChanged();
    void copyRemainTimeChanged(int seconds);
    void downloadSpeedChanged();
    void downloadPrograssChanged();
    void formatStateChanged();
    void removableDetectStateChanged();
    void selectVehicleNetWorkJoin();
    // The portable-device copy page returns to its ready state.
    void initPortableUpdateStatus();

private:
    UpdateSceneController();

    std::atomic<IHSceneListener*> mListener{nullptr};
    std::atomic<VehicleManager*> mVehicleManager{nullptr};
    std::atomic<DriveFormatFlow*> mDriveFlow{nullptr};
    std::atomic<int> mUpdateStatus{0};
    std::atomic<long long> mTotalSize{0};
    std::atomic<long long> mReceiveSize{0};
    std::atomic<int> mDownRemainTime{0};
    std::atomic<float> mDownloadSpeed{0};
    std::atomic<int> mDownloadPrograss{0};
    std::atomic<bool> mFormatState{true};
    std::atomic<int> mRemovableDetectState{0};
    std::atomic<bool> mOtherBrandPortableJoin{false};
    std::atomic<bool> mCopyPauseState{false};
    std::atomic<int> mDownloadErrorCode{0};
    std::atomic<int> mDealerModeJoin{0};
    std::atomic<long long> mCompleteTotalSize{0};
    mutable std::mutex mLock;
    QString mCopyErrorFileName;
    QString mDiskRemainSize;
    QString mDiskRequiredSize;
};
