import QtQuick
import QtQuick.Controls
import Orvek

// The table board page of the home view until the table board is part of the
// application.
Page {
    Label {
        anchors.centerIn: parent
        text: "Table board is not available in this version."
        opacity: 0.7
    }
}
