import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The certificate the shop's backend presents over https, shown to the owner. At the
// terminal's first connection it is trusted only when the owner finds it to be the one
// the backend printed when it started; a certificate other than the one trusted before is
// refused, and the sheet says why. Closes with true (trusted, or try again) or false (leave).
Page {
    id: sheet
    objectName: "backendCertificateSheet"

    required property string address
    required property string fingerprint
    // The fingerprint trusted before; "" at the first connection.
    required property string accepted
    readonly property bool changed: accepted !== ""

    signal done(var result)

    implicitWidth: 560
    implicitHeight: column.implicitHeight + 32
    background: null

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 12

        Label {
            objectName: "backendCertificateTitle"
            Layout.fillWidth: true
            text: sheet.changed ? qsTr("backend_certificate_changed_title") : qsTr("backend_certificate_first_title")
            color: sheet.changed ? Theme.error : Theme.text
            font.bold: true
            font.pixelSize: 18
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: (sheet.changed ? qsTr("backend_certificate_changed_text") : qsTr("backend_certificate_first_text"))
                  .replace("@address", sheet.address)
            wrapMode: Text.Wrap
        }
        FingerprintBox {
            Layout.fillWidth: true
            caption: qsTr("backend_certificate_presented")
            fingerprint: sheet.fingerprint
            objectName: "presentedFingerprint"
        }
        FingerprintBox {
            visible: sheet.changed
            Layout.fillWidth: true
            caption: qsTr("backend_certificate_accepted")
            fingerprint: sheet.accepted
            objectName: "acceptedFingerprint"
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12
            Item { Layout.fillWidth: true }
            Button {
                objectName: "leaveBackendButton"
                flat: true
                text: AppTranslations.controlText(qsTr("close"))
                onClicked: sheet.done(false)
            }
            Button {
                objectName: sheet.changed ? "retryBackendButton" : "trustBackendButton"
                highlighted: true
                text: AppTranslations.controlText(sheet.changed ? qsTr("retry") : qsTr("trust_backend"))
                onClicked: sheet.done(true)
            }
        }
    }

    // A fingerprint under its caption, in a fixed-width face as the backend's console
    // prints it, left to right in every language. A narrow window breaks its lines after
    // a colon (an invisible break), never inside a pair.
    component FingerprintBox: ColumnLayout {
        id: box
        property string caption
        property string fingerprint
        readonly property alias shownText: pairs.text
        spacing: 4
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        Label {
            Layout.fillWidth: true
            text: box.caption
            opacity: 0.7
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Label {
            id: pairs
            Layout.fillWidth: true
            text: box.fingerprint.split(":").join(":\u200B")
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.family: "monospace"
            font.pixelSize: 14
        }
    }
}
