// A product's picture on the sales screen is decoded at about the size it is shown,
// still covers its tile, and still shows: a shop's photo is often several megapixels.
#include "support/qml_view_host.h"

#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "support/orvek_qml_plugin.h"

namespace orvek::test {
namespace {

TEST(ShownSizeImage, APhotoIsDecodedAtTheTilesSizeAndShown)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    QImage big(2400, 1800, QImage::Format_RGB32);
    big.fill(QColor(200, 30, 30));
    ASSERT_TRUE(big.save(photo));

    QmlViewHost host;
    QQuickItem *tile = host.show(QStringLiteral("sales/screens/billing/views/CataloguePicture.qml"),
                                 {{"source", QUrl::fromLocalFile(photo).toString()}});
    ASSERT_NE(tile, nullptr) << host.error.toStdString();
    tile->setSize(QSizeF(140, 100));
    QQuickItem *picture = QmlViewHost::firstNamed(tile, QStringLiteral("cataloguePicture"));
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture->property("status").toInt() == 1; })); // Image.Ready
    host.settle();

    // Enough pixels to cover the tile without blur, nowhere near the photo's 4.3 million.
    const QSizeF decoded(picture->implicitWidth(), picture->implicitHeight());
    EXPECT_GE(decoded.width(), 140);
    EXPECT_GE(decoded.height(), 100);
    EXPECT_LE(decoded.width() * decoded.height(), 256.0 * 256.0) << decoded.width() << "x" << decoded.height();
    EXPECT_TRUE(picture->isVisible());

    const QImage frame = host.window.grabWindow();
    const qreal ratio = frame.devicePixelRatio();
    EXPECT_EQ(frame.pixelColor(int(70 * ratio), int(50 * ratio)), QColor(200, 30, 30));

    // A larger tile (a wider window) gets a sharper copy, still far below the photo's size.
    tile->setSize(QSizeF(400, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return picture->property("status").toInt() == 1 && picture->implicitWidth() >= 400
            && picture->implicitHeight() >= 300;
    }));
    EXPECT_LE(picture->implicitWidth(), 512);
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
