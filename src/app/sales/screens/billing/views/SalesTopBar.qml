import QtQuick
import Orvek

// The top bar over the order and its device sheet, on what the home screen keeps for
// them; without a home screen the bar shows no store and its buttons do nothing.
CustomTopBar {
    id: bar
    required property TopBarState source
    // While a stored bill is edited or refunded the logo closes "/billing" first.
    property bool closeRouteFirst: false

    storeName: source?.storeName ?? ""
    scaleConnected: source?.scaleConnected ?? false
    scaleConnecting: source?.scaleConnecting ?? false
    weightText: source?.weightText ?? ""
    tableBoardShown: source?.tableBoardShown ?? false

    // Once per bar, not per repaint: a live scale repaints the bar many times a second.
    Component.onCompleted: source?.storeDetailsRequested()
    onMenuRequested: source?.menuPageRequested(closeRouteFirst)
    onTableBoardRequested: source?.tableBoardRequested()
    onDevicesRequested: sheet.open()

    DeviceSheet {
        id: sheet
        deviceName: bar.source?.deviceName ?? ""
        scaleConnected: bar.source?.scaleConnected ?? false
        // Without a home screen there is no scale to connect.
        scaleConnecting: bar.source?.scaleConnecting ?? true
        onConnectRequested: bar.source?.scaleConnectRequested()
        onDisconnectRequested: bar.source?.scaleDisconnectRequested()
    }
    Connections {
        target: bar.source
        function onSheetCloseRequested() { sheet.close() }
    }
}
