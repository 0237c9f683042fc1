import QtQuick
import QtQuick.Controls
import Orvek

// Column titles over the order lines; every line uses the same 4:2:2:2:2 widths.
Item {
    id: header
    implicitHeight: 36

    TopRoundedBand {
        anchors.fill: parent
        radius: 10
        color: AppColors.withAlpha(Theme.secondary, 0.1)
    }

    Row {
        id: titles
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 4

        Repeater {
            model: [
                { key: "item", share: 4, align: Text.AlignLeft },
                { key: "qty", share: 2, align: Text.AlignHCenter },
                { key: "price", share: 2, align: Text.AlignHCenter },
                { key: "tax", share: 2, align: Text.AlignHCenter },
                { key: "total", share: 2, align: Text.AlignRight }
            ]
            delegate: Label {
                required property var modelData
                width: (titles.width - 4 * titles.spacing) * modelData.share / 12
                height: titles.height
                verticalAlignment: Text.AlignVCenter
                text: qsTr(modelData.key)
                font.bold: true
                color: Theme.text
                elide: Text.ElideRight
                horizontalAlignment: modelData.align
            }
        }
    }
}
