#pragma once

#include "core/region/Region.h"
#include "domain/AuthenticationConstants.h"
#include "domain/ITempGuidSource.h"
#include "domain/Language.h"
#include "domain/OsVersion.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

// A usable local time text: 14 digits "%Y%m%d%H%M%S" with the year in 2001..2099 and each field
// in its range (the calendar is not checked).
bool IsDateFormatValid(std::string const& text);

// The process-wide session state. Written mostly on the GUI thread and read from the request,
// download and image threads, so every member sits behind one lock and readers get copies.
class ApplicationContext {
public:
    static ApplicationContext* getInstance();

    ApplicationContext(const ApplicationContext&) = delete;
    ApplicationContext& operator=(const ApplicationContext&) = delete;

    // Path of the download-descriptor request; fixed for the whole run.
    const std::string mCarDownloadPath = "/api/v3/car/download/";

    void setRegion(std::string const& code);
    Region getRegion() const;
    bool isNonMemberRegion() const;
    bool isEurope() const;
    bool isKorea() const;
    bool isUSA() const;

    // Builds the language of `locale` in the current region.
    void setLanguage(std::string const& locale);
    Language getLanguage() const;
    // The current region's default locale; changes nothing.
    std::string setDefultLanguage();

    void setDeepLinkArgv(std::string const& text);
    std::string getDeepLinkArgv() const;
    void setUnsupportedRegions(std::string const& text);
    std::string getUnsupportedRegions() const;
    void setIsAllowToCollectPersonalInformation(bool allow);
    bool isAllowToCollectPersonalInformation() const;
    void setIsAllowToOutsourcePersonalInformation(bool allow);
    bool isAllowToOutsourcePersonalInformation() const;
    void setIsDevelopMode(bool on);
    bool isDevelopMode() const;
    void setUsingProxy(bool on);
    bool isUsingProxy() const;
    void setOnlineNaviEnable(bool on);
    bool isOnlineNaviEnable() const;

    // Keeps the first GUID of each region; later ones are ignored.
    void addGUID(std::string const& regionCode, std::string const& guid);
    // The GUID of the current region, or "".
    std::string getGUID() const;

    // Per-brand switches: set by brand code, asked by the server's brand number.
    void setIsAutoLogin(std::string const& brandCode, bool on);
    bool isAutoLogin(AuthenticationConstants::eBrand brand) const;
    void setIsLoginInfoSaved(std::string const& brandCode, bool on);
    bool isLoginInfoSaved(AuthenticationConstants::eBrand brand) const;
    void setIsDealerLoginInfoSaved(std::string const& brandCode, bool on);
    bool isDealerLoginInfoSaved(AuthenticationConstants::eBrand brand) const;
    // Guides are hidden for 30 days after the stamp ("%Y-%m-%d %H:%M:%S", local time).
    void setIsAllowToGuide(std::string const& brandCode, std::string const& stamp);
    bool isAllowToGuide(AuthenticationConstants::eBrand brand) const;
    void setSDCardInfoGuide(std::string const& stamp);
    bool isSDCardInfoGuide() const;

    // Acceptance of the navigation software's licence terms.
    void setIsNaviSoftwareLicenseBrandCheck(std::string const& brandCode, bool accepted);
    // `brand` is an E_BRAND_TYPE number. Outside Korea any brand's acceptance counts; in Korea
    // Tev needs its own while Lumeris and Corvane share theirs.
    bool isNaviSoftwareLicenseBrandCheck(E_REGION_ID region, int brand) const;
    std::string getLastNaviSoftwareLicenseBrandCheck() const;
    void setLastNaviSoftwareLicenseBrandCheck(int brand);

    // The API host of the current region, developer overrides first.
    static std::string getHost();
    // The developer overrides of the API hosts (empty: none), from the developer configuration.
    void setDeveloperApiHosts(std::string const& korea, std::string const& europe);
    // The tag of a request kind in logs and reports.
    static std::string getApiKind(AuthenticationConstants::eRequestType type);
    // Removes every double quote from `text` and returns the result.
    static std::string replaceDlbQuot(std::string& text);

    // The "Authorization" value of a server request, built anew: "Basic " and the mode-2 protected
    // local time. A clock outside 2001..2099 takes the time from a temporary GUID instead; empty
    // when no usable time was found.
    std::string getAuthorizedLocalTime();
    // Asks the server of the current region for a temporary GUID, on the calling thread (up to
    // 15 s); true and `out` set when it issued one. False while no source is installed.
    bool getTempGuid(std::string& out);
    // Installed once at start-up; the source outlives every request.
    void setTempGuidSource(ITempGuidSource* source) { mTempGuidSource = source; }

    // Descriptors fetched in the background for dealer mode, by descriptor file name.
    void addMapInfFile(std::string key, std::string& text);
    void getMapInfFiles(std::string key, std::string& out) const;
    size_t getMapInfFileCount() const;
    void clearMapInfFiles();

    // Descriptor path of the vehicle whose descriptor was requested last.
    void setInfDownloadPath(std::string const& path);
    std::string getInfDownloadPath() const;
    // The descriptor path of the last completed update.
    void setCompletedInfDownloadPath(std::string const& path);
    std::string getCompletedInfDownloadPath() const;
    // Result code of the last descriptor request (200 for success).
    void setInfResultCode(int code);
    int getInfResultCode() const;

    // The operating system as the server is told.
    std::string osType() const;
    std::string osVersion() const;
    static bool GetMacOsExVersion(ST_MAC_OS_EX_VERSION& out);

private:
    ApplicationContext();

    // A copy of `member`, and a change of it, under the lock.
    template <typename T>
    T read(T const& member) const;
    template <typename T, typename V>
    void write(T& member, V&& value);
    static bool flagOf(std::map<std::string, bool> const& flags, AuthenticationConstants::eBrand brand);

    mutable std::mutex mLock;
    Region mRegion;
    std::string mDeepLinkArgv;
    Language mLanguage;
    bool mIsAllowToCollectPersonalInformation = false;
    bool mIsAllowToOutsourcePersonalInformation = false;
    bool mIsDevelopMode = false;
    bool mIsOnlineNaviEnable = false;
    std::map<std::string, bool> mAutoLogin;
    std::map<std::string, bool> mLoginInfoSaved;
    std::map<std::string, bool> mDealerLoginInfoSaved;
    std::map<std::string, std::string> mAllowToGuide;
    std::map<std::string, std::string> mGuids;
    std::map<std::string, bool> mNaviSoftwareLicenseBrandCheck;
    std::string mLastNaviSoftwareLicenseBrandCheck;
    std::string mSDCardInfoGuide;
    std::map<std::string, std::string> mMapInfFiles;
    std::string mInfDownloadPath;
    std::string mCompletedInfDownloadPath;
    int mInfResultCode = 0;
    std::string mUnsupportedRegions;
    std::string mDeveloperHostKorea;
    std::string mDeveloperHostEurope;
    std::atomic<ITempGuidSource*> mTempGuidSource{nullptr};
};
