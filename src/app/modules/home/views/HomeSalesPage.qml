import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The sales page of the home view until the sales screen is part of the application:
// the top bar over a note that the screen is not available yet.
Page {
    header: CustomTopBar {
        closeRouteFirst: false
    }
    Label {
        anchors.centerIn: parent
        text: "Sales screen is not available in this version."
        opacity: 0.7
    }
}
