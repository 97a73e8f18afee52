#include "platform/HPlatformInterface.h"

#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "download/SignInImages.h"
#include "platform/SystemService.h"
#include "server/AuthenticationService.h"
#include "server/ServerResponse.h"
#include "server/responses/GuidResponse.h"

#include <vector>

HPlatformInterface::HPlatformInterface()
    : mConfigScript(std::make_unique<ConfigScript>()),
      mAuthentication(std::make_unique<AuthenticationService>(this, std::make_unique<SignInImages>())),
      mSystemService(std::make_unique<SystemService>())
{
}

HPlatformInterface::~HPlatformInterface() = default;

HPlatformInterface* HPlatformInterface::getInstance()
{
    static HPlatformInterface* instance = new HPlatformInterface();
    return instance;
}

bool HPlatformInterface::parseConfigInfoXml(std::string path)
{
    if (!mConfigScript->parseInfoXml(path)) return false;
    ApplicationContext::getInstance()->setDeveloperApiHosts(mConfigScript->mApiHostKorea,
                                                            mConfigScript->mApiHostEurope);
    return true;
}

void HPlatformInterface::release()
{
    std::unique_ptr<AuthenticationService> authentication;
    {
        std::lock_guard<std::mutex> lock(mConsentLock);
        authentication = std::move(mAuthentication);
    }
    // Its thread may be in one of our callbacks: it is stopped without our locks held.
    authentication.reset();
}

void HPlatformInterface::setEventListener(IHPlatformListener* listener)
{
    if (!listener) return;
    std::lock_guard<std::mutex> lock(mListenerLock);
    mListeners.emplace(listener, 0);
}

void HPlatformInterface::subscribeEvent(int mask, IHPlatformListener* listener)
{
    std::lock_guard<std::mutex> lock(mListenerLock);
    const auto entry = mListeners.find(listener);
    if (entry != mListeners.end()) entry->second = mask;
}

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
    if (response && response->requestType == AuthenticationConstants::guid &&
        response->resultCode == AuthenticationConstants::Errors::none) {
        const auto& guid = static_cast<const GuidResponse&>(*response);
        mSystemService->setVtlINI(guid.mAdditional, guid.mData, inihelper::SECTION_GUID);
        replayPendingConsentCheck();
    }
    forward(PE_SERVER, [&](IHPlatformListener& listener) { listener.onFinish(response); });
}

void HPlatformInterface::onError(ErrorResponse const& error)
{
    __brdebug(LOG_INFO, "onError", "[SYSTEM][ERROR] errType:%d", error.requestType);
    forward(PE_SERVER, [&](IHPlatformListener& listener) { listener.onError(error); });
}

void HPlatformInterface::requestToSendVCRM(const std::string& filePath, const std::string& termCode)
{
    std::lock_guard<std::mutex> lock(mConsentLock);
    if (mAuthentication) mAuthentication->requestToSendVCRM(filePath, termCode);
}

void HPlatformInterface::addState(errorlog::ErrorLog const& record)
{
    mErrorLogRepository.add(record);
}

void HPlatformInterface::sendErrorLog()
{
    mErrorLogRepository.send();
}
