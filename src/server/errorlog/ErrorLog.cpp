/*
 * Turns a record into the two texts of its log line, the type and the joined arguments; the
 * sign-in id is protected on the way.
 */
#include "server/errorlog/ErrorLog.h"

#include "server/ProtectedField.h"

namespace errorlog {

std::string _UserID::recordedValue() const
{
    return protectedField(value);
}

ErrorLog::~ErrorLog()
{
    // The last argument first.
    while (!arguments.empty())
        arguments.pop_back();
}

std::string ErrorLog::typeString() const
{
    return (kind == 0 ? "D:" : "E:") + std::to_string(code);
}

std::string ErrorLog::paramsString() const
{
    std::string text;
    for (const auto& argument : arguments) {
        // Empty only before the first argument, since each one adds at least its colon.
        if (!text.empty()) text += ",";
        text += argument->key() + ":" + argument->recordedValue();
    }
    return text;
}

} // namespace errorlog
