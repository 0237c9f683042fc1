import QtQuick
import QtQuick.Controls

// A button's tooltip for a pointer resting on it. It opens and closes without a fade:
// Qt's shared tooltip, shown at once and faded, stayed over the editor a quick press on
// its button had opened, with the button gone and no pointer on it.
ToolTip {
    id: tip
    readonly property bool pointedAt: parent !== null && parent.visible && (parent.hovered ?? false)
    delay: 700
    visible: pointedAt && text !== ""
    enter: null
    exit: null
}
