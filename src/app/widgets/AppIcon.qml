import QtQuick
import QtQuick.Shapes

// Line icons drawn from simple paths on a 24-unit grid, so no icon font is needed.
Item {
    id: icon

    property string name: ""
    property color color: "black"
    property real size: 24
    property real lineWidth: 2

    readonly property var paths: ({
        "back": "M 20 12 L 4 12 M 11 5 L 4 12 L 11 19",
        "close": "M 6 6 L 18 18 M 18 6 L 6 18",
        "check": "M 4 12.5 L 9.5 18 L 20 6",
        "search": "M 10.5 4 A 6.5 6.5 0 1 1 10.49 4 M 15.2 15.2 L 20 20",
        "chevron": "M 9 5 L 16 12 L 9 19",
        "dropdown": "M 7 10 L 12 15 L 17 10",
        "flag": "M 5 21 L 5 4 M 5 4 L 18 4 L 15 8.5 L 18 13 L 5 13",
        "wifi_off": "M 2 8.5 A 15 15 0 0 1 22 8.5 M 5.5 12 A 10 10 0 0 1 18.5 12 M 9 15.5 A 5 5 0 0 1 15 15.5 M 12 19 L 12 19.5 M 3 3 L 21 21",
        "camera": "M 3 8 L 7 8 L 9 5 L 15 5 L 17 8 L 21 8 L 21 19 L 3 19 Z M 12 9.5 A 3.5 3.5 0 1 1 11.99 9.5",
        "torch_on": "M 13 2 L 5 13 L 11 13 L 10 22 L 19 10 L 13 10 Z",
        "torch_off": "M 13 2 L 5 13 L 11 13 L 10 22 L 19 10 L 13 10 Z M 3 3 L 21 21",
        "switch_camera": "M 4 12 A 8 8 0 0 1 18.5 7.5 M 18.5 3 L 18.5 7.5 L 14 7.5 M 20 12 A 8 8 0 0 1 5.5 16.5 M 5.5 21 L 5.5 16.5 L 10 16.5",
        "scan": "M 3 8 L 3 3 L 8 3 M 16 3 L 21 3 L 21 8 M 21 16 L 21 21 L 16 21 M 8 21 L 3 21 L 3 16 M 6 12 L 18 12",
        "globe": "M 12 3 A 9 9 0 1 1 11.99 3 M 3 12 L 21 12 M 12 3 C 7.5 7.5 7.5 16.5 12 21 M 12 3 C 16.5 7.5 16.5 16.5 12 21",
        "money": "M 3 6 L 21 6 L 21 18 L 3 18 Z M 12 9 A 3 3 0 1 1 11.99 9 M 6 9 L 6 9.5 M 18 14.5 L 18 15",
        "calendar": "M 4 6 L 20 6 L 20 20 L 4 20 Z M 4 10 L 20 10 M 8 3 L 8 7 M 16 3 L 16 7",
        "clock": "M 12 3 A 9 9 0 1 1 11.99 3 M 12 7 L 12 12 L 15.5 14",
        "info": "M 12 3 A 9 9 0 1 1 11.99 3 M 12 11 L 12 17 M 12 7.5 L 12 8"
    })

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.centerIn: parent
        width: 24
        height: 24
        scale: icon.size / 24
        ShapePath {
            strokeColor: icon.color
            strokeWidth: icon.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.paths[icon.name] || "" }
        }
    }
}
