import QtQuick
import Orvek

NoticeScreen {
    required property GeneralsettingsController controller
    title: "GeneralsettingsView"
    notice: "GeneralsettingsView is working"
}
