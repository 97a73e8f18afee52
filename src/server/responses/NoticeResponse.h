#pragma once

#include "server/IResponse.h"

#include <string>
#include <vector>

// One notice of the update server.
struct NoticeInfo {
    std::string title;
    std::string pubDate;
    std::string noticeUrl;
    std::string noticeListUrl;
};

// The notices of a brand, region and language, in the order of the reply. A reply that cannot
// be read, or an unreadable notice, gives resultCode 905; the notices before it stay.
class NoticeResponse : public IResponse {
public:
    explicit NoticeResponse(const std::string& body);
    ~NoticeResponse() override;

    std::vector<NoticeInfo> mNotices;
};
