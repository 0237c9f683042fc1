import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// "Powered by Orvek POS" with the product logo.
ColumnLayout {
    spacing: 0

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 4
        Image {
            source: "qrc:/assets/images/orvek_logo.svg"
            sourceSize: Qt.size(30, 30)
            Layout.preferredWidth: 15
            Layout.preferredHeight: 15
            fillMode: Image.PreserveAspectFit
        }
        // Translated, so that the row read from the right in Arabic says the same.
        Label {
            text: qsTr("powered_by")
            font.pixelSize: 12
            color: AppColors.grey500
        }
        Label {
            text: "Orvek POS"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: AppColors.brand
        }
    }
    Item { Layout.preferredHeight: 20 }
}
