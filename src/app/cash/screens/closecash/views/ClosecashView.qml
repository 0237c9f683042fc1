import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The cash close: the shown sequence, its sales and payments, the declaration
// of each payment method against what is expected, the X report and the close.
Page {
    id: page

    required property ClosecashController controller
    // Read through these: leaving the route releases the controller first.
    readonly property bool isLoading: controller ? controller.isLoading : false
    readonly property bool isPrintingX: controller ? controller.isPrintingX : false
    readonly property bool isClosing: controller ? controller.isClosing : false
    readonly property bool editable: controller ? controller.latestSelected && !controller.isReadOnly : false
    readonly property bool hasSales: controller ? controller.hasSales : false
    readonly property var summary: controller ? controller.summary : ({})
    readonly property var totals: summary.totals || ({})
    readonly property var methods: summary.methods || []
    readonly property var totalRow: summary.total || ({count: 0, amountCents: 0})
    readonly property QtObject declarations: controller ? controller.declarations : null

    readonly property color matchColor: "#2E7D32"
    readonly property color excessColor: "#EF6C00"
    readonly property color shortColor: "#C62828"

    // The differences come from whole cents already: their sign is the whole story.
    function differenceColor(value) {
        return value === 0 ? matchColor : value > 0 ? excessColor : shortColor
    }
    function countText(entry) { return entry && entry.count !== undefined && entry.count !== null ? StoreFormat.figure(entry.count) : "—" }
    function amountText(entry) {
        return entry && entry.amountCents !== undefined && entry.amountCents !== null
            ? StoreFormat.current.moneyOfCents(entry.amountCents) : "—"
    }
    // Asks before the close; the controller validates and closes.
    function confirmClose() { if (page.controller) page.controller.close() }

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: qsTr("Close Cash"); popResult: true }

    Keys.onBackPressed: event => { event.accepted = true; if (page.controller) page.controller.leave() }

    Menu {
        id: sequenceMenu
        objectName: "sequenceMenu"
        property bool byOpening: false
        x: 100
        y: 100
        Repeater {
            model: page.controller ? page.controller.sequences : []
            MenuItem {
                required property var modelData
                objectName: "sequenceEntry:" + modelData.label
                height: 48
                text: AppTranslations.controlText(sequenceMenu.byOpening ? modelData.openedAt : modelData.label)
                font.bold: !!page.controller && modelData.id === page.controller.selectedSequenceId
                onTriggered: if (page.controller) page.controller.selectSequence(modelData.id)
            }
        }
    }

    component CardBox: Rectangle {
        default property alias content: inner.data
        Layout.fillWidth: true
        implicitHeight: inner.implicitHeight + 24
        radius: 12
        color: Theme.surface
        border.color: Theme.border
        ColumnLayout {
            id: inner
            anchors.fill: parent
            anchors.margins: 12
            spacing: 6
        }
    }
    // A cell of a Cells row.
    component Cell: Label {
        required property Cells row
        required property int column
        visible: column < row.texts.length
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        horizontalAlignment: column === 0 ? Text.AlignLeft : Text.AlignRight
        text: visible ? row.texts[column] : ""
        font.bold: row.bold
        color: row.colors[column] !== undefined ? row.colors[column] : Theme.text
        elide: Text.ElideRight
    }
    // A row of up to four cells. Its labels are fixed rather than repeated over `texts`: the
    // figures change while the cards are being laid out, and a layout whose items a Repeater
    // destroys and recreates during its arrangement reads the dead ones.
    component Cells: RowLayout {
        id: cells
        property var texts: []
        property bool bold: false
        property var colors: []
        Layout.fillWidth: true
        Cell { row: cells; column: 0 }
        Cell { row: cells; column: 1 }
        Cell { row: cells; column: 2 }
        Cell { row: cells; column: 3 }
    }
    component Chip: Button {
        flat: true
        Material.background: Theme.background
        font.bold: true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: scroller
            objectName: "closecashScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: body.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: if (contentY < -80 && page.controller) page.controller.refresh()

            ColumnLayout {
                id: body
                width: Math.min(scroller.width - 32, 700)
                x: (scroller.width - width) / 2
                y: 16
                spacing: 12

                CardBox {
                    objectName: "headerCard"
                    RowLayout {
                        Label { text: qsTr("drawer_colon"); font.bold: true }
                        Label { objectName: "drawerName"; text: page.controller ? page.controller.drawerName : "—" }
                    }
                    RowLayout {
                        Label { text: qsTr("sequence_colon"); font.bold: true }
                        Chip {
                            objectName: "sequenceChip"
                            text: page.controller ? page.controller.shownSequenceLabel : "-"
                            onClicked: if (page.controller && page.controller.sequences.length > 0) {
                                sequenceMenu.byOpening = false
                                sequenceMenu.open()
                            }
                        }
                    }
                    RowLayout {
                        Label { text: qsTr("opened_at_colon"); font.bold: true }
                        Chip {
                            objectName: "openedChip"
                            text: page.controller ? page.controller.shownOpenedAt : "-"
                            onClicked: if (page.controller && page.controller.sequences.length > 0) {
                                sequenceMenu.byOpening = true
                                sequenceMenu.open()
                            }
                        }
                    }
                    RowLayout {
                        Label { text: qsTr("closed_at_colon"); font.bold: true }
                        Label { objectName: "closedAt"; text: page.controller ? page.controller.closedAtText : "—" }
                    }
                }

                Label { text: qsTr("sales_summary"); font.pixelSize: 18; font.weight: Font.DemiBold }
                ShimmerCard { visible: page.isLoading; Layout.fillWidth: true; boxHeight: 170 }
                CardBox {
                    objectName: "salesCard"
                    visible: !page.isLoading
                    Cells { texts: [qsTr("category"), qsTr("count"), qsTr("amount")]; bold: true }
                    Rectangle { Layout.fillWidth: true; height: 1; color: Theme.border }
                    Cells { objectName: "salesTotals"; texts: [qsTr("sales_cat"), page.countText(page.totals.sales), page.amountText(page.totals.sales)] }
                    Cells { texts: [qsTr("refunds"), page.countText(page.totals.refunds), page.amountText(page.totals.refunds)] }
                    Cells { texts: [qsTr("discounts"), page.countText(page.totals.discounts), page.amountText(page.totals.discounts)] }
                    Cells { texts: [qsTr("Taxes"), page.countText(page.totals.taxes), page.amountText(page.totals.taxes)] }
                }

                Label { text: qsTr("payment_summary"); font.pixelSize: 18; font.weight: Font.DemiBold }
                ShimmerCard { visible: page.isLoading; Layout.fillWidth: true; boxHeight: 170 }
                CardBox {
                    objectName: "paymentCard"
                    visible: !page.isLoading
                    Cells { texts: [qsTr("method"), qsTr("count"), qsTr("amount")]; bold: true }
                    Rectangle { Layout.fillWidth: true; height: 1; color: Theme.border }
                    Column {
                        Layout.fillWidth: true
                        spacing: 6
                        Repeater {
                            model: page.methods
                            Cells {
                                required property var modelData
                                width: parent ? parent.width : 0
                                texts: [modelData.name, StoreFormat.figure(modelData.count),
                                        StoreFormat.current.moneyOfCents(modelData.amountCents)]
                            }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; height: 1; color: Theme.border }
                    Cells {
                        objectName: "paymentTotals"
                        bold: true
                        texts: [qsTr("total_caps"), StoreFormat.figure(page.totalRow.count),
                                StoreFormat.current.moneyOfCents(page.totalRow.amountCents)]
                    }
                }

                Label { text: qsTr("declaration"); font.pixelSize: 18; font.weight: Font.DemiBold }
                ShimmerCard { visible: page.isLoading; Layout.fillWidth: true; boxHeight: 220 }
                CardBox {
                    objectName: "declarationCard"
                    visible: !page.isLoading
                    Cells { texts: [qsTr("method"), qsTr("expected"), qsTr("actual"), qsTr("difference")]; bold: true }
                    Rectangle { Layout.fillWidth: true; height: 1; color: Theme.border }
                    Column {
                        Layout.fillWidth: true
                        spacing: 6
                        Repeater {
                            objectName: "declarationRows"
                            model: page.declarations
                            RowLayout {
                                id: declarationRow
                                width: parent ? parent.width : 0
                                required property string key
                                required property string method
                                required property real expectedCents
                                required property string text
                                required property real differenceCents
                                required property string message
                                Label { text: declarationRow.method; Layout.fillWidth: true; Layout.preferredWidth: 1; elide: Text.ElideRight }
                                Label {
                                    text: StoreFormat.current.moneyOfCents(declarationRow.expectedCents)
                                    horizontalAlignment: Text.AlignRight
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                }
                                Item {
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    // The message's line is kept while the field is editable: a refusal
                                    // that comes or goes does not move the rows under it.
                                    implicitHeight: page.editable ? field.implicitHeight + 16 : shown.implicitHeight
                                    TextField {
                                        id: field
                                        objectName: "declaration_" + declarationRow.key
                                        visible: page.editable
                                        width: parent.width
                                        text: declarationRow.text
                                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                                        horizontalAlignment: Text.AlignRight
                                        onTextEdited: if (page.controller) page.controller.setDeclaration(declarationRow.key, text)
                                    }
                                    // Under the field, on one line that may reach under the method and
                                    // the expected amount, whose texts stand higher in the row.
                                    Label {
                                        objectName: "declarationMessage_" + declarationRow.key
                                        anchors.top: field.bottom
                                        anchors.right: field.right
                                        width: 3 * parent.width + 2 * declarationRow.spacing
                                        visible: page.editable && declarationRow.message !== ""
                                        text: declarationRow.message
                                        color: page.shortColor
                                        font.pixelSize: 11
                                        horizontalAlignment: Text.AlignRight
                                        elide: Text.ElideLeft
                                    }
                                    Label {
                                        id: shown
                                        visible: !page.editable
                                        width: parent.width
                                        horizontalAlignment: Text.AlignRight
                                        text: StoreFormat.current.figure(declarationRow.text)
                                    }
                                }
                                Label {
                                    objectName: "difference_" + declarationRow.key
                                    text: StoreFormat.current.moneyOfCents(declarationRow.differenceCents)
                                    color: page.differenceColor(declarationRow.differenceCents)
                                    horizontalAlignment: Text.AlignRight
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                }
                            }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; height: 1; color: Theme.border }
                    Cells {
                        objectName: "declarationTotals"
                        bold: true
                        texts: [qsTr("total"),
                                StoreFormat.current.moneyOfCents(page.declarations ? page.declarations.expectedTotalCents : 0),
                                StoreFormat.current.moneyOfCents(page.declarations ? page.declarations.declaredTotalCents : 0),
                                StoreFormat.current.moneyOfCents(page.declarations ? page.declarations.differenceCents : 0)]
                        colors: [undefined, undefined, undefined,
                                 page.differenceColor(page.declarations ? page.declarations.differenceCents : 0)]
                    }
                    RowLayout {
                        Label { text: qsTr("status"); font.bold: true; Layout.fillWidth: true }
                        Rectangle {
                            readonly property string status: page.declarations ? page.declarations.status : "Match"
                            readonly property color tone: status === "Match" ? page.matchColor
                                                        : status === "Excess" ? page.excessColor : page.shortColor
                            objectName: "statusChip"
                            radius: 12
                            implicitWidth: statusLabel.implicitWidth + 24
                            implicitHeight: statusLabel.implicitHeight + 8
                            color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
                            Label {
                                id: statusLabel
                                anchors.centerIn: parent
                                // The status is the controller's word; only its label is translated.
                                text: parent.status === "Match" ? qsTr("status_match")
                                      : parent.status === "Excess" ? qsTr("status_excess") : qsTr("status_short")
                                color: parent.tone
                                font.bold: true
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Button {
                objectName: "cancelButton"
                Layout.fillWidth: true
                text: qsTr("cancel")
                onClicked: if (page.controller) page.controller.leave()
            }
            BusyButton {
                objectName: "printButton"
                Layout.fillWidth: true
                label: qsTr("print")
                highlighted: enabled
                busy: page.isPrintingX
                enabled: !page.isPrintingX && page.hasSales
                onClicked: if (page.controller) page.controller.print()
            }
            BusyButton {
                objectName: "closeButton"
                Layout.fillWidth: true
                visible: page.controller ? page.controller.latestSelected : false
                label: qsTr("close")
                highlighted: enabled
                busy: page.isClosing
                enabled: !page.isClosing && page.hasSales
                onClicked: page.confirmClose()
            }
        }
    }
}
