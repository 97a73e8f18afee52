#pragma once

#include "core/ini/inihelper.h"
#include "core/region/Region.h"
#include "platform/IPlatformScreens.h"
#include "storage/StorageDeviceInfo.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class INI;
class VersionFileControl;

// The facade's keeper of the stored settings: the common file "vtl.ini" and one file per region
// "vtl_<code>.ini", each with its one INI object in the process, kept in step with the session
// state. Also finds the version file on a drive or in a download folder. Calls from any thread
// are serialised.
class SystemService {
public:
    // Loads "vtl.ini" and applies the settings (initialize).
    SystemService();
    ~SystemService();
    SystemService(const SystemService&) = delete;
    SystemService& operator=(const SystemService&) = delete;

    // Installs the screens (not owned) and tells them the current values.
    void setSystemScreens(ISystemScreens* screens);

    // Start-up or region change: the common file, then the current region's file.
    void initialize();
    void initializeCommon();
    void initializeRegion(E_REGION_ID region);
    // Loads the region of a deeplink and applies its file; the common file is not touched.
    void initializeDeeplink(std::string const& region);
    // Moves the sign-in data and agreements older versions kept in the common file into the
    // region's file; the region file is saved before the common one.
    void moveCommonIniToRegionINI(Region const& region);

    // The common file; a write is applied to the session and saved at once.
    void getVtlINI(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section);
    void setVtlINI(inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection section);
    // By key text (added when absent); a GUID also enters the session.
    void setVtlINI(std::string const& key, std::string const& value, inihelper::eSection section);
    // A region's file; a region not initialised in this run is logged and left alone.
    void getVtlINI(E_REGION_ID region, inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section);
    void setVtlINI(E_REGION_ID region, inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection section,
                   bool submit);
    void setVtlINI(E_REGION_ID region, std::string const& key, std::string const& value, inihelper::eSection section,
                   bool submit);
    // The current region's file; writes are saved at once.
    void getVtlINIRegion(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section);
    void setVtlINIRegion(inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection section);
    void setVtlINIRegion(std::string const& key, std::string const& value, inihelper::eSection section);

    // Fills `version` from the first drive, in list order, that carries a readable version file.
    void getRemovableStorageNavigationVersionInfo(VersionFileControl& version, StorageDeviceList const& drives);
    // The same for one drive folder; the record's type.
    int getRemovableStorageNavigationVersionInfo(VersionFileControl& version, std::string const& folder);
    // A ".ver" file name: the part after the first "." is "ver" in any case.
    static bool checkVerFile(std::string const& name);
    // folder + "/" + its first ".ver" file; empty when none.
    static std::string getVersionFilePath(std::string folder);
    static void getVehicleImagesPath(std::string& out);

private:
    // The steps below run with mLock held.
    void initializeLocked();
    void initializeCommonLocked();
    void initializeRegionLocked(E_REGION_ID region);
    void moveLocked(E_REGION_ID region);
    void loadRegion(E_REGION_ID region);
    // Null (logged) when the region has no file in this run.
    INI* regionFile(E_REGION_ID region, const char* function, const char* errorText);
    std::string commonValue(inihelper::eKeyOfINI key, inihelper::eSection section);
    void setCommonLocked(inihelper::eKeyOfINI key, std::string value, inihelper::eSection section);
    void setRegionLocked(E_REGION_ID region, inihelper::eKeyOfINI key, std::string value, inihelper::eSection section,
                         bool submit);
    // Mirrors a value into the session; may replace an empty time stamp by the time now.
    void applyToContext(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section);
    // Searches one drive folder (ending in "/"); the type found, 0 for none.
    static int readDriveVersion(VersionFileControl& version, std::string const& folder,
                                std::function<void(std::string const& path, bool found)> const& logSwversion,
                                const char* verFileText);
    void tellScreens();

    std::recursive_mutex mLock;
    const std::unique_ptr<INI> mCommon;
    std::map<E_REGION_ID, std::unique_ptr<INI>> mMapRegionINI;
    ISystemScreens* mScreens = nullptr;
    std::string mUnsupportedRegions;
    bool mSettingDefaultRegion = false;
};
