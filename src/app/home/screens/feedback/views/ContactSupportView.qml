import QtQuick
import Orvek

NoticeScreen {
    required property ContactSupportController controller
    title: qsTr("Contact")
}
