import QtQuick
import Orvek

// Five bars rising and falling in the theme's primary colour: a voice recording is
// running. Every wave on screen moves with one WaveController.
Item {
    id: wave
    readonly property QtObject motion: SharedParts.wave()

    implicitWidth: 60
    implicitHeight: 24

    Repeater {
        model: wave.motion ? wave.motion.barsAt(wave.motion.value, wave.width, wave.height) : []
        delegate: Rectangle {
            required property var modelData
            x: modelData.x - width / 2
            y: modelData.top
            width: 2.5
            height: modelData.bottom - modelData.top
            radius: width / 2
            color: Theme.primary
        }
    }
}
