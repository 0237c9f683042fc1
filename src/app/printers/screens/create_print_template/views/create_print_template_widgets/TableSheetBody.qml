import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The table sheet: the header switch and the columns, each with its label.
ColumnLayout {
    id: body
    property BlockEditSheet sheet: null
    property var host: null
    readonly property Item variableField: null
    readonly property SheetColumnsModel columns: sheet ? sheet.columns : null
    spacing: 8

    SwitchDelegate {
        objectName: "showHeader"
        Layout.fillWidth: true
        text: qsTr("template_show_header")
        checked: body.columns ? body.columns.showHeader : true
        onToggled: body.columns.showHeader = checked
    }
    Label { text: qsTr("template_columns"); font.weight: Font.Bold }
    Repeater {
        model: body.columns
        delegate: SheetColumnCard {
            Layout.fillWidth: true
            columns: body.columns
            host: body.host
            table: true
        }
    }
    Button {
        objectName: "addColumn"
        text: qsTr("template_add_column")
        leftPadding: 40
        onClicked: body.columns.add()
        AppIcon { anchors.left: parent.left; anchors.leftMargin: 12; anchors.verticalCenter: parent.verticalCenter; name: "plus"; size: 18; color: Theme.primary }
    }
}
