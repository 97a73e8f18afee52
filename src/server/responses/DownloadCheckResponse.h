#pragma once

#include "server/IResponse.h"

#include <string>

// The server's answer to a download-statistics report; only its arrival counts.
class DownloadCheckResponse : public IResponse {
public:
    explicit DownloadCheckResponse(const std::string& body);
    ~DownloadCheckResponse() override;
};
