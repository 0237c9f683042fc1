#pragma once

#include <QByteArray>

class QImage;

namespace orvek::printing {

// A 1-bit image as receipt printers take it: rows of widthBytes bytes, the most
// significant bit leftmost, a set bit printed black. Pad bits at a row's end are 0.
struct MonoBitmap
{
    int widthBytes = 0;
    int height = 0;
    QByteArray bits;

    bool isEmpty() const { return widthBytes == 0 || height == 0; }
};

// A pixel prints black when its luminance (0-255, after compositing on white, so
// transparent areas stay paper) is below the threshold.
MonoBitmap toMonochrome(const QImage &image, int threshold = 128);

} // namespace orvek::printing
