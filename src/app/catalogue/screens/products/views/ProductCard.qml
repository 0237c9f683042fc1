import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One product of the list: its picture, name, category and price, its badges and
// its actions: copy, edit and delete, each greyed where the member's role lacks its
// right (the list's note says which).
Pane {
    id: card

    required property string productId
    required property string name
    required property string categoryName
    required property real priceCents
    required property string imageUrl
    required property bool isKg
    required property bool hasPortions
    required property bool isActive
    property string priceText: ""
    property bool showPortions: false
    property bool canCopy: false
    property bool canEdit: false
    property bool canDelete: false
    signal copyRequested()
    signal editRequested()
    signal deleteRequested()

    objectName: "productCard"
    Material.elevation: 1
    padding: 12
    background: Rectangle { radius: 12; color: card.Material.dialogColor; border.color: Qt.rgba(0, 0, 0, 0.06) }

    TapHandler {
        enabled: card.canEdit
        onTapped: card.editRequested()
    }

    component SmallBadge: Rectangle {
        property alias text: badgeLabel.text
        implicitWidth: badgeLabel.implicitWidth + 10
        implicitHeight: badgeLabel.implicitHeight + 4
        radius: 4
        Label { id: badgeLabel; anchors.centerIn: parent; color: "white"; font.pixelSize: 10; font.bold: true }
    }

    component ActionButton: Rectangle {
        id: action
        property string icon
        property color iconColor
        signal triggered()
        opacity: enabled ? 1 : 0.3
        implicitWidth: 32
        implicitHeight: 32
        radius: 8
        color: card.Material.theme === Material.Dark ? "#2c2c2c" : AppColors.grey100
        AppIcon { anchors.centerIn: parent; name: action.icon; size: 18; color: action.iconColor }
        // Taken on press, so the card's tap under it does not fire as well: an edit
        // opened two editors (a save closed only the upper one), a delete an editor too.
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: action.triggered()
        }
    }

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        Item {
            Layout.preferredWidth: 70
            Layout.preferredHeight: 70
            Rectangle {
                id: frame
                anchors.fill: parent
                radius: 10
                clip: true
                color: card.Material.theme === Material.Dark ? "#2c2c2c" : AppColors.grey100
                Image {
                    id: picture
                    objectName: "productPicture"
                    anchors.fill: parent
                    visible: card.imageUrl !== "" && status === Image.Ready
                    source: card.imageUrl
                    asynchronous: true
                    cache: true
                    fillMode: Image.PreserveAspectCrop
                    sourceSize.width: 140
                    sourceSize.height: 140
                }
                Rectangle {
                    anchors.fill: parent
                    visible: picture.status === Image.Loading
                    color: card.Material.theme === Material.Dark ? "#424242" : "#e0e0e0"
                }
                AppIcon {
                    objectName: "starImage"
                    anchors.centerIn: parent
                    size: 50
                    name: "star"
                    color: "#f9a825"
                    visible: card.imageUrl === "" || picture.status === Image.Error
                }
            }
            SmallBadge {
                objectName: "kgBadge"
                visible: card.isKg
                anchors.top: parent.top
                anchors.right: parent.right
                color: "#263238"
                text: qsTr("kg_unit")
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "productName"
                Layout.fillWidth: true
                text: card.name
                horizontalAlignment: Text.AlignLeft // set, so that it mirrors: a Latin name keeps to the start in Arabic
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Label {
                Layout.fillWidth: true
                text: card.categoryName
                horizontalAlignment: Text.AlignLeft // set, so that it mirrors: a Latin name keeps to the start in Arabic
                elide: Text.ElideRight
                opacity: 0.7
            }
            RowLayout {
                spacing: 8
                Label { objectName: "productPrice"; text: card.priceText; font.weight: Font.DemiBold }
                SmallBadge { objectName: "portionsBadge"; visible: card.showPortions; color: "#6a1b9a"; text: qsTr("Portions") }
            }
        }

        ColumnLayout {
            spacing: 6
            RowLayout {
                spacing: 6
                // A tap on a greyed action goes nowhere, not to the card under it.
                TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds }
                ActionButton {
                    objectName: "copyProductButton"
                    enabled: card.canCopy
                    icon: "note"
                    iconColor: card.Material.accent
                    onTriggered: card.copyRequested()
                }
                ActionButton {
                    objectName: "editProductButton"
                    enabled: card.canEdit
                    icon: "edit"
                    iconColor: card.Material.accent
                    onTriggered: card.editRequested()
                }
                ActionButton {
                    objectName: "deleteProductButton"
                    enabled: card.canDelete
                    icon: "delete"
                    iconColor: "#d32f2f"
                    onTriggered: card.deleteRequested()
                }
            }
            SmallBadge {
                objectName: "inactiveBadge"
                Layout.alignment: Qt.AlignRight
                visible: !card.isActive
                color: "#d32f2f"
                text: qsTr("inactive")
            }
        }
    }
}
