/*
 * Reads the reply's notices straight into mNotices, without a local list in between, so what was
 * appended before a failure remains. Root and data must both be readable before the first notice
 * is looked at.
 */
#include "server/responses/NoticeResponse.h"

#include "core/log/Log.h"
#include "domain/ApplicationContext.h"

NoticeResponse::NoticeResponse(const std::string& body) : IResponse(AuthenticationConstants::notice)
{
    const char* function = "NoticeResponse";
    const ParseTag tag{"[VTL_006][NOTICE][PARSE]", LOG_INFO, LOG_ERROR};
    __brdebug(LOG_INFO, function, "[VTL_006][NOTICE][PARSE]");
    parseGuarded(function, [&] {
        replyjson::Document root, data;
        if (!readRoot(function, tag, body, root) || !readData(function, tag, root.value, data)) return;
        // The elements are taken from root again; the data document read above serves as a check
        // alone.
        for (const replyjson::Json& element : replyjson::elements(replyjson::member(root.value, "data"))) {
            replyjson::Document notice;
            if (!readNested(function, tag, element, "json_data_one", LOG_ERROR, notice)) return;
            NoticeInfo info;
            info.title = replyjson::memberString(notice.value, "title");
            // Edits the title in place, so it has to come before the record is moved into the
            // list.
            ApplicationContext::replaceDlbQuot(info.title);
            info.pubDate = replyjson::memberText(notice.value, "pubDate");
            info.noticeUrl = replyjson::memberText(notice.value, "noticeUrl");
            info.noticeListUrl = replyjson::memberText(notice.value, "noticeListUrl");
            mNotices.push_back(std::move(info));
        }
    });
}

NoticeResponse::~NoticeResponse() = default;
