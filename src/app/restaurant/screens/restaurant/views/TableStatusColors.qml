import QtQuick
import Orvek

// The colours of a table's status: the tile's and the small dot's. An
// unknown status takes the primary colour and a grey dot; no status, no dot.
QtObject {
    function tile(status) {
        switch (status) {
        // A dark grey: the table's white name and seats did not read on a pale one.
        case "locked": return "#616161"
        case "occupied": return "#E53935"
        case "reserved": return "#FB8C00"
        case "cleaning": return "#1E88E5"
        default: return Theme.primary
        }
    }
    function dot(status) {
        switch (status) {
        case "free": return "#69F0AE"
        case "locked": return "#9E9E9E"
        case "occupied": return "#FF5252"
        case "reserved": return "#FFAB40"
        case "cleaning": return "#448AFF"
        default: return "#9E9E9E"
        }
    }
    // A status in the screens' language; one the tables do not know as it is written.
    function word(status) {
        switch (status) {
        case "free": return qsTr("table_status_free")
        case "occupied": return qsTr("table_status_occupied")
        case "reserved": return qsTr("table_status_reserved")
        case "cleaning": return qsTr("table_status_cleaning")
        case "locked": return qsTr("table_status_locked")
        default: return status.length > 0 ? status.charAt(0).toUpperCase() + status.slice(1) : ""
        }
    }
}
