import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The applied price list as a chip; its menu lists the store's price lists and
// choosing one reprices the order's lines.
ItemDelegate {
    id: chip
    objectName: "priceListChip"
    required property BillingController controller
    readonly property string selectedId: controller?.catalogue.selectedPriceList?.id ?? ""

    implicitHeight: 30
    leftPadding: 10
    rightPadding: 6
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.text: qsTr("Select Price List")

    background: Rectangle {
        radius: height / 2
        color: AppColors.withAlpha(Theme.primary, 0.12)
        border.color: AppColors.withAlpha(Theme.primary, 0.4)
    }
    contentItem: RowLayout {
        spacing: 4
        Label {
            text: chip.controller?.catalogue.selectedPriceList?.name ?? ""
            color: Theme.text
            elide: Text.ElideRight
            Layout.maximumWidth: 200
        }
        AppIcon { name: "dropdown"; size: 18; color: Theme.text }
    }

    onClicked: menu.open()

    Menu {
        id: menu
        objectName: "priceListMenu"
        y: 30
        Repeater {
            model: chip.controller?.catalogue.priceLists ?? []
            delegate: MenuItem {
                required property var modelData
                readonly property bool chosen: modelData.id === chip.selectedId
                implicitHeight: 48
                contentItem: RowLayout {
                    spacing: 8
                    Label {
                        Layout.fillWidth: true
                        text: modelData.name.length ? modelData.name : qsTr("unnamed")
                        color: chosen ? Theme.primary : Theme.text
                        font.weight: chosen ? Font.DemiBold : Font.Normal
                        elide: Text.ElideRight
                    }
                    AppIcon { visible: chosen; name: "check"; size: 18; color: Theme.primary }
                }
                onTriggered: chip.controller.entry.selectPriceListById(modelData.id)
            }
        }
    }
}
