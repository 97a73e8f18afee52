// The web pages' site numbers as the pages name them; the same values as the scene controller's
// table (its test compares them).
pragma Singleton
import QtQuick 2.15

QtObject {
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
