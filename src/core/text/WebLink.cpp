/*
 * Parses the text as a URL and returns it percent-encoded only if scheme and host qualify.
 */
#include "core/text/WebLink.h"

#include <QUrl>

std::string webLink(std::string const& address)
{
    const QString text = QString::fromStdString(address).trimmed();
    // StrictMode makes a malformed address invalid, where the default mode would try to repair it.
    const QUrl url(text.startsWith("www.", Qt::CaseInsensitive) ? "https://" + text : text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) return {};
    return url.toString(QUrl::FullyEncoded).toStdString();
}
