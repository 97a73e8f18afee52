/*
 * Collects the language codes of each region from the reply. The constructor needs a respCode,
 * leaves early on a system failure, and otherwise reads the entries of data into a local list that
 * replaces mLanguageInfos once all were read.
 */
#include "server/responses/LanguageResponse.h"

#include "core/log/Log.h"
#include "server/ServerCodes.h"

LanguageResponse::LanguageResponse(const std::string& body) : IResponse(AuthenticationConstants::language)
{
    const char* function = "LanguageResponse";
    const ParseTag tag{"[VTL_005][LANGUAGE][PARSE][ERROR]", LOG_INFO, LOG_INFO};
    parseGuarded(function, [&] {
        replyjson::Document root;
        if (!readRoot(function, tag, body, root)) return;
        const std::string code = replyjson::memberString(root.value, "respCode");
        if (code.empty()) {
            // A reply without a result code cannot be read.
            __brdebug(LOG_INFO, function, "[VTL_005][LANGUAGE][PARSE][ERROR] respCode empty");
            refuse();
            return;
        }
        const int number = servercodes::leadingNumber(code);
        // Unlike an empty respCode, a system failure leaves without calling refuse, and the list
        // stays empty. Other codes go on to the data.
        if (servercodes::isSystemFailure(number)) {
            __brdebug(LOG_INFO, function, "[VTL_005][LANGUAGE][PARSE][ERROR] respCode error : code(%d)", number);
            return;
        }
        std::vector<LanguageInfo> entries;
        for (const replyjson::Json& element : replyjson::elements(replyjson::member(root.value, "data"))) {
            replyjson::Document entry;
            // One unreadable entry ends the parse with no languages stored, those of the regions
            // before it included.
            if (!readNested(function, tag, element, "json_languageInfo", LOG_INFO, entry)) return;
            LanguageInfo info;
            info.regionCode = replyjson::memberText(entry.value, "regionCode");
            for (const replyjson::Json& item : replyjson::elements(replyjson::member(entry.value, "languages")))
                info.languages.push_back(replyjson::text(item));
            entries.push_back(std::move(info));
        }
        mLanguageInfos = std::move(entries);
    });
}

LanguageResponse::~LanguageResponse() = default;
