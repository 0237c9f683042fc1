import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvek

// "/product-modifiers": a placeholder until modifiers have data.
Page {
    id: page
    required property ProductModifiersController controller
    objectName: "productModifiersView"
    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: "Modifiers" }

    RoundButton {
        objectName: "addModifierButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        width: 56
        height: 56
        highlighted: true
        ToolTip.visible: hovered
        ToolTip.text: "Add Modifier"
        contentItem: AppIcon { name: "plus"; color: "white" }
        onClicked: Router.push("/create-product-modifier")
    }
}
