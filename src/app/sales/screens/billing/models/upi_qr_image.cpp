/*
 * Draws QR codes with libqrencode and serves them to QML through an image provider. The provider
 * undoes the percent-encoding of the id, has the code drawn at the default module size and then
 * scales it to the size asked for.
 */
#include "sales/screens/billing/models/upi_qr_image.h"

#include <QPainter>
#include <QUrl>
#include <memory>
#include <qrencode.h>

namespace orvek {

QImage qrCodeImage(const QString &text, int moduleSize)
{
    if (text.isEmpty() || moduleSize < 1)
        return {};
    const QByteArray data = text.toUtf8();
    // The symbol is owned here and released on each return; version 0 lets the library pick the
    // size.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    constexpr int quietZone = 4;
    // A symbol 21 modules wide becomes 29 with both margins, or 232 pixels at 8 per module.
    const int modules = code->width + 2 * quietZone;
    QImage image(modules * moduleSize, modules * moduleSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The lowest bit of a module's byte says whether it is black; the other bits are ignored.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + quietZone) * moduleSize, (y + quietZone) * moduleSize, moduleSize, moduleSize,
                                 Qt::black);
    return image;
}

QImage UpiQrImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QImage image = qrCodeImage(QUrl::fromPercentEncoding(id.toUtf8()));
    // Fast scaling does not blend pixels, so module edges stay black and white.
    if (!image.isNull() && requestedSize.isValid())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (size)
        *size = image.size();
    return image;
}

} // namespace orvek
