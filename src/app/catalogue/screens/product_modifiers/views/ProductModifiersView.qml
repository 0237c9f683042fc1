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

    AddFab {
        objectName: "addModifierButton"
        tooltip: "Add Modifier"
        onClicked: Router.push("/create-product-modifier")
    }
}
