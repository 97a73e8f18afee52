/*
 * Holds the state that the whole program shares in one instance, such as region, language,
 * consents, login flags and map file texts. Single members go through read and write, which copy
 * or assign under one mutex; methods that work on a map or on several members take the lock
 * themselves. That mutex is not recursive, so code holding it must use the members directly and
 * not the locking getters. The region has to be set before the language, which is built from it
 * and not rebuilt when the region changes later.
 */
#include "domain/ApplicationContext.h"

#include "core/http/ProxyRule.h"
#include "core/log/Log.h"
#include "domain/Brand.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

constexpr double kGuideHiddenSeconds = 2592000; // 30 days

using Lock = std::lock_guard<std::mutex>;

// Seconds from a local-time stamp "%Y-%m-%d %H:%M:%S" to now; false when the stamp does not parse.
bool secondsSince(std::string const& stamp, double& seconds)
{
    // Zeroed first because strptime fills only the fields named in the format.
    std::tm parsed{};
    const char* end = strptime(stamp.c_str(), "%Y-%m-%d %H:%M:%S", &parsed);
    // Text left over after the seconds makes the stamp unreadable too.
    if (!end || *end != '\0') {
        __brdebug(LOG_WARN, "secondsSince", "[SYSTEM][GUIDE] unreadable time stamp '%s'; the guide is shown",
                  stamp.c_str());
        return false;
    }
    // Lets mktime work out whether daylight saving time applied; with 0, a summer stamp could come
    // out an hour off.
    parsed.tm_isdst = -1;
    const std::time_t then = std::mktime(&parsed);
    if (then == static_cast<std::time_t>(-1)) return false;
    seconds = std::difftime(std::time(nullptr), then);
    return true;
}

} // namespace

// Until setLanguage is called the language is "ko", built with a default region and not with
// mRegion.
ApplicationContext::ApplicationContext() : mLanguage("ko", Region()) {}

ApplicationContext* ApplicationContext::getInstance()
{
    // Never deleted, so the object can still be used while other static objects are destroyed at
    // exit.
    static ApplicationContext* instance = new ApplicationContext();
    return instance;
}

// Returns a copy made before the lock is released, so no caller keeps a reference to a member that
// another thread may be changing.
template <typename T>
T ApplicationContext::read(T const& member) const
{
    Lock lock(mLock);
    return member;
}

// The caller builds the value before the lock is taken; only the assignment happens under it.
template <typename T, typename V>
void ApplicationContext::write(T& member, V&& value)
{
    Lock lock(mLock);
    member = std::forward<V>(value);
}

void ApplicationContext::setRegion(std::string const& code)
{
    write(mRegion, Region(code));
}

Region ApplicationContext::getRegion() const
{
    return read(mRegion);
}

bool ApplicationContext::isNonMemberRegion() const
{
    // Like the other region questions, this one is asked of a copy, after getRegion has released
    // the lock.
    return getRegion().isNonMemberRegion();
}

bool ApplicationContext::isEurope() const
{
    return getRegion().isEurope();
}

bool ApplicationContext::isKorea() const
{
    return getRegion().isKorea();
}

bool ApplicationContext::isUSA() const
{
    return getRegion().isUSA();
}

void ApplicationContext::setLanguage(std::string const& locale)
{
    std::string code;
    {
        Lock lock(mLock);
        // Uses mRegion directly because getRegion would lock the same mutex again.
        mLanguage = Language(locale, mRegion);
        // Copied so that the log line can be written after the lock is released.
        code = mLanguage.code();
    }
    __brdebug(LOG_INFO, "setLanguage", "language: %s", code.c_str());
}

Language ApplicationContext::getLanguage() const
{
    return read(mLanguage);
}

// Stores nothing: it returns the default language of the current region and leaves mLanguage as it
// is.
std::string ApplicationContext::setDefultLanguage()
{
    return getRegion().defaultLanguage();
}

void ApplicationContext::setDeepLinkArgv(std::string const& text)
{
    write(mDeepLinkArgv, text);
}

std::string ApplicationContext::getDeepLinkArgv() const
{
    return read(mDeepLinkArgv);
}

void ApplicationContext::setUnsupportedRegions(std::string const& text)
{
    write(mUnsupportedRegions, text);
}

std::string ApplicationContext::getUnsupportedRegions() const
{
    return read(mUnsupportedRegions);
}

void ApplicationContext::setIsAllowToCollectPersonalInformation(bool allow)
{
    write(mIsAllowToCollectPersonalInformation, allow);
}

bool ApplicationContext::isAllowToCollectPersonalInformation() const
{
    return read(mIsAllowToCollectPersonalInformation);
}

void ApplicationContext::setIsAllowToOutsourcePersonalInformation(bool allow)
{
    write(mIsAllowToOutsourcePersonalInformation, allow);
}

bool ApplicationContext::isAllowToOutsourcePersonalInformation() const
{
    return read(mIsAllowToOutsourcePersonalInformation);
}

void ApplicationContext::setIsDevelopMode(bool on)
{
    write(mIsDevelopMode, on);
}

bool ApplicationContext::isDevelopMode() const
{
    return read(mIsDevelopMode);
}

// The proxy switch is kept by the http functions, outside mLock.
void ApplicationContext::setUsingProxy(bool on)
{
    http::setUsingProxy(on);
}

bool ApplicationContext::isUsingProxy() const
{
    return http::isUsingProxy();
}

void ApplicationContext::setOnlineNaviEnable(bool on)
{
    write(mIsOnlineNaviEnable, on);
}

bool ApplicationContext::isOnlineNaviEnable() const
{
    return read(mIsOnlineNaviEnable);
}

void ApplicationContext::addGUID(std::string const& regionCode, std::string const& guid)
{
    Lock lock(mLock);
    // emplace does not overwrite, so the first GUID stored for a region code stays and later ones
    // for it are ignored.
    mGuids.emplace(regionCode, guid);
}

std::string ApplicationContext::getGUID() const
{
    Lock lock(mLock);
    // The key is the region's own text form; a GUID is found only if addGUID was given the code in
    // that spelling.
    const auto it = mGuids.find(static_cast<std::string>(mRegion));
    return it == mGuids.end() ? std::string() : it->second;
}

// The caller must hold mLock, as the map is passed by reference. A brand without an entry reads as
// false, and find adds none.
bool ApplicationContext::flagOf(std::map<std::string, bool> const& flags, AuthenticationConstants::eBrand brand)
{
    const auto it = flags.find(AuthenticationConstants::brandCode(brand));
    return it != flags.end() && it->second;
}

// The code must equal what brandCode gives for the brand, or isAutoLogin will not find the entry.
// The same holds for the other maps keyed by brand.
void ApplicationContext::setIsAutoLogin(std::string const& brandCode, bool on)
{
    Lock lock(mLock);
    mAutoLogin[brandCode] = on;
}

bool ApplicationContext::isAutoLogin(AuthenticationConstants::eBrand brand) const
{
    Lock lock(mLock);
    return flagOf(mAutoLogin, brand);
}

void ApplicationContext::setIsLoginInfoSaved(std::string const& brandCode, bool on)
{
    Lock lock(mLock);
    mLoginInfoSaved[brandCode] = on;
}

bool ApplicationContext::isLoginInfoSaved(AuthenticationConstants::eBrand brand) const
{
    Lock lock(mLock);
    return flagOf(mLoginInfoSaved, brand);
}

void ApplicationContext::setIsDealerLoginInfoSaved(std::string const& brandCode, bool on)
{
    Lock lock(mLock);
    mDealerLoginInfoSaved[brandCode] = on;
}

bool ApplicationContext::isDealerLoginInfoSaved(AuthenticationConstants::eBrand brand) const
{
    Lock lock(mLock);
    return flagOf(mDealerLoginInfoSaved, brand);
}

void ApplicationContext::setIsAllowToGuide(std::string const& brandCode, std::string const& stamp)
{
    Lock lock(mLock);
    mAllowToGuide[brandCode] = stamp;
}

bool ApplicationContext::isAllowToGuide(AuthenticationConstants::eBrand brand) const
{
    std::string stamp;
    {
        // Only the copy is made under the lock; parsing the stamp and logging a bad one happen
        // after it.
        Lock lock(mLock);
        const auto it = mAllowToGuide.find(AuthenticationConstants::brandCode(brand));
        if (it != mAllowToGuide.end()) stamp = it->second;
    }
    double seconds = 0;
    if (stamp.empty() || !secondsSince(stamp, seconds)) return true;
    // A stamp 10 days old (864000 seconds) gives false, one exactly 30 days old gives true. A
    // stamp in the future gives a negative number and so true.
    return !(seconds > 0 && seconds < kGuideHiddenSeconds);
}

void ApplicationContext::setSDCardInfoGuide(std::string const& stamp)
{
    write(mSDCardInfoGuide, stamp);
}

bool ApplicationContext::isSDCardInfoGuide() const
{
    std::string stamp;
    {
        Lock lock(mLock);
        stamp = mSDCardInfoGuide;
    }
    double seconds = 0;
    if (stamp.empty() || !secondsSince(stamp, seconds)) return true;
    // Unlike in isAllowToGuide, a stamp in the future also gives false: -60 is below the limit.
    return seconds >= kGuideHiddenSeconds;
}

void ApplicationContext::setIsNaviSoftwareLicenseBrandCheck(std::string const& brandCode, bool accepted)
{
    bool replaced;
    {
        Lock lock(mLock);
        mLastNaviSoftwareLicenseBrandCheck = brandCode;
        // Has to come before the assignment, since operator[] creates a missing entry and the log
        // would then report every call as an update.
        replaced = mNaviSoftwareLicenseBrandCheck.count(brandCode) != 0;
        mNaviSoftwareLicenseBrandCheck[brandCode] = accepted;
    }
    __brdebug(LOG_DEBUG, "setIsNaviSoftwareLicenseBrandCheck", "[LICENSE][BRAND][CHECK] <%s> brand: %s, flag: %d",
              replaced ? "UPDATE" : "INSERT", brandCode.c_str(), accepted ? 1 : 0);
}

// Acceptance is shared within a group of brands, and one accepted brand answers for its whole
// group. Outside REGION_KR all three codes form one group; in REGION_KR "TV" stands alone and "LM"
// and "CV" go together. If only "CV" was accepted, the answer in REGION_KR is true for a brand
// other than BRAND_TV and false for BRAND_TV, while in another region it is true for each.
bool ApplicationContext::isNaviSoftwareLicenseBrandCheck(E_REGION_ID region, int brand) const
{
    // As unsigned, a negative number becomes very large, so this one comparison turns away both -1
    // and 3.
    if (static_cast<unsigned>(brand) > 2) return false;
    const std::string regionName = Region(static_cast<int>(region));
    const std::string brandName = Brand(brand);
    std::vector<std::string> counted;
    if (region != REGION_KR) {
        counted = {"LM", "CV", "TV"};
        __brdebug(LOG_DEBUG, "isNaviSoftwareLicenseBrandCheck",
                  "[LICENSE][BRAND][REGION][CHECK] _regionId = %s, eBrand = %s, (GLOBAL)", regionName.c_str(),
                  brandName.c_str());
    } else if (brand == BRAND_TV) {
        counted = {"TV"};
        __brdebug(LOG_DEBUG, "isNaviSoftwareLicenseBrandCheck",
                  "[LICENSE][BRAND][REGION][CHECK] _regionId = %s, eBrand = %s, (KOR/TV)", regionName.c_str(),
                  brandName.c_str());
    } else {
        counted = {"LM", "CV"};
        __brdebug(LOG_DEBUG, "isNaviSoftwareLicenseBrandCheck",
                  "[LICENSE][BRAND][REGION][CHECK] _regionId = %s, eBrand = %s, (KOR/LM or CV)", regionName.c_str(),
                  brandName.c_str());
    }
    bool accepted = false;
    {
        Lock lock(mLock);
        accepted = std::any_of(counted.begin(), counted.end(), [this](std::string const& code) {
            const auto it = mNaviSoftwareLicenseBrandCheck.find(code);
            // A code that was never set counts as not accepted.
            return it != mNaviSoftwareLicenseBrandCheck.end() && it->second;
        });
    }
    __brdebug(LOG_DEBUG, "isNaviSoftwareLicenseBrandCheck", "[LICENSE][BRAND][REGION][CHECK] _bLicenseCheck = %d",
              accepted ? 1 : 0);
    return accepted;
}

std::string ApplicationContext::getLastNaviSoftwareLicenseBrandCheck() const
{
    return read(mLastNaviSoftwareLicenseBrandCheck);
}

// Changes only the remembered last brand; the acceptance flags stay as they are.
void ApplicationContext::setLastNaviSoftwareLicenseBrandCheck(int brand)
{
    const std::string code = Brand(brand);
    Lock lock(mLock);
    mLastNaviSoftwareLicenseBrandCheck = code;
}

// Picks the host by region: Europe has its own, every other region uses the common one. A
// developer host that is not empty wins over the deployment's value, which is looked up anew on
// each call.
std::string ApplicationContext::getHost()
{
    const ApplicationContext* context = getInstance();
    if (context->isEurope()) {
        const std::string europe = context->read(context->mDeveloperHostEurope);
        return europe.empty() ? AuthenticationConstants::URL_HOST_EUROPE.value() : europe;
    }
    const std::string korea = context->read(context->mDeveloperHostKorea);
    return korea.empty() ? AuthenticationConstants::URL_HOST_COMMON.value() : korea;
}

void ApplicationContext::setDeveloperApiHosts(std::string const& korea, std::string const& europe)
{
    // One lock covers both hosts, so they change together. An empty text brings the deployment's
    // host back for that side.
    Lock lock(mLock);
    mDeveloperHostKorea = korea;
    mDeveloperHostEurope = europe;
}

std::string ApplicationContext::getApiKind(AuthenticationConstants::eRequestType type)
{
    switch (type) {
    case AuthenticationConstants::guid: return "VTL_001";
    case AuthenticationConstants::login:
    case AuthenticationConstants::info: return "VTL_002";
    case AuthenticationConstants::downloadCheck: return "VTL_009";
    case AuthenticationConstants::language: return "VTL_005";
    case AuthenticationConstants::errorLog: return "VTL_010";
    case AuthenticationConstants::notice: return "VTL_006";
    case AuthenticationConstants::userDataConsent: return "VTL_008";
    case AuthenticationConstants::regionCheck: return "VTL_007";
    case AuthenticationConstants::vehicleNotice: return "VTL_004";
    case AuthenticationConstants::cdn: return "VTL_CDN";
    // A request type without a case has no code and gives an empty text.
    default: return std::string();
    }
}

// Removes the quotes from the caller's own text and returns a copy of the result, so both lose
// them.
std::string ApplicationContext::replaceDlbQuot(std::string& text)
{
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return text;
}

void ApplicationContext::addMapInfFile(std::string key, std::string& text)
{
    Lock lock(mLock);
    // The first text stored under a key stays; to replace it, the map has to be emptied with
    // clearMapInfFiles first.
    mMapInfFiles.emplace(std::move(key), text);
}

void ApplicationContext::getMapInfFiles(std::string key, std::string& out) const
{
    Lock lock(mLock);
    const auto it = mMapInfFiles.find(key);
    // Always overwrites `out`, so a missing key leaves it empty and looks the same as a stored
    // empty text.
    out = it == mMapInfFiles.end() ? std::string() : it->second;
}

size_t ApplicationContext::getMapInfFileCount() const
{
    Lock lock(mLock);
    return mMapInfFiles.size();
}

// Drops only the stored texts; the download paths and the result code keep their values.
void ApplicationContext::clearMapInfFiles()
{
    Lock lock(mLock);
    mMapInfFiles.clear();
}

void ApplicationContext::setInfDownloadPath(std::string const& path)
{
    write(mInfDownloadPath, path);
}

std::string ApplicationContext::getInfDownloadPath() const
{
    return read(mInfDownloadPath);
}

void ApplicationContext::setCompletedInfDownloadPath(std::string const& path)
{
    write(mCompletedInfDownloadPath, path);
}

std::string ApplicationContext::getCompletedInfDownloadPath() const
{
    return read(mCompletedInfDownloadPath);
}

void ApplicationContext::setInfResultCode(int code)
{
    write(mInfResultCode, code);
}

int ApplicationContext::getInfResultCode() const
{
    return read(mInfResultCode);
}

// The system's type and version are asked of osversion on each call, so nothing is stored here and
// no lock is needed.
std::string ApplicationContext::osType() const
{
    return osversion::osType();
}

std::string ApplicationContext::osVersion() const
{
    return osversion::osVersion();
}

bool ApplicationContext::GetMacOsExVersion(ST_MAC_OS_EX_VERSION& out)
{
    return osversion::getMacOsExVersion(out);
}
