import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// A time of day on two wheels, hours 0 to 23 and minutes 0 to 59, in 28-point
// digits. "OK" closes it with picked(minute of the day); cancelling with
// cancelled(). openAt(title, minuteOfDay) shows it.
Dialog {
    id: dialog

    signal picked(int minuteOfDay)
    signal cancelled()

    function pad(n) { return n < 10 ? "0" + n : "" + n }

    function openAt(heading, minuteOfDay) {
        title = heading
        hours.currentIndex = Math.floor(minuteOfDay / 60)
        minutes.currentIndex = minuteOfDay % 60
        open()
    }

    modal: true
    anchors.centerIn: Overlay.overlay
    standardButtons: Dialog.Ok | Dialog.Cancel
    onAccepted: picked(hours.currentIndex * 60 + minutes.currentIndex)
    onRejected: cancelled()

    component Wheel: Tumbler {
        id: wheel
        visibleItemCount: 3
        implicitWidth: 72
        implicitHeight: 150
        delegate: Component {
            Label {
                required property int index
                required property var modelData
                text: StoreFormat.figure(dialog.pad(modelData))
                font.pointSize: 28
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2)
                color: Math.abs(Tumbler.displacement) < 0.5 ? Theme.primary : Theme.text
            }
        }
    }

    contentItem: RowLayout {
        spacing: 8
        Wheel {
            id: hours
            objectName: "hourWheel"
            model: 24
        }
        Label {
            text: ":"
            font.pointSize: 28
        }
        Wheel {
            id: minutes
            objectName: "minuteWheel"
            model: 60
        }
    }
}
