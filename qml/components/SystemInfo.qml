// The update phases and the web pages' site numbers as the pages name them; the same values as the
// scene controller's tables (its test compares the site numbers).
pragma Singleton
import QtQuick 2.15

QtObject {
    // nUpdateStatus of the update pages.
    readonly property int status_RESET: 0
    readonly property int status_STARTED: 1
    readonly property int status_DOWNLOADING: 2
    readonly property int status_PAUSED: 3
    readonly property int status_CANCELLED: 5
    readonly property int status_ALL_DOWNLOADED: 6
    readonly property int status_UNPACKING: 7
    readonly property int status_ALL_UNPACKED: 8
    readonly property int status_COPYING: 9
    readonly property int status_COMPLETE: 10
    readonly property int status_COMPLETE_SEEN: 11

    // The sites of SceneController.sendOpenUrlRequest.
    readonly property int siteUpdateGuide: 0
    readonly property int sitePasswordSearch: 1
    readonly property int siteAccountsJoin: 2
    readonly property int siteGuideFromServer: 3
    readonly property int siteCustomerCenter: 4
    readonly property int siteDealerPasswordSearch: 5
    readonly property int siteDealerAccountsJoin: 6
    readonly property int siteBrowserLogin: 8
}
