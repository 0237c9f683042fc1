import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// Under a name field: the characters used of those its kind takes ("12/60"), and,
// as soon as the name is too long, why it cannot be saved (unless the field's own
// message, given as `fieldMessage`, already says what is wrong).
RowLayout {
    id: limit
    // The kind of thing named: "store", "category", "product", "tax", "role",
    // "price_list", "portion_type", "member", "customer", "printer", "floor",
    // "table" or "cash_drawer".
    property string kind
    property string text
    property string fieldMessage: ""
    readonly property bool over: kind !== "" && NameRules.isOver(kind, text)

    Layout.fillWidth: true
    spacing: 8
    // Its room is kept as the problem comes and goes (a name typed past the limit and back).
    FieldMessage {
        objectName: limit.objectName + "Problem"
        text: limit.over && limit.fieldMessage === "" ? NameRules.problem(limit.kind, limit.text) : ""
    }
    Label {
        objectName: limit.objectName + "Count"
        Layout.alignment: Qt.AlignTop
        text: limit.kind !== "" ? NameRules.counter(limit.kind, limit.text) : ""
        color: limit.over ? "#d32f2f" : Theme.secondaryText
        font.pixelSize: 12
    }
}
