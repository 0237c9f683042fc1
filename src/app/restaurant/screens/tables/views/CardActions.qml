import QtQuick
import QtQuick.Controls
import Orvek

// A floor's or a table's edit and delete buttons on its card. One the member's role
// does not allow (`editRefusal`, `deleteRefusal`: the right in words) stays, greyed;
// the screen's note says which right it needs.
Row {
    id: actions

    property string editName: ""
    property string deleteName: ""
    property string editRefusal: ""
    property string deleteRefusal: ""
    signal editRequested()
    signal deleteRequested()

    spacing: 0
    // A tap on a greyed button goes nowhere, not to the card under it, which opens the editor.
    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds }

    ToolButton {
        objectName: actions.editName
        enabled: actions.editRefusal.length === 0
        contentItem: AppIcon { name: "edit"; size: 20; color: Theme.text; opacity: parent.enabled ? 1 : 0.3 }
        onClicked: actions.editRequested()
    }
    ToolButton {
        objectName: actions.deleteName
        enabled: actions.deleteRefusal.length === 0
        contentItem: AppIcon { name: "delete"; size: 20; color: Theme.error; opacity: parent.enabled ? 1 : 0.3 }
        onClicked: actions.deleteRequested()
    }
}
