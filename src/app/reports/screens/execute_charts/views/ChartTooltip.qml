import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// A point's label over its values, until the next tap elsewhere.
Popup {
    id: tip
    property string heading: ""
    property string body: ""
    padding: 8
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    background: Rectangle { radius: 6; color: Theme.dark ? "#EEEEEE" : "#424242" }
    contentItem: ColumnLayout {
        spacing: 2
        Label {
            objectName: "tooltipHeading"
            text: tip.heading
            font.bold: true
            color: Theme.dark ? "#212121" : "white"
        }
        Label {
            objectName: "tooltipBody"
            text: tip.body
            color: Theme.dark ? "#212121" : "white"
        }
    }
}
