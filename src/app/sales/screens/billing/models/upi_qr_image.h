#pragma once

#include <QImage>
#include <QQuickImageProvider>

namespace orvek {

// The QR code of a text (a UPI payment link) as a black-on-white image, each
// module `moduleSize` pixels, with the standard four-module quiet zone. A null
// image when the text is empty or cannot be encoded.
QImage qrCodeImage(const QString &text, int moduleSize = 8);

// "image://upiqr/<percent-encoded link>": the payment screen's QR sheet.
class UpiQrImageProvider : public QQuickImageProvider
{
public:
    static constexpr const char *providerId = "upiqr";
    UpiQrImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace orvek
