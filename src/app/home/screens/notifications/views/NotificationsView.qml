import QtQuick
import Orvek

NoticeScreen {
    required property NotificationsController controller
    title: qsTr("notifications")
    notice: "No Notifications Yet!"
}
