#pragma once

#include "domain/Brand.h"
#include "managers/scene/IHSceneListener.h"
#include "managers/setting/TempFileDeleteWorker.h"
#include "platform/IHPlatformListener.h"

#include <QString>

#include <string>
#include <vector>

class ISettingPlatform;
class ISettingScreen;

// The back end of the settings page, the terms and licence pages and the clean-up of old
// downloads. Every operation runs on the GUI thread; only the deletion worker runs apart. The
// INI files are the saved state, the screens' properties the state shown. It receives no event.
class SettingManager : public IHPlatformListener, public IHSceneListener {
public:
    // Registers with the facade (events 64, of which none is sent) and the screens (SETTINGM).
    SettingManager(ISettingPlatform& platform, ISettingScreen& screen);

    void sendPlatformRegionType(int region);
    void rcvPlatformRegionType(int region);
    void sendPlatformBrandType(int brand);
    void rcvPlatformBrandType(int brand);
    // `url` a folder URL ("file:///...").
    void sendPlatformStorageFolder(std::string const& url);
    void rcvPlatformStorageFolder(std::string const& folder);
    void sendPlatformAutoLogin(Brand brand, int autoLogin, bool save);
    void rcvPlatformAutoLogin(bool autoLogin);
    void sendPlatformSaveUserInfo(int save);
    void rcvPlatformSaveUserInfo(bool save);
    void sendPlatformDealerSaveUserInfo(int save);
    void rcvPlatformDealerSaveUserInfo(bool save);
    void sendPlatformJoinInfo(int join);
    void rcvPlatformJoinInfo(bool join);
    void sendPlatformNetworkService();
    bool rcvPlatformNetworkService(bool state);
    void sendPlatformLicenseDoc();
    void rcvPlatformLicenseDoc();
    void sendPlatformTermsDoc();
    void rcvPlatformTermsDoc();
    void sendPlatformTermsAgreeCheck(Brand brand, bool terms, bool consignment, bool softwareLicense);
    void sendPlatformSettingSave();
    void sendPlatformSettingCancel();
    // Starts the deletion of the download folders in the storage folder (stopping a running one).
    void sendPlatformTempFileDelete();
    void stopPlatformTempFileDelete();
    // Appends the download folders of the storage folder (of the chosen folder with
    // `fromSetting`) to `folders`; deletes nothing.
    void sendPlatformTempFolderDelete(std::vector<std::string>& folders, bool fromSetting);

    // Region codes and numbers ("MX" 14; -1 and "NA" for the others), brand codes and numbers
    // ("LM" 0, "TV" 1, "CV" 2; any other code 0, any other number "NA").
    static int sendRegionToInt(std::string const& code);
    static std::string sendRegionToString(int region);
    static int sendBrendToInt(std::string const& code);
    static std::string sendBrendToString(int brand);

    // The local path of a folder URL from the screens; empty for a text that is none.
    static std::string localFolder(QString const& url);

private:
    std::string commonValue(inihelper::eKeyOfINI key);
    void saveRegionAgreement(inihelper::eKeyOfINI key, int savedRegion, int appliedRegion, bool regionChanged,
                             bool shown, void (ISettingScreen::*setShown)(bool), const char* savedLine,
                             const char* applyLine, const char* appliedLine);
    void saveNaviSoftwareLicense(int savedRegion, int appliedRegion, Brand appliedBrand);

    ISettingPlatform& mPlatform;
    ISettingScreen& mScreen;
    TempFileDeleteWorker mTempFileDelete;
};
