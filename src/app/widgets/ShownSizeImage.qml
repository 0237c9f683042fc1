import QtQuick

// A picture from an address (a product's, a store's logo, a flag), decoded at about the
// size it is shown rather than at the size it was taken: a shop's photos are often
// several megapixels and the catalogue shows dozens at once. The decoded size grows in
// steps so a window being resized does not load the picture again at every pixel, and
// nothing is fetched before the item has a size.
Image {
    id: picture

    property string address: ""

    readonly property int sizeStep: 64

    source: width > 0 && height > 0 ? address : ""
    sourceSize: Qt.size(Math.ceil(width / sizeStep) * sizeStep, Math.ceil(height / sizeStep) * sizeStep)
    asynchronous: true
}
