/*
 * Supplies the default opener, a stateless callable over QDesktopServices.
 */
#include "app/UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

UrlOpener systemUrlOpener()
{
    return [](QUrl const& url) { return QDesktopServices::openUrl(url); };
}
