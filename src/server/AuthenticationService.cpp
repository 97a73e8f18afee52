/*
 * Turns calls into server requests, runs them one after another on a worker and hands the parsed
 * replies to a listener. The asynchronous calls store their input, build a numbered request and
 * return its id at once; the reply later passes through exchange, publish and then onFinish or
 * onError. The methods ending in Sync skip the worker and block their caller until the server has
 * answered. One mutex guards the login data, the latest sign-in result and the running request,
 * and it is not held during an exchange. A sign-in reply is also followed by image downloads
 * before the listener hears that it has finished.
 */
#include "server/AuthenticationService.h"

#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "domain/ApplicationContext.h"
#include "server/TimezoneCode.h"
#include "server/VCRM.h"
#include "server/requests/DownloadCheckRequest.h"
#include "server/requests/GuidRequest.h"
#include "server/requests/InfoRequest.h"
#include "server/requests/LanguageRequest.h"
#include "server/requests/NoticeRequest.h"
#include "server/requests/RegionCheckRequest.h"
#include "server/requests/UserDataConsentRequest.h"
#include "server/requests/VehicleNoticeRequest.h"
#include "server/responses/DownloadCheckResponse.h"
#include "server/responses/GuidResponse.h"
#include "server/responses/InfoResponse.h"
#include "server/responses/LanguageResponse.h"
#include "server/responses/NoticeResponse.h"
#include "server/responses/RegionCheckResponse.h"
#include "server/responses/UserDataConsentResponse.h"
#include "server/responses/VehicleNoticeResponse.h"

#include <algorithm>
#include <cassert>

namespace {

using Kind = AuthenticationConstants::eRequestType;
using Errors = AuthenticationConstants::Errors;

// Ids of the queued requests, process-wide; the first is 1.
std::atomic<int32_t> sLastRequestId{0};

// The reply code that getVehicleNoticeSync passes on to its caller as it is, where other failures
// become networkError.
constexpr int kSystemFailure = 9999;

// Year, month, day, hour, minute and second follow each other without separators, 14 digits in
// all.
std::string localTime()
{
    return formatCurrentTime("%Y%m%d%H%M%S");
}

// Groups the three dealer kinds, so that requestLogin can remember the id of a dealer's sign-in
// and downloadImages can recognise it later.
bool isDealer(AuthenticationConstants::eUserType type)
{
    return type == AuthenticationConstants::eUserType::dealer ||
           type == AuthenticationConstants::eUserType::dealer_private ||
           type == AuthenticationConstants::eUserType::dealer_sop;
}

// The vehicle notice of the current session for the vehicle `mcode`.
std::shared_ptr<VehicleNoticeRequest> vehicleNoticeRequest(const LoginContext& login, const std::string& mcode)
{
    ApplicationContext* context = ApplicationContext::getInstance();
    return std::make_shared<VehicleNoticeRequest>(AuthenticationConstants::brandCode(login.brand),
                                                  static_cast<std::string>(context->getRegion()),
                                                  context->getLanguage().toUpper(), mcode);
}

} // namespace

// Takes ownership of the follow-up, which may be null: sign-ins then finish without downloads. The
// listener is only pointed to, so its owner must keep it alive until this object is destroyed.
AuthenticationService::AuthenticationService(IServerListener* listener, std::unique_ptr<ISignInFollowUp> followUp)
    : mListener(listener), mFollowUp(std::move(followUp))
{
}

AuthenticationService::~AuthenticationService()
{
    // Requests not yet started go unsent; the running one ends early and its reply is dropped.
    mWorker.clear();
    // Cleared before anything is cancelled, so that a reply ended by the cancelling finds no
    // listener and is dropped in publish.
    mListener = nullptr;
    // Must come before the lock below, because this method takes the same non-recursive mutex
    // itself.
    cancelVehicleDataUploads();
    std::lock_guard<std::mutex> lock(mLock);
    // Set under the lock that exchange uses to test it and to register its request. So a request
    // is either already in mRunning and gets cancelled on the next line, or it sees the flag and
    // never starts.
    mStopping = true;
    if (mRunning) mRunning->cancel();
    // A sign-in may be inside the follow-up's fetch at this moment, and the worker cannot end
    // before that call returns.
    if (mFollowUp) mFollowUp->interrupt();
    // The members go next: the worker first, which waits for its running callback.
}

// Returns the request's id before the exchange has taken place; the result reaches the listener
// later under that id, apart from the network errors built in networkError, which carry 0.
int AuthenticationService::requestGuid()
{
    return queue(Kind::guid);
}

int AuthenticationService::requestLanguageList()
{
    return queue(Kind::language);
}

int AuthenticationService::requestNotice(AuthenticationConstants::eBrand brand, Language const& language)
{
    __brdebug(LOG_INFO, "requestNotice", "[REQUEST][NOTICE][BRAND] brand:%s language:%s",
              AuthenticationConstants::brandCode(brand).c_str(), language.toUpper().c_str());
    {
        // createRequest reads the language back from this member while the request is built. The
        // block ends before queue is called, because createRequest locks the same mutex.
        std::lock_guard<std::mutex> lock(mLock);
        mNoticeLanguage = language.code();
    }
    return queue(Kind::notice, brand);
}

int AuthenticationService::requestVehicleList(AuthenticationConstants::eBrand brand)
{
    __brdebug(LOG_INFO, "requestVehicleList", "[REQUEST][VEHICLE][LIST][BRAND] brand : %s",
              AuthenticationConstants::brandCode(brand).c_str());
    return queue(Kind::info, brand);
}

int AuthenticationService::requestDownloadCheck(DownloadCheckInfo const& info, RequestContext const& context)
{
    __brdebug(LOG_INFO, "requestDownloadCheck", "[REQUEST][DOWNLOAD][CHECK][FILE] file : %s",
              logtext::lastFileName(info.commonInfoName).c_str());
    {
        // The check data and the client version are set together, so createRequest copies a
        // matching pair into the report. As in requestNotice, the lock must be gone before queue
        // runs.
        std::lock_guard<std::mutex> lock(mLock);
        mDownloadCheckInfo = info;
        mClientVersion = context.appVersion;
    }
    return queue(Kind::downloadCheck);
}

int AuthenticationService::requestRegionCheck()
{
    return queue(Kind::regionCheck);
}

int AuthenticationService::requestVehicleNotice(std::string const& vehicleKey)
{
    // The vehicle key travels as the text argument into createRequest and needs no member, while
    // the brand comes from the stored login and not from the NONE given here.
    return queue(Kind::vehicleNotice, AuthenticationConstants::NONE, vehicleKey);
}

int AuthenticationService::requestToSendConsentOfUser(bool terms, bool consignment)
{
    {
        // The two answers become part of the stored login, from where createRequest copies them
        // into the consent request. They stay there until another consent or a new login replaces
        // them.
        std::lock_guard<std::mutex> lock(mLock);
        mLoginContext.allow1 = terms;
        mLoginContext.allow2 = consignment;
    }
    const int id = queue(Kind::userDataConsent);
    __brdebug(LOG_INFO, "requestToSendConsentOfUser", "[REQUEST][SEND][CONTENT][USER] Done");
    return id;
}

int AuthenticationService::requestLogin(LoginContext const& login, RequestContext const& context)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        mLoginContext = login;
    }
    // Building and posting are separate steps here, unlike in queue, so that the id can be noted
    // for dealers and unattended runs before the worker can process the reply. Posted first, a
    // fast reply could reach downloadImages before its id was known.
    std::shared_ptr<IHttpRequest> request = createRequest(Kind::login, AuthenticationConstants::NONE, {});
    if (isDealer(login.userType)) {
        mDealerLoginId = request->mId;
        __brdebug(LOG_INFO, "requestLogin", "[LOGIN][REQUEST] delaer");
    }
    if (context.unattendedRun) mUnattendedLoginId = request->mId;
    const int id = post(std::move(request));
    __brdebug(LOG_INFO, "requestLogin", "[LOGIN][REQUEST] LoginRequest Done");
    return id;
}

void AuthenticationService::requestToSendVCRM(std::string const& filePath, std::string const& termCode)
{
    auto job = std::make_shared<VCRM>(filePath, termCode);
    {
        std::lock_guard<std::mutex> lock(mLock);
        // Finished uploads leave expired weak pointers behind; removing them on each new upload
        // keeps the list from growing with the number of uploads made.
        mVcrmJobs.erase(std::remove_if(mVcrmJobs.begin(), mVcrmJobs.end(),
                                       [](const std::weak_ptr<VCRM>& kept) { return kept.expired(); }),
                        mVcrmJobs.end());
        mVcrmJobs.push_back(job);
    }
    // The task holds the shared pointer that keeps the job alive while it waits and runs;
    // mVcrmJobs only watches it. The job has no request id and its outcome does not go through the
    // listener.
    mWorker.post([job] { job->doRequest(); }, -1);
}

void AuthenticationService::cancelVehicleDataUploads()
{
    std::lock_guard<std::mutex> lock(mLock);
    // A job that has already finished gives a null pointer from lock() and is passed over. One
    // still alive is cancelled, whether it is running or waiting in the worker.
    for (const std::weak_ptr<VCRM>& kept : mVcrmJobs)
        if (const std::shared_ptr<VCRM> job = kept.lock()) job->cancel();
}

int AuthenticationService::queue(AuthenticationConstants::eRequestType kind, AuthenticationConstants::eBrand brand,
                                 std::string text)
{
    return post(createRequest(kind, brand, std::move(text)));
}

int AuthenticationService::post(std::shared_ptr<IHttpRequest> request)
{
    const int id = request->mId;
    // The task captures its own shared pointer, so the request lives until the worker is done with
    // it, even if the caller ignores the returned id.
    mWorker.post([this, request] { requestPostMethod(request); }, -1);
    return id;
}

LoginContext AuthenticationService::loginContext() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mLoginContext;
}

// Copies the shared values under the lock and builds the request from the copies. A queued request
// is therefore a snapshot: a login or language change made after this point does not reach it.
std::shared_ptr<IHttpRequest> AuthenticationService::createRequest(AuthenticationConstants::eRequestType kind,
                                                                   AuthenticationConstants::eBrand brand,
                                                                   std::string text)
{
    ApplicationContext* context = ApplicationContext::getInstance();
    const std::string region = context->getRegion();
    const std::string guid = context->getGUID();
    LoginContext login;
    std::string noticeLanguage;
    DownloadCheckInfo check;
    std::string clientVersion;
    {
        std::lock_guard<std::mutex> lock(mLock);
        login = mLoginContext;
        noticeLanguage = mNoticeLanguage;
        check = mDownloadCheckInfo;
        clientVersion = mClientVersion;
    }
    const std::string loginBrand = AuthenticationConstants::brandCode(login.brand);

    std::shared_ptr<IHttpRequest> request;
    switch (kind) {
    case Kind::guid: request = std::make_shared<GuidRequest>(region); break;
    case Kind::login:
    case Kind::info: {
        auto carList = std::make_shared<InfoRequest>(kind);
        const bool signIn = kind == Kind::login;
        // Only a sign-in with a user type carries an id and a password; a plain list request, or a
        // login of type none, leaves both fields as InfoRequest initialises them.
        if (signIn && login.userType != AuthenticationConstants::eUserType::none) {
            carList->mUserId = login.userId;
            carList->mUserPw = login.password;
        }
        // A sign-in takes its brand from the stored login, whereas a list request uses the brand
        // its caller passed in.
        carList->mBrand = signIn ? loginBrand : AuthenticationConstants::brandCode(brand);
        carList->mRegion = region;
        carList->mGuid = guid;
        carList->mUserType = signIn ? AuthenticationConstants::carListUserType(login.userType) : "U";
        request = carList;
        break;
    }
    case Kind::downloadCheck: {
        auto report = std::make_shared<DownloadCheckRequest>();
        report->mUserId = login.userId;
        report->mBrand = check.brand;
        report->mCarName = check.carName;
        report->mCommonInfoName = check.commonInfoName;
        report->mMcode = check.mcode;
        report->mRegion = region;
        report->mGuid = guid;
        report->mOsType = context->osType();
        report->mOsVer = context->osVersion();
        report->mTimezoneCode = getTimezoneCode();
        report->mDownloadStartTime = check.downloadStartTime;
        // The time is taken when the report is built, so a report that waits in the worker's queue
        // still carries the time of the call.
        report->mUserLocalTime = localTime();
        report->mUserType = AuthenticationConstants::statisticsUserType(login.userType);
        report->mDownloadContents = check.downloadContents;
        report->mDownloadCode = check.downloadCode;
        report->mUserAuth = check.userAuth;
        report->mClientVer = clientVersion;
        request = report;
        break;
    }
    case Kind::language: request = std::make_shared<LanguageRequest>(region); break;
    case Kind::notice:
        request = std::make_shared<NoticeRequest>(region, noticeLanguage, AuthenticationConstants::brandCode(brand));
        break;
    case Kind::userDataConsent: {
        auto consent = std::make_shared<UserDataConsentRequest>();
        const std::string licenceBrand = context->getLastNaviSoftwareLicenseBrandCheck();
        consent->mUserId = login.userId;
        // The brand of the last licence check wins when it has at least two characters; an empty
        // or one-character value falls back to the brand of the login.
        consent->mBrand = licenceBrand.size() >= 2 ? licenceBrand : loginBrand;
        consent->mRegion = region;
        consent->mGuid = guid;
        consent->mAllow1 = login.allow1;
        consent->mAllow2 = login.allow2;
        consent->mUserLocalTime = localTime();
        request = consent;
        break;
    }
    case Kind::regionCheck: request = std::make_shared<RegionCheckRequest>(region); break;
    case Kind::vehicleNotice: request = vehicleNoticeRequest(login, text); break;
    default: assert(!"createRequest: no request of this kind"); return nullptr;
    }
    // The atomic increment comes before the value is used, so ids are unique across service
    // instances and start at 1. That leaves 0 free for errors tied to no particular request.
    request->mId = ++sLastRequestId;
    return request;
}

void AuthenticationService::requestPostMethod(std::shared_ptr<IHttpRequest> request)
{
    exchange(std::move(request), false);
}

void AuthenticationService::requestGetMethod(std::shared_ptr<IHttpRequest> request)
{
    exchange(std::move(request), true);
}

// Runs one request from start to published reply. The lock is taken only to register and to
// release the request, because holding it during the blocking exchange would keep the destructor
// from reaching its cancel.
void AuthenticationService::exchange(std::shared_ptr<IHttpRequest> request, bool get)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mStopping) return;
        mRunning = request;
    }
    std::shared_ptr<IServerResponse> reply = get ? request->doGetRequest() : request->doPostRequest();
    {
        std::lock_guard<std::mutex> lock(mLock);
        mRunning.reset();
    }
    // Reported before the reply is published, so the listener learns the reply code ahead of the
    // result or the error.
    reportReplyCode(*reply);
    // The reply takes over the request, which lets the listener see what was asked; the local
    // pointer is empty from here on.
    reply->request = std::move(request);
    publish(reply);
}

void AuthenticationService::publish(std::shared_ptr<IServerResponse>& reply)
{
    if (!mListener.load() || !reply) return;
    // Success needs both the code none and a ServerResponse object. Anything else is passed on
    // only when it is an ErrorResponse; a reply that fits neither case ends without a listener
    // call.
    if (reply->code == Errors::none) {
        if (const auto* accepted = dynamic_cast<const ServerResponse*>(reply.get())) {
            onFinish(*accepted);
            return;
        }
    }
    if (const auto* failed = dynamic_cast<const ErrorResponse*>(reply.get())) onError(*failed);
}

void AuthenticationService::onFinish(ServerResponse const& reply)
{
    __brdebug(LOG_INFO, "onFinish", "[LOGIN][REQUEST][FINISH] id: %d", reply.requestId);
    std::shared_ptr<IResponse> response = parseResponse(reply);
    // A kind without a reply class has been logged in parseResponse and ends here, so the listener
    // gets no call for it.
    if (!response) return;
    response->requestId = reply.requestId;
    response->request = reply.request;
    IServerListener* listener = mListener.load();
    if (!listener) return;
    // Sign-in and list replies are both InfoResponse objects, so each reports its car list before
    // the final result. The dealer check follows only when the reply contains a dealer part.
    if (auto* carList = dynamic_cast<InfoResponse*>(response.get())) {
        listener->onCarList(*carList);
        if (carList->mDealer) listener->onDealerCheck(*carList->mDealer);
    }

    switch (reply.requestType) {
    case Kind::guid:
        // The exchange itself succeeded, but the parsed body carries a network error. The listener
        // then gets the general error, with id 0 and type login, instead of the guid response.
        if (response->resultCode == Errors::networkError)
            listener->onError(networkError());
        else
            listener->onFinish(response);
        break;
    case Kind::login: {
        auto signIn = std::static_pointer_cast<InfoResponse>(response);
        {
            std::lock_guard<std::mutex> lock(mLock);
            // Stored before the downloads begin, so getLoginInfo already answers with the new
            // vehicles while images are being fetched and when the listener is told.
            mLoginResult = signIn;
        }
        const bool interrupted = downloadImages(signIn);
        // Loaded again because the downloads can take long and the destructor may have cleared the
        // listener meanwhile; the pointer read earlier must not be used after them.
        listener = mListener.load();
        if (!listener) return;
        if (interrupted)
            listener->onError(networkError());
        else
            listener->onFinish(response);
        break;
    }
    default: listener->onFinish(response); break;
    }
}

void AuthenticationService::onError(ErrorResponse const& error)
{
    __brdebug(LOG_INFO, "onError", "[LOGIN][ERROR] id:%d, type:%d, msg:%s", error.requestId, error.code,
              error.message.c_str());
    if (IServerListener* listener = mListener.load()) listener->onError(error);
}

void AuthenticationService::reportReplyCode(IServerResponse const& reply)
{
    // A negative value is not passed on, while 0 and above goes to the listener, for failed
    // replies too.
    if (reply.respCode < 0) return;
    if (IServerListener* listener = mListener.load()) listener->onReplyCode(reply);
}

// Describes a lost connection in general: id 0 names no request, and the type is login whichever
// request had the trouble.
ErrorResponse AuthenticationService::networkError()
{
    ErrorResponse error;
    error.requestId = 0;
    error.requestType = Kind::login;
    error.code = Errors::networkError;
    return error;
}

// Chooses the reply class by the request's kind and lets its constructor read the body. Login and
// info share one class, and an unknown kind gives null, which callers must test for.
std::shared_ptr<IResponse> AuthenticationService::parseResponse(ServerResponse const& reply)
{
    const char* function = "parseResponse";
    switch (reply.requestType) {
    case Kind::guid:
        __brdebug(LOG_INFO, function, "[LOGIN][PARSE][TYPE] GUID");
        return std::make_shared<GuidResponse>(reply.body);
    case Kind::login:
    case Kind::info:
        __brdebug(LOG_INFO, function, "[LOGIN][PARSE][TYPE] login or info");
        return std::make_shared<InfoResponse>(reply.body);
    case Kind::downloadCheck:
        __brdebug(LOG_INFO, function, "[LOGIN][PARSE][TYPE] downloadCheck");
        return std::make_shared<DownloadCheckResponse>(reply.body);
    case Kind::language:
        __brdebug(LOG_INFO, function, "[LOGIN][PARSE][TYPE] language");
        return std::make_shared<LanguageResponse>(reply.body);
    case Kind::notice:
        __brdebug(LOG_INFO, function, "[LOGIN][PARSE][TYPE] notice");
        return std::make_shared<NoticeResponse>(reply.body);
    case Kind::userDataConsent:
        __brdebug(LOG_INFO, function, "[LOGIN][PARSE][TYPE] userDataConsent");
        return std::make_shared<UserDataConsentResponse>(reply.body);
    case Kind::regionCheck:
        __brdebug(LOG_INFO, function, "[LOGIN][PARSE][TYPE] regionCheck");
        return std::make_shared<RegionCheckResponse>(reply.body);
    case Kind::vehicleNotice:
        __brdebug(LOG_INFO, function, "[LOGIN][PARSE][TYPE] vehicleNotice");
        return std::make_shared<VehicleNoticeResponse>(reply.body);
    default:
        __brdebug(LOG_ERROR, function, "[LOGIN][PARSE][TYPE][ERROR] no reply class for kind %d", reply.requestType);
        return nullptr;
    }
}

// Blocks the calling thread and bypasses the worker, so there is no request id and no onFinish
// call; only the reply code reaches the listener. With an answer, true means that its result code
// is none. Among failed exchanges only internetServerError counts as true.
bool AuthenticationService::isCurrentRegionSync(Region const& region)
{
    RegionCheckRequest request(static_cast<std::string>(region));
    const std::shared_ptr<IServerResponse> reply = request.doGetRequest();
    reportReplyCode(*reply);
    if (reply->code == Errors::none) {
        const RegionCheckResponse response(static_cast<const ServerResponse&>(*reply).body);
        __brdebug(LOG_INFO, "isCurrentRegionSync", "[REQUEST][REGION] requested region: %s",
                  static_cast<std::string>(response.mRegion).c_str());
        return response.resultCode == Errors::none;
    }
    __brdebug(LOG_INFO, "isCurrentRegionSync", "[REQUEST][REGION] isCurrentRegionSync Error: %d", reply->code);
    // Without a usable answer the region is not held against the user.
    return reply->code == Errors::internetServerError;
}

Region AuthenticationService::getCurrentRegionSync()
{
    RegionCheckRequest request("KR");
    const std::shared_ptr<IServerResponse> reply = request.doPostRequest();
    reportReplyCode(*reply);
    if (reply->code == Errors::none) {
        const RegionCheckResponse response(static_cast<const ServerResponse&>(*reply).body);
        const std::string region = response.mRegion;
        __brdebug(LOG_INFO, "getCurrentRegionSync", "[LOGIN][REGION] requested region: %s", region.c_str());
        // An answer without a region gives a Region built from "blank", while a failed exchange
        // below gives one built from an empty string, so the two outcomes start from different
        // texts.
        return region.empty() ? Region("blank") : response.mRegion;
    }
    __brdebug(LOG_INFO, "getCurrentRegionSync", "[LOGIN][REGION] getCurrentRegionSync Error: %d", reply->code);
    return Region("");
}

std::shared_ptr<IResponse> AuthenticationService::getVehicleNoticeSync(std::string const& vehicleKey)
{
    // loginContext() returns a copy and releases the lock, so the blocking exchange that follows
    // does not hold up other users of the service.
    const std::shared_ptr<VehicleNoticeRequest> request = vehicleNoticeRequest(loginContext(), vehicleKey);
    const std::shared_ptr<IServerResponse> reply = request->doPostRequest();
    reportReplyCode(*reply);
    // Three outcomes are kept apart: the system failure keeps its own code, a successful exchange
    // is parsed, and each other error becomes a notice response with networkError.
    if (reply->code == kSystemFailure)
        return std::make_shared<VehicleNoticeResponse>(static_cast<AuthenticationConstants::eError>(kSystemFailure));
    if (reply->code == Errors::none) return parseResponse(static_cast<const ServerResponse&>(*reply));
    return std::make_shared<VehicleNoticeResponse>(Errors::networkError);
}

void AuthenticationService::getLoginInfo(std::vector<VehicleInfo>& out)
{
    std::lock_guard<std::mutex> lock(mLock);
    // Before the first sign-in result there is nothing to copy, and `out` keeps the content the
    // caller gave it.
    if (mLoginResult) out = mLoginResult->mVehicleInfos;
}

bool AuthenticationService::changeDownloadCode(std::string mcode, std::string code)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (!mLoginResult) return false;
    const auto& vehicles = mLoginResult->mVehicleInfos;
    // Finds the first vehicle with this code; if the list held the same code twice, only the first
    // entry would change.
    const auto match = std::find_if(vehicles.begin(), vehicles.end(),
                                    [&](const VehicleInfo& vehicle) { return vehicle.mcode == mcode; });
    if (match == vehicles.end()) return false;
    // The published result is shared with the listener's readers: the change goes into a copy.
    auto changed = std::make_shared<InfoResponse>(*mLoginResult);
    // The copy has the same order as the original, so the distance from the start is valid in
    // both: a match on the third vehicle gives index 2. It must be worked out before mLoginResult
    // is replaced, as the iterator belongs to the old list.
    changed->mVehicleInfos[static_cast<size_t>(match - vehicles.begin())].infDownloadPath = std::move(code);
    mLoginResult = std::move(changed);
    return true;
}

bool AuthenticationService::downloadImages(std::shared_ptr<InfoResponse> const& signIn)
{
    if (!mFollowUp) return false;
    const int32_t id = signIn->requestId;
    // Descriptors are requested only for the sign-in last noted as a dealer's or as an unattended
    // run's. An id of 0 never qualifies, so a response without an id cannot match by chance.
    const bool descriptors = id != 0 && (id == mDealerLoginId || id == mUnattendedLoginId);
    const ISignInFollowUp::Result result = mFollowUp->fetch(signIn->mVehicleInfos, descriptors);

    IServerListener* listener = mListener.load();
    // A failed download is reported on its own as a cdn error and does not fail the sign-in: the
    // listener still gets onFinish afterwards. Only the interrupted result returned below turns
    // the sign-in into a network error.
    if (result.failed && listener) {
        ErrorResponse error;
        error.requestType = Kind::cdn;
        error.code = Errors::unknownError;
        error.message = result.errorDetails;
        listener->onError(error);
    }
    return result.interrupted;
}
