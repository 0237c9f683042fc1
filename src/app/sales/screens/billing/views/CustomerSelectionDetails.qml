import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The attached customer's details and loyalty membership; closes with "change",
// "remove" or nothing.
Item {
    id: sheet
    objectName: "customerDetailsSheet"
    // Rows of {icon, label (a translation key), value}.
    property var customerRows: []
    property var membershipRows: []
    signal done(var result)

    implicitWidth: parent ? parent.width : 480
    implicitHeight: column.implicitHeight

    component DetailRow: RowLayout {
        required property var modelData
        Layout.fillWidth: true
        spacing: 12
        AppIcon { name: modelData.icon; size: 20; color: "#607D8B" }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label { text: qsTr(modelData.label); opacity: 0.7; font.pixelSize: 12 }
            Label { Layout.fillWidth: true; text: modelData.value; wrapMode: Text.Wrap }
        }
    }

    ColumnLayout {
        id: column
        width: sheet.width
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 40
            implicitHeight: 4
            radius: 2
            color: AppColors.grey500
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("customer_details")
            font.bold: true
            font.pixelSize: 18
        }

        Repeater {
            model: sheet.customerRows
            delegate: DetailRow {}
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppColors.grey300
            visible: sheet.membershipRows.length > 0
        }
        Label {
            text: qsTr("loyalty_details")
            font.bold: true
            visible: sheet.membershipRows.length > 0
        }
        Repeater {
            model: sheet.membershipRows
            delegate: DetailRow {}
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Button {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("close")
                onClicked: sheet.done(undefined)
            }
            Button {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("change")
                highlighted: true
                onClicked: sheet.done("change")
            }
            Button {
                objectName: "removeCustomerButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("remove")
                flat: true
                Material.foreground: Material.color(Material.Red)
                onClicked: sheet.done("remove")
            }
        }
    }
}
