import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The row sheet: the columns of one line, and whether the line is bold.
ColumnLayout {
    id: body
    property BlockEditSheet sheet: null
    property var host: null
    readonly property Item variableField: null
    readonly property SheetColumnsModel columns: sheet ? sheet.columns : null
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        Label { Layout.fillWidth: true; text: qsTr("template_columns"); font.weight: Font.Bold }
        Label { text: qsTr("template_bold") }
        Switch {
            objectName: "rowBold"
            checked: body.columns ? body.columns.bold : false
            onToggled: body.columns.bold = checked
        }
    }
    Repeater {
        model: body.columns
        delegate: SheetColumnCard {
            Layout.fillWidth: true
            columns: body.columns
            host: body.host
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
