import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtMultimedia
import Orvek

// The camera scanner. Closes (signal done) with the first scanned text, or with
// nothing when the person goes back.
Rectangle {
    id: view

    signal done(var result)

    readonly property QRScannerController scanner: SharedParts.qrScanner()
    property bool closed: false

    function finish(result) {
        if (closed)
            return
        closed = true
        done(result)
    }

    color: "black"
    implicitWidth: 640
    implicitHeight: 560

    Component.onDestruction: SharedParts.releaseQrScanner()

    Connections {
        target: view.scanner
        function onScanned(text) { view.finish(text) }
    }

    VideoOutput {
        id: videoOutput
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
        visible: view.scanner && view.scanner.hasCamera
        Component.onCompleted: if (view.scanner) view.scanner.attachVideoOutput(videoOutput)
    }

    // While the camera starts, or when there is none or it failed.
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        visible: !view.scanner || !view.scanner.cameraActive
        spacing: 12

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "camera"
            color: "grey"
            size: 48
            visible: !view.scanner || view.scanner.errorText === ""
        }
        Label {
            Layout.fillWidth: true
            visible: text !== ""
            text: view.scanner ? view.scanner.errorText : ""
            color: view.scanner && view.scanner.hasCamera ? "red" : "white"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            visible: view.scanner && !view.scanner.hasCamera
            TextField {
                id: typed
                objectName: "scannerCodeField"
                Layout.fillWidth: true
                placeholderText: "Barcode or QR text"
                color: "white"
                onAccepted: view.scanner.submitTyped(text)
            }
            Button {
                objectName: "scannerUseButton"
                text: "Use"
                enabled: typed.text.trim() !== ""
                onClicked: view.scanner.submitTyped(typed.text)
            }
        }
    }

    RowLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
        ToolButton {
            objectName: "scannerBackButton"
            contentItem: AppIcon { name: "back"; color: "white" }
            onClicked: view.finish(undefined)
        }
        Item { Layout.fillWidth: true }
        ToolButton {
            visible: view.scanner && view.scanner.cameraActive
            contentItem: AppIcon { name: view.scanner && view.scanner.torchOn ? "torch_on" : "torch_off"; color: "white" }
            onClicked: view.scanner.toggleTorch()
        }
        ToolButton {
            visible: view.scanner && view.scanner.canSwitchCamera
            contentItem: AppIcon { name: "switch_camera"; color: "white" }
            onClicked: view.scanner.switchCamera()
        }
    }

    ColumnLayout {
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 40 }
        spacing: 10
        visible: view.scanner && view.scanner.hasCamera
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Align the barcode or QR code within the view"
            color: "white"
        }
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: chip.implicitWidth + 24
            implicitHeight: chip.implicitHeight + 12
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.2)
            RowLayout {
                id: chip
                anchors.centerIn: parent
                spacing: 6
                AppIcon { name: "scan"; color: "white"; size: 18 }
                Label { text: "Scanning..."; color: "white" }
            }
        }
    }
}
