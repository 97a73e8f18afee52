#pragma once

#include "domain/Brand.h"
#include "domain/Region.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

// The QML-facing controller of the screens, one per process. It lives on the GUI thread; its
// setters may be called from any thread and make their change there (as a queued call).
class SceneController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int nSceneID READ getSceneID NOTIFY sceneIdChanged)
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
    Q_INVOKABLE void sendCurrentViewMode(int sceneId);
    int getSceneID() const { return mSceneID; }

    // The brand the screens show.
    Brand getBrandType() const { return Brand(mBrandType.load()); }
    void setBrandType(Brand brand);

    // The region the screens show.
    Region getRegionType() const;
    void setRegionType(Region region);

    // Whether the signed-in account is a dealer's (from the car list).
    bool getDealerCheck() const { return mDealerCheck; }
    void setDealerCheck(bool dealer);

    // The unattended download mode: switched on, and a run under way.
    bool isAutoDownload() const;
    bool isAutoDnStarted() const;

public slots:
    // Error code of the last server reply, for the system-error popups (9001, 9002, 9999).
    int getPubErrCode() const { return mPubErrCode; }
    void setPubErrCode(int code);

signals:
    void sceneIdChanged();

private:
    SceneController();
    // Runs `change` on the controller's thread: at once when called there, else queued.
    void onGuiThread(std::function<void()> change);

    std::atomic<int> mSceneID{0};
    std::atomic<int> mPubErrCode{0};
    std::atomic<bool> mDealerCheck{false};
    std::atomic<int> mBrandType{3};
    mutable std::mutex mRegionLock;
    Region mRegionType;
};
