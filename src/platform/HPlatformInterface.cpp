/*
 * Builds the platform services, gives them one front, and carries their events to the rest of the
 * program. The services get the facade as their listener; its on... methods log an event, act on
 * it where needed and pass most of them through forward() to listeners whose mask includes that
 * event group. A listener has to be added with setEventListener before subscribeEvent can give it
 * a mask. setCollaborators supplies the screens and helpers that some callbacks and the download
 * service consult. One facade is registered at a time, and getInstance finds it.
 */
#include "platform/HPlatformInterface.h"

#include "domain/SceneIds.h"

#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "download/DownloadService.h"
#include "download/IAutoDownloadItem.h"
#include "download/SignInImages.h"
#include "platform/SystemService.h"
#include "platform/liveupdate/LiveUpdateService.h"
#include "server/AuthenticationService.h"
#include "server/ServerResponse.h"
#include "server/errorlog/ErrorLogRepository.h"
#include "server/responses/GuidResponse.h"
#include "server/responses/InfoResponse.h"
#include "storage/ArchiveService.h"
#include "storage/copy/CopyService.h"
#include "storage/drives/StorageService.h"

#include <cassert>
#include <vector>

namespace {

// Guards gInstance. It is not recursive, so it must not be held while a facade is created or
// destroyed, because Registration locks it in both cases.
std::mutex gInstanceLock;
HPlatformInterface* gInstance = nullptr;

const char* detectText(eDetectRemovableDrive change)
{
    switch (change) {
    case eDetectRemovableDrive::NONE: return "[HDD][USB][DETECT][DRIVER] State[NONE]";
    case eDetectRemovableDrive::INSERT: return "[HDD][USB][DETECT][DRIVER] State[INSERT]";
    case eDetectRemovableDrive::REMOVE: return "[HDD][USB][DETECT][DRIVER] State[REMOVE]";
    }
    return "[HDD][USB][DETECT][DRIVER][ERROR] State[]";
}

} // namespace

HPlatformInterface::Registration::Registration(HPlatformInterface* facade)
{
    std::lock_guard<std::mutex> lock(gInstanceLock);
    assert(!gInstance && "one platform facade at a time");
    gInstance = facade;
}

// Clearing the pointer keeps getInstance from handing out a facade that is gone.
HPlatformInterface::Registration::~Registration()
{
    std::lock_guard<std::mutex> lock(gInstanceLock);
    gInstance = nullptr;
}

// The live update service keeps to the configuration object passed here, so that object is created
// before it. The other services receive `this` while the facade is still under construction, so
// they must not call back into it from their constructors.
HPlatformInterface::HPlatformInterface(std::unique_ptr<IDriveBackend> drives, DownloadTiming timing)
    : mRegistration(this), mConfigScript(std::make_unique<ConfigScript>()),
      mArchive(std::make_unique<ArchiveService>(this, this)),
      mAuthentication(std::make_unique<AuthenticationService>(this, std::make_unique<SignInImages>())),
      mDownload(std::make_unique<DownloadService>(this, timing)), mCopy(std::make_unique<CopyService>(this, this)),
      mLiveUpdate(std::make_unique<LiveUpdateService>(*mConfigScript)),
      mStorage(std::make_unique<StorageService>(this, std::move(drives))), mSystem(std::make_unique<SystemService>()),
      mErrorLog(std::make_unique<ErrorLogRepository>())
{
    // The download service is wired in the body because it is created before the storage service,
    // whose pointer it needs for drive queries.
    mDownload.call([this](DownloadService& download) {
        download.setDriveQueries(mStorage.get());
        download.setCopyEngine(this);
        download.setCopyListener(this);
        download.setErrorLog(this);
        download.setUnzipRun(this);
    });
}

HPlatformInterface::~HPlatformInterface()
{
    // Nothing is passed on any more: the listeners may be gone before the facade.
    {
        std::lock_guard<std::mutex> lock(mListenerLock);
        mListeners.clear();
    }
    // The listener lock is already free here. An event that still arrives during the release goes
    // through forward(), which takes the same lock, and finds no listeners left.
    release();
    // The error log's upload ends (sent or cut by its time-out) while everything it reads exists.
    mErrorLog.reset();
    // The other services go in the reverse order of their creation, the configuration last.
}

std::unique_ptr<HPlatformInterface> HPlatformInterface::create()
{
    return create(nullptr);
}

std::unique_ptr<HPlatformInterface> HPlatformInterface::create(std::unique_ptr<IDriveBackend> drives)
{
    return create(std::move(drives), DownloadTiming());
}

std::unique_ptr<HPlatformInterface> HPlatformInterface::create(std::unique_ptr<IDriveBackend> drives,
                                                               DownloadTiming timing)
{
    return std::unique_ptr<HPlatformInterface>(new HPlatformInterface(std::move(drives), timing));
}

HPlatformInterface* HPlatformInterface::getInstance()
{
    {
        // The lock ends with this block, before create() below, whose Registration takes it again;
        // holding it across both would deadlock.
        std::lock_guard<std::mutex> lock(gInstanceLock);
        if (gInstance) return gInstance;
    }
    // Runs once, when no facade is registered yet. The new facade registers itself, so later calls
    // return it from the check above. It belongs to this static and lives until the program ends.
    static const std::unique_ptr<HPlatformInterface> unowned = create();
    return unowned.get();
}

// The destructor calls this too, so after an explicit call it runs a second time. The copy,
// storage and system services are not touched here.
void HPlatformInterface::release()
{
    mAuthentication.release();
    mArchive.release();
    mDownload.release();
}

// A new listener starts with mask 0 and so receives nothing until subscribeEvent is called. Adding
// a known listener again keeps its present mask.
void HPlatformInterface::setEventListener(IHPlatformListener* listener)
{
    if (!listener) return;
    std::lock_guard<std::mutex> lock(mListenerLock);
    mListeners.emplace(listener, 0);
}

// The new mask replaces the old one instead of adding to it, so a caller passes the full set it
// wants, such as PE_SERVER | PE_COPY. A listener that was not added before is ignored.
void HPlatformInterface::subscribeEvent(int mask, IHPlatformListener* listener)
{
    std::lock_guard<std::mutex> lock(mListenerLock);
    const auto entry = mListeners.find(listener);
    if (entry != mListeners.end()) entry->second = mask;
}

// The whole set is kept under the lock for collaborators(), while single pointers are also stored
// in members of their own, which the callbacks read without that lock. A new collaborator has to
// be added in each place that uses it. Null is accepted for the screens and the unattended-run
// item that the callbacks here check before use.
void HPlatformInterface::setCollaborators(PlatformCollaborators const& collaborators)
{
    {
        std::lock_guard<std::mutex> lock(mListenerLock);
        mCollaborators = collaborators;
    }
    mAutoDownloadItem = collaborators.autoDownloadItem;
    mServerReplyScreens = collaborators.serverReplyScreens;
    mServerScreens = collaborators.serverScreens;
    mSystem->setSystemScreens(collaborators.systemScreens);
    mDownload.call([&](DownloadService& download) {
        download.setOnlineMapSwitches(collaborators.onlineMapSwitches);
        download.setDownloadCodeChange(collaborators.downloadCodeChange);
        download.setAutoDownloadItem(collaborators.autoDownloadItem);
        download.setVehicleMatcher(collaborators.vehicleMatcher);
        download.setRunScreens(collaborators.runScreens);
    });
}

PlatformCollaborators HPlatformInterface::collaborators() const
{
    std::lock_guard<std::mutex> lock(mListenerLock);
    return mCollaborators;
}

DownloadCollaborators HPlatformInterface::downloadCollaborators()
{
    return mDownload.callOr(DownloadCollaborators(),
                            [](DownloadService& download) { return download.collaborators(); });
}

// Subscribers are collected under the lock and called after it is dropped, so a listener may call
// setEventListener or subscribeEvent from its callback without a deadlock. The price is that a
// change made during delivery counts from the next event on. Delivery runs on the thread that
// raised the event.
template <typename Deliver>
void HPlatformInterface::forward(int event, Deliver deliver)
{
    std::vector<IHPlatformListener*> subscribed;
    {
        std::lock_guard<std::mutex> lock(mListenerLock);
        for (const auto& [listener, mask] : mListeners)
            if (mask & event) subscribed.push_back(listener);
    }
    for (IHPlatformListener* listener : subscribed)
        deliver(*listener);
}

void HPlatformInterface::onFinish(std::shared_ptr<IResponse> response)
{
    __brdebug(LOG_DEBUG, "onFinish", "[STORAGE][FINISH]");
    // The type check is what makes the cast below valid, and the result check keeps the data of a
    // failed reply from being stored. The GUID data is handed over and the pending consent check
    // replayed before any listener hears of the reply.
    if (response && response->requestType == AuthenticationConstants::guid &&
        response->resultCode == AuthenticationConstants::Errors::none) {
        const auto& guid = static_cast<const GuidResponse&>(*response);
        mSystem->setVtlINI(guid.mAdditional, guid.mData, inihelper::SECTION_GUID);
        replayPendingConsentCheck();
    }
    forward(PE_SERVER, [&](IHPlatformListener& listener) { listener.onFinish(response); });
}

void HPlatformInterface::onError(ErrorResponse const& error)
{
    __brdebug(LOG_INFO, "onError", "[SYSTEM][ERROR] errType:%d", error.requestType);
    forward(PE_SERVER, [&](IHPlatformListener& listener) { listener.onError(error); });
}

// Called for good and failed replies alike. An unattended run records a system failure just while
// none is recorded yet, so the first one stands; a respCode of 500 gives the text "Response Error:
// 500". This happens before the screens are checked, so it works without them.
void HPlatformInterface::onReplyCode(IServerResponse const& reply)
{
    IAutoDownloadItem* item = mAutoDownloadItem;
    if (reply.systemFailure && item && item->isAutoDownloadStarted() && !item->isFailureRecorded())
        recordUnattendedFailure(*item, std::string(), "Response Error: " + std::to_string(reply.respCode), reply.url,
                                "," + reply.url);
    IServerReplyScreens* screens = mServerReplyScreens.load();
    if (!screens) return;
    // A reply without a system failure sets the code to 0, which clears the code of an earlier
    // failure.
    screens->setPubErrCode(reply.systemFailure ? reply.respCode : 0);
    if (reply.systemFailure)
        screens->sendCurrentViewMode(reply.requestType == AuthenticationConstants::regionCheck ? SCENE_LOGIN_SYSTEM_ERROR_QUIT
                                                                                             : SCENE_LOGIN_SYSTEM_ERROR);
}

void HPlatformInterface::onDealerCheck(bool dealer)
{
    if (IServerReplyScreens* screens = mServerReplyScreens.load()) screens->setDealerCheck(dealer);
}

void HPlatformInterface::onCarList(InfoResponse& carList)
{
    carList.resolvePictures(mServerScreens.load());
}

// Without server screens, the brand, version and consent fields keep the defaults of
// RequestContext. The run counts as unattended just when an item is set and has started.
RequestContext HPlatformInterface::requestContext() const
{
    RequestContext context;
    if (const IServerScreens* screens = mServerScreens.load()) {
        context.brand = screens->getBrandType();
        context.appVersion = screens->getAppVersion().toStdString();
        context.termsAgreed = screens->getTermsAgreeCheck();
        context.consignmentAgreed = screens->getConsignmentAgreeCheck();
    }
    const IAutoDownloadItem* item = mAutoDownloadItem;
    context.unattendedRun = item && item->isAutoDownloadStarted();
    return context;
}

void HPlatformInterface::onDownloadState(eHUpdateManagerState const& state, long long bytesReceived,
                                         long long bytesTotal, float speed, int progress, int remain)
{
    __brdebug(LOG_DEBUG, "onDownloadState",
              "[DOWNLOAD][STATE] State[%s] bytesReceived[%llu], bytesTotal[%llu], speed[%02f] progress[%d] remain[%d]",
              updateStateName(state).c_str(), static_cast<unsigned long long>(bytesReceived),
              static_cast<unsigned long long>(bytesTotal), static_cast<double>(speed), progress, remain);
    forward(PE_DOWNLOAD, [&](IHPlatformListener& listener) {
        listener.onDownloadState(state, bytesReceived, bytesTotal, speed, progress, remain);
    });
}

void HPlatformInterface::onDownloadError(UpdateError const& error)
{
    forward(PE_DOWNLOAD, [&](IHPlatformListener& listener) { listener.onDownloadError(error); });
}

void HPlatformInterface::onFileCopyState(eHUpdateManagerState const& state, int const& index, long long const& copied,
                                         long long const& total, long long const& speed, int const& progress,
                                         int const& remain, std::string const& fileName)
{
    // The two progress states are left out of the log but still forwarded below.
    if (state != FileCopyStateProgress && state != FileCopyStateToSDProgress)
        __brdebug(LOG_DEBUG, "onFileCopyState", "[FILE][COPY][STATE] state info : %s", updateStateName(state).c_str());
    forward(PE_COPY, [&](IHPlatformListener& listener) {
        listener.onFileCopyState(state, index, copied, total, speed, progress, remain, fileName);
    });
}

void HPlatformInterface::onFileArchiveState(eHUpdateManagerState const& state, int const& index,
                                            unsigned long long const& unzipped, unsigned long long const& total)
{
    __brdebug(LOG_INFO, "onFileArchiveState", "[UNZIP][STATE] State[%s], index[%d], unZiped:%lld, totUnzip:%lld",
              updateStateName(state).c_str(), index, static_cast<long long>(unzipped), static_cast<long long>(total));
    forward(PE_ARCHIVE,
            [&](IHPlatformListener& listener) { listener.onFileArchiveState(state, index, unzipped, total); });
}

void HPlatformInterface::onFileArchiveError(UpdateError const& error)
{
    forward(PE_ARCHIVE, [&](IHPlatformListener& listener) {
        listener.onFileArchiveError(error);
        __brdebug(LOG_INFO, "onFileArchiveError", "[UNZIP][ERROR] path:[%s], type[%d], detail:%s",
                  logtext::lastFileName(error.path).c_str(), error.type, error.detail.c_str());
    });
}

void HPlatformInterface::onFormatState(eHUpdateManagerState const& state)
{
    __brdebug(LOG_INFO, "onFormatState", "[HDD][USB][FORMAT][STATE] State[%s]", updateStateName(state).c_str());
    forward(PE_STORAGE, [&](IHPlatformListener& listener) { listener.onFormatState(state); });
}

void HPlatformInterface::onDetectDriverInfo(StorageDeviceList const& drives, eDetectRemovableDrive const& change)
{
    __brdebug(LOG_INFO, "onDetectDriverInfo", "%s", detectText(change));
    forward(PE_STORAGE, [&](IHPlatformListener& listener) { listener.onDetectDriverInfo(drives, change); });
}

// This event is dropped: it is neither logged nor forwarded.
void HPlatformInterface::onVehicleImageDownload(std::string const&) {}

void HPlatformInterface::onServerVersionCarInfo(std::string const& versionCarInfo, std::string const& savePath)
{
    __brdebug(LOG_INFO, "onServerVersionCarInfo",
              "[SYSTEM][SERVER][VERSION][CAR][INFO] versionCarInfo(%s), savePath(%s)", versionCarInfo.c_str(),
              logtext::lastFileName(savePath).c_str());
    forward(PE_STORAGE,
            [&](IHPlatformListener& listener) { listener.onServerVersionCarInfo(versionCarInfo, savePath); });
}

// Just logged; listeners are not told.
void HPlatformInterface::onUpdateLimited(std::string const& limite)
{
    __brdebug(LOG_INFO, "onUpdateLimited", "[SYSTEM][REQUEST][LIMIT] limite(%s)", limite.c_str());
}

// Nothing is passed on unless the parse succeeded, so a bad file leaves the hosts and the response
// code in use as they are. After a good parse, empty values are passed on too: a file without
// APIBRINDLE hands over whatever the members hold, which is two empty texts on a first read.
bool HPlatformInterface::parseConfigInfoXml(std::string path)
{
    if (!mConfigScript->parseInfoXml(path)) return false;
    ApplicationContext::getInstance()->setDeveloperApiHosts(mConfigScript->mApiHostKorea,
                                                            mConfigScript->mApiHostEurope);
    mDownload.call(
        [this](DownloadService& download) { download.monitor().setHttpResponseCode(mConfigScript->mHttpResponseCode); });
    return true;
}

// Asks the download monitor, not the configuration, so it tells the value in use. The empty string
// is the fallback that callOr is given.
std::string HPlatformInterface::downloadHttpResponseCode()
{
    return mDownload.callOr(std::string(),
                            [](DownloadService& download) { return download.monitor().httpResponseCode(); });
}
