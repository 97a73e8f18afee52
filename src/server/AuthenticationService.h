#pragma once

#include "core/region/Region.h"
#include "core/thread/Handler.h"
#include "domain/AuthenticationConstants.h"
#include "domain/Language.h"
#include "domain/VehicleInfo.h"
#include "server/DownloadCheckInfo.h"
#include "server/IServerListener.h"
#include "server/ISignInFollowUp.h"
#include "server/LoginContext.h"
#include "server/RequestContext.h"
#include "server/ServerResponse.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class VCRM;
class IHttpRequest;
class VCRM;
class IResponse;
class InfoResponse;

// The front of the update-server client. Each request operation builds its request on the
// caller's thread, queues the exchange on the service's own thread and returns the request's id
// at once; the reply reaches the listener on that thread, parsed (onFinish) or as a failure
// (onError). Queued requests run one at a time in call order. A sign-in also runs its follow-up
// (the vehicles' pictures and a dealer's package descriptors) before it is reported; without one
// it fetches nothing. What a request takes from the screens comes with the call (RequestContext).
class AuthenticationService : public IServerListener {
public:
    explicit AuthenticationService(IServerListener* listener, std::unique_ptr<ISignInFollowUp> followUp = nullptr);
    // Drops the queued requests unsent, cancels the running exchange and picture batch, and
    // returns when the service's thread has ended; no callback runs afterwards.
    ~AuthenticationService() override;
    AuthenticationService(const AuthenticationService&) = delete;
    AuthenticationService& operator=(const AuthenticationService&) = delete;

    int requestGuid();
    int requestLanguageList();
    int requestNotice(AuthenticationConstants::eBrand brand, Language const& language);
    int requestVehicleList(AuthenticationConstants::eBrand brand);
    // Sends the program version of `context` as the client version.
    int requestDownloadCheck(DownloadCheckInfo const& info, RequestContext const& context);
    int requestRegionCheck();
    int requestVehicleNotice(std::string const& vehicleKey);
    int requestToSendConsentOfUser(bool terms, bool consignment);
    // The follow-up fetches the package descriptors too for a dealer, or when `context` has an
    // unattended run under way.
    int requestLogin(LoginContext const& login, RequestContext const& context);
    // Reads the vehicle data file now and queues its upload; nothing is reported.
    void requestToSendVCRM(std::string const& filePath, std::string const& termCode);
    // Ends the running vehicle-data upload and drops the queued ones (at shutdown); any thread.
    void cancelVehicleDataUploads();

    // Blocking queries on the caller's thread.
    // Whether the server offers its service in `region` (also true when it gave no usable answer).
    bool isCurrentRegionSync(Region const& region);
    // The region the server assigns; empty when it cannot be asked, "blank" when it names none.
    Region getCurrentRegionSync();
    std::shared_ptr<IResponse> getVehicleNoticeSync(std::string const& vehicleKey);

    // The vehicles of the last sign-in; `out` stays as it is before the first one.
    void getLoginInfo(std::vector<VehicleInfo>& out);
    // Gives the first vehicle of the last sign-in with model code `mcode` the download code `code`.
    bool changeDownloadCode(std::string mcode, std::string code);

    // A request of `kind`, numbered and filled from the session; `text` is the vehicle key of a
    // vehicle notice.
    std::shared_ptr<IHttpRequest> createRequest(AuthenticationConstants::eRequestType kind,
                                                AuthenticationConstants::eBrand brand, std::string text);
    // The service thread's side of a queued request: exchange, then publish.
    void requestPostMethod(std::shared_ptr<IHttpRequest> request);
    void requestGetMethod(std::shared_ptr<IHttpRequest> request);
    void publish(std::shared_ptr<IServerResponse>& reply);
    void onFinish(ServerResponse const& reply);
    void onError(ErrorResponse const& error) override;
    std::shared_ptr<IResponse> parseResponse(ServerResponse const& reply);
    // Runs the sign-in follow-up: descriptors (dealers, unattended runs) and pictures of a sign-in's
    // vehicles; true when a batch was interrupted.
    bool downloadImages(std::shared_ptr<InfoResponse> const& signIn);

private:
    using IServerListener::onFinish;

    // Creates a request and queues its exchange; returns its id.
    int queue(AuthenticationConstants::eRequestType kind,
              AuthenticationConstants::eBrand brand = AuthenticationConstants::NONE, std::string text = std::string());
    int post(std::shared_ptr<IHttpRequest> request);
    void exchange(std::shared_ptr<IHttpRequest> request, bool get);
    // Tells the listener the respCode of an exchange that got one.
    void reportReplyCode(IServerResponse const& reply);
    // The error reported for a GUID the server refused and for an interrupted sign-in.
    static ErrorResponse networkError();
    // The sign-in context, notice language and download-check record, as a request needs them.
    LoginContext loginContext() const;

    std::atomic<IServerListener*> mListener;
    const std::unique_ptr<ISignInFollowUp> mFollowUp;
    // Guards the kept request data, the sign-in result, the running exchange and the downloader.
    mutable std::mutex mLock;
    LoginContext mLoginContext;
    std::string mNoticeLanguage;
    DownloadCheckInfo mDownloadCheckInfo;
    std::string mClientVersion;
    std::shared_ptr<InfoResponse> mLoginResult;
    std::shared_ptr<IHttpRequest> mRunning;
    bool mStopping = false;
    // The last sign-ins whose follow-up fetches the package descriptors: a dealer's, and one asked
    // for during an unattended run.
    std::atomic<int32_t> mDealerLoginId{0};
    std::atomic<int32_t> mUnattendedLoginId{0};
    // The vehicle-data uploads queued or running (guarded by mLock).
    std::vector<std::weak_ptr<VCRM>> mVcrmJobs;
    // Destroyed first: its thread ends before the members above go.
    Handler mWorker;
};
