#pragma once

#include "core/region/Region.h"
#include "domain/Brand.h"
#include "scenes/PlatformData.h"
#include "server/IServerScreens.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>

// The QML-facing controller of the screens, one per process. It lives on the GUI thread; its
// setters may be called from any thread and make their change there (as a queued call). The
// services below reach it as their screens (IServerScreens), installed at start-up.
class SceneController : public QObject, public IServerScreens {
    Q_OBJECT
    Q_PROPERTY(int nSceneID READ getSceneID NOTIFY sceneIdChanged)
    Q_PROPERTY(QString nAppVersion READ getAppVersion WRITE setAppVersion NOTIFY appVersionChanged)
    Q_PROPERTY(bool nTermsAgreeCheck READ getTermsAgreeCheck WRITE setTermsAgreeCheck NOTIFY termsAgreeCheckChanged)
    Q_PROPERTY(bool nConsignmentAgreeCheck READ getConsignmentAgreeCheck WRITE setConsignmentAgreeCheck NOTIFY
                   consignmentAgreeCheckChanged)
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
    void setBrandType(Brand brand);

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

public slots:
    // Error code of the last server reply, for the system-error popups (9001, 9002, 9999).
    int getPubErrCode() const { return mPubErrCode; }
    void setPubErrCode(int code) override;

signals:
    void sceneIdChanged();
    void appVersionChanged();
    void termsAgreeCheckChanged();
    void consignmentAgreeCheckChanged();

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
    std::atomic<bool> mTermsAgreeCheck{false};
    std::atomic<bool> mConsignmentAgreeCheck{false};
    // Read by the request thread while the GUI thread may write them.
    mutable std::mutex mLock;
    QString mAppVersion;
    std::map<int, stPlfData> mPlfDataMap;
};
