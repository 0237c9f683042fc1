import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// "Change Table Status": the statuses a person may give the table now. A row
// closes the sheet and, when it differs from the table's status, asks the
// board to write it.
Drawer {
    id: sheet
    objectName: "tableStatusSheet"

    property RestaurantController controller: null
    property string tableId: ""
    property string currentStatus: ""
    property var targets: []

    function openFor(board, id, status) {
        controller = board
        tableId = id
        currentStatus = status
        targets = board ? board.statusTargetsFor(id) : []
        open()
    }

    edge: Qt.BottomEdge
    width: parent ? parent.width : 400
    height: column.implicitHeight + 24
    modal: true

    TableStatusColors { id: colours }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        spacing: 4

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 40
            implicitHeight: 4
            radius: 2
            color: Theme.hint
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: "Change Table Status"
            font.bold: true
            font.pixelSize: 18
            color: Theme.text
        }
        Label {
            objectName: "noStatusChanges"
            visible: sheet.targets.length === 0
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: "No status changes available"
            color: Theme.secondaryText
        }
        Repeater {
            model: sheet.targets
            delegate: ItemDelegate {
                required property string modelData
                objectName: "statusRow_" + modelData
                Layout.fillWidth: true
                contentItem: RowLayout {
                    spacing: 12
                    AppIcon {
                        name: modelData === "free" ? "check_circle" : modelData === "cleaning" ? "cleaning" : "clock"
                        color: colours.dot(modelData)
                    }
                    Label {
                        Layout.fillWidth: true
                        text: colours.word(modelData)
                        color: Theme.text
                    }
                    AppIcon {
                        visible: modelData === sheet.currentStatus
                        name: "check"
                        color: Theme.primary
                    }
                }
                onClicked: {
                    const chosen = modelData
                    sheet.close()
                    if (chosen !== sheet.currentStatus)
                        sheet.controller?.chooseStatus(sheet.tableId, chosen)
                }
            }
        }
    }
}
