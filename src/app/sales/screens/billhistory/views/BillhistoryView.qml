import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One stored bill as its printed receipt, and what may be done with it: share,
// print, edit, refund, remove, each under the member's right.
Page {
    id: page

    required property BillhistoryController controller
    // Read through these: the route releases the controller before the page has
    // finished leaving the screen.
    readonly property bool rendering: controller?.isRendering ?? false
    readonly property string preview: controller?.receiptPreview ?? ""
    readonly property bool refund: controller?.isRefund ?? false
    readonly property bool linesLoaded: controller?.linesLoaded ?? false
    readonly property bool editReady: controller?.editReady ?? false
    readonly property bool sequenceClosed: controller?.sequenceClosed ?? false
    readonly property Session permissions: controller ? controller.session : null
    readonly property var flags: permissions !== null && permissions.flags ? permissions.flags : ({})
    readonly property bool canShare: flags["pos.invoice.export"] === true
    readonly property bool canPrint: flags["pos.invoice.print"] === true
    readonly property bool canEdit: flags["pos.invoice.edit"] === true
    readonly property bool canRefund: flags["pos.refund_invoice"] === true
    readonly property bool canRemove: flags["pos.invoice.delete"] === true
    readonly property string removeBlock: controller?.removeBlock ?? ""
    // Every action stays on the page; one the member's role does not allow is
    // disabled, and this says which right it needs.
    readonly property string missingRights: {
        if (permissions === null)
            return ""
        const needed = [[canShare, "pos.invoice.export"], [canPrint, "pos.invoice.print"],
                        [canEdit, "pos.invoice.edit"], [canRefund || refund, "pos.refund_invoice"],
                        [canRemove, "pos.invoice.delete"]]
        return needed.filter(entry => !entry[0]).map(entry => permissions.missingRight(entry[1])).join("\n")
    }
    readonly property bool wide: width > 600

    header: AppBar {
        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "back"; color: page.Material.foreground }
            onClicked: Router.pop(true)
        }
        Label {
            anchors.centerIn: parent
            text: qsTr("bill_view")
            font.bold: true
            font.pixelSize: 18
        }
    }

    Item {
        objectName: "receiptShimmer"
        visible: page.rendering
        anchors.fill: parent
        anchors.margins: 12
        ShimmerCard { boxHeight: Math.max(0, parent.height - 16) }
    }

    ColumnLayout {
        visible: !page.rendering
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 12
            color: Theme.surface
            border.color: Theme.border

            Flickable {
                id: receipt
                objectName: "receiptView"
                anchors.fill: parent
                anchors.margins: 12
                clip: true
                contentWidth: Math.max(width, receiptText.contentWidth)
                contentHeight: receiptText.contentHeight
                // The receipt reads as it is printed, left to right whatever the screens' language.
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
                ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
                Text {
                    id: receiptText
                    objectName: "receiptText"
                    // Each line starts left to right, so that a line in Arabic does not turn its
                    // columns round; shrunk to the room rather than cut at its edge.
                    text: page.preview.split("\n").map(line => "\u200E" + line).join("\n")
                    width: receipt.width
                    color: Theme.text
                    font.family: "Noto Sans Mono"
                    font.pixelSize: 13
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                    lineHeight: 1.25
                    wrapMode: Text.NoWrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }

        // Why Edit and Remove cannot be pressed: the bill's cash is closed and its Z
        // report taken; or the member's role lacks the right.
        Label {
            objectName: "editClosedNote"
            visible: page.canEdit && page.sequenceClosed
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("bill_sequence_closed")
            color: Theme.secondaryText
        }
        Label {
            objectName: "removeClosedNote"
            visible: page.canRemove && page.removeBlock.length > 0
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: page.removeBlock
            color: Theme.secondaryText
        }
        Label {
            objectName: "missingRightNote"
            visible: page.missingRights.length > 0
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: page.missingRights
            color: Theme.secondaryText
        }

        GridLayout {
            Layout.fillWidth: true
            columns: page.wide ? 2 : 1
            columnSpacing: 10
            rowSpacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                BillActionButton {
                    objectName: "shareButton"
                    enabled: page.canShare && !busy
                    label: qsTr("share")
                    iconName: "receipt"
                    busy: page.controller?.isSharing ?? false
                    onClicked: page.controller?.share()
                }
                BillActionButton {
                    objectName: "printButton"
                    enabled: page.canPrint && !busy
                    label: qsTr("print")
                    iconName: "printer"
                    busy: page.controller?.isPrinting ?? false
                    onClicked: page.controller?.print()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                BillActionButton {
                    objectName: "editButton"
                    enabled: page.canEdit && page.editReady && !busy
                    label: qsTr("edit")
                    iconName: "edit"
                    busy: page.controller?.isEditing ?? false
                    onClicked: page.controller?.edit()
                }
                BillActionButton {
                    objectName: "refundButton"
                    // A refund is not refunded again.
                    visible: !page.refund
                    enabled: page.canRefund && page.linesLoaded && !busy
                    label: qsTr("refund")
                    iconName: "money"
                    busy: page.controller?.isRefunding ?? false
                    onClicked: page.controller?.refund()
                }
                BillActionButton {
                    objectName: "removeButton"
                    enabled: page.canRemove && page.removeBlock.length === 0 && !busy
                    label: qsTr("remove")
                    iconName: "delete"
                    tint: Theme.error
                    busy: page.controller?.isDeleting ?? false
                    onClicked: page.controller?.confirmDelete()
                }
            }
        }
    }
}
