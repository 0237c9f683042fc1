import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// A floor of the board's floors bar: its plan's thumbnail when it has one, and
// its name. The chosen floor is tinted and outlined.
AbstractButton {
    id: chip

    required property string floorId
    required property string shownName
    required property string planImageUrl
    property bool selected: false

    objectName: "floorChip_" + shownName
    height: 40
    padding: 8
    leftPadding: 12
    rightPadding: 12

    // The tint lies on the surface colour: the board's background is itself the
    // primary colour, and a bare tint over it hid the chosen floor.
    background: Rectangle {
        radius: 20
        color: Theme.surface
        border.color: chip.selected ? Theme.primary : Theme.border
        border.width: chip.selected ? 2 : 1
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            visible: chip.selected
            color: AppColors.withAlpha(Theme.primary, 0.15)
        }
    }

    contentItem: RowLayout {
        spacing: 6
        // The plan's thumbnail: a placeholder while it loads, a floor icon when it cannot.
        Item {
            property int imageStatus: Image.Null
            visible: chip.planImageUrl.length > 0
            implicitWidth: 24
            implicitHeight: 24
            Image {
                anchors.fill: parent
                source: chip.planImageUrl
                sourceSize.width: 48
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                onStatusChanged: parent.imageStatus = status
            }
            ShimmerCard {
                visible: parent.imageStatus === Image.Loading
                boxWidth: 24
                boxHeight: 8
            }
            AppIcon {
                visible: parent.imageStatus === Image.Error
                anchors.fill: parent
                name: "floor"
                size: 24
                color: Theme.secondaryText
            }
        }
        Label {
            text: chip.shownName
            color: chip.selected ? Theme.primary : Theme.text
            font.bold: chip.selected
        }
    }
}
