// A vehicle notice: the server's own title and text when it sent one, with a button to its details
// page when the controller's link rule would open its address, as every other link does.
import QtQuick 2.15

ScenePopup {
    readonly property var notice: SceneController.getVehicleNoticeData()
    readonly property bool hasNotice: notice.notiCode === "01" || notice.notiCode === "02"
    readonly property string detailUrl: hasNotice && notice.notiCode === "02" && notice.notiURL
                                        && SceneController.isWebLink(notice.notiURL) ? notice.notiURL : ""
    title: hasNotice && notice.notiTitle ? notice.notiTitle : (entry ? text(entry.title) : "")
    message: hasNotice && notice.notiText ? notice.notiText : (entry ? text(entry.message) : "")
    otherText: detailUrl !== "" ? idString.LID_PC_10509_07 : ""
    onOther: SceneController.sendOpenUrlRequest(detailUrl)
}
