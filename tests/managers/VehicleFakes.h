/*
 * Two recording fakes let a vehicle manager run without real screens or a server. A test presets
 * the public fields that the getters return, drives the manager, then inspects the fields its
 * calls changed. On the screen side, the calls that show a page add its number to scenes and also
 * update sceneId, so a later getSceneID() answers with the page just shown. On the platform side,
 * requests are logged under mStateLock and answered from preset fields, while version files are
 * read from real folders on disk.
 */
#pragma once

#include "FakePlatform.h"
#include "GuardedFake.h"
#include "QuietUpdatePages.h"

#include "catalogue/VersionFileControl.h"
#include "platform/IVehiclePlatform.h"
#include "managers/vehicle/IVehicleScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace managertest {

// The screens (the scene controller and the update pages) as the vehicle manager sees them: the
// values it reads, and everything it changes.
// The scene shown follows sendCurrentViewMode and the pages that show themselves (the vehicle
// list 2, the selected vehicle 3), as the scene controller does.
class FakeVehicleScreen : public IVehicleScreen, public QuietUpdatePages, public GuardedFake {
public:
    void setEventListener(IHSceneListener* listener) override { sceneListener = listener; }
    // The mask is kept only for the listener already held in sceneListener, so setEventListener()
    // has to come first; a subscription by another listener is dropped. A repeated subscription
    // replaces the mask and does not add to it.
    void subscribeEvent(int mask, IHSceneListener* listener) override
    {
        if (listener == sceneListener) sceneMask = mask;
    }

    int getSceneID() const override { return read(sceneId); }
    E_REGION_ID getRegion() const override { return read(region); }
    DescriptorChoices descriptorChoices() const override { return read(choices); }
    Brand getBrandType() const override { return read(brand); }
    // The answer depends on the id passed in alone: 0, 1 and 3 give true whatever the region field
    // holds, and any other id gives false.
    bool is3depthProcessRegion(int id) const override { return id == 0 || id == 1 || id == 3; }
    bool isDeeplinkRun() const override { return read(deeplinkRun); }
    bool getNaviSoftwareLicenseCheck() const override { return read(naviLicense); }
    LoginConstants::eLoginType getLoginType() const override
    {
        // loginType is held as a plain int and the cast checks nothing, so a test has to store the
        // value of a declared enumerator.
        return static_cast<LoginConstants::eLoginType>(read(loginType));
    }
    bool isAutoDownload() const override { return read(autoDownload); }
    bool isAutoDnStarted() const override { return read(autoDnStarted); }
    int getSelectedDiskIndex() const override { return read(selectedDiskIndex); }
    StorageDeviceList getSelectDiskInfo() const override { return read(selectDisks); }
    VehicleInfo getSelectedVehicle() const override { return read(selectedVehicle); }
    bool isAllowSDCardInfoUserGuideShowHide() const override { return read(sdGuideOff); }
    QString getStorageType() const override { return QString::fromStdString(read(storageType)); }
    std::string getPlf_plfFmt(int code) override
    {
        std::lock_guard<std::mutex> lock(mStateLock);
        const auto found = platformFormats.find(code);
        // A code without an entry answers exFAT, so a test fills platformFormats only for the
        // codes that need another format.
        return found == platformFormats.end() ? "exFAT" : found->second;
    }
    QVariantList getVehicleModelAllList() const override
    {
        {
            // The lock covers just this flag and is released before the hook below runs. The hook
            // may block for long (one test parks it on a future), and holding mStateLock meanwhile
            // would stall the other methods that take it.
            std::lock_guard<std::mutex> lock(mStateLock);
            modelListBuiltOffGuiThread = !onGuiThread();
        }
        // The hook runs before models is read, so a hook that fills models affects this same
        // result. An empty function is skipped, because calling one would throw.
        if (buildModelList) buildModelList();
        return read(models);
    }

    void sendCurrentViewMode(int id) override
    {
        // scenes is the history and sceneId the current page. Showing 2 and then 3 leaves scenes
        // as {2, 3} and sceneId as 3; the page a test started on is not in the history.
        change([&] {
            scenes.push_back(id);
            sceneId = id;
        });
    }
    void applyDescriptorFindings(DescriptorFindings const& found) override
    {
        change([&] { appliedFindings.push_back(found); });
    }
    void selectBrand(int value) override { change([&] { selectedBrands.push_back(value); }); }
    void setVehicleInfoList(std::vector<VehicleInfo> const& list) override
    {
        // The plain list drops any earlier choice: an empty preselected after this call shows that
        // the list came without a last vehicle.
        change([&] {
            vehicleList = list;
            selectedVehicle = VehicleInfo();
            preselected.clear();
            scenes.push_back(2);
            sceneId = 2;
        });
    }
    void setVehicleInfoListLastMode(std::vector<VehicleInfo> const& list, VehicleInfo const& last) override
    {
        // selectedVehicle takes the whole record, so getSelectedVehicle() answers with the last
        // vehicle from here on, while preselected keeps just its mcode for comparing.
        change([&] {
            vehicleList = list;
            selectedVehicle = last;
            preselected = last.mcode;
            scenes.push_back(2);
            sceneId = 2;
        });
    }
    void setVehicleInfoListDealer(std::vector<VehicleInfo> const& list) override
    {
        // Unlike the two lists above, this one leaves scenes and sceneId alone, so the page for it
        // has to come from a separate call.
        change([&] { dealerList = list; });
    }
    void setVehicleModelAllList(QVariantList const& list) override
    {
        change([&] {
            publishedModels = list;
            // The counter tells a published empty list from no publication at all, which
            // publishedModels cannot do.
            ++modelListPublished;
        });
    }
    void setSelectedVehicle(VehicleInfo const& vehicle, StorageDeviceList const& drives, int step) override
    {
        change([&] {
            selectedVehicle = vehicle;
            selectedDrives = drives;
            selectedStep = step;
            scenes.push_back(3);
            sceneId = 3;
        });
    }
    void setNotificationOtherBrandVehicleinfo(VehicleInfo const& vehicle) override
    {
        change([&] { otherBrandVehicle = vehicle; });
    }
    void setOtherBrandPortableJoin(bool join) override { change([&] { otherBrandPortableJoin = join; }); }
    void setNotificationAuthenticatedVehicle(int value) override { change([&] { authenticatedVehicle = value; }); }
    void setOtherBrandVehicleUpdate(int type) override { change([&] { otherBrandUpdates.push_back(type); }); }
    void setRegionInfoShow(bool show) override { change([&] { regionInfoShow = show; }); }
    void setStoragePath(QString const& path) override { change([&] { storagePath = path; }); }
    void setSameSoftwareVehicles(QStringList const& names, QStringList const& english) override
    {
        change([&] {
            sameSoftware = names;
            sameSoftwareEnglish = english;
        });
    }
    void emitVehicleInfoChanged() override { change([&] { ++vehicleInfoChanges; }); }
    void setVehicleImagesPath(QString const& path) override { change([&] { imagesPath = path; }); }
    void setRemovableDetect() override { change([&] { ++removableDetects; }); }
    void setRemovableDetectState(int state) override { change([&] { detectStates.push_back(state); }); }
    void emitDealerDownLoadProgressBar(int stage, long long, long long, float, int) override
    {
        // Only the stage is kept. The other four arguments are ignored, so a test can check the
        // order of stages but not the amounts.
        change([&] { progressStages.push_back(stage); });
    }
    void setNotificationUpdatePreparation() override { change([&] { ++updatePreparations; }); }
    void setSceneState(int state) override { change([&] { sceneStates.push_back(state); }); }
    void sendFinishComplete(bool quit) override { change([&] { finishComplete.push_back(quit); }); }
    void onSceneState(int mask, int type) override
    {
        // Both numbers go into one string that a test can compare directly: mask 16 and type 0
        // give "16:0".
        change([&] { raisedEvents.push_back(std::to_string(mask) + ":" + std::to_string(type)); });
    }
    void emitSelectVehicleNetWorkJoin() override { change([&] { ++networkJoins; }); }

    int scene() const { return read(sceneId); }

    // A plain pointer that this class neither calls nor deletes; it serves for the comparison in
    // subscribeEvent() and for checks by a test.
    IHSceneListener* sceneListener = nullptr;
    int sceneMask = 0;

    // Read by the manager.
    int sceneId = 11;
    E_REGION_ID region = REGION_CA;
    DescriptorChoices choices;
    Brand brand{0};
    bool deeplinkRun = false;
    bool naviLicense = true;
    int loginType = 1;
    bool autoDownload = false;
    bool autoDnStarted = false;
    int selectedDiskIndex = 0;
    StorageDeviceList selectDisks;
    VehicleInfo selectedVehicle;
    bool sdGuideOff = false;
    std::string storageType = "USB";
    std::map<int, std::string> platformFormats;
    QVariantList models;
    std::function<void()> buildModelList;
    // Mutable because getVehicleModelAllList() is const and still notes its thread here. Each call
    // overwrites it, so it tells of the latest build only; true also proves that a build took
    // place.
    mutable bool modelListBuiltOffGuiThread = false;

    // Changed by the manager.
    std::vector<int> scenes;
    std::vector<DescriptorFindings> appliedFindings;
    std::vector<int> selectedBrands;
    std::vector<VehicleInfo> vehicleList;
    std::vector<VehicleInfo> dealerList;
    std::string preselected;
    StorageDeviceList selectedDrives;
    // Stays at -1 until setSelectedVehicle() runs, which keeps a passed step of 0 apart from no
    // call.
    int selectedStep = -1;
    VehicleInfo otherBrandVehicle;
    bool otherBrandPortableJoin = false;
    int authenticatedVehicle = -1;
    std::vector<int> otherBrandUpdates;
    bool regionInfoShow = false;
    QString storagePath;
    QStringList sameSoftware, sameSoftwareEnglish;
    int vehicleInfoChanges = 0;
    QString imagesPath;
    int removableDetects = 0;
    std::vector<int> detectStates;
    std::vector<int> progressStages;
    int updatePreparations = 0;
    std::vector<int> sceneStates;
    std::vector<bool> finishComplete;
    std::vector<std::string> raisedEvents;
    int networkJoins = 0;
    QVariantList publishedModels;
    int modelListPublished = 0;

};

// The facade for the vehicle manager: the car list, folders acting as drives (their version file
// is "swversion/swversion.info" below the folder, else a ".ver" file in its root), the requests it
// made, and configurable answers.
class FakeVehiclePlatform : public FakePlatform<IVehiclePlatform>, public GuardedFake {
public:
    std::vector<VehicleInfo> getLoginInfo() override { return read(loginList); }
    StorageDeviceList getRemovableDriveInfo() override { return read(drives); }
    void getRemovableStorageNavigationVersionInfo(VersionFileControl& out, StorageDeviceList const& list) override
    {
        // The result is emptied first, so nothing from an earlier search survives when no drive
        // has a version file. Drives are then tried in list order and the first one with a version
        // file wins; the later ones are not read.
        out = VersionFileControl();
        for (const auto& drive : list) {
            // volumePath is stored without a closing slash and readDriveVersion() joins names by
            // plain concatenation, so the slash is added here.
            readDriveVersion(out, drive.second.volumePath + "/");
            if (out.getType() != VERSION_FILE_NONE) return;
        }
    }
    void getRemovableStorageNavigationVersionInfo(VersionFileControl& out, std::string const& path) override
    {
        out = VersionFileControl();
        // The path is passed on as given, so the caller has to end it with a slash: "/d" would
        // look for "/dswversion/swversion.info".
        readDriveVersion(out, path);
    }
    int requestVehicleList(AuthenticationConstants::eBrand brand) override
    {
        std::lock_guard<std::mutex> lock(mStateLock);
        vehicleListRequests.push_back(brand);
        // The counter is raised before it is returned, so afterwards lastRequestId equals the id
        // of the newest request. Tests use it to address their reply.
        return ++lastRequestId;
    }
    DescriptorLoad requestINFFileDownload(VehicleInfo const& vehicle, DescriptorChoices const& choices) override
    {
        std::lock_guard<std::mutex> lock(mStateLock);
        descriptorRequests.push_back(vehicle.mcode);
        descriptorRequestChoices.push_back(choices);
        // When set, the stored descriptors are replaced, not extended, by a single one that
        // carries just the vehicle; otherwise the ones a test put there stay. The returned result
        // is descriptorRequestResult either way, so a failing request can still leave descriptors
        // behind.
        if (descriptorRequestLoads) {
            INFFileData loaded;
            loaded.setVehicleInfo(vehicle);
            descriptors = {loaded};
        }
        return DescriptorLoad{descriptorRequestResult, descriptorFindings};
    }
    int getInfRespCode() override { return read(infRespCode); }
    std::vector<INFFileData> getINFFileDataList() override { return read(descriptors); }
    VehicleNoticeResult getVehicleNoticeSync(std::string const& mcode) override
    {
        std::lock_guard<std::mutex> lock(mStateLock);
        noticeRequests.push_back(mcode);
        // The same notice answers any mcode; only noticeRequests tells the requests apart.
        return notice;
    }
    bool requestNetworkState() override { return read(network); }
    void requestUpdateLimited(std::string const&) override
    {
        std::lock_guard<std::mutex> lock(mStateLock);
        // Nothing is answered from here. A test delivers the outcome itself through the manager's
        // onUpdateLimited().
        ++updateLimitedRequests;
    }
    void setExternalStorageState(bool external) override
    {
        std::lock_guard<std::mutex> lock(mStateLock);
        externalStorage = external;
    }
    bool checkDownloadArchiveLast(INFFileData const&, std::string const& path) override
    {
        // Neither the descriptor nor the folder is looked at: the answer is the preset
        // archivesComplete, and the path is just logged.
        std::lock_guard<std::mutex> lock(mStateLock);
        archiveChecks.push_back(path);
        return archivesComplete;
    }
    int checkVerFileVectorFlagStatus(std::string const&) override { return read(unfinishedRecords); }
    std::string getVehicleImagesPath() override { return "/images"; }
    void getFreeSize(std::string const&, double& total, double& free) override
    {
        // Fixed figures for any path; they do not follow the sizes stored in drives.
        total = 64;
        free = 32;
    }


    std::vector<VehicleInfo> loginList;
    StorageDeviceList drives;
    int infRespCode = 200;
    std::vector<INFFileData> descriptors;
    bool descriptorRequestResult = true;
    // What a descriptor request finds for the screens.
    DescriptorFindings descriptorFindings;
    bool descriptorRequestLoads = true;
    VehicleNoticeResult notice;
    bool network = true;
    bool archivesComplete = true;
    int unfinishedRecords = 0;

    std::vector<int> vehicleListRequests;
    // The first id handed out is 101 and the second 102. A reply with id 0, such as one that
    // belongs to the sign-in, therefore matches no request made here.
    int lastRequestId = 100;
    std::vector<std::string> descriptorRequests;
    std::vector<DescriptorChoices> descriptorRequestChoices;
    std::vector<std::string> noticeRequests;
    int updateLimitedRequests = 0;
    bool externalStorage = false;
    std::vector<std::string> archiveChecks;

private:
    static void readDriveVersion(VersionFileControl& out, std::string const& folder)
    {
        std::string swPath = folder + "swversion/swversion.info";
        // An existing swversion.info ends the search only if reading it gives a type other than
        // VERSION_FILE_NONE. A file with unusable content therefore falls through to the ".ver"
        // files, just as a missing one does.
        if (QFileInfo::exists(QString::fromStdString(swPath)) && out.fileSWversionRead(swPath) != VERSION_FILE_NONE)
            return;
        // Of several ".ver" files only the first in QDir's default order is read, by name and
        // ignoring case: with b.ver and A.ver it is A.ver. Without one, out stays as the caller
        // left it.
        const QStringList verFiles = QDir(QString::fromStdString(folder)).entryList({"*.ver"}, QDir::Files);
        if (!verFiles.isEmpty()) out.fileVerRead(folder + verFiles.front().toStdString());
    }

};

} // namespace managertest
