// A vehicle notice: the server's own title and text when it sent one, with its details page (a
// web address only).
import QtQuick 2.15
import "../components"

ScenePopup {
    readonly property var notice: SceneController.getVehicleNoticeData()
    readonly property bool hasNotice: notice.notiCode === "01" || notice.notiCode === "02"
    readonly property string detailUrl: hasNotice && notice.notiCode === "02" && /^https?:\/\//.test(notice.notiURL || "")
                                        ? notice.notiURL : ""
    title: hasNotice && notice.notiTitle ? notice.notiTitle : (entry ? text(entry.title) : "")
    message: hasNotice && notice.notiText ? notice.notiText : (entry ? text(entry.message) : "")
    otherText: detailUrl !== "" ? idString.LID_PC_10509_07 : ""
    onOther: Qt.openUrlExternally(detailUrl)
}
