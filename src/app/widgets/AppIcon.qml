import QtQuick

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
        "info": "M 12 3 A 9 9 0 1 1 11.99 3 M 12 11 L 12 17 M 12 7.5 L 12 8",
        "cart": "M 2 4 L 5 4 L 7.5 15 L 18 15 L 20.5 7 L 6 7 M 9 19.5 A 1.5 1.5 0 1 1 8.99 19.5 M 17 19.5 A 1.5 1.5 0 1 1 16.99 19.5",
        "receipt": "M 6 3 L 18 3 L 18 21 L 15 19 L 12 21 L 9 19 L 6 21 Z M 9 8 L 15 8 M 9 12 L 15 12 M 9 16 L 13 16",
        "note": "M 5 3 L 15 3 L 19 7 L 19 21 L 5 21 Z M 15 3 L 15 7 L 19 7 M 8 11 L 16 11 M 8 15 L 16 15",
        "edit": "M 4 20 L 4 16 L 15 5 L 19 9 L 8 20 Z M 13 7 L 17 11",
        "delete": "M 4 7 L 20 7 M 9 7 L 9 4 L 15 4 L 15 7 M 6 7 L 7 21 L 17 21 L 18 7 M 10 11 L 10 17 M 14 11 L 14 17",
        "minus": "M 5 12 L 19 12",
        "plus": "M 12 5 L 12 19 M 5 12 L 19 12",
        "grid": "M 4 4 L 10 4 L 10 10 L 4 10 Z M 14 4 L 20 4 L 20 10 L 14 10 Z M 4 14 L 10 14 L 10 20 L 4 20 Z M 14 14 L 20 14 L 20 20 L 14 20 Z",
        "list": "M 4 6 L 5 6 M 9 6 L 20 6 M 4 12 L 5 12 M 9 12 L 20 12 M 4 18 L 5 18 M 9 18 L 20 18",
        "kot": "M 6 3 L 18 3 L 18 21 L 6 21 Z M 9 7 L 15 7 M 9 11 L 15 11 M 9 15 L 12 15 M 3 8 L 6 8 M 3 12 L 6 12",
        "star": "M 12 2.5 L 14.9 8.4 L 21.4 9.3 L 16.7 13.9 L 17.8 20.4 L 12 17.3 L 6.2 20.4 L 7.3 13.9 L 2.6 9.3 L 9.1 8.4 Z",
        "people": "M 9 8 A 3 3 0 1 1 8.99 8 M 3 20 C 3 15 15 15 15 20 M 16 5.5 A 3 3 0 0 1 16 11.5 M 17 14.5 C 19.5 15 21 17 21 20",
        "cash": "M 3 6 L 21 6 L 21 18 L 3 18 Z M 12 9 A 3 3 0 1 1 11.99 9 M 6 9 L 6 9.5 M 18 14.5 L 18 15",
        "chart": "M 4 4 L 4 20 L 20 20 M 7 15 L 11 10 L 14 13 L 19 7",
        "report": "M 4 20 L 20 20 M 6 20 L 6 12 M 10 20 L 10 6 M 14 20 L 14 10 M 18 20 L 18 4",
        "box": "M 3 7 L 12 3 L 21 7 L 21 17 L 12 21 L 3 17 Z M 3 7 L 12 11 L 21 7 M 12 11 L 12 21",
        "percent": "M 5 19 L 19 5 M 7 5 A 2 2 0 1 1 6.99 5 M 17 15 A 2 2 0 1 1 16.99 15",
        "tag": "M 3 3 L 11 3 L 21 13 L 13 21 L 3 11 Z M 7.5 6 A 1.5 1.5 0 1 1 7.49 6",
        "devices": "M 3 5 L 17 5 L 17 15 L 3 15 Z M 7 19 L 13 19 M 10 15 L 10 19 M 19 9 L 22 9 L 22 19 L 19 19 Z",
        "printer": "M 6 9 L 6 3 L 18 3 L 18 9 M 6 17 L 3 17 L 3 9 L 21 9 L 21 17 L 18 17 M 6 14 L 18 14 L 18 21 L 6 21 Z",
        "label": "M 4 6 L 16 6 L 21 12 L 16 18 L 4 18 Z M 8 12 L 13 12",
        "scale": "M 12 3 L 12 21 M 7 21 L 17 21 M 4 7 L 20 7 M 4 7 L 1.5 13 L 6.5 13 Z M 20 7 L 17.5 13 L 22.5 13 Z",
        "screen": "M 3 4 L 21 4 L 21 16 L 3 16 Z M 8 20 L 16 20 M 12 16 L 12 20 M 7 8 L 13 8 M 7 11 L 17 11",
        "restaurant": "M 7 3 L 7 21 M 4 3 L 4 8 C 4 10 10 10 10 8 L 10 3 M 17 21 L 17 3 C 14 5 14 11 17 12",
        "settings": "M 12 9 A 3 3 0 1 1 11.99 9 M 12 2 L 12 5 M 12 19 L 12 22 M 2 12 L 5 12 M 19 12 L 22 12 M 4.9 4.9 L 7 7 M 17 17 L 19.1 19.1 M 4.9 19.1 L 7 17 M 17 7 L 19.1 4.9",
        "floor": "M 3 3 L 21 3 L 21 21 L 3 21 Z M 3 12 L 12 12 L 12 21 M 12 3 L 12 8 M 16 12 L 21 12",
        "portion": "M 12 3 A 9 9 0 1 1 11.99 3 M 12 3 L 12 12 L 20 16",
        "store": "M 3 9 L 5 3 L 19 3 L 21 9 Z M 4 9 L 4 21 L 20 21 L 20 9 M 9 21 L 9 15 L 15 15 L 15 21",
        "card": "M 2 5 L 22 5 L 22 19 L 2 19 Z M 2 9 L 22 9 M 6 15 L 10 15",
        "template": "M 6 3 L 14 3 L 19 8 L 19 21 L 6 21 Z M 14 3 L 14 8 L 19 8 M 9 13 L 16 13 M 9 17 L 16 17",
        "help": "M 12 3 A 9 9 0 1 1 11.99 3 M 9.5 9.5 C 9.5 6 14.5 6 14.5 9.5 C 14.5 11.5 12 11.5 12 14 M 12 17 L 12 17.5",
        "support": "M 4 14 L 4 11 A 8 8 0 0 1 20 11 L 20 14 M 4 14 L 7 14 L 7 19 L 4 19 Z M 20 14 L 17 14 L 17 19 L 20 19 Z",
        "docs": "M 4 5 C 8 3 10 4 12 6 C 14 4 16 3 20 5 L 20 20 C 16 18 14 19 12 21 C 10 19 8 18 4 20 Z M 12 6 L 12 21",
        "feedback": "M 3 4 L 21 4 L 21 16 L 9 16 L 4 20 L 4 16 L 3 16 Z M 7 8 L 17 8 M 7 12 L 13 12",
        "add": "M 3 3 L 21 3 L 21 21 L 3 21 Z M 12 7 L 12 17 M 7 12 L 17 12",
        "bell": "M 6 17 L 6 11 A 6 6 0 0 1 18 11 L 18 17 L 20 19 L 4 19 Z M 10 21 L 14 21",
        "dialpad": "M 6 5 L 6 5.5 M 12 5 L 12 5.5 M 18 5 L 18 5.5 M 6 11 L 6 11.5 M 12 11 L 12 11.5 M 18 11 L 18 11.5 M 6 17 L 6 17.5 M 12 17 L 12 17.5 M 18 17 L 18 17.5 M 12 21 L 12 21.5",
        "logout": "M 10 4 L 4 4 L 4 20 L 10 20 M 9 12 L 21 12 M 16 7 L 21 12 L 16 17",
        "bluetooth": "M 6 7 L 17 17 L 12 21 L 12 3 L 17 7 L 6 17",
        "wifi": "M 2 8.5 A 15 15 0 0 1 22 8.5 M 5.5 12 A 10 10 0 0 1 18.5 12 M 9 15.5 A 5 5 0 0 1 15 15.5 M 12 19 L 12 19.5",
        "usb": "M 12 2 L 12 19 M 12 2 L 9.5 5 M 12 2 L 14.5 5 M 12 12 L 7 9 L 7 6.5 M 12 15 L 17 12 L 17 9.5 M 15.5 8 L 18.5 8 L 18.5 10 L 15.5 10 Z M 7 5 A 1.5 1.5 0 1 1 6.99 5 M 12 19.5 A 2 2 0 1 1 11.99 19.5",
        "bluetooth_off": "M 6 7 L 17 17 L 12 21 L 12 3 L 17 7 L 6 17 M 3 3 L 21 21",
        "table": "M 3 8 L 21 8 M 6 8 L 6 20 M 18 8 L 18 20 M 9 4 L 15 4",
        "arrow_up": "M 6 15 L 12 9 L 18 15",
        "arrow_down": "M 6 9 L 12 15 L 18 9",
        "note": "M 5 3 L 15 3 L 19 7 L 19 21 L 5 21 Z M 8 9 L 16 9 M 8 13 L 16 13 M 8 17 L 13 17",
        "person": "M 12 4 A 4 4 0 1 1 11.99 4 M 4 21 C 4 14 20 14 20 21",
        "person_add": "M 10 4 A 4 4 0 1 1 9.99 4 M 2 21 C 2 14 18 14 18 21 M 19 6 L 19 12 M 16 9 L 22 9",
        "transfer": "M 4 8 L 18 8 M 14 4 L 18 8 L 14 12 M 20 16 L 6 16 M 10 12 L 6 16 L 10 20",
        "archive": "M 3 4 L 21 4 L 21 8 L 3 8 Z M 5 8 L 5 20 L 19 20 L 19 8 M 12 11 L 12 17 M 9 14 L 12 17 L 15 14",
        "unarchive": "M 3 4 L 21 4 L 21 8 L 3 8 Z M 5 8 L 5 20 L 19 20 L 19 8 M 12 17 L 12 11 M 9 14 L 12 11 L 15 14",
        "delete": "M 4 6 L 20 6 M 9 6 L 9 3 L 15 3 L 15 6 M 6 6 L 7 21 L 17 21 L 18 6 M 10 10 L 10 17 M 14 10 L 14 17",
        "catalogue": "M 4 4 L 10 4 L 10 10 L 4 10 Z M 14 4 L 20 4 L 20 10 L 14 10 Z M 4 14 L 10 14 L 10 20 L 4 20 Z M 14 14 L 20 14 L 20 20 L 14 20 Z",
        "image": "M 3 4 L 21 4 L 21 20 L 3 20 Z M 3 16 L 8 11 L 13 16 L 16 13 L 21 18 M 16 8 A 1.5 1.5 0 1 1 15.99 8",
        "phone": "M 7 2 L 17 2 L 17 22 L 7 22 Z M 7 5 L 17 5 M 7 18 L 17 18 M 11.5 20 L 12.5 20",
        "usb": "M 12 21 L 12 4 M 9 6.5 L 12 3 L 15 6.5 M 12 15 L 7 11.5 L 7 9 M 12 13 L 17 10 L 17 8 M 5.5 7.5 L 8.5 7.5 L 8.5 9.5 L 5.5 9.5 Z M 17 5.5 A 1.3 1.3 0 1 1 16.99 5.5 M 12 21 A 1.3 1.3 0 1 1 11.99 21",
        "wifi": "M 2 8.5 A 15 15 0 0 1 22 8.5 M 5.5 12 A 10 10 0 0 1 18.5 12 M 9 15.5 A 5 5 0 0 1 15 15.5 M 12 19 L 12 19.5",
        "refresh": "M 19 12 A 7 7 0 1 1 16.5 6.6 M 17 2.5 L 17 7 L 12.5 7",
        "add_circle": "M 12 3 A 9 9 0 1 1 11.99 3 M 12 8 L 12 16 M 8 12 L 16 12",
        "check_circle": "M 12 3 A 9 9 0 1 1 11.99 3 M 7.5 12.5 L 10.5 15.5 L 16.5 9",
        "lock": "M 6 11 L 18 11 L 18 21 L 6 21 Z M 8.5 11 L 8.5 7.5 A 3.5 3.5 0 0 1 15.5 7.5 L 15.5 11 M 12 15 L 12 17",
        "cleaning": "M 15 3 L 11 12 M 6 12 L 16 12 L 18 21 L 4 21 Z M 9 16 L 8 21 M 13 16 L 13 21",
        "eye": "M 2 12 C 5 6 19 6 22 12 C 19 18 5 18 2 12 Z M 12 9 A 3 3 0 1 1 11.99 9",
        "eye_off": "M 2 12 C 5 6 19 6 22 12 C 19 18 5 18 2 12 Z M 12 9 A 3 3 0 1 1 11.99 9 M 4 4 L 20 20",
        "copy": "M 8 8 L 20 8 L 20 20 L 8 20 Z M 16 8 L 16 4 L 4 4 L 4 16 L 8 16",
        "mail": "M 3 6 L 21 6 L 21 18 L 3 18 Z M 3 6 L 12 13 L 21 6",
        "undo": "M 9 14 L 4 9 L 9 4 M 4 9 L 15 9 A 5.5 5.5 0 0 1 15 20 L 11 20",
        "redo": "M 15 14 L 20 9 L 15 4 M 20 9 L 9 9 A 5.5 5.5 0 0 0 9 20 L 13 20",
        "align_left": "M 4 6 L 20 6 M 4 10 L 14 10 M 4 14 L 20 14 M 4 18 L 14 18",
        "align_center": "M 4 6 L 20 6 M 7 10 L 17 10 M 4 14 L 20 14 M 7 18 L 17 18",
        "align_right": "M 4 6 L 20 6 M 10 10 L 20 10 M 4 14 L 20 14 M 10 18 L 20 18"
    })

    // Icons that point along the reading direction (back, a row's chevron) point the
    // other way in a right-to-left layout; the others are drawn as they are.
    readonly property bool pointsAlongReading: name === "back" || name === "chevron"
    readonly property bool drawnMirrored: pointsAlongReading && LayoutMirroring.enabled

    implicitWidth: size
    implicitHeight: size

    // The path as a small SVG document, drawn once by the image cache for each icon,
    // colour and size and shared by every place that shows it. A Shape item per icon
    // crashed now and then inside Qt's software renderer of shapes while a frame was
    // prepared; a picture needs no renderer of its own.
    function svgOf(path, stroke, width) {
        return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' width='24' height='24'>"
            + "<path d='" + path + "' fill='none'"
            + " stroke='rgb(" + Math.round(stroke.r * 255) + "," + Math.round(stroke.g * 255) + ","
            + Math.round(stroke.b * 255) + ")' stroke-opacity='" + stroke.a + "'"
            + " stroke-width='" + width + "' stroke-linecap='round' stroke-linejoin='round'/></svg>"
    }

    Image {
        objectName: "iconShape"
        anchors.centerIn: parent
        width: icon.size
        height: icon.size
        readonly property string path: icon.paths[icon.name] || ""
        source: path === "" ? "" : "data:image/svg+xml;utf8,"
                                    + encodeURIComponent(icon.svgOf(path, icon.color, icon.lineWidth))
        sourceSize: Qt.size(Math.ceil(icon.size), Math.ceil(icon.size))
        mirror: icon.drawnMirrored
        smooth: true
    }
}
