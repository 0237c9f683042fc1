import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The cash drawer sheet: nothing to set.
ColumnLayout {
    property BlockEditSheet sheet: null
    property var host: null
    readonly property Item variableField: null
    Label {
        text: qsTr("template_no_options")
        color: Theme.secondaryText
    }
}
