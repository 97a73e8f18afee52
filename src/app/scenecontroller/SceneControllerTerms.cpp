// Scene-controller operations behind the terms screens: the per-brand licence answer, the terms
// of use and consignment answers, the privacy-consent resend; and the restore of the last
// completed update's vehicle.
#include "app/scenecontroller/SceneController.h"

#include "catalogue/INFFileData.h"
#include "core/log/Log.h"
#include "core/thread/GuiThread.h"
#include "domain/ApplicationContext.h"
#include "managers/setting/SettingManager.h"
#include "platform/HPlatformInterface.h"

void SceneController::sendTermsAgree(bool SoftwareLicense, bool TermsAgree, bool ConsignmentAgree)
{
    if (SettingManager* settings = mSettingManager)
        settings->sendPlatformTermsAgreeCheck(getBrandType(), TermsAgree, ConsignmentAgree, SoftwareLicense);
    __brdebug(LOG_DEBUG, "sendTermsAgree", "._brand = %s, SoftwareLicense = %d, TermsAgree = %d, ConsignmentAgree = %d",
              getBrandName(getBrandNumber()).c_str(), SoftwareLicense, TermsAgree, ConsignmentAgree);
}

// The change and its signal run together through runOnGui; the values are captured by copy, so
// they do not depend on the caller's arguments still existing.
void SceneController::setNaviSoftwareLicenseCheck(int brand, bool agreed, bool fromExtern)
{
    runOnGui([this, brand, agreed, fromExtern] {
        // The shown answer follows the context, whose record is the current brand's.
        ApplicationContext::getInstance()->setIsNaviSoftwareLicenseBrandCheck(getBrandName(brand), agreed);
        __brdebug(LOG_DEBUG, "setNaviSoftwareLicenseCheck",
                  "[SOFRWARE][LICENSE][CHECK] mNaviSoftwareLicenseCheck = %d, curBrand = %s, _param(brand) = %s, "
                  "softwareLicense = %d, force = %d",
                  getNaviSoftwareLicenseCheck(), getBrandName(getBrandNumber()).c_str(), getBrandName(brand).c_str(),
                  agreed, fromExtern);
        // Comes after the context is written, so a listener that reads the answer back gets the
        // new one. It is sent for whichever brand was answered, even if that is not the current
        // one.
        emit naviSoftwareLicenseCheckChanged();
    });
}

// Without a platform facade the versions count as different and the result is false.
bool SceneController::isInstallIniEqualTermsVersion()
{
    const Region region = ApplicationContext::getInstance()->getRegion();
    HPlatformInterface* facade = mFacade;
    const bool equal = facade && facade->isInstallIniEqualTermsVersion(region, getBrandType());
    __brdebug(LOG_DEBUG, "isInstallIniEqualTermsVersion", "[SYSTEM] ._isInstallIniEqualTermsVer = %d, regiond = %s, brand = %s",
              equal, getRegionName(static_cast<int>(region)).c_str(), getBrandName(getBrandNumber()).c_str());
    return equal;
}

// Passes the current answers on when the terms or consignment answer differs from the stored one.
// The licence answer goes along but does not trigger a send by itself.
void SceneController::setTermsOptionChange()
{
    // Copied to a local so that the null check and the later calls use the same pointer.
    HPlatformInterface* facade = mFacade;
    if (!facade) return;
    const bool licence = getNaviSoftwareLicenseCheck();
    const bool terms = getTermsAgreeCheck();
    const bool consignment = getConsignmentAgreeCheck();
    std::string storedTerms;
    std::string storedConsignment;
    facade->getVtlINIRegion(inihelper::KEY_TERMS_AGREE_CHECK, storedTerms, inihelper::SECTION_COMMON);
    facade->getVtlINIRegion(inihelper::KEY_CONSIGNMENT_AGREE_CHECK, storedConsignment, inihelper::SECTION_COMMON);
    // A stored "1" means agreed, and other text, including an empty value, means not agreed. With
    // terms agreed and "1" stored, and consignment refused and nothing stored, both sides are
    // equal and nothing is sent.
    if (terms == (storedTerms == "1") && consignment == (storedConsignment == "1")) return;
    facade->chkPrivateV2_NeedForSend(false, terms, consignment, licence);
}

// Skips the comparison made in setTermsOptionChange and passes fixed answers: terms agreed,
// consignment and licence not.
void SceneController::setForceSendPrivateV2()
{
    if (HPlatformInterface* facade = mFacade) facade->chkPrivateV2_NeedForSend(false, true, false, false);
}

void SceneController::setSceneUpdateCompleteData()
{
    runOnGuiThread(*this, [this] { mSelection.keepAsLastUpdated(); });
}

// The counterpart of setSceneUpdateCompleteData, which keeps the vehicle that is restored here.
// The selection is restored before it is announced, so listeners find the restored vehicle.
void SceneController::vehicleDataReplace()
{
    mSelection.restoreLastUpdated();
    announceSelectedVehicle();
    INFFileData::getInstance().vehicleDataReplace();
}
