/*
 * Stands in for the two sides the settings manager talks to, so that tests can run it without a
 * real platform or real pages. The platform fake writes the requests it gets as text into one
 * list, in the order they come. The screen fake keeps its state in public fields: a test fills
 * them as the user would, the manager reads them through the getters and changes them through the
 * setters, and the test then looks at the same fields. The setters run through change(), which
 * also notes calls from the wrong thread.
 */
#pragma once

#include "FakePlatform.h"
#include "domain/ApplicationContext.h"
#include "platform/ISettingPlatform.h"
#include "managers/setting/ISettingScreen.h"

#include <QCoreApplication>
#include <QThread>

#include <optional>
#include <string>
#include <vector>

namespace managertest {

// The settings manager's facade and screens, recording what it asks and changes.
class FakeSettingPlatform : public FakePlatform<ISettingPlatform> {
public:
    void initSystem() override
    {
        // What the licence agreements were when the system service re-read the files.
        ApplicationContext* session = ApplicationContext::getInstance();
        calls.push_back(std::string("initSystem ") +
                        (session->isNaviSoftwareLicenseBrandCheck(REGION_US, 0) ? "agreed" : "none"));
    }
    int requestNotice(AuthenticationConstants::eBrand brand, Language const& language) override
    {
        // Brand code and language code are joined into one text: brand CV with the language es_US
        // gives "notice CV es", so the country part of the locale does not show up.
        calls.push_back("notice " + AuthenticationConstants::brandCode(brand) + " " + language.code());
        return 1;
    }
    // Read anew at each request, so a test can switch the network between two calls on the same
    // manager.
    bool requestNetworkState() override { return network; }

    // Tests compare the whole list, so an unexpected request fails them as much as a missing one.
    // Clear it between two steps of one test.
    std::vector<std::string> calls;
    bool network = true;
};

class FakeSettingScreen : public ISettingScreen {
public:
    void setEventListener(IHSceneListener* listener) override { sceneListener = listener; }
    // Keeps the mask alone. sceneListener is filled by setEventListener(), so the two
    // registrations are checked separately.
    void subscribeEvent(int mask, IHSceneListener*) override { sceneMask = mask; }

    Region getRegionType() const override { return region; }
    Brand getBrandType() const override { return brand; }
    QString getCurrentLanguage() const override { return language; }
    QString getStorageFolder() const override { return storageFolder; }
    QString getTempStorageFolder() const override { return tempStorageFolder; }
    bool getAutoLogin() const override { return autoLogin; }
    bool getTermsAgreeCheck() const override { return termsAgree; }
    bool getConsignmentAgreeCheck() const override { return consignmentAgree; }
    bool getNaviSoftwareLicenseCheck() const override { return licenceCheck; }
    // A value that was not set yet reads as false for the manager, while a test looking at the
    // optional itself can tell "not set" from "set to false".
    bool getRegionInfoShow() const override { return regionInfoShow.value_or(false); }

    // The counter goes up even when the new value equals the old one, which lets a test catch a
    // needless or repeated change of region.
    void setRegionType(Region value) override { change([&] { region = value, ++regionChanges; }); }
    void setLocationName(int value) override { change([&] { location = value; }); }
    void setBrandType(Brand value) override { change([&] { brand = value; }); }
    void setSettingBrandType(int value) override { change([&] { settingBrand = value; }); }
    void setCurrentLanguage(QString const& value) override { change([&] { language = value; }); }
    // Goes to a field of its own, apart from setCurrentLanguage(), so a test sees whether both
    // calls were made. getCurrentLanguage() does not answer this value.
    void sendCurrentLanguage(QString value) override { change([&] { appliedLanguage = value; }); }
    void setStorageFolder(QString const& value) override { change([&] { storageFolder = value; }); }
    void setAutoLogin(bool on) override { change([&] { autoLogin = on; }); }
    void setSaveUserInfo(bool on) override { change([&] { saveUserInfo = on; }); }
    void setDealerSaveUserInfo(bool on) override { change([&] { dealerSaveUserInfo = on; }); }
    void setJoinInfo(bool on) override { change([&] { joinInfo = on; }); }
    void setNetworkState(int state) override { change([&] { networkState = state; }); }
    void setLicenseDoc(QString const& value) override { change([&] { licenseDoc = value; }); }
    void setTermsofUseDoc(QString const& value) override { change([&] { termsofUseDoc = value; }); }
    void setConsignmentAgreeDoc(QString const& value) override { change([&] { consignmentAgreeDoc = value; }); }
    void setNaviSoftwareLicenseDoc(QString const& value) override { change([&] { naviSoftwareLicenseDoc = value; }); }
    void setTermsAgreeCheck(bool on) override { change([&] { termsAgree = on; }); }
    void setConsignmentAgreeCheck(bool on) override { change([&] { consignmentAgree = on; }); }
    void setNaviSoftwareLicenseCheck(Brand value, bool agreed, bool force) override
    {
        // Brand and answer are kept as one text, such as "2 agreed" for brand 2. licenceCheck,
        // which getNaviSoftwareLicenseCheck() answers, stays as the test set it.
        change([&] { licenceShown = std::to_string(static_cast<int>(value)) + (agreed ? " agreed" : " not agreed"); });
    }
    void setRegionInfoShow(bool show) override { change([&] { regionInfoShow = show; }); }
    void setBrandInfoShow(bool show) override { change([&] { brandInfoShow = show; }); }
    void setTempFileDeletingStatus(int status) override { change([&] { tempFileDeletingStatus = status; }); }

    // Runs `apply` at once on the calling thread, even if that is the wrong one; the mistake is
    // remembered and not reported here. A QCoreApplication must exist, because its thread is the
    // one compared with.
    template <typename Change>
    void change(Change apply)
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) changedOffGuiThread = true;
        apply();
    }

    IHSceneListener* sceneListener = nullptr;
    int sceneMask = 0;
    // Region, brand and language start out equal to the values the manager tests save in SetUp(),
    // so a test that changes one field changes exactly that setting.
    Region region{"US"};
    Brand brand{2};
    QString language = "en_US";
    QString appliedLanguage;
    QString storageFolder, tempStorageFolder;
    bool autoLogin = false, saveUserInfo = false, dealerSaveUserInfo = false, joinInfo = false;
    bool termsAgree = false, consignmentAgree = false, licenceCheck = false;
    std::optional<bool> regionInfoShow, brandInfoShow;
    // The start values of location, settingBrand and networkState differ from the results the
    // tests expect, so a setter that was not called is noticed. A tempFileDeletingStatus of 0
    // means that no result has come yet.
    int regionChanges = 0, location = -1, settingBrand = -2, networkState = -1, tempFileDeletingStatus = 0;
    QString licenseDoc, termsofUseDoc, consignmentAgreeDoc, naviSoftwareLicenseDoc;
    std::string licenceShown;
    // Stays true once set, so one check at the end of a test covers all changes made during it.
    bool changedOffGuiThread = false;
};

} // namespace managertest
