/*
 * Builds the query text pair by pair; the pair "a b" and "1&2" becomes a%20b=1%262, so a separator
 * inside a value cannot split it.
 */
#include "core/http/Parameters.h"

#include <QByteArray>

namespace http {

namespace {

std::string percentEncoded(const std::string& text)
{
    return QByteArray::fromStdString(text).toPercentEncoding().toStdString();
}

} // namespace

std::string Parameters::encode() const
{
    std::string query;
    for (const Parameter& item : mItems) {
        if (!query.empty()) query += '&';
        query += percentEncoded(item.first) + '=' + percentEncoded(item.second);
    }
    return query;
}

} // namespace http
