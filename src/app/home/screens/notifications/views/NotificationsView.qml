import QtQuick
import Orvek

NoticeScreen {
    required property NotificationsController controller
    title: "Notifications"
    notice: "No Notifications Yet!"
}
