#pragma once

#include <string>

// The server's notice for one vehicle model: whether the update service is offered for it, and
// what to show. `infPath` is the descriptor path the session requested last when it was read.
class VehicleNotice {
public:
    VehicleNotice() = default;
    VehicleNotice(const std::string& serviceYn, const std::string& notiCode, const std::string& notiTitle,
                  const std::string& notiText, const std::string& notiURL, const std::string& infPath)
        : mServiceYn(serviceYn), mNotiCode(notiCode), mNotiTitle(notiTitle), mNotiText(notiText), mNotiURL(notiURL),
          mInfPath(infPath)
    {
    }

    bool serviceState() const { return mServiceYn == "Y"; }
    std::string serviceYn() const { return mServiceYn; }
    std::string notiCode() const { return mNotiCode; }
    std::string notiTitle() const { return mNotiTitle; }
    std::string notiText() const { return mNotiText; }
    std::string notiURL() const { return mNotiURL; }
    std::string infPath() const { return mInfPath; }

private:
    std::string mServiceYn;
    std::string mNotiCode;
    std::string mNotiTitle;
    std::string mNotiText;
    std::string mNotiURL;
    std::string mInfPath;
};
