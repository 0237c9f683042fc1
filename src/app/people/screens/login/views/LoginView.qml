import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// PIN sign-in: a 6-digit PIN on a dial pad (or the keyboard) signs in as soon as the
// sixth digit is in. Without a remembered phone, any key asks for one first.
Page {
    id: page
    required property LoginController controller
    readonly property bool hasPhone: (controller?.mobile ?? "") !== ""
    background: null
    focus: true

    Component.onCompleted: {
        page.forceActiveFocus()
        page.controller?.getMobNumber()
    }

    function pressKey(key) {
        if (!page.controller)
            return
        if (!page.hasPhone)
            openPhoneDialog()
        else if (key === "⌫")
            page.controller.deletePinDigit()
        else
            page.controller.addPinDigit(key)
    }

    function openPhoneDialog() {
        if (!page.controller || dialogHolder.dialog)
            return
        dialogHolder.dialog = phoneDialog.createObject(page, { controller: page.controller })
        dialogHolder.dialog.open()
    }

    Keys.onPressed: (event) => {
        event.accepted = false
        if (event.isAutoRepeat)
            return
        const digit = event.key >= Qt.Key_0 && event.key <= Qt.Key_9 ? String(event.key - Qt.Key_0) : ""
        if (digit === "" && event.key !== Qt.Key_Backspace)
            return
        event.accepted = true
        page.pressKey(digit === "" ? "⌫" : digit)
    }

    QtObject {
        id: dialogHolder
        property var dialog: null
    }

    Component {
        id: phoneDialog
        PhoneChangeDialog {
            onClosed: {
                dialogHolder.dialog = null
                destroy()
                page.forceActiveFocus()
            }
        }
    }

    AppBackground {
        anchors.fill: parent

        ScreenLayout {
            anchors.fill: parent

            Flickable {
                anchors.fill: parent
                contentHeight: column.implicitHeight + 48
                clip: true

                ColumnLayout {
                    id: column
                    width: parent.width - 48
                    x: 24
                    y: 24
                    spacing: 16

                    Frame {
                        Layout.fillWidth: true
                        objectName: "phoneCard"
                        background: Rectangle { radius: 12; color: Qt.rgba(1, 1, 1, 0.15) }

                        RowLayout {
                            anchors.fill: parent
                            spacing: 12
                            AppIcon {
                                name: page.hasPhone && (page.controller?.businessName ?? "") !== "" ? "store" : "phone"
                                color: "white"
                                size: 22
                            }
                            Label {
                                objectName: "phoneSummary"
                                Layout.fillWidth: true
                                color: "white"
                                elide: Text.ElideRight
                                wrapMode: page.hasPhone ? Text.NoWrap : Text.Wrap
                                text: !page.hasPhone ? qsTr("store_not_linked")
                                      : (page.controller?.businessName ?? "") !== "" ? page.controller.businessName
                                      : qsTr("phone_prefix") + StoreFormat.phone(page.controller?.maskedPhone(page.controller.mobile) ?? "")
                            }
                            Button {
                                objectName: "changePhoneButton"
                                flat: true
                                Material.foreground: "white"
                                text: page.hasPhone ? qsTr("change") : qsTr("add_phone")
                                onClicked: page.openPhoneDialog()
                            }
                        }
                    }

                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("enter_pin")
                        color: "white"
                        font.pixelSize: 22
                        font.bold: true
                    }

                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 6 * 28
                        implicitHeight: 24

                        Row {
                            objectName: "loadingDots"
                            anchors.centerIn: parent
                            spacing: 8
                            visible: page.controller?.isLoading ?? false
                            Repeater {
                                model: 3
                                Rectangle {
                                    required property int index
                                    width: 12
                                    height: 12
                                    radius: 6
                                    color: "white"
                                    SequentialAnimation on opacity {
                                        running: page.controller?.isLoading ?? false
                                        loops: Animation.Infinite
                                        PauseAnimation { duration: index * 150 }
                                        NumberAnimation { from: 1; to: 0.2; duration: 300 }
                                        NumberAnimation { from: 0.2; to: 1; duration: 300 }
                                    }
                                }
                            }
                        }
                        Row {
                            objectName: "pinDots"
                            anchors.centerIn: parent
                            spacing: 12
                            visible: !(page.controller?.isLoading ?? false)
                            Repeater {
                                model: 6
                                Rectangle {
                                    required property int index
                                    readonly property bool filled: index < (page.controller?.pin.length ?? 0)
                                    width: 16
                                    height: 16
                                    radius: 8
                                    color: filled ? "white" : "transparent"
                                    border.color: "white"
                                    border.width: 2
                                }
                            }
                        }
                    }

                    Grid {
                        id: dialPad
                        objectName: "dialPad"
                        Layout.alignment: Qt.AlignHCenter
                        columns: 3
                        spacing: 20
                        // Digits keep their usual order in right-to-left languages too.
                        LayoutMirroring.enabled: false
                        LayoutMirroring.childrenInherit: true
                        readonly property real cell: (260 - 2 * spacing) / 3
                        Repeater {
                            model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "⌫"]
                            Item {
                                required property string modelData
                                width: dialPad.cell
                                height: dialPad.cell
                                RoundButton {
                                    anchors.fill: parent
                                    visible: parent.modelData !== ""
                                    text: parent.modelData === "⌫" ? "⌫" : qsTr(parent.modelData)
                                    font.pixelSize: 22
                                    Material.background: Material.theme === Material.Dark ? "#2C2C2C" : "white"
                                    Material.foreground: Material.theme === Material.Dark ? "white" : "#00B799"
                                    focusPolicy: Qt.NoFocus
                                    onClicked: page.pressKey(parent.modelData)
                                }
                            }
                        }
                    }

                    Button {
                        Layout.alignment: Qt.AlignHCenter
                        flat: true
                        focusPolicy: Qt.NoFocus
                        contentItem: Label {
                            text: qsTr("forgot_pin")
                            font.underline: true
                            color: "white"
                        }
                        onClicked: page.controller?.resetPin()
                    }

                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        Label {
                            text: qsTr("dont_have_account")
                            color: "white"
                        }
                        Button {
                            flat: true
                            Material.foreground: "white"
                            focusPolicy: Qt.NoFocus
                            text: qsTr("sign_up")
                            onClicked: Router.replaceAll("/accountsetup")
                        }
                    }

                    PoweredByFooter { Layout.alignment: Qt.AlignHCenter }
                }
            }
        }
    }
}
