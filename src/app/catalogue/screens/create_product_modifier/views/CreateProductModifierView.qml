import QtQuick
import QtQuick.Controls
import Orvek

// "/create-product-modifier": a placeholder until modifiers have data.
Page {
    required property CreateProductModifierController controller
    objectName: "createProductModifierView"
    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: "Create Modifier" }
}
