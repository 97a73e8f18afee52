#pragma once

#include "core/region/Region.h"
#include "domain/Brand.h"
#include "platform/ConfigScript.h"
#include "platform/IHPlatformListener.h"
#include "server/errorlog/ErrorLogRepository.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class AuthenticationService;
class SystemService;

// The platform facade: owns the back-end services and the developer configuration, is the one
// listener of every service and passes their events on to the subscribed managers. One per process.
class HPlatformInterface : public IHPlatformListener {
public:
    static HPlatformInterface* getInstance();

    HPlatformInterface(const HPlatformInterface&) = delete;
    HPlatformInterface& operator=(const HPlatformInterface&) = delete;

    // Parses the developer configuration file into the facade's ConfigScript.
    bool parseConfigInfoXml(std::string path);
    // Never null.
    ConfigScript* getConfigScript() const { return mConfigScript.get(); }
    // Deletes the services that run threads; called once at program end.
    void release();

    // Registers a listener (with no events yet) and chooses its events (ePlatformEvent bits).
    void setEventListener(IHPlatformListener* listener);
    void subscribeEvent(int mask, IHPlatformListener* listener);

    // A GUID reply is stored in the INI store and the session before anyone hears of it.
    void onFinish(std::shared_ptr<IResponse> response) override;
    void onError(ErrorResponse const& error) override;

    // The current privacy-terms version of a region for a Brand number; empty when none.
    std::string getNowTermsVersion(E_REGION_ID region, int brand);
    // Whether the answered terms version kept in "installch.ini" is the current one.
    bool isEqualTermsVersion(E_REGION_ID region, Brand brand);
    // The consent check that waits for a GUID: pending, then its terms answer, consignment
    // answer and fourth argument.
    void getChkPrivateOpt(bool& pending, bool& a, bool& b, bool& c);
    // Decides whether the privacy-consent answers must be sent, keeps the record of what was
    // sent in "installch.ini" and sends them. Without a GUID it waits for one (asking for it):
    // the check is replayed when the GUID arrives, once per region and session. Returns 1 when
    // handled, 0xFF otherwise.
    int chkPrivateV2_NeedForSend(bool fromScreen, bool collect, bool outsource, bool fourth);

    // Queues the upload of a vehicle data file (read now) on the authentication service.
    void requestToSendVCRM(const std::string& filePath, const std::string& termCode);

    // Hands a record to the error log; its line is written later on the log's thread.
    void addState(errorlog::ErrorLog const& record);
    // Queues the upload of the error log; called once, when the event loop has ended.
    void sendErrorLog();

private:
    HPlatformInterface();
    ~HPlatformInterface() override;

    int needForSend(bool fromScreen, bool collect, bool outsource, bool fourth);
    bool isEqualTermsVersionLocked(E_REGION_ID region, int brand);
    void replayPendingConsentCheck();
    void sendConsent();
    // Calls `deliver` for every listener that subscribed to `event`.
    template <typename Deliver>
    void forward(int event, Deliver deliver);

    const std::unique_ptr<ConfigScript> mConfigScript;
    std::unique_ptr<AuthenticationService> mAuthentication;
    const std::unique_ptr<SystemService> mSystemService;

    std::mutex mListenerLock;
    std::map<IHPlatformListener*, int> mListeners;

    // Serialises the consent checks, their file and the postponed check; guards mAuthentication.
    std::mutex mConsentLock;
    bool mPendingConsent = false;
    bool mPendingTerms = false;
    bool mPendingConsignment = false;
    bool mPendingFourth = false;
    // Regions whose postponed check a GUID reply has replayed in this session.
    std::set<std::string> mReplayedRegions;
    // Declared last: destroyed first, finishing what its thread has queued.
    ErrorLogRepository mErrorLogRepository;
};
