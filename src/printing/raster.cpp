/*
 * Packs an image into 1-bit rows by flattening it onto white, reducing it to grey and setting a
 * bit for each pixel darker than the threshold.
 */
#include "printing/raster.h"

#include <QImage>
#include <QPainter>

namespace orvek::printing {

MonoBitmap toMonochrome(const QImage &image, int threshold)
{
    if (image.isNull())
        return {};
    // Composite on white first: a transparent pixel of any colour is blank paper.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    const QImage gray = flat.convertToFormat(QImage::Format_Grayscale8);

    MonoBitmap bitmap;
    // Rounds up to whole bytes: 10 pixels take 2 bytes, whose last 6 bits keep the 0 they are
    // filled with.
    bitmap.widthBytes = (gray.width() + 7) / 8;
    bitmap.height = gray.height();
    bitmap.bits = QByteArray(qsizetype(bitmap.widthBytes) * bitmap.height, '\0');
    auto *out = reinterpret_cast<uchar *>(bitmap.bits.data());
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *row = gray.constScanLine(y);
        uchar *outRow = out + qsizetype(y) * bitmap.widthBytes;
        for (int x = 0; x < gray.width(); ++x) {
            // Pixel 10 lands in byte 1 as 0x20, the third bit from the left.
            if (row[x] < threshold)
                outRow[x / 8] |= uchar(0x80 >> (x % 8));
        }
    }
    return bitmap;
}

} // namespace orvek::printing
