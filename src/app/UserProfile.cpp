/*
 * Reads the saved settings into a UserProfile at start-up and logs the machine it runs on. load()
 * takes storage folder, region, brand and language from the common section, then the flags from
 * the current region's file, and asks ApplicationContext last whether the licence acceptance
 * counts. It is more than a read: it creates the save folder, records the brand and, for Korea,
 * clears saved sign-ins.
 */
#include "app/UserProfile.h"

#include "core/log/Log.h"
#include "core/region/Region.h"
#include "domain/ApplicationContext.h"
#include "managers/setting/SettingManager.h"
#include "platform/IPlatformSettings.h"

#include <QDir>
#include <QSysInfo>

#include <string>

namespace userprofile {

namespace {

std::string common(IPlatformSettings& settings, inihelper::eKeyOfINI key)
{
    // Starts empty, so a key for which getVtlINI writes nothing reads as empty text, and the
    // callers' fallbacks rest on that.
    std::string value;
    settings.getVtlINI(key, value, inihelper::SECTION_COMMON);
    return value;
}

// A flag of the current region's file: a decimal number, anything else 0.
int regionFlag(IPlatformSettings& settings, inihelper::eKeyOfINI key)
{
    std::string value;
    settings.getVtlINIRegion(key, value, inihelper::SECTION_COMMON);
    bool ok = false;
    // toInt accepts the text only as a whole: " 1 " gives 1 after trimming, while "1x" and an
    // empty value fail and give 0.
    const int number = QString::fromStdString(value).trimmed().toInt(&ok);
    return ok ? number : 0;
}

void clearSavedSignIns(IPlatformSettings& settings)
{
    // Sign-ins are stored per brand section, so each one is cleared by itself. The automatic
    // sign-in flag that load() reads lies in the common section, which this loop leaves alone.
    for (const inihelper::eSection brand : {inihelper::SECTION_CV, inihelper::SECTION_TV, inihelper::SECTION_LM}) {
        settings.setVtlINIRegion(inihelper::KEY_AUTO_LOGIN, "0", brand);
        settings.setVtlINIRegion(inihelper::KEY_SAVE_LOGIN_INFO, "0", brand);
        settings.setVtlINIRegion(inihelper::KEY_SAVED_ID, "", brand);
        settings.setVtlINIRegion(inihelper::KEY_SAVED_PASSWORD, "", brand);
    }
}

} // namespace

void logSystemInfo()
{
    constexpr const char* kFunction = "makeUserProfileConfig";
    ST_MAC_OS_EX_VERSION version;
    const bool known = ApplicationContext::GetMacOsExVersion(version);
    // The bytes are kept in named arrays because constData() points into them and they are logged
    // further down. The temporaries inside the log calls live just until their statement ends,
    // which is long enough there.
    const QByteArray productVersion = known ? QByteArray(version.versionText) : QSysInfo::productVersion().toUtf8();
    const QByteArray productName = known ? QByteArray(version.osName) : QSysInfo::prettyProductName().toUtf8();
    __brdebug(LOG_INFO, kFunction, "buildCpuArchitecture: %s", QSysInfo::buildCpuArchitecture().toUtf8().constData());
    __brdebug(LOG_INFO, kFunction, "currentCpuArchitecture: %s",
              QSysInfo::currentCpuArchitecture().toUtf8().constData());
    __brdebug(LOG_INFO, kFunction, "buildAbi: %s", QSysInfo::buildAbi().toUtf8().constData());
    __brdebug(LOG_INFO, kFunction, "kernelType: %s", QSysInfo::kernelType().toUtf8().constData());
    __brdebug(LOG_INFO, kFunction, "kernelVersion: %s", QSysInfo::kernelVersion().toUtf8().constData());
    __brdebug(LOG_INFO, kFunction, "productType: %s", QSysInfo::productType().toUtf8().constData());
    __brdebug(LOG_INFO, kFunction, "productVersion: %s", productVersion.constData());
    __brdebug(LOG_INFO, kFunction, "prettyProductName: %s", productName.constData());
    __brdebug(LOG_INFO, kFunction, "machineHostName: %s", QSysInfo::machineHostName().toUtf8().constData());
}

UserProfile load(IPlatformSettings& settings)
{
    constexpr const char* kFunction = "loadUserProfileConfig";
    UserProfile profile;

    const std::string folder = common(settings, inihelper::KEY_STORAGE_FOLDER);
    // mkpath also creates missing parent folders and accepts a folder that already exists. Its
    // result is not used: the profile carries the stored path even when the folder could not be
    // created.
    if (!folder.empty()) QDir().mkpath(QString::fromStdString(folder));
    __brdebug(LOG_INFO, kFunction, "[SYSYEM] Storage [ %s ]", folder.c_str());
    profile.storageFolder = QString::fromStdString(folder);

    const std::string region = common(settings, inihelper::KEY_REGION);
    __brdebug(LOG_INFO, kFunction, "[SYSYEM][REGION]  Region [ %s ] ", region.c_str());
    profile.region = SettingManager::sendRegionToInt(region);

    const std::string brand = common(settings, inihelper::KEY_BRAND);
    profile.brand = SettingManager::sendBrendToInt(brand);
    // Built from the stored code itself and not from profile.brand, because the two conversions
    // fall back to different numbers for an unknown code.
    profile.licenceBrand = Brand(brand);
    __brdebug(LOG_INFO, kFunction, " Brand [ %d ]", profile.brand);
    ApplicationContext::getInstance()->setLastNaviSoftwareLicenseBrandCheck(profile.brand);

    const std::string language = common(settings, inihelper::KEY_CURRENT_LANGUAGE);
    __brdebug(LOG_INFO, kFunction, "[SYSTEM][LANGUAGE] CurrentLanguage [ %s ]", language.c_str());
    // The fallback applies to the profile alone: nothing is written back, and the mirroring test
    // below uses the stored text, so an empty value gives "ko_KR" without mirroring.
    profile.currentLanguage = QString::fromStdString(language.empty() ? "ko_KR" : language);
    profile.layoutMirroring = language == "ar_ME";

    const int autoLogin = regionFlag(settings, inihelper::KEY_AUTO_LOGIN);
    __brdebug(LOG_INFO, kFunction, "[SYSTEM] AutoLogin [ %d ]", autoLogin);
    profile.autoLogin = autoLogin != 0;
    const int terms = regionFlag(settings, inihelper::KEY_TERMS_AGREE_CHECK);
    __brdebug(LOG_INFO, kFunction, "[SYSTEM][TERMS] TermsAgreeCheck [ %d ]", terms);
    profile.termsAgreeCheck = terms != 0;
    const int consignment = regionFlag(settings, inihelper::KEY_CONSIGNMENT_AGREE_CHECK);
    __brdebug(LOG_INFO, kFunction, "[SYSTEM] ConsignmentAgreeCheck [ %d ]", consignment);
    profile.consignmentAgreeCheck = consignment != 0;
    // This flag is only logged. The profile's naviSoftwareLicenseCheck comes from
    // ApplicationContext further down.
    __brdebug(LOG_INFO, kFunction, "[SYSTEM] NaviSoftwareLicenseCheck [ %d ]",
              regionFlag(settings, inihelper::KEY_NAVI_SOFTWARE_LICENSE_CHECK));

    // Comes after the flags have been read, so the profile reflects the file as it was before the
    // clearing.
    if (profile.region == REGION_KR) clearSavedSignIns(settings);

    const auto regionId = static_cast<E_REGION_ID>(profile.region);
    // Needs both the region and the licence brand, so it has to follow their reading above.
    profile.naviSoftwareLicenseCheck = ApplicationContext::getInstance()->isNaviSoftwareLicenseBrandCheck(
        regionId, static_cast<int>(profile.licenceBrand));
    __brdebug(LOG_DEBUG, kFunction,
              "[SYSTEM][BRAND][REGION]._curBrand = %s, getRegion = %s, isNaviSoftwareLicenseBrandCheck = %d",
              std::string(profile.licenceBrand).c_str(), std::string(Region(profile.region)).c_str(),
              profile.naviSoftwareLicenseCheck);
    return profile;
}

} // namespace userprofile
