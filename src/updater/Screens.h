#pragma once

// The screen documents of Quillon's window.
namespace quillon::screens {

constexpr const char* DOWNLOADING = "qrc:/qml/Proc_Downloading.qml";
constexpr const char* INSTALLING = "qrc:/qml/Proc_Installing.qml";
constexpr const char* NO_NETWORK = "qrc:/qml/Noti_NoNetworkConnection.qml";
constexpr const char* NO_UPDATE_FILE = "qrc:/qml/Noti_NoUpdateFile.qml";
constexpr const char* UPDATE_STOPPED = "qrc:/qml/Noti_UpdateStopped.qml";
constexpr const char* UPDATE_FAIL_RETRY = "qrc:/qml/Noti_UpdateFailRetry.qml";
// The host window that shows one of them at a time.
constexpr const char* HOST = "qrc:/qml/QmlLoader.qml";

} // namespace quillon::screens
