/*
 * Moves settings between the screen's properties, the INI files and the application context. The
 * send methods take a request and pass its value to a rcv method that shows it, some of them
 * storing it first. sendPlatformSettingSave compares the screen with the saved values and writes
 * the new ones; sendPlatformSettingCancel loads saved ones back over the screen. Both finish by
 * choosing the terms documents again, since these depend on region, language and brand. Agreements
 * are kept per region, so a save has to tell the old region's values from the new region's.
 */
#include "managers/setting/SettingManager.h"

#include "catalogue/VehicleFolder.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "core/thread/GuiThread.h"
#include "domain/ApplicationContext.h"
#include "managers/setting/ISettingScreen.h"
#include "managers/setting/TermsDocuments.h"
#include "platform/ISettingPlatform.h"

#include <QDir>
#include <QUrl>

namespace {

// The INI files hold switches as this text, and the readers below turn it back with atoi. The
// pointers refer to literals and stay valid.
const char* flag(bool on)
{
    return on ? "1" : "0";
}

// The brand's own section of a region file.
inihelper::eSection sectionOf(Brand brand)
{
    // The cast relies on a brand having the same number as its section, so the two enumerations
    // must be changed together.
    return static_cast<inihelper::eSection>(brand);
}

} // namespace

// The deletion callback captures the screen and not the manager, and passes its result to the GUI
// thread.
SettingManager::SettingManager(ISettingPlatform& platform, ISettingScreen& screen)
    : mPlatform(platform), mScreen(screen), mTempFileDelete([&screen](int deleted, int kept) {
          // One folder or file that was kept outweighs the deleted ones: 5 deleted and 1 kept
          // gives TEMP_FILES_KEPT, 5 and 0 gives TEMP_FILES_DELETED, 0 and 0 gives
          // TEMP_FILES_NONE.
          const int status = kept > 0      ? ISettingScreen::TEMP_FILES_KEPT
                             : deleted > 0 ? ISettingScreen::TEMP_FILES_DELETED
                                           : ISettingScreen::TEMP_FILES_NONE;
          runOnGuiThread([&screen, status] { screen.setTempFileDeletingStatus(status); });
      })
{
    // As in the login manager, the listener has to be registered before its mask can be set.
    mPlatform.setEventListener(this);
    mPlatform.subscribeEvent(PE_SETTING, this);
    mScreen.setEventListener(this);
    mScreen.subscribeEvent(SETTINGM, this);
}

int SettingManager::sendRegionToInt(std::string const& code)
{
    return static_cast<int>(Region(code));
}

// A number outside REGION_KR to REGION_MX becomes "NA" and is not passed to Region.
std::string SettingManager::sendRegionToString(int region)
{
    return region >= REGION_KR && region <= REGION_MX ? std::string(Region(region)) : "NA";
}

// A code whose number falls outside BRAND_LM to BRAND_CV counts as LM, so the result is always a
// usable brand.
int SettingManager::sendBrendToInt(std::string const& code)
{
    const int brand = Brand(code);
    return brand >= BRAND_LM && brand <= BRAND_CV ? brand : BRAND_LM;
}

std::string SettingManager::sendBrendToString(int brand)
{
    return std::string(Brand(brand));
}

std::string SettingManager::localFolder(QString const& url)
{
    // A file URL may carry escaped characters ("My%20Maps"): its local path decodes them.
    const QUrl parsed(url);
    if (parsed.isLocalFile()) return parsed.toLocalFile().toStdString();
    // Other text loses its first seven characters: ten characters leave three, and seven or fewer
    // give an empty path.
    return url.size() > 7 ? url.mid(7).toStdString() : std::string();
}

// The value starts empty, so a key for which the call writes nothing reads as empty text.
std::string SettingManager::commonValue(inihelper::eKeyOfINI key)
{
    std::string value;
    mPlatform.getVtlINI(key, value, inihelper::SECTION_COMMON);
    return value;
}

void SettingManager::sendPlatformRegionType(int region)
{
    __brdebug(LOG_INFO, "sendPlatformRegionType", "[SETTING][REGION] sendRegion:%d", region);
    rcvPlatformRegionType(region);
}

// The region is set only if its number differs, but the location name is refreshed each time,
// since the saved region can change while the shown one stays.
void SettingManager::rcvPlatformRegionType(int region)
{
    __brdebug(LOG_INFO, "rcvPlatformRegionType", "[SETTING][REGION] rcvPlatformRegionType:%d", region);
    if (static_cast<int>(mScreen.getRegionType()) != region) mScreen.setRegionType(Region(region));
    mScreen.setLocationName(region);
}

void SettingManager::sendPlatformBrandType(int brand)
{
    rcvPlatformBrandType(brand);
}

// Keeps three places in step: the current brand, the brand selected on the settings page and the
// brand the context last checked for its licence. Saving and cancelling both go through here for
// that reason.
void SettingManager::rcvPlatformBrandType(int brand)
{
    __brdebug(LOG_INFO, "rcvPlatformBrandType", "[SETTING][BRAND] brand:%d", brand);
    mScreen.setBrandType(Brand(brand));
    mScreen.setSettingBrandType(static_cast<E_BRAND_TYPE>(Brand(brand)));
    ApplicationContext::getInstance()->setLastNaviSoftwareLicenseBrandCheck(brand);
    __brdebug(LOG_INFO, "rcvPlatformBrandType", "[SETTING][BRAND]Success : brand: %d", brand);
}

// Turns the folder URL into a local path before it is shown. The log gets only the last part of
// the path.
void SettingManager::sendPlatformStorageFolder(std::string const& url)
{
    __brdebug(LOG_INFO, "sendPlatformStorageFolder", "[SETTING][STORAGE][FOLDER] storageFolder[ %s ]",
              logtext::lastFileName(url).c_str());
    rcvPlatformStorageFolder(localFolder(QString::fromStdString(url)));
}

void SettingManager::rcvPlatformStorageFolder(std::string const& folder)
{
    __brdebug(LOG_INFO, "rcvPlatformStorageFolder", "[SETTING][PLATFORM][STORAGE][FOLDER] storageFolder[ %s ]",
              logtext::lastFileName(folder).c_str());
    mScreen.setStorageFolder(QString::fromStdString(folder));
}

// `save` decides whether the choice outlives this run: without it only the screen changes. A
// number other than 0 means on, so 2 is stored as "1".
void SettingManager::sendPlatformAutoLogin(Brand brand, int autoLogin, bool save)
{
    if (save) mPlatform.setVtlINIRegion(inihelper::KEY_AUTO_LOGIN, flag(autoLogin != 0), sectionOf(brand));
    __brdebug(LOG_INFO, "sendPlatformAutoLogin", "[SETTING][AUTLOGIN] state:%d", autoLogin);
    rcvPlatformAutoLogin(autoLogin != 0);
}

void SettingManager::rcvPlatformAutoLogin(bool autoLogin)
{
    mScreen.setAutoLogin(autoLogin);
}

void SettingManager::sendPlatformSaveUserInfo(int save)
{
    rcvPlatformSaveUserInfo(save != 0);
}

void SettingManager::rcvPlatformSaveUserInfo(bool save)
{
    mScreen.setSaveUserInfo(save);
}

void SettingManager::sendPlatformDealerSaveUserInfo(int save)
{
    rcvPlatformDealerSaveUserInfo(save != 0);
}

void SettingManager::rcvPlatformDealerSaveUserInfo(bool save)
{
    mScreen.setDealerSaveUserInfo(save);
}

void SettingManager::sendPlatformJoinInfo(int join)
{
    rcvPlatformJoinInfo(join != 0);
}

void SettingManager::rcvPlatformJoinInfo(bool join)
{
    mScreen.setJoinInfo(join);
}

// Asks the platform for the state at this moment and shows the answer at once.
void SettingManager::sendPlatformNetworkService()
{
    rcvPlatformNetworkService(mPlatform.requestNetworkState());
}

// Hands the state back unchanged, so a caller can show it and test it in one step.
bool SettingManager::rcvPlatformNetworkService(bool state)
{
    __brdebug(LOG_INFO, "rcvPlatformNetworkService", "[SCENECONTROL][NETWORK][STATE] state: %d", state ? 1 : 0);
    mScreen.setNetworkState(state ? 1 : 0);
    return state;
}

void SettingManager::sendPlatformLicenseDoc()
{
    rcvPlatformLicenseDoc();
}

void SettingManager::rcvPlatformLicenseDoc()
{
    const QString document = "1234567890";
    mScreen.setLicenseDoc(document);
    __brdebug(LOG_INFO, "rcvPlatformLicenseDoc", "[SETTING][PLATFORM][LICENSE] qStrLicenseDoc [ %s ]",
              document.toUtf8().constData());
}

void SettingManager::sendPlatformTermsDoc()
{
    rcvPlatformTermsDoc();
}

// Picks the documents from the region, brand and language the screen has now, so it must run after
// a change to one of them.
void SettingManager::rcvPlatformTermsDoc()
{
    const std::string brand = Brand::getBrandName(mScreen.getBrandType());
    const TermsDocuments documents =
        TermsDocuments::choose(static_cast<int>(mScreen.getRegionType()), mScreen.getCurrentLanguage(), brand);
    // The field names don't match the pages: termsOfUse fills the navigation-software licence,
    // licenseC the terms of use and licenseD the consignment agreement.
    mScreen.setNaviSoftwareLicenseDoc(QString::fromStdString(documents.termsOfUse));
    mScreen.setTermsofUseDoc(QString::fromStdString(documents.licenseC));
    mScreen.setConsignmentAgreeDoc(QString::fromStdString(documents.licenseD));
    __brdebug(LOG_DEBUG, "rcvPlatformTermsDoc",
              "[SETTING][SOFTWARE][TERMS] SWBrandDoc[%s],SWLicenseDoc[%s], TermsBrandDoc[%s],TermsUseDoc[%s],"
              "TermsAgreeDoc[%s],",
              brand.c_str(), documents.termsOfUse.c_str(), brand.c_str(), documents.licenseC.c_str(),
              documents.licenseD.c_str());
}

// Shows the three answers and stores them. The software licence is always stored for its brand;
// the region-wide values are written only during the region's terms step.
void SettingManager::sendPlatformTermsAgreeCheck(Brand brand, bool terms, bool consignment, bool softwareLicense)
{
    constexpr char kFunction[] = "sendPlatformTermsAgreeCheck";
    mScreen.setTermsAgreeCheck(terms);
    mScreen.setConsignmentAgreeCheck(consignment);
    const std::string brandCode = Brand::getBrandName(brand);
    // The context is updated before the screen, whose licence check depends on what counts as
    // agreed for the region and brand.
    ApplicationContext::getInstance()->setIsNaviSoftwareLicenseBrandCheck(brandCode, softwareLicense);
    // With `force` false the page changes only if this brand is the current one.
    mScreen.setNaviSoftwareLicenseCheck(brand, softwareLicense, false);
    mPlatform.setVtlINIRegion(inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, flag(softwareLicense),
                              sectionOf(brand));
    __brdebug(LOG_INFO, kFunction,
              "[SETTING][SOFTWARE][CHECK][AGREE] SoftwareLicenseBrandCheck = %s, brand = %s, softwareLicense = %d",
              flag(softwareLicense), brandCode.c_str(), softwareLicense ? 1 : 0);
    // Outside the region's terms step the method ends here: terms and consignment have changed on
    // the screen but not in the file.
    if (!mScreen.getRegionInfoShow()) return;
    mPlatform.setVtlINIRegion(inihelper::KEY_TERMS_AGREE_CHECK, flag(terms), inihelper::SECTION_COMMON);
    __brdebug(LOG_INFO, kFunction, "[SETTING][TERMS][CHECK][AGREE] TermsAgreeCheck String [ %s ]", flag(terms));
    mPlatform.setVtlINIRegion(inihelper::KEY_CONSIGNMENT_AGREE_CHECK, flag(consignment), inihelper::SECTION_COMMON);
    __brdebug(LOG_INFO, kFunction, "[SETTING][TERMS][CHECK][AGREE] Consignment Agree Check String [ %s ]",
              flag(consignment));
    // The licence goes to the common section too, the place where saving and cancelling look for
    // the region's value.
    mPlatform.setVtlINIRegion(inihelper::KEY_NAVI_SOFTWARE_LICENSE_CHECK, flag(softwareLicense),
                              inihelper::SECTION_COMMON);
    __brdebug(LOG_INFO, kFunction, "[SETTING][TERMS][CHECK][AGREE] NaviSoftware License Check String [ %s ]",
              flag(softwareLicense));
}

// Each old value is read before its key is overwritten, because the later steps depend on what
// changed. The order of reads and writes therefore has to stay.
void SettingManager::sendPlatformSettingSave()
{
    constexpr char kFunction[] = "sendPlatformSettingSave";
    ApplicationContext* session = ApplicationContext::getInstance();

    // Kept as text and as number: the number decides whether the region changed, and the text
    // takes part in the test for a new notice request.
    const std::string savedRegionText = commonValue(inihelper::KEY_REGION);
    const int savedRegion = sendRegionToInt(savedRegionText);
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][REGION][SAVE] INI File Region [ %s ], Region ID [ %d ]",
              savedRegionText.c_str(), savedRegion);
    const int appliedRegion = static_cast<int>(mScreen.getRegionType());
    const std::string appliedRegionText = sendRegionToString(appliedRegion);
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][REGION][SAVE] Apply RegionId [ %d ], Apply Region [ %s ]",
              appliedRegion, appliedRegionText.c_str());
    // From here on the file holds the new region, and the old one is known only through
    // savedRegion and savedRegionText.
    mPlatform.setVtlINI(inihelper::KEY_REGION, appliedRegionText, inihelper::SECTION_COMMON);
    mScreen.setLocationName(appliedRegion);

    const std::string savedBrandText = commonValue(inihelper::KEY_BRAND);
    // Missing or unknown text counts as LM, so a first save with LM selected is not seen as a
    // brand change below.
    const int savedBrand = sendBrendToInt(savedBrandText);
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][BRAND][SAVE] INI File Brand [ %s ], Brand Type [ %d ]",
              savedBrandText.c_str(), savedBrand);
    const Brand appliedBrand = mScreen.getBrandType();
    const std::string appliedBrandText = sendBrendToString(appliedBrand);
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][BRAND][SAVE] Apply Bradn Type [ %d ], Brand [ %s ]",
              static_cast<int>(appliedBrand), appliedBrandText.c_str());
    mPlatform.setVtlINI(inihelper::KEY_BRAND, appliedBrandText, inihelper::SECTION_COMMON);
    // Sets the settings page's selection and the context's last licence brand to the brand just
    // saved.
    rcvPlatformBrandType(appliedBrand);

    const bool regionChanged = appliedRegion != savedRegion;
    if (regionChanged) {
        // A new region starts with the licence flag of LM, TV and CV cleared in the context, and
        // the terms page then opens as the region's terms step.
        for (const char* brand : {"LM", "TV", "CV"})
            session->setIsNaviSoftwareLicenseBrandCheck(brand, false);
        mPlatform.initSystem();
        mScreen.setRegionInfoShow(true);
    } else {
        // In an unchanged region the terms step returns only if the applied brand's licence isn't
        // agreed there yet.
        mScreen.setRegionInfoShow(
            !session->isNaviSoftwareLicenseBrandCheck(static_cast<E_REGION_ID>(appliedRegion), appliedBrand));
    }

    // The file gets the platform's own separators: on Windows "D:/Maps" is stored as "D:\Maps".
    const std::string storageFolder = QDir::toNativeSeparators(mScreen.getStorageFolder()).toStdString();
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][FOLDER][SAVE] Apply Storage Folder [ %s ]",
              logtext::lastFileName(storageFolder).c_str());
    mPlatform.setVtlINI(inihelper::KEY_STORAGE_FOLDER, storageFolder, inihelper::SECTION_COMMON);

    // Compares with the brand read before the write above; reading the file again here would
    // always show no change.
    mScreen.setBrandInfoShow(static_cast<int>(appliedBrand) != savedBrand);

    // Must precede the write of the new language. Going from "en_US" to "de_DE" with the same
    // region and brand requests the notices again; with a new region too, it doesn't.
    const std::string savedLanguage = commonValue(inihelper::KEY_CURRENT_LANGUAGE);
    const std::string language = mScreen.getCurrentLanguage().toStdString();
    mPlatform.setVtlINI(inihelper::KEY_CURRENT_LANGUAGE, language, inihelper::SECTION_COMMON);
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][LANGUAGE][SAVE] Apply Language [ %s ]", language.c_str());
    // Only a new language asks for the notices again: a new region or brand signs in anew.
    if (savedRegionText == appliedRegionText && savedBrandText == appliedBrandText && savedLanguage != language)
        mPlatform.requestNotice(appliedBrand, Language(language, Region(appliedRegion)));

    const bool autoLogin = mScreen.getAutoLogin();
    mPlatform.setVtlINIRegion(inihelper::KEY_AUTO_LOGIN, flag(autoLogin), inihelper::SECTION_COMMON);
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][LOGIN][SAVE] Apply Auto Login [ %s ]", flag(autoLogin));

    // Terms and consignment follow the same rule, so one method handles both and receives the key,
    // the screen setter and the log formats.
    saveRegionAgreement(inihelper::KEY_TERMS_AGREE_CHECK, savedRegion, appliedRegion, regionChanged,
                        mScreen.getTermsAgreeCheck(), &ISettingScreen::setTermsAgreeCheck,
                        "[SETTING][INI][PLATFORM][TERMS][SAVE] INI File(%d) TermsAgreeCheck [ %s ]",
                        "[SETTING][INI][PLATFORM][TERMS][SAVE]  Apply TermsAgreeCheck [ %s ]",
                        "[SETTING][INI][PLATFORM][REGION][SAVE] INI applyRegionId(%d) TermsAgreeCheck [ %s ]");
    saveRegionAgreement(
        inihelper::KEY_CONSIGNMENT_AGREE_CHECK, savedRegion, appliedRegion, regionChanged,
        mScreen.getConsignmentAgreeCheck(), &ISettingScreen::setConsignmentAgreeCheck,
        "[SETTING][INI][PLATFORM][TERMS][SAVE] INI iniFileRegionId(%d) ConsignmentAgreeCheck [ %s ]",
        "[SETTING][INI][PLATFORM][TERMS][SAVE]  Apply ConsignmentAgreeCheck [ %s ]",
        "[SETTING][INI][PLATFORM][REGION][SAVE] INI applyRegionId(%d) ConsignmentAgreeCheck [ %s ]");
    // Handled apart from the two agreements above, because the licence is compared with the
    // context's answer for region and brand and not with the file.
    saveNaviSoftwareLicense(savedRegion, appliedRegion, appliedBrand);

    // Comes last, when region, brand and language all have their final values.
    rcvPlatformTermsDoc();
}

// Writes or loads one agreement. setShown is the screen setter to call if the new region's value
// has to be loaded. savedLine and appliedLine must take a number and a text, applyLine a text
// only.
void SettingManager::saveRegionAgreement(inihelper::eKeyOfINI key, int savedRegion, int appliedRegion,
                                         bool regionChanged, bool shown, void (ISettingScreen::*setShown)(bool),
                                         const char* savedLine, const char* applyLine, const char* appliedLine)
{
    constexpr char kFunction[] = "sendPlatformSettingSave";
    std::string saved;
    // Reads from the old region by its id, since the common file already names the new one.
    mPlatform.getVtlINI(static_cast<E_REGION_ID>(savedRegion), key, saved, inihelper::SECTION_COMMON);
    __brdebug(LOG_INFO, kFunction, savedLine, savedRegion, saved.c_str());
    const std::string applied = flag(shown);
    __brdebug(LOG_INFO, kFunction, applyLine, applied.c_str());
    // A difference means the user changed the box, and the new answer goes to the applied region:
    // old region "1", box now off, writes "0". An empty stored value differs from both "0" and
    // "1", so a first save always writes.
    if (saved != applied) {
        mPlatform.setVtlINI(static_cast<E_REGION_ID>(appliedRegion), key, applied, inihelper::SECTION_COMMON);
    } else if (regionChanged) {
        std::string stored;
        mPlatform.getVtlINI(static_cast<E_REGION_ID>(appliedRegion), key, stored, inihelper::SECTION_COMMON);
        __brdebug(LOG_INFO, kFunction, appliedLine, appliedRegion, stored.c_str());
        (mScreen.*setShown)(std::atoi(stored.c_str()) != 0);
    }
}

// Compares the licence shown on the screen with what the context says for the applied region and
// brand, then either refreshes the page or stores the difference.
void SettingManager::saveNaviSoftwareLicense(int savedRegion, int appliedRegion, Brand appliedBrand)
{
    constexpr char kFunction[] = "sendPlatformSettingSave";
    const std::string applied = flag(mScreen.getNaviSoftwareLicenseCheck());
    const bool agreed = ApplicationContext::getInstance()->isNaviSoftwareLicenseBrandCheck(
        static_cast<E_REGION_ID>(appliedRegion), appliedBrand);
    std::string saved;
    // The old region's value is read for the log only and has no part in the decision.
    mPlatform.getVtlINI(static_cast<E_REGION_ID>(savedRegion), inihelper::KEY_NAVI_SOFTWARE_LICENSE_CHECK, saved,
                        inihelper::SECTION_COMMON);
    __brdebug(LOG_INFO, kFunction,
              "[SETTING][INI][PLATFORM][REGION][SAVE] INI File(%d) NaviSoftwareLicenseCheck [ %s ]", savedRegion,
              saved.c_str());
    // Compares text, as the left side is a std::string. Shown "1" and agreed gives "1" against
    // "1": nothing is written and the page is refreshed. Shown "0" but agreed takes the other
    // branch and writes "0".
    if (applied == flag(agreed)) {
        std::string stored;
        mPlatform.getVtlINI(static_cast<E_REGION_ID>(appliedRegion), inihelper::KEY_NAVI_SOFTWARE_LICENSE_CHECK,
                            stored, inihelper::SECTION_COMMON);
        __brdebug(LOG_INFO, kFunction,
                  "[SETTING][INI][PLATFORM][REGION][SAVE] INI applyRegionId(%d) NaviSoftwareLicenseCheck [ %s ]",
                  appliedRegion, stored.c_str());
        mScreen.setNaviSoftwareLicenseCheck(appliedBrand, agreed, false);
    } else {
        mPlatform.setVtlINI(static_cast<E_REGION_ID>(appliedRegion), inihelper::KEY_NAVI_SOFTWARE_LICENSE_CHECK,
                            applied, inihelper::SECTION_COMMON);
        __brdebug(LOG_INFO, kFunction,
                  "[SETTING][INI][PLATFORM][TERMS][SAVE] INI applyRegionId(%d) strApplyNaviSoftwareLicenseCheck [ %s ]",
                  appliedRegion, applied.c_str());
    }
}

// Drops unsaved edits by loading the saved values over the screen. The region is restored before
// the licence lookup, which needs it, and the documents are chosen at the end.
void SettingManager::sendPlatformSettingCancel()
{
    constexpr char kFunction[] = "sendPlatformSettingCancel";
    const std::string folder = commonValue(inihelper::KEY_STORAGE_FOLDER);
    mScreen.setStorageFolder(QString::fromStdString(folder));
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][FOLDER][CANCEL] Storage [ %s ]",
              logtext::lastFileName(folder).c_str());

    const std::string regionText = commonValue(inihelper::KEY_REGION);
    const int region = sendRegionToInt(regionText);
    // Sets the region only if the user had moved away from the saved one, which avoids a needless
    // change.
    if (static_cast<int>(mScreen.getRegionType()) != region) mScreen.setRegionType(Region(regionText));
    mScreen.setLocationName(region);
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][REGION][CANCEL] Region [ %s ] ", regionText.c_str());

    // The current brand stays as it is; rcvPlatformBrandType puts the settings page's selection
    // back to it.
    const Brand brand = mScreen.getBrandType();
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][BRAND][CANCEL] Get Brand [ %s ]",
              Brand::getBrandName(brand).c_str());
    rcvPlatformBrandType(brand);

    const QString language = QString::fromStdString(commonValue(inihelper::KEY_CURRENT_LANGUAGE));
    // Setting the property doesn't translate anything; sendCurrentLanguage below applies the
    // locale to the screens.
    mScreen.setCurrentLanguage(language);
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][LANGUAGE][CANCEL] Language [ %s ]",
              language.toUtf8().constData());
    mScreen.sendCurrentLanguage(language);

    std::string terms, consignment, licence, autoLogin;
    mPlatform.getVtlINIRegion(inihelper::KEY_TERMS_AGREE_CHECK, terms, inihelper::SECTION_COMMON);
    mPlatform.getVtlINIRegion(inihelper::KEY_CONSIGNMENT_AGREE_CHECK, consignment, inihelper::SECTION_COMMON);
    // atoi turns missing text into 0, so an agreement that was never stored shows as not agreed.
    mScreen.setTermsAgreeCheck(std::atoi(terms.c_str()) != 0);
    mScreen.setConsignmentAgreeCheck(std::atoi(consignment.c_str()) != 0);
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][TERMS][CANCEL] TermsAgreeCheck [ %d ]",
              std::atoi(terms.c_str()));
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][TERMS][CANCEL] ConsignmentAgreeCheck [ %d ]",
              std::atoi(consignment.c_str()));

    // This stored value is only logged. The page gets the context's answer for the shown region
    // and brand.
    mPlatform.getVtlINIRegion(inihelper::KEY_NAVI_SOFTWARE_LICENSE_CHECK, licence, inihelper::SECTION_COMMON);
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][TERMS][CANCEL] NaviSoftwareLicenseCheck [ %d ]",
              std::atoi(licence.c_str()));
    // Read after the region was restored above, so the licence is looked up for the saved region
    // and not for the abandoned choice.
    const Region shownRegion = mScreen.getRegionType();
    const bool agreed = ApplicationContext::getInstance()->isNaviSoftwareLicenseBrandCheck(shownRegion, brand);
    __brdebug(LOG_INFO, kFunction,
              "[SETTING][INI][PLATFORM][REGION][BRAND][CANCEL] _nNaviSoftwareLicenseCheck = %d, region = %s, brand = %s",
              agreed ? 1 : 0, std::string(shownRegion).c_str(), Brand::getBrandName(brand).c_str());
    mScreen.setNaviSoftwareLicenseCheck(brand, agreed, false);

    // Comes from the brand's own section, the one sendPlatformAutoLogin writes to.
    mPlatform.getVtlINIRegion(inihelper::KEY_AUTO_LOGIN, autoLogin, sectionOf(brand));
    mScreen.setAutoLogin(std::atoi(autoLogin.c_str()) != 0);
    __brdebug(LOG_INFO, kFunction, "[SETTING][INI][PLATFORM][LOGIN][CANCEL] AutoLogin [ %d ]",
              std::atoi(autoLogin.c_str()));

    // Region and language may have gone back to their saved values, so the documents are chosen
    // again.
    rcvPlatformTermsDoc();
}

// The folder is fixed when the run starts. The outcome comes back later through the callback given
// in the constructor, as a status on the screen.
void SettingManager::sendPlatformTempFileDelete()
{
    mTempFileDelete.start(QDir::toNativeSeparators(mScreen.getStorageFolder()).toStdString());
}

void SettingManager::stopPlatformTempFileDelete()
{
    mTempFileDelete.stop();
}

// Deletes nothing itself: it collects the download folders directly under the base folder and
// appends them to `folders`, leaving entries already there in place.
void SettingManager::sendPlatformTempFolderDelete(std::vector<std::string>& folders, bool fromSetting)
{
    const QString chosen = mScreen.getTempStorageFolder();
    __brdebug(LOG_INFO, "sendPlatformTempFolderDelete", "[SETTING][PLATFORM][FOLDER][DELETE] path:%s",
              logtext::lastFileName(chosen.toStdString()).c_str());
    // The folder picked on the settings page counts only if the call comes from there and one was
    // picked; otherwise the saved storage folder is searched.
    const std::string base = fromSetting && !chosen.isEmpty() ? localFolder(QDir::toNativeSeparators(chosen))
                                                              : commonValue(inihelper::KEY_STORAGE_FOLDER);
    // QDir takes an empty path as the current directory, so without this return the program's
    // working folder would be searched.
    if (base.empty()) return;
    // Lists direct subfolders only, without "." and "..", sorted by name regardless of case so
    // that the result has a steady order.
    const QFileInfoList entries =
        QDir(QString::fromStdString(base)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        const std::string path = base + "/" + entry.fileName().toStdString();
        // Other folders the user keeps in the same place are left out of the list.
        if (VehicleFolder::isDownloadFolder(path)) folders.push_back(path);
    }
}
