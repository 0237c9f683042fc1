import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// Asks PDF or CSV; Cancel or a tap outside does nothing.
Dialog {
    id: dialog
    property string question: ""
    signal chosen(string format)

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(360, Overlay.overlay ? Overlay.overlay.width - 32 : 360)

    contentItem: Label {
        text: dialog.question
        wrapMode: Text.Wrap
    }
    footer: DialogButtonBox {
        Button {
            objectName: "pdfChoice"
            text: "PDF"
            flat: true
            onClicked: { dialog.close(); dialog.chosen("pdf") }
        }
        Button {
            objectName: "csvChoice"
            text: "CSV"
            flat: true
            onClicked: { dialog.close(); dialog.chosen("csv") }
        }
        Button {
            objectName: "cancelChoice"
            text: qsTr("cancel")
            flat: true
            onClicked: dialog.close()
        }
    }
}
