import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvek

// The drawer editor's place, until drawers are edited here.
Page {
    id: page
    required property CreateCashDrawerController controller

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: "CreateCashDrawerView" }

    Label {
        anchors.centerIn: parent
        text: "CreateCashDrawerView is working"
        font.pixelSize: 20
    }
}
