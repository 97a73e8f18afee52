/*
 * Keeps the program's settings in one common INI file and one INI file per region, mirrors many of
 * them into ApplicationContext, and finds version files on removable drives. Start-up reads the
 * common file first because it settles the current region; then that region's file is loaded,
 * takes over the sign-in and consent values still in the common file, and is read into the
 * context. Writes with an enumerated key pass through applyToContext before they are stored, so
 * file and context receive the same value; writes with a text key reach the context only in the
 * GUID section. Settings calls take the recursive mLock, and the helpers ending in "Locked", like
 * tellScreens, loadRegion, regionFile, applyToContext and commonValue, expect it to be held. The
 * drive and path functions use neither the lock nor the settings.
 */
#include "platform/SystemService.h"

#include "catalogue/INFFileData.h"
#include "catalogue/VersionFileControl.h"
#include "core/file/DirIterator.h"
#include "core/file/FileUtils.h"
#include "core/ini/INI.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

using inihelper::eKeyOfINI;
using inihelper::eSection;

namespace {

// The position here is also the brand number 0 to 2: initializeRegionLocked pairs it with
// INI::bBrandCheck and with the brand argument of the context's licence query. Reordering this
// array alone would give one brand's answer to another.
const eSection kBrandSections[] = {inihelper::SECTION_LM, inihelper::SECTION_TV, inihelper::SECTION_CV};

std::string sectionName(eSection section)
{
    return inihelper::Section(section);
}

std::string keyName(eKeyOfINI key)
{
    return inihelper::Key(key);
}

std::string regionName(E_REGION_ID region)
{
    return Region(static_cast<int>(region));
}

bool isFlag(std::string const& value)
{
    // Only the exact text "1" is true; an empty or missing setting, "0" or "true" all count as
    // false.
    return value == "1";
}

// Passwords and the deeplink never reach the log.
bool isSecret(eKeyOfINI key)
{
    return key == inihelper::KEY_SAVED_PASSWORD || key == inihelper::KEY_DEALER_SAVED_PASSWORD ||
           key == inihelper::KEY_DEEP_LINK;
}

bool isSecret(std::string const& key)
{
    // The text is turned into its enumerated key first, so both kinds of key share one list of
    // secrets.
    return isSecret(static_cast<eKeyOfINI>(inihelper::Key(key)));
}

std::string withoutBlanks(std::string text)
{
    // The lambda takes an unsigned char because std::isspace is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes. "US, KR" becomes "US,KR".
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
               text.end());
    return text;
}

} // namespace

// The common INI object must exist before initialize(), which reads it straight away. No screens
// are installed yet, so what they need to know waits in the members until setSystemScreens.
SystemService::SystemService() : mCommon(std::make_unique<INI>())
{
    initialize();
}

// Defined in this file, where INI is a complete type, as deleting the INI objects requires.
SystemService::~SystemService() = default;

void SystemService::setSystemScreens(ISystemScreens* screens)
{
    // The lock stays held while the screens are told, so no initialisation on another thread can
    // change the two values in between. The mutex is recursive, so a screen may call back into the
    // service on the same thread.
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mScreens = screens;
    tellScreens();
}

void SystemService::tellScreens()
{
    // Null until the program installs its screens; the values are not lost, since setSystemScreens
    // sends them again.
    if (!mScreens) return;
    mScreens->setUnsupportedRegions(mUnsupportedRegions);
    mScreens->setSettingDefaultRegion(mSettingDefaultRegion);
}

void SystemService::initialize()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    initializeLocked();
}

void SystemService::initializeCommon()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    initializeCommonLocked();
}

void SystemService::initializeRegion(E_REGION_ID region)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    initializeRegionLocked(region);
}

// Only the lock is added here; the region's file must already be loaded, otherwise moveLocked logs
// an error and moves nothing.
void SystemService::moveCommonIniToRegionINI(Region const& region)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    moveLocked(static_cast<E_REGION_ID>(region));
}

void SystemService::initializeLocked()
{
    // Must come first: it sets the context's region, which the next line reads to choose the
    // region file.
    initializeCommonLocked();
    const E_REGION_ID region = ApplicationContext::getInstance()->getRegion();
    loadRegion(region);
    if (regionFile(region, "initialize", "[SYSTEM][INI][REGION][ERROR] mMapRegionINI.find(%s) fail"))
        initializeRegionLocked(region);
}

// Adds the region's INI object once. A region already in the map keeps its object, including
// values set but not yet submitted, and an id below REGION_KR is refused, so a later regionFile
// call for it finds nothing.
void SystemService::loadRegion(E_REGION_ID region)
{
    if (region < REGION_KR || mMapRegionINI.count(region)) return;
    mMapRegionINI.emplace(region, std::make_unique<INI>(region));
}

// Looks the file up without loading it. The map keeps ownership of the returned object. On a miss
// it logs `errorText`, which must hold exactly one %s for the region name, and returns null, so
// callers need no error message of their own.
INI* SystemService::regionFile(E_REGION_ID region, const char* function, const char* errorText)
{
    const auto entry = mMapRegionINI.find(region);
    if (entry != mMapRegionINI.end()) return entry->second.get();
    __brdebug(LOG_ERROR, function, errorText, regionName(region).c_str());
    return nullptr;
}

// Reads the common file into the context and settles the region and language. Whatever pair
// results is written back at the end, so the file never keeps an undefined region that was
// replaced here.
void SystemService::initializeCommonLocked()
{
    ApplicationContext* context = ApplicationContext::getInstance();
    __brdebug(LOG_DEBUG, "initializeCommon",
              "[SYSTEM][INI] _sAppContext.setIsNaviSoftwareLicenseBrandCheck: LM: %s, TV: %s, CV: %s",
              commonValue(inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, inihelper::SECTION_LM).c_str(),
              commonValue(inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, inihelper::SECTION_TV).c_str(),
              commonValue(inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, inihelper::SECTION_CV).c_str());
    for (eSection section : kBrandSections)
        context->setIsNaviSoftwareLicenseBrandCheck(
            sectionName(section), isFlag(commonValue(inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, section)));
    context->setSDCardInfoGuide(commonValue(inihelper::KEY_SD_CARD_ALLOW_INFO, inihelper::SECTION_COMMON));

    std::string region = commonValue(inihelper::KEY_REGION, inihelper::SECTION_COMMON);
    std::string language = commonValue(inihelper::KEY_CURRENT_LANGUAGE, inihelper::SECTION_COMMON);
    const std::string unsupported =
        withoutBlanks(commonValue(inihelper::KEY_UNSUPPORTED_REGIONS, inihelper::SECTION_COMMON));
    // An empty setting does not touch Region's own list, but the member below takes it as it is,
    // so the screens are told that there are no unsupported regions.
    if (!unsupported.empty()) Region::setSupportedRegions(unsupported);
    mUnsupportedRegions = unsupported;

    if (Region::isDefinedRegion(region)) {
        context->setRegion(region);
        // The region is already set in the context when the default language is asked for. The
        // returned language replaces the unsupported one in `language` too, so the same value is
        // stored in the file below.
        if (!Region::isLanguageSupported(region, language)) language = context->setDefultLanguage();
        context->setLanguage(language);
        mSettingDefaultRegion = false;
    } else {
        __brdebug(LOG_INFO, "initializeCommon",
                  "[SYSTEM][INITCOMMON][CHECK][REGION]  No Defined - region: %s, Language : %s", region.c_str(),
                  language.c_str());
        // Without a defined region, for example when the setting is empty, both values are
        // replaced together; the stored language is dropped even if it would suit the US region.
        // The flag lets the screens know about the replacement.
        region = "US";
        language = "en_US";
        context->setRegion(region);
        context->setLanguage(language);
        mSettingDefaultRegion = true;
    }
    tellScreens();
    // setCommonLocked saves at once and applies the value to the context a second time, which
    // changes nothing because the context already holds it.
    setCommonLocked(inihelper::KEY_REGION, region, inihelper::SECTION_COMMON);
    setCommonLocked(inihelper::KEY_CURRENT_LANGUAGE, language, inihelper::SECTION_COMMON);
    // Copies each stored key and GUID pair into the context, as the text-key setters do for a
    // single new pair.
    for (const auto& [key, guid] : mCommon->getTable(inihelper::SECTION_GUID))
        context->addGUID(key, guid);
}

// Brings the context in line with a loaded region file. Values are read only after moveLocked has
// run, so settings still waiting in the common file are seen on this same pass. The licence flags
// are settled in up to two steps, the later one having the last word.
void SystemService::initializeRegionLocked(E_REGION_ID region)
{
    const char* function = "initializeRegion";
    INI* file = regionFile(region, function, "[SYSTEM][INI][REGION][ERROR] mMapRegionINI.find(%s) fail");
    if (!file) return;
    __brdebug(LOG_INFO, function, "[SYSTEM][INI][REGION] regionId: %s", regionName(region).c_str());
    moveLocked(region);

    ApplicationContext* context = ApplicationContext::getInstance();
    const auto value = [&](eKeyOfINI key, eSection section) { return file->getValue(key, section); };
    for (eSection section : kBrandSections)
        context->setIsAutoLogin(sectionName(section), isFlag(value(inihelper::KEY_AUTO_LOGIN, section)));

    // Outside REGION_KR one common answer stands for all three brands: "1" writes "1" for LM, TV
    // and CV and sets each true in the context, while anything else, also a missing value, writes
    // "0" and sets each false.
    if (region != REGION_KR) {
        const bool agreed = isFlag(value(inihelper::KEY_NAVI_SOFTWARE_LICENSE_CHECK, inihelper::SECTION_COMMON));
        for (eSection section : kBrandSections) {
            file->setValue(inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, agreed ? "1" : "0", section, true);
            context->setIsNaviSoftwareLicenseBrandCheck(sectionName(section), agreed);
        }
    }

    // Normally the brand flags come from the file, which outside REGION_KR already holds the
    // values written just above. While bFirstINI is set, the answers in INI::bBrandCheck win
    // instead: they go to the context first and are then saved to the file from there.
    if (!INI::bFirstINI) {
        __brdebug(LOG_INFO, function,
                  "[SYSTEM][INI][REGION] _RegionID = %s, LM: %s, TV: %s, CV: %s, (TERMS FILE EXIST)",
                  regionName(region).c_str(),
                  value(inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, inihelper::SECTION_LM).c_str(),
                  value(inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, inihelper::SECTION_TV).c_str(),
                  value(inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, inihelper::SECTION_CV).c_str());
        for (eSection section : kBrandSections)
            context->setIsNaviSoftwareLicenseBrandCheck(
                sectionName(section), isFlag(value(inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, section)));
    } else {
        for (int brand = 0; brand < 3; ++brand)
            context->setIsNaviSoftwareLicenseBrandCheck(sectionName(kBrandSections[brand]),
                                                        INI::bBrandCheck[brand] == 1);
        for (int brand = 0; brand < 3; ++brand)
            file->setValue(inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK,
                           context->isNaviSoftwareLicenseBrandCheck(region, brand) ? "1" : "0", kBrandSections[brand],
                           true);
        // The flag belongs to the INI class, not to one region's object. Clearing it makes the
        // next region initialisation read its own file instead of applying bBrandCheck again.
        INI::bFirstINI = 0;
    }

    // These reads go straight from the file to the context without applyToContext. So the stored
    // save flag alone decides here, whatever the auto-login setting is, and an empty guide time
    // stays empty instead of becoming the current time.
    for (eSection section : kBrandSections)
        context->setIsLoginInfoSaved(sectionName(section), isFlag(value(inihelper::KEY_SAVE_LOGIN_INFO, section)));
    for (eSection section : kBrandSections)
        context->setIsDealerLoginInfoSaved(sectionName(section),
                                           isFlag(value(inihelper::KEY_DEALER_SAVE_LOGIN_INFO, section)));
    for (eSection section : kBrandSections)
        context->setIsAllowToGuide(sectionName(section), value(inihelper::KEY_IS_ALLOW_TO_GUIDE, section));
    context->setIsAllowToCollectPersonalInformation(
        isFlag(value(inihelper::KEY_TERMS_AGREE_CHECK, inihelper::SECTION_COMMON)));
    context->setIsAllowToOutsourcePersonalInformation(
        isFlag(value(inihelper::KEY_CONSIGNMENT_AGREE_CHECK, inihelper::SECTION_COMMON)));
}

// Moves the sign-in and consent settings from the common file to the region's file, replacing what
// the region had for the same key and section. For example, a common auto-login "1" for LM is
// blanked in memory, set for LM in the region and noted in `moved`; then the region file is saved,
// and after it the common file. A second call finds only empty values and writes neither file.
void SystemService::moveLocked(E_REGION_ID region)
{
    INI* file =
        regionFile(region, "moveCommonIniToRegionINI", "[SYSTEM][INI][REGION][ERROR] mMapRegionINI.find(%s) fail");
    // Must be checked before anything moves: without a region file setRegionLocked ignores the
    // value, which would by then be blank in the common settings.
    if (!file) return;
    struct Moved {
        eKeyOfINI key;
        eSection section;
        std::string value;
    };
    // Remembers each moved value so that it can be put back if the region file cannot be saved.
    std::vector<Moved> moved;
    const auto move = [&](eKeyOfINI key, eSection section) {
        const std::string value = mCommon->getValue(key, section);
        // An empty value counts as nothing to move, so it never overwrites the region's own
        // setting.
        if (value.empty()) return;
        // Neither change is saved yet (the last argument is false); both files are written once,
        // after all keys are done. setRegionLocked also applies the value to the context.
        mCommon->setValue(key, std::string(), section, false);
        setRegionLocked(region, key, value, section, false);
        moved.push_back({key, section, value});
    };
    for (eSection section : {inihelper::SECTION_LM, inihelper::SECTION_CV, inihelper::SECTION_TV})
        for (eKeyOfINI key : {inihelper::KEY_AUTO_LOGIN, inihelper::KEY_SAVE_LOGIN_INFO,
                              inihelper::KEY_IS_ALLOW_TO_GUIDE, inihelper::KEY_SAVED_ID, inihelper::KEY_SAVED_PASSWORD,
                              inihelper::KEY_DEALER_SAVED_ID, inihelper::KEY_DEALER_SAVED_PASSWORD})
            move(key, section);
    for (eKeyOfINI key : {inihelper::KEY_NAVI_SOFTWARE_LICENSE_CHECK, inihelper::KEY_TERMS_AGREE_CHECK,
                          inihelper::KEY_CONSIGNMENT_AGREE_CHECK})
        move(key, inihelper::SECTION_COMMON);
    if (moved.empty()) return;
    // The region file first, and the common file only once the region file holds the values:
    // an interruption or a failed write leaves them in the common file.
    if (!file->submit()) {
        __brdebug(LOG_ERROR, "moveCommonIniToRegionINI",
                  "[SYSTEM][INI][REGION][ERROR] region(%s) file not saved; the settings stay in the common file",
                  regionName(region).c_str());
        // Only the common settings in memory were blanked, so restoring them there is enough; the
        // common file on disk was not touched. The region's object keeps its copies in memory.
        for (const Moved& entry : moved)
            mCommon->setValue(entry.key, entry.value, entry.section, false);
        return;
    }
    // If the program stops just before this, both files hold the values, and the next
    // initialisation simply moves them again.
    mCommon->submit();
}

void SystemService::initializeDeeplink(std::string const& code)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // The region is taken from the link's code, not from the context, and the context's current
    // region is not changed. Its file is loaded beside those already in the map. A code that
    // yields an id below REGION_KR loads nothing, and the call ends with a logged error.
    const E_REGION_ID region = Region(code);
    loadRegion(region);
    if (!regionFile(region, "initializeDeeplink", "[SYSTEM][INI][REGION][ERROR] mMapRegionINI.find(%s) fail")) return;
    __brdebug(LOG_DEBUG, "initializeDeeplink",
              "[SYSTEM][INI][REGION][DEEPLINK] initialize system for deeplink region = %s", regionName(region).c_str());
    initializeRegionLocked(region);
}

// Mirrors one setting into the context before it is stored. `value` is in and out: an empty guide
// time is replaced by the current time, and the caller must store the changed text so that file
// and context agree. Keys without a case here live in the file only.
void SystemService::applyToContext(eKeyOfINI key, std::string& value, eSection section)
{
    ApplicationContext* context = ApplicationContext::getInstance();
    const std::string brand = sectionName(section);
    switch (key) {
    case inihelper::KEY_DEALER_SAVE_LOGIN_INFO: context->setIsDealerLoginInfoSaved(brand, isFlag(value)); break;
    case inihelper::KEY_REGION: context->setRegion(value); break;
    case inihelper::KEY_CURRENT_LANGUAGE: context->setLanguage(value); break;
    case inihelper::KEY_SAVE_LOGIN_INFO: context->setIsLoginInfoSaved(brand, isFlag(value)); break;
    case inihelper::KEY_AUTO_LOGIN:
        context->setIsAutoLogin(brand, isFlag(value));
        // Switching auto login on also marks the sign-in data as saved in the context; switching
        // it off leaves that mark as it was.
        if (isFlag(value)) context->setIsLoginInfoSaved(brand, true);
        break;
    case inihelper::KEY_IS_ALLOW_TO_GUIDE:
        if (value.empty()) value = formatCurrentTime("%Y-%m-%d %H:%M:%S");
        context->setIsAllowToGuide(brand, value);
        break;
    case inihelper::KEY_TERMS_AGREE_CHECK: context->setIsAllowToCollectPersonalInformation(isFlag(value)); break;
    case inihelper::KEY_CONSIGNMENT_AGREE_CHECK:
        context->setIsAllowToOutsourcePersonalInformation(isFlag(value));
        break;
    case inihelper::KEY_SD_CARD_ALLOW_INFO:
        if (value.empty()) value = formatCurrentTime("%Y-%m-%d %H:%M:%S");
        context->setSDCardInfoGuide(value);
        break;
    case inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK:
        context->setIsNaviSoftwareLicenseBrandCheck(brand, isFlag(value));
        break;
    case inihelper::KEY_DEEP_LINK: context->setDeepLinkArgv(value); break;
    case inihelper::KEY_UNSUPPORTED_REGIONS: context->setUnsupportedRegions(value); break;
    default: break;
    }
}

std::string SystemService::commonValue(eKeyOfINI key, eSection section)
{
    return mCommon->getValue(key, section);
}

// `value` is always overwritten, unlike in the region overload, which leaves it alone when the
// region's file is not loaded. Secret keys are read without any log entry.
void SystemService::getVtlINI(eKeyOfINI key, std::string& value, eSection section)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    value = commonValue(key, section);
    if (!isSecret(key))
        __brdebug(LOG_DEBUG, "getVtlINI", "[SYSTEM][INI][GET] key(%s) : value(%s)", keyName(key).c_str(),
                  value.c_str());
}

void SystemService::setVtlINI(eKeyOfINI key, std::string const& value, eSection section)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    setCommonLocked(key, value, section);
}

// Takes `value` by copy because applyToContext may fill in a time. The order matters: storing
// first would put the empty text in the file while the context had the time.
void SystemService::setCommonLocked(eKeyOfINI key, std::string value, eSection section)
{
    if (!isSecret(key))
        __brdebug(LOG_DEBUG, "setVtlINI", "[SYSTEM][INI][SET] key(%s) : value(%s)", keyName(key).c_str(),
                  value.c_str());
    applyToContext(key, value, section);
    mCommon->setValue(key, value, section, true);
}

// Stores a key given as text, without applyToContext: a key that has a case there changes in the
// file but not in the context. Use the enumerated overload when the running program must see the
// change.
void SystemService::setVtlINI(std::string const& key, std::string const& value, eSection section)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (!isSecret(key))
        __brdebug(LOG_DEBUG, "setVtlINI", "[SYSTEM][INI][SET] key(%s) : value(%s)", key.c_str(), value.c_str());
    mCommon->setValue(key, value, section, true);
    // An empty key is still passed to the file but never registered as a GUID in the context.
    if (section == inihelper::SECTION_GUID && !key.empty()) ApplicationContext::getInstance()->addGUID(key, value);
}

void SystemService::getVtlINI(E_REGION_ID region, eKeyOfINI key, std::string& value, eSection section)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (!isSecret(key))
        __brdebug(LOG_DEBUG, "getVtlINI", "[SYSTEM][INI][REGION][GET] region(%s), key(%s)", regionName(region).c_str(),
                  keyName(key).c_str());
    INI* file = regionFile(region, "getVtlINI", "[SYSTEM][INI][REGION][GET][ERROR] mMapRegionINI.find(%s) fail");
    // The caller's `value` stays as it was when the region has no loaded file, so callers should
    // set it to a default first.
    if (!file) return;
    value = file->getValue(key, section);
    if (!isSecret(key))
        __brdebug(LOG_DEBUG, "getVtlINI", "[SYSTEM][INI][GET] key(%s), value(%s)", keyName(key).c_str(), value.c_str());
}

void SystemService::setVtlINI(E_REGION_ID region, eKeyOfINI key, std::string const& value, eSection section,
                              bool submit)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    setRegionLocked(region, key, value, section, submit);
}

// Without a loaded file neither the context nor any file changes. With `submit` false the value
// stays in memory until someone calls submit() on the file, as moveLocked does after its whole
// batch.
void SystemService::setRegionLocked(E_REGION_ID region, eKeyOfINI key, std::string value, eSection section, bool submit)
{
    INI* file = regionFile(region, "setVtlINI", "[SYSTEM][INI][REGION][SET][ERROR] mMapRegionINI.find(%s) fail");
    if (!file) return;
    if (!isSecret(key))
        __brdebug(LOG_DEBUG, "setVtlINI", "[SYSTEM][INI][REGION][SET] region(%s), key(%s), value(%s)",
                  regionName(region).c_str(), keyName(key).c_str(), value.c_str());
    applyToContext(key, value, section);
    file->setValue(key, value, section, submit);
}

// As with the common text-key overload, only a GUID entry reaches the context, and only when the
// region's file is loaded.
void SystemService::setVtlINI(E_REGION_ID region, std::string const& key, std::string const& value, eSection section,
                              bool submit)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    INI* file = regionFile(region, "setVtlINI", "[SYSTEM][INI][REGION][SET][ERROR] mMapRegionINI.find(%s) fail");
    if (!file) return;
    if (!isSecret(key))
        __brdebug(LOG_DEBUG, "setVtlINI", "[SYSTEM][INI][REGION][SET] region(%s), key(%s), value(%s)",
                  regionName(region).c_str(), key.c_str(), value.c_str());
    file->setValue(key, value, section, submit);
    if (section == inihelper::SECTION_GUID && !key.empty()) ApplicationContext::getInstance()->addGUID(key, value);
}

// Works on the region the context names at the moment of the call. Writing KEY_REGION changes that
// region without loading its file, so initialize() has to follow before a region not yet loaded
// can be read or written here; until then the call only logs an error. No lock is taken here
// because the called overload takes it.
void SystemService::getVtlINIRegion(eKeyOfINI key, std::string& value, eSection section)
{
    getVtlINI(static_cast<E_REGION_ID>(ApplicationContext::getInstance()->getRegion()), key, value, section);
}

void SystemService::setVtlINIRegion(eKeyOfINI key, std::string const& value, eSection section)
{
    setVtlINI(static_cast<E_REGION_ID>(ApplicationContext::getInstance()->getRegion()), key, value, section, true);
}

void SystemService::setVtlINIRegion(std::string const& key, std::string const& value, eSection section)
{
    setVtlINI(static_cast<E_REGION_ID>(ApplicationContext::getInstance()->getRegion()), key, value, section, true);
}

// Tries swversion/swversion.info first and falls back to the .ver files directly in the folder,
// returning the type of the first file that can be read or VERSION_FILE_NONE. `folder` must end in
// "/": "E:/" gives "E:/swversion/swversion.info" and then, say, "E:/map.ver". `verFileText` needs
// one %s for the path.
int SystemService::readDriveVersion(VersionFileControl& version, std::string const& folder,
                                    std::function<void(std::string const&, bool)> const& logSwversion,
                                    const char* verFileText)
{
    std::string swversion = folder + "swversion/swversion.info";
    const int type = version.readVersionFile(VERSION_FILE_SWVERSION, swversion);
    logSwversion(swversion, type != VERSION_FILE_NONE);
    if (type != VERSION_FILE_NONE) return type;
    DirIterator entries(folder.c_str());
    while (entries.next()) {
        if (!checkVerFile(entries.fileName())) continue;
        std::string path = folder + entries.fileName();
        __brdebug(LOG_INFO, "getRemovableStorageNavigationVersionInfo", verFileText, path.c_str());
        const int found = version.readVersionFile(VERSION_FILE_VER, path);
        // A .ver file that cannot be read does not end the search; the next matching entry is
        // tried.
        if (found != VERSION_FILE_NONE) return found;
    }
    return VERSION_FILE_NONE;
}

void SystemService::getRemovableStorageNavigationVersionInfo(VersionFileControl& version,
                                                             StorageDeviceList const& drives)
{
    for (size_t index = 0; index < drives.size(); ++index) {
        const std::string& key = drives[index].first;
        const StorageDeviceInfo& drive = drives[index].second;
        const auto log = [&](std::string const& path, bool found) {
            __brdebug(LOG_INFO, "getRemovableStorageNavigationVersionInfo",
                      found ? "[SYSTEM][HDD][USB][VERSION] swversionPath(%s) is found. (idx:%d / drvSize:%d) key[%s], "
                              "volumeLabel[%s]"
                            : "[SYSTEM][HDD][USB][VERSION] swversionPath(%s) is not found. (idx:%d / drvSize:%d) "
                              "key[%s], volumeLabel[%s]",
                      path.c_str(), static_cast<int>(index), static_cast<int>(drives.size()), key.c_str(),
                      drive.volumeLabel.c_str());
        };
        // The drive key has no trailing slash, so one is added for readDriveVersion. The first
        // drive with a readable file ends the search, so the list's order decides between several
        // drives. With an empty list `version` is not touched.
        if (readDriveVersion(version, key + "/", log, "[SYSTEM][HDD][USB][VERSION] verFileName [%s]") !=
            VERSION_FILE_NONE)
            return;
    }
}

int SystemService::getRemovableStorageNavigationVersionInfo(VersionFileControl& version, std::string const& folder)
{
    const auto log = [](std::string const& path, bool found) {
        __brdebug(LOG_INFO, "getRemovableStorageNavigationVersionInfo",
                  found ? "[SYSTEM][HDD][USB]][VERSION][SW] swversionPath: %s is found"
                        : "[SYSTEM][HDD][USB]][VERSION][SW] swversionPath: %s is not found",
                  path.c_str());
    };
    // The slash is added here, so `folder` is given without one. Unlike the drive-list overload,
    // this one returns the type found.
    return readDriveVersion(version, folder + "/", log, "[SYSTEM][HDD][USB]][VERSION][SW] verFileName [%s]");
}

// The extension starts after the first dot and its case is ignored: "map.ver" and "MAP.VER" match,
// "map.1.ver" does not because "1.ver" is compared. A name without a dot is compared whole, so
// "ver" matches too.
bool SystemService::checkVerFile(std::string const& name)
{
    const size_t dot = name.find('.');
    std::string extension = dot == std::string::npos ? name : name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != "ver") return false;
    __brdebug(LOG_INFO, "checkVerFile", "[SYSTEM][FILE][VER] ver file(%s) is found", name.c_str());
    return true;
}

// Returns the first entry whose name matches, without opening it, so the file may still turn out
// to be unreadable. The result is empty when there is none.
std::string SystemService::getVersionFilePath(std::string folder)
{
    std::string path;
    DirIterator entries(folder.c_str());
    while (entries.next()) {
        if (!checkVerFile(entries.fileName())) continue;
        path = folder + "/" + entries.fileName();
        path = INFFileData::replaceAll(path, "//", "/");
        break;
    }
    __brdebug(LOG_INFO, "getVersionFilePath", "[SYSTEM][VER][FILE][PATH][GET] versionFilePath: %s", path.c_str());
    return path;
}

void SystemService::getVehicleImagesPath(std::string& out)
{
    out = FileUtils::vehicleImagesPath();
}
