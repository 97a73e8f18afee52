#pragma once

#include "core/http/Parameters.h"
#include "domain/AuthenticationConstants.h"
#include "server/ApiSession.h"
#include "server/ServerResponse.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class CRegionInfoTest;
class IReportScenes;

// The base of every request of the update-server client. A concrete request knows its kind, its
// path and its body; the base performs one blocking exchange and turns its outcome into exactly
// one reply record, never throwing and never retrying.
class IHttpRequest {
public:
    explicit IHttpRequest(AuthenticationConstants::eRequestType type);
    virtual ~IHttpRequest();

    virtual void makeGetParams();
    virtual void makePostParams(std::string region);
    virtual std::string getHost();
    // The path, beginning with "/", with the request's own path parameters; a non-empty
    // argument replaces the request's own parameter.
    virtual std::string getPath(std::string region) = 0;

    // One GET with the request's parameters as the query.
    std::shared_ptr<IServerResponse> doGetRequest();
    // One exchange whose method depends on the kind: POST with the JSON body, or GET.
    std::shared_ptr<IServerResponse> doPostRequest();
    // Ends a running or later exchange early: it fails as a transport failure. Any thread.
    void cancel() { mCancelled = true; }
    // The server API self-test: sends the request to the API host of the context's region, writes
    // the QA report lines of the reply (at least one for every kind that has a record; their heads
    // read `scenes`, which may be null) and keeps the GUID, languages or vehicles it returned in
    // the context. Blocks the caller; never throws.
    void testPostRequest(CRegionInfoTest* context, IReportScenes* scenes);

    int32_t mId = 0;
    nlohmann::json mBody;
    http::Parameters mParameters;
    AuthenticationConstants::eRequestType mRequestType;

protected:
    // Limit of one whole exchange.
    std::chrono::milliseconds mTimeout = kApiTimeout;

private:
    enum class Exchange { Post, Get };

    // An update-server session for `url` with the request's limit, ended early by cancel().
    http::Session prepared(const std::string& url, bool authorized);

    std::shared_ptr<IServerResponse> classify(Exchange exchange, const std::string& url,
                                              const http::Response& response);
    std::shared_ptr<IServerResponse> reply(const std::string& url, const nlohmann::json& root, const std::string& text,
                                           Exchange exchange);
    std::shared_ptr<IServerResponse> error(int code) const;

    std::atomic<bool> mCancelled{false};
};
