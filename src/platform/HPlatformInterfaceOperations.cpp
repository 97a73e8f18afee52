// The facade's operations: each forwards to one service. Those that reach a service release()
// deletes answer a fixed value once it is gone.
#include "platform/HPlatformInterface.h"

#include "catalogue/CopyFileInfo.h"
#include "catalogue/DoubleCompressedTable.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "domain/ApplicationContext.h"
#include "download/DownloadService.h"
#include "download/IAutoDownloadItem.h"
#include "download/InternetService.h"
#include "platform/SystemService.h"
#include "platform/liveupdate/LiveUpdateService.h"
#include "server/AuthenticationService.h"
#include "server/errorlog/ErrorLog.h"
#include "server/errorlog/ErrorLogRepository.h"
#include "server/responses/VehicleNoticeResponse.h"
#include "storage/ArchiveService.h"
#include "storage/copy/CopyService.h"
#include "storage/drives/StorageService.h"

namespace {

// Answered by the server requests when the authentication service is gone; nothing has been sent
// then, so no reply to this number will follow.
constexpr int kNoRequest = -1;
// Answered by the progress getters when the download service is gone. It is negative so that it
// stays apart from a real count of 0 bytes or 0 seconds.
constexpr long long kNoFigure = -1;

// Used for log lines only: the services still receive the full path. It returns a temporary
// string, so its c_str() may be used within the same log statement but must not be kept beyond it.
std::string shortened(std::string const& path)
{
    return logtext::lastFileName(path);
}

// Returns string literals, which live as long as the program, so the result can go straight to a
// %s in a log call.
const char* trueFalse(bool value)
{
    return value ? "true" : "false";
}

} // namespace

// Server requests.

int HPlatformInterface::requestGuid()
{
    // The pattern of this group: callOr hands the live service to the lambda and returns the
    // lambda's result, or returns its first argument when the service is gone. Callers therefore
    // need no presence check of their own.
    return mAuthentication.callOr(kNoRequest, [](AuthenticationService& s) { return s.requestGuid(); });
}

int HPlatformInterface::requestLanguageList()
{
    return mAuthentication.callOr(kNoRequest, [](AuthenticationService& s) { return s.requestLanguageList(); });
}

// The lambda captures brand and language by reference. That holds because callOr returns the
// lambda's result and so must have run it before this method ends; a call that stored the lambda
// for later would need copies.
int HPlatformInterface::requestNotice(AuthenticationConstants::eBrand brand, Language const& language)
{
    return mAuthentication.callOr(kNoRequest,
                                  [&](AuthenticationService& s) { return s.requestNotice(brand, language); });
}

int HPlatformInterface::requestVehicleList(AuthenticationConstants::eBrand brand)
{
    // Logged before the service is reached, so the line appears even when the request then answers
    // kNoRequest.
    __brdebug(LOG_DEBUG, "requestVehicleList", "[REQUEST][VEHICLE][LIST][BRAND] brand:%s",
              AuthenticationConstants::brandCode(brand).c_str());
    return mAuthentication.callOr(kNoRequest, [&](AuthenticationService& s) { return s.requestVehicleList(brand); });
}

int HPlatformInterface::requestDownloadCheck(DownloadCheckInfo const& info)
{
    // The context is fixed in a local before the service is entered, so the lambda works on one
    // snapshot and does not call back into the facade. requestLogin and requestToSendConsentOfUser
    // follow the same order.
    const RequestContext context = requestContext();
    return mAuthentication.callOr(kNoRequest,
                                  [&](AuthenticationService& s) { return s.requestDownloadCheck(info, context); });
}

int HPlatformInterface::requestToSendConsentOfUser()
{
    const RequestContext context = requestContext();
    return mAuthentication.callOr(kNoRequest, [&](AuthenticationService& s) {
        // Only the two consent answers of the context are passed on; the service does not receive
        // the rest of it here.
        return s.requestToSendConsentOfUser(context.termsAgreed, context.consignmentAgreed);
    });
}

int HPlatformInterface::requestRegionCheck()
{
    return mAuthentication.callOr(kNoRequest, [](AuthenticationService& s) { return s.requestRegionCheck(); });
}

int HPlatformInterface::requestVehicleNotice(std::string const& vehicleKey)
{
    return mAuthentication.callOr(kNoRequest,
                                  [&](AuthenticationService& s) { return s.requestVehicleNotice(vehicleKey); });
}

int HPlatformInterface::requestLogin(LoginContext const& context)
{
    const RequestContext request = requestContext();
    return mAuthentication.callOr(kNoRequest,
                                  [&](AuthenticationService& s) { return s.requestLogin(context, request); });
}

void HPlatformInterface::requestToSendVCRM(const std::string& filePath, const std::string& termCode)
{
    // Without a result to return, a missing service shows nowhere: the call is dropped and the
    // caller is not told.
    mAuthentication.call([&](AuthenticationService& s) { s.requestToSendVCRM(filePath, termCode); });
}

bool HPlatformInterface::isCurrentRegionSync(Region const& region)
{
    // False has two meanings here: the service answered no, or there was no service to ask. A
    // caller that must react to a changed region cannot tell the two apart from this value.
    return mAuthentication.callOr(false, [&](AuthenticationService& s) { return s.isCurrentRegionSync(region); });
}

Region HPlatformInterface::getCurrentRegionSync()
{
    // A default-constructed Region stands for a missing service.
    return mAuthentication.callOr(Region(), [](AuthenticationService& s) { return s.getCurrentRegionSync(); });
}

VehicleNoticeResult HPlatformInterface::getVehicleNoticeSync(std::string const& vehicleKey)
{
    // The shared pointer is kept in a local because the cast below yields a plain pointer into the
    // same object; the reply must stay alive until the notice has been copied out.
    const std::shared_ptr<IResponse> reply = mAuthentication.callOr(
        std::shared_ptr<IResponse>(), [&](AuthenticationService& s) { return s.getVehicleNoticeSync(vehicleKey); });
    // dynamic_cast gives null both for a null reply and for a reply of another type, so this one
    // pointer covers a missing service, no answer and an unexpected answer.
    const auto* notice = dynamic_cast<const VehicleNoticeResponse*>(reply.get());
    VehicleNoticeResult result;
    // With no usable reply the result carries networkError and a default notice. With a
    // VehicleNoticeResponse its own code is passed on unchanged, even an error code, and the
    // notice is copied along with it.
    result.resultCode = notice ? notice->resultCode : AuthenticationConstants::Errors::networkError;
    if (notice) result.notice = notice->mVehicleNotice;
    return result;
}

std::vector<VehicleInfo> HPlatformInterface::getLoginInfo()
{
    // The service fills this list by reference. It stays empty when the service is gone, so an
    // empty result does not prove that the service had nothing to report.
    std::vector<VehicleInfo> vehicles;
    mAuthentication.call([&](AuthenticationService& s) { s.getLoginInfo(vehicles); });
    return vehicles;
}

int HPlatformInterface::getInfRespCode()
{
    // Read from the application context rather than from the authentication service, so the answer
    // does not depend on that service still being there.
    return ApplicationContext::getInstance()->getInfResultCode();
}

bool HPlatformInterface::changeDownloadCode(std::string mcode, std::string code)
{
    return mAuthentication.callOr(false, [&](AuthenticationService& s) { return s.changeDownloadCode(mcode, code); });
}

// Error log.

void HPlatformInterface::addState(errorlog::ErrorLog const& record)
{
    // mErrorLog, like mSystem, mCopy, mStorage and mLiveUpdate, is used without a fallback. These
    // services must exist for as long as the facade takes calls; only mAuthentication, mDownload
    // and mArchive are reached through call and callOr.
    mErrorLog->add(record);
}

void HPlatformInterface::sendErrorLog()
{
    // Adding and sending are separate steps: addState alone does not call this, so a caller that
    // wants its records sent must ask for it.
    mErrorLog->send();
}

// Settings.

void HPlatformInterface::initSystem()
{
    mSystem->initialize();
}

void HPlatformInterface::initSystemDeeplink(std::string const& region)
{
    mSystem->initializeDeeplink(region);
}

void HPlatformInterface::getVtlINI(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section)
{
    // The value comes back through the reference, and the method itself reports no success or
    // failure. The overload with a region differs only in passing that region on as well.
    mSystem->getVtlINI(key, value, section);
}

void HPlatformInterface::setVtlINI(inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection section)
{
    mSystem->setVtlINI(key, value, section);
}

void HPlatformInterface::getVtlINI(E_REGION_ID region, inihelper::eKeyOfINI key, std::string& value,
                                   inihelper::eSection section)
{
    mSystem->getVtlINI(region, key, value, section);
}

void HPlatformInterface::setVtlINI(E_REGION_ID region, inihelper::eKeyOfINI key, std::string const& value,
                                   inihelper::eSection section)
{
    // The last argument is fixed to true here, so users of the facade cannot choose it; the
    // overload without a region passes no such argument.
    mSystem->setVtlINI(region, key, value, section, true);
}

void HPlatformInterface::getVtlINIRegion(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section)
{
    mSystem->getVtlINIRegion(key, value, section);
}

void HPlatformInterface::setVtlINIRegion(inihelper::eKeyOfINI key, std::string const& value,
                                         inihelper::eSection section)
{
    mSystem->setVtlINIRegion(key, value, section);
}

std::string HPlatformInterface::getVehicleImagesPath()
{
    std::string path;
    mSystem->getVehicleImagesPath(path);
    return path;
}

std::string HPlatformInterface::getVersionFilePath(std::string const& dir)
{
    return mSystem->getVersionFilePath(dir);
}

void HPlatformInterface::getRemovableStorageNavigationVersionInfo(VersionFileControl& version,
                                                                  StorageDeviceList const& drives)
{
    // The cast is needed because %d reads an int while size() yields a size_t, and a mismatch in a
    // variable argument list is undefined behaviour.
    __brdebug(LOG_INFO, "getRemovableStorageNavigationVersionInfo",
              "[STORAGE][HDD][USB][FILE][VERSION][GET] driverList:%d", static_cast<int>(drives.size()));
    mSystem->getRemovableStorageNavigationVersionInfo(version, drives);
}

void HPlatformInterface::getRemovableStorageNavigationVersionInfo(VersionFileControl& version,
                                                                  std::string const& path)
{
    __brdebug(LOG_INFO, "getRemovableStorageNavigationVersionInfo", "[STORAGE][HDD][USB][FILE][VERSION][FILE] path:%s",
              shortened(path).c_str());
    mSystem->getRemovableStorageNavigationVersionInfo(version, path);
}

// The download run.

std::string HPlatformInterface::getDownloadSavePath()
{
    // An empty string means that there is no download service, so check for it before joining a
    // file name to the result.
    return mDownload.callOr(std::string(), [](DownloadService& s) { return s.descriptors().getDownloadSavePath(); });
}

std::vector<INFFileData> HPlatformInterface::getINFFileDataList()
{
    std::vector<INFFileData> descriptors;
    mDownload.call([&](DownloadService& s) {
        // Copies the objects behind the pointers, so the caller can keep the list after the
        // service is gone. Null entries are dropped, which shifts positions: from {A, null, B} the
        // caller gets {A, B}, with B at 1, while the overload with an index finds B at 2.
        for (const INFFileData* descriptor : s.descriptors().getINFFileDataList())
            if (descriptor) descriptors.push_back(*descriptor);
    });
    return descriptors;
}

void HPlatformInterface::selectMapSubRegion(std::string const& number, DescriptorChoices const& choices)
{
    mDownload.call([&](DownloadService& s) {
        // Changes the service's own descriptors through their pointers, not copies as
        // getINFFileDataList() returns them. Every non-null descriptor gets the same number and
        // the same choices.
        for (INFFileData* descriptor : s.descriptors().getINFFileDataList()) {
            if (!descriptor) continue;
            descriptor->selectMapSubRegion(number);
            descriptor->setChoices(choices);
        }
    });
}

int HPlatformInterface::getINFFileDataList(int index, INFFileData& out)
{
    __brdebug(LOG_INFO, "getINFFileDataList", "[INI][FILE][LIST][GET] index:%d", index);
    return mDownload.callOr(0, [&](DownloadService& s) {
        const std::vector<INFFileData*>& list = s.descriptors().getINFFileDataList();
        // The tests run left to right, so the entry is read only once the index is known to be in
        // range. With three entries, index 2 fills out and returns 1 if that entry is not null,
        // while index 3 or -1 returns 0. On 0, also when the service is gone, out keeps its old
        // content.
        if (index < 0 || static_cast<size_t>(index) >= list.size() || !list[static_cast<size_t>(index)]) return 0;
        out = *list[static_cast<size_t>(index)];
        return 1;
    });
}

bool HPlatformInterface::requestINFFileDownload(VehicleInfo const& vehicle, DescriptorChoices const& choices)
{
    return mDownload.callOr(
        false, [&](DownloadService& s) { return s.descriptors().requestINFFileDownload(vehicle, choices); });
}

bool HPlatformInterface::requestDealerINFFileParser(std::string unused, VehicleInfo const& vehicle, long long& size,
                                                    DescriptorChoices const& choices)
{
    // size is handed on by reference. When the service is gone the result is false and size still
    // holds what the caller put there.
    return mDownload.callOr(false, [&](DownloadService& s) {
        return s.descriptors().requestDealerINFFileParser(std::move(unused), vehicle, size, choices);
    });
}

void HPlatformInterface::removeOldDownladedData(INFFileData const& kept, std::string const& folder)
{
    // The planner gets local copies of both arguments, so anything it changes in them stays in
    // this method and the caller's const objects are not touched. checkDownloadArchiveLast does
    // the same.
    INFFileData descriptor = kept;
    std::string dir = folder;
    __brdebug(LOG_INFO, "removeOldDownladedData", "[DOWNLOAD][REMOVE][PATH] downloadDirPath : %s",
              shortened(dir).c_str());
    mDownload.call([&](DownloadService& s) { s.planner().removeOldDownladedData(descriptor, dir); });
}

bool HPlatformInterface::checkDownloadArchiveLast(INFFileData const& checked, std::string const& verPath)
{
    INFFileData descriptor = checked;
    std::string verFilePath = verPath;
    __brdebug(LOG_INFO, "checkDownloadArchiveLast", "[DOWNLOAD][FILE][UNZIP][PATH] verFilePath : %s",
              shortened(verFilePath).c_str());
    return mDownload.callOr(false,
                            [&](DownloadService& s) { return s.planner().checkDownloadArchiveLast(descriptor, verFilePath); });
}

bool HPlatformInterface::checkStorageMapData(std::string& verFilePath)
{
    __brdebug(LOG_INFO, "checkStorageMapData", "[HDD][USB][FILE][VER][PATH] verFilePath : %s",
              shortened(verFilePath).c_str());
    // Here the caller's own string is passed by reference, with no local copy, so a change the
    // planner makes to it is visible to the caller.
    return mDownload.callOr(false, [&](DownloadService& s) { return s.planner().checkStorageMapData(verFilePath); });
}

// Reaches the planner only. The copy service receives its own oneBinary value through
// initCopyService, so the two have to be given the same answer separately.
void HPlatformInterface::setDownloadOneBinary(bool oneBinary)
{
    __brdebug(LOG_INFO, "setDownloadOneBinary", "[DOWNLOAD] isOneBinary: %s", oneBinary ? "treu" : "false");
    mDownload.call([&](DownloadService& s) { s.planner().setOneBinary(oneBinary); });
}

int HPlatformInterface::startDownloadThreadFunction(DownloadRunPlan plan)
{
    // The folder must be logged before the plan is moved into the service below; after the move
    // its strings no longer have a known content.
    __brdebug(LOG_INFO, "setDownloadSavePath", "[DOWNLOAD][FILE][SAVE][PATH] strDownloadSavePath:%s",
              shortened(plan.downloadFolder).c_str());
    __brdebug(LOG_INFO, "startDownloadThreadFunction", "[DOWNLOAD][THREAD][START]");
    mDownload.call([&](DownloadService& s) { s.startDownloadThreadFunction(std::move(plan)); });
    // The result is 0 in every case, also when the service is gone, so it does not say whether a
    // run began. isDownloadRunning() is the call that asks the service.
    return 0;
}

void HPlatformInterface::stopDownloadThreadFunction()
{
    __brdebug(LOG_INFO, "stopDownloadThreadFunction", "[DOWNLOAD][THREAD][STOP]");
    mDownload.call([](DownloadService& s) { s.stopDownloadThreadFunction(); });
}

void HPlatformInterface::setExternalStorageState(bool external)
{
    __brdebug(LOG_INFO, "setExternalStorageState", "[HDD][USB] bisExternalStorage : %s", external ? "true" : "false");
    mDownload.call([&](DownloadService& s) { s.setExternalStorageState(external); });
}

bool HPlatformInterface::isCopyState()
{
    bool copying = false;
    // call returns whether the service was there, while the lambda stores the service's answer in
    // copying. When the service is gone the lambda does not run and copying keeps its initial
    // false.
    const bool present = mDownload.call([&](DownloadService& s) {
        __brdebug(LOG_DEBUG, "isCopyState", "[HDD][USB][FILE] isCopyState : true");
        copying = s.run().isCopyState();
    });
    if (!present) __brdebug(LOG_INFO, "isCopyState", "[HDD][USB][FILE] isCopyState : false");
    return copying;
}

bool HPlatformInterface::requestNetworkState()
{
    // The check itself is made by InternetService. The download service serves only as a gate:
    // once it is gone the answer is false without the network being asked.
    return mDownload.callOr(
        false, [](DownloadService&) { return InternetService::getInstance().requestInternetConnectedStateCheck(); });
}

double HPlatformInterface::getNeededSpace()
{
    // Falls back to 0.0, unlike the descriptor figures further down, which fall back to -1. A
    // caller therefore cannot recognise a missing service from this value.
    const double needed = mDownload.callOr(0.0, [](DownloadService& s) { return s.planner().getNeededSpace(); });
    __brdebug(LOG_INFO, "getNeededSpace", "[HDD][USB][SPACE] mNeededSpace : %f", needed);
    return needed;
}

bool HPlatformInterface::requestUrlResposeStatus(std::string const& url)
{
    return mDownload.callOr(false, [&](DownloadService& s) { return s.monitor().requestUrlResposeStatus(url); });
}

double HPlatformInterface::getCalculateNeedSpaceInf()
{
    // The negative fallback marks that there is no figure; test for it before comparing the result
    // with free space, since -1 would fit on any drive.
    return mDownload.callOr(-1.0, [](DownloadService& s) { return s.descriptors().calculateNeededSpaceInf(); });
}

long long HPlatformInterface::getDataCapacity()
{
    return mDownload.callOr(-1LL, [](DownloadService& s) { return s.descriptors().getDataCapacity(); });
}

double HPlatformInterface::getDataCapacityDouble()
{
    return mDownload.callOr(-1.0, [](DownloadService& s) { return s.descriptors().getDataCapacityDouble(); });
}

// The .ver state of the process-wide download descriptor.

bool HPlatformInterface::addVerFileDblDecomVector(std::string dir, std::vector<CopyFileInfo>& files, std::string region,
                                                  std::string subRegion)
{
    // The log line comes before the move, which leaves dir without a known content. The call goes
    // to the INFFileData singleton, so this group does not depend on the download service and does
    // not touch the descriptors in its list.
    __brdebug(LOG_INFO, "addVerFileDblDecomVector", "[FILE][VER][DOUBLE] downloadDirPath : %s", shortened(dir).c_str());
    return INFFileData::getInstance().addVerFileDblDecomVector(std::move(dir), files, std::move(region),
                                                               std::move(subRegion));
}

int HPlatformInterface::checkVerFileVectorFlagStatus(std::string const& verFilePath)
{
    __brdebug(LOG_INFO, "checkVerFileVectorFlagStatus", "[FILE][VER] verFilePath : %s", shortened(verFilePath).c_str());
    return INFFileData::getInstance().checkVerFileVectorFlagStatus(verFilePath);
}

// Addresses one record by folder, file name and directory; getVerFileVectorFlag takes the same
// three. The strings are taken by value so that they can be moved on without another copy.
bool HPlatformInterface::setVerFileVectorFlag(std::string dir, std::string folder, std::string fileName, char flag)
{
    return INFFileData::getInstance().setVerFileVectorFlag(std::move(dir), std::move(folder), std::move(fileName),
                                                           flag);
}

char HPlatformInterface::getVerFileVectorFlag(std::string dir, std::string folder, std::string fileName)
{
    return INFFileData::getInstance().getVerFileVectorFlag(std::move(dir), std::move(folder), std::move(fileName));
}

// The header flag is addressed by the directory alone, apart from the flags of the single files,
// so setting one does not set the other here.
bool HPlatformInterface::setVerFileHeaderFlag(std::string dir, char flag)
{
    return INFFileData::getInstance().setVerFileHeaderFlag(std::move(dir), flag);
}

char HPlatformInterface::getVerFileHeaderFlag(std::string dir)
{
    return INFFileData::getInstance().getVerFileHeaderFlag(std::move(dir));
}

// Copying.

void HPlatformInterface::initCopyService(std::string const& src, std::string const& dst, long long copyTotalBytes,
                                         bool oneBinary, std::string const& verFilePath)
{
    __brdebug(LOG_INFO, "initCopyService",
              "[SYSTEM][FILE][PATH] sourceDirPath : %s, destDirPath: %s, copyTotalBytes : %lld", shortened(src).c_str(),
              shortened(dst).c_str(), copyTotalBytes);
    // The full paths go to the service; only the log shortens them. The total given here can be
    // changed later through addCopyTotalBytes without a second initialisation.
    mCopy->initCopyService(src, dst, copyTotalBytes, oneBinary, verFilePath);
}

std::unique_ptr<CopyBlockInfo> HPlatformInterface::newCopyBlockInfo()
{
    // Takes ownership of the pointer the service returns, so a block that is dropped before it
    // reaches requestFileCopy is deleted. The usual path is to create a block here, fill it with
    // pushCopyFileInfo and then hand it over.
    return std::unique_ptr<CopyBlockInfo>(mCopy->newCopyBlockInfo());
}

bool HPlatformInterface::pushCopyFileInfo(CopyBlockInfo& block, std::string& src, std::string& dst,
                                          long long fileTotalBytes, long long crc, int index)
{
    // The block is only lent for the call: the caller still owns it afterwards and can push
    // further files into it. The other overload passes a descriptor in place of the size and the
    // crc.
    return mCopy->pushCopyFileInfo(&block, src, dst, fileTotalBytes, crc, index);
}

bool HPlatformInterface::pushCopyFileInfo(CopyBlockInfo& block, std::string& src, std::string& dst, INFFileData const& data,
                                          int index)
{
    return mCopy->pushCopyFileInfo(&block, src, dst, data, index);
}

bool HPlatformInterface::requestFileCopy(std::unique_ptr<CopyBlockInfo> block, bool notify)
{
    // release() gives up ownership before the copy service is called, so the block is not deleted
    // on this side whatever the result. The caller's pointer was moved in and is empty even after
    // false, so a retry needs a new block.
    return mCopy->requestCopyFiles(block.release(), notify);
}

void HPlatformInterface::requestAbortFileCopy()
{
    __brdebug(LOG_INFO, "requestAbortFileCopy", "[REQUEST][FILE][ABORT]");
    // An abort stops the copy service and does not close it; closeCopyService is a separate call.
    mCopy->stopCopyService();
}

void HPlatformInterface::requestPauseFileCopy()
{
    __brdebug(LOG_INFO, "requestPauseFileCopy", "[REQUEST][FILE][PAUSE]");
    mCopy->pauseCopyService();
}

void HPlatformInterface::requestResumeFileCopy()
{
    mCopy->resumeCopyService();
}

void HPlatformInterface::closeCopyService()
{
    __brdebug(LOG_INFO, "closeCopyService", "[SYSTEM][FILE][COPY][CLOSE]");
    mCopy->closeCopyService();
}

bool HPlatformInterface::statusCopyService()
{
    // The status is asked once and kept, so the logged value and the returned one agree even if
    // the service changes state in between.
    const bool status = mCopy->statusCopyService();
    __brdebug(LOG_INFO, "statusCopyService", "[SYSTEM][HDD][USB][COPY][FILE]status: %s", trueFalse(status));
    return status;
}

void HPlatformInterface::setDecompressCompleted(bool completed)
{
    __brdebug(LOG_INFO, "setDecompressCompleted", "[UNZIP][COMPLETED] decompressCompleted : %s", trueFalse(completed));
    // This goes to the copy service, not to the archive service that handles the unzip requests,
    // so whoever unpacks has to report the end of it here.
    mCopy->setDecompressCompleted(completed);
}

// Unzipping.

void HPlatformInterface::requestUnZipArChivedFile(std::string const& src, std::string const& dst, INFFileData data,
                                                  int index)
{
    __brdebug(LOG_INFO, "requestUnZipArChivedFile",
              "[REQUEST][UNZIP][FILE][PATH] sourceDirPath: %s, destDirPath: %s, index: %d", shortened(src).c_str(),
              shortened(dst).c_str(), index);
    // data is this method's own copy and can be moved on; src and dst are passed by reference.
    // When the archive service is gone the request is dropped with no sign to the caller beyond
    // the log line above.
    mArchive.call([&](ArchiveService& s) { s.unZipArChivedFile(src, dst, std::move(data), index); });
}

void HPlatformInterface::requestUnZipArchivedFinish()
{
    __brdebug(LOG_INFO, "requestUnZipArchivedFinish", "[REQUEST][UNZIP][FILE][FINISH]");
    mArchive.call([](ArchiveService& s) { s.unZipArChivedFinish(); });
}

bool HPlatformInterface::isDoubleCompressedFile(std::string name)
{
    // The answer comes from a free function and the service object is not used; it only decides
    // whether the question is put. Once it is gone, every name answers false, and
    // getDoubleCompressFolder answers an empty string in the same way.
    return mArchive.callOr(false, [&](ArchiveService&) { return doublecompressed::isDoubleCompressedFile(name); });
}

std::string HPlatformInterface::getDoubleCompressFolder(std::string name)
{
    return mArchive.callOr(std::string(),
                           [&](ArchiveService&) { return doublecompressed::getDoubleCompressFolder(name); });
}

bool HPlatformInterface::makeDblDecomCopyFileInfo(std::string const& zipPath, std::string srcDir, std::string dstDir,
                                                  std::vector<CopyFileInfo>& out)
{
    // When the archive service is gone the result is false and out is left as it was, including
    // entries the caller had put there before.
    return mArchive.callOr(false, [&](ArchiveService& s) {
        return s.makeDblDecomCopyFileInfo(zipPath, std::move(srcDir), std::move(dstDir), out);
    });
}

// Drives.

StorageDeviceList HPlatformInterface::getRemovableDriveInfo()
{
    __brdebug(LOG_INFO, "getRemovableDriveInfo", "[HDD][USB]");
    StorageDeviceList drives;
    mStorage->getRemovableDriveInfo(drives);
    return drives;
}

bool HPlatformInterface::getRemovableDriveInfo(std::string const& drive, StorageDeviceInfo& info)
{
    __brdebug(LOG_INFO, "getRemovableDriveInfo", "[HDD][USB][REMOVE] updateDriveName : %s", drive.c_str());
    return mStorage->getRemovableDriveInfo(drive, info);
}

void HPlatformInterface::getRemovableDriveInfoNameChanged(StorageDeviceList& drives)
{
    mStorage->getRemovableDriveInfoNameChanged(drives);
}

bool HPlatformInterface::requestDoFormat(StorageDeviceList const& drives, StorageDeviceInfo& info)
{
    return mStorage->doFormat(drives, info);
}

bool HPlatformInterface::getWriteAccessAndEnoughDriverSpace(std::string const& drive, std::string& out)
{
    return mStorage->getWriteAccessAndEnoughDriverSpace(drive, out);
}

void HPlatformInterface::getFreeSize(std::string const& path, double& total, double& free)
{
    mStorage->getFreeSize(path, total, free);
}

int HPlatformInterface::getSecurityStatus(std::string const& drive)
{
    return mStorage->getSecurityStatus(drive);
}

void HPlatformInterface::setDiskInfo(std::string const& drive)
{
    __brdebug(LOG_INFO, "setDiskInfo", "[SYSTEM][DISK][INFO][SET] drivername(%s)", drive.c_str());
    mStorage->setDiskInfo(drive);
}

eDiskInfo HPlatformInterface::getSelectedDiskType()
{
    // The cast does not check the number, so the values the storage service returns must match
    // those of eDiskInfo; any other would pass through as an enumerator that does not exist.
    return static_cast<eDiskInfo>(mStorage->getSelectedDiskType());
}

int HPlatformInterface::getFormatClusterSize()
{
    return mStorage->getFormatClusterSize();
}

bool HPlatformInterface::checkReadOnlyDrive(std::string const& drive)
{
    return mStorage->checkReadOnlyDrive(drive);
}

// Self-update.

bool HPlatformInterface::requestNewVtlAppVersionInfo(eHLiveUpdateState& state, std::string& version,
                                                     std::string& unsupportedRegions)
{
    // Written before the call, so the line shows what the three arguments held on entry, not the
    // answer. The state is cast to int to match %d.
    __brdebug(LOG_INFO, "requestNewVtlAppVersionInfo",
              "[REQUEST][LIVE][VERSION] state(%d), version:%s, unsupportedRegions:%s", static_cast<int>(state),
              version.c_str(), unsupportedRegions.c_str());
    return mLiveUpdate->requestNewVtlAppVersionInfo(state, version, unsupportedRegions);
}

bool HPlatformInterface::executeQuillonApp(std::string const& currentVersion, bool tuning)
{
    __brdebug(LOG_INFO, "executeQuillonApp", "[EXE][LIVE][VERSION] currentVersion(%s)", currentVersion.c_str());
    return mLiveUpdate->executeQuillonApp(currentVersion, tuning);
}

// Operations that only log.

void HPlatformInterface::requestUpdateLimited(std::string const& carInfo)
{
    __brdebug(LOG_INFO, "requestUpdateLimited", "[SYSTEM][REQUEST][LIMIT] carInfo(%s)", carInfo.c_str());
}

void HPlatformInterface::getLocalVersionCarInfo(std::string const& versionCarInfo, std::string const& savePath)
{
    __brdebug(LOG_INFO, "getLocalVersionCarInfo", "[SYSTEM][LOCAL][VERSION] versionCarInfo(%s), savePath(%s)",
              versionCarInfo.c_str(), shortened(savePath).c_str());
}

void HPlatformInterface::requestVehicleImageDownload(std::string) {}

// Progress figures.

void HPlatformInterface::initCopyBytes(long long bytes)
{
    // The progress setters write into the current run's figures and check no range. When the
    // download service is gone the value is dropped, and the matching getters answer kNoFigure.
    mDownload.call([&](DownloadService& s) { s.run().initCopyBytes(bytes); });
}

void HPlatformInterface::setCopyBytes(long long bytes)
{
    mDownload.call([&](DownloadService& s) { s.run().setCopyBytes(bytes); });
}

void HPlatformInterface::setCopySpeed(long long bytes)
{
    mDownload.call([&](DownloadService& s) { s.run().setCopySpeed(bytes); });
}

void HPlatformInterface::setCopyRemainFiles(long long files)
{
    mDownload.call([&](DownloadService& s) { s.run().setCopyRemainFiles(files); });
}

void HPlatformInterface::setCopyRemainSeconds(long long seconds)
{
    mDownload.call([&](DownloadService& s) { s.run().setCopyRemainSeconds(seconds); });
}

long long HPlatformInterface::getCopyRemainSeconds()
{
    return mDownload.callOr(kNoFigure, [](DownloadService& s) { return s.run().getCopyRemainSeconds(); });
}

void HPlatformInterface::addCopyTotalBytes(long long delta)
{
    __brdebug(LOG_DEBUG, "addCopyTotalBytes", "[FILE][COPY][TOT][BYTE] deltaCopyTotalBytes : %lld", delta);
    // The run and the copy service each keep a total, so both must be moved by the same delta or
    // they drift apart. A delta of 500 raises both by 500; once the download service is gone only
    // the copy service is told.
    mDownload.call([&](DownloadService& s) { s.run().addCopyTotalBytes(delta); });
    mCopy->addCopyTotalBytes(delta);
}

void HPlatformInterface::setArchiveBytes(long long bytes)
{
    mDownload.call([&](DownloadService& s) { s.run().setArchiveBytes(bytes); });
}

long long HPlatformInterface::getArchiveBytes()
{
    return mDownload.callOr(kNoFigure, [](DownloadService& s) { return s.run().getArchiveBytes(); });
}

void HPlatformInterface::setArchiveTotalBytes(long long bytes)
{
    mDownload.call([&](DownloadService& s) { s.run().setArchiveTotalBytes(bytes); });
}

long long HPlatformInterface::getArchiveTotalBytes()
{
    return mDownload.callOr(kNoFigure, [](DownloadService& s) { return s.run().getArchiveTotalBytes(); });
}

long long HPlatformInterface::getDownloadTotalBytes()
{
    return mDownload.callOr(kNoFigure, [](DownloadService& s) { return s.run().getDownloadTotalBytes(); });
}

long long HPlatformInterface::getDownloadReceivedTotalBytes()
{
    return mDownload.callOr(kNoFigure, [](DownloadService& s) { return s.run().getDownloadReceivedTotalBytes(); });
}

// What the copy engine and the unpackers ask of the facade.

eVerifyCopiedFiles HPlatformInterface::verifyCopiedFiles(std::string& downloadDir, std::string& destDir,
                                                         CopyBlockInfo& block, bool oneBinary)
{
    // Retry is the answer whenever nothing can be checked: no service, an empty list or a null
    // first entry. The emptiness test must come first, because front() on an empty vector is
    // undefined. Only the first descriptor does the check, even when several are loaded.
    return mDownload.callOr(eVerifyCopiedFiles::Retry, [&](DownloadService& s) {
        const std::vector<INFFileData*>& list = s.descriptors().getINFFileDataList();
        if (list.empty() || !list.front()) return eVerifyCopiedFiles::Retry;
        return list.front()->verifyCopiedFiles(downloadDir, destDir, block, oneBinary);
    });
}

void HPlatformInterface::addCopySizeError(long long expected, long long found, std::string const& dstFile)
{
    // Builds one record by chained addArgument calls. For an expected size of 1000 and a found
    // size of 900, _InfInformation carries "1000" and _LocalFileInformation carries "900". The
    // record is only added; sending it takes sendErrorLog.
    errorlog::ErrorLog record(1, 11);
    record.addArgument(errorlog::_ProcessState("3"))
        .addArgument(errorlog::_ErrorDetail("USB_FILE_SIZE"))
        .addArgument(errorlog::_InfInformation(std::to_string(expected)))
        .addArgument(errorlog::_LocalFileInformation(std::to_string(found)))
        .addArgument(errorlog::_VolumnName(dstFile));
    addState(record);
}

bool HPlatformInterface::isDownloadRunning()
{
    return mDownload.callOr(false, [](DownloadService& s) { return s.isRunning(); });
}

void HPlatformInterface::addArchiveTotalBytes(long long bytes)
{
    // There is no add operation on the run used here, so the new total is made from the old one:
    // if it answers 1000 and bytes is 250, then 1250 is set. Both calls go to the same service
    // object.
    mDownload.call([&](DownloadService& s) { s.run().setArchiveTotalBytes(s.run().getArchiveTotalBytes() + bytes); });
}

unsigned long long HPlatformInterface::downloadRunNumber()
{
    // The fallback is 0, so a number noted earlier from a run with a nonzero number no longer
    // matches once the service is gone.
    return mDownload.callOr(0ULL, [](DownloadService& s) { return s.getRunNumber(); });
}

void HPlatformInterface::recordAutoDownloadFailure(const std::string& fileName, const std::string& errorKind,
                                                   const std::string& reason)
{
    // The pointer is read once, so the null test and the calls below all use the same value. A
    // failure is recorded only while an automatic download has started and none has been recorded
    // yet; later ones are dropped, which keeps the first cause.
    IAutoDownloadItem* item = mAutoDownloadItem;
    if (item && item->isAutoDownloadStarted() && !item->isFailureRecorded())
        item->recordFailure(fileName, errorKind, reason);
}
