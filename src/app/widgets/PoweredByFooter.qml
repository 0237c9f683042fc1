import QtQuick
import Orvek
import QtQuick.Layouts

// "Powered by Orvek POS" with the product mark, and a space of 20 below.
ColumnLayout {
    spacing: 0
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 4
        OrvekLogo { size: 15 }
        Text {
            textFormat: Text.StyledText
            font.pixelSize: 12
            text: "<font color='#9E9E9E'>Powered by </font><b><font color='#00B799'>Orvek POS</font></b>"
        }
    }
    Item { Layout.preferredHeight: 20 }
}
