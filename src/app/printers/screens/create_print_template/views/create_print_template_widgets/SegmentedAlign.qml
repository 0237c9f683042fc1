import QtQuick
import QtQuick.Controls
import Orvek

// Three toggles for "left", "center" and "right"; the current one is filled.
Row {
    id: segments
    property string align: "left"
    signal alignPicked(string align)

    spacing: 4
    Repeater {
        model: ["left", "center", "right"]
        delegate: AbstractButton {
            id: toggle
            required property string modelData
            readonly property bool current: segments.align === modelData
            objectName: "align_" + modelData
            width: 44
            height: 36
            background: Rectangle {
                radius: 6
                color: toggle.current ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.15) : "transparent"
                border.color: toggle.current ? Theme.primary : Theme.border
            }
            contentItem: Item {
                AppIcon {
                    anchors.centerIn: parent
                    name: "align_" + toggle.modelData
                    size: 20
                    color: toggle.current ? Theme.primary : Theme.text
                }
            }
            onClicked: segments.alignPicked(modelData)
        }
    }
}
