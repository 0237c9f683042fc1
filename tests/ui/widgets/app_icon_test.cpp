#include "support/qml_view_host.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using orvek::test::QmlViewHost;

namespace {

// The same arrow twice: once as it is, once in a right-to-left layout.
constexpr char kArrows[] = R"(
import QtQuick
import Orvek
Item {
    width: 200; height: 100
    AppIcon { x: 26; y: 26; name: "back"; color: "#ff0000"; size: 48 }
    Item {
        x: 100; width: 100; height: 100
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        AppIcon { x: 26; y: 26; name: "back"; color: "#ff0000"; size: 48 }
    }
}
)";

// Red pixels of the shot in columns [from, to).
int redIn(const QImage &shot, int from, int to)
{
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = from; x < to; ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            if (pixel.red() > 150 && pixel.green() < 110 && pixel.blue() < 110)
                ++count;
        }
    }
    return count;
}

// Icons are pictures drawn from their paths: a missing image plugin or a broken
// path document would leave every button of the app blank without an error.
TEST(AppIcon, DrawsItsPathInItsColourAndPointsAlongTheReadingDirection)
{
    QmlViewHost host;
    QQmlComponent component(&host.engine);
    component.setData(kArrows, QUrl(QStringLiteral("qrc:/icon_probe.qml")));
    std::unique_ptr<QQuickItem> probe(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_NE(probe, nullptr) << qPrintable(component.errorString());
    probe->setParentItem(host.window.contentItem());
    host.window.resize(200, 100);
    host.window.show();

    QList<QQuickItem *> pictures;
    QmlViewHost::collectNamed(probe.get(), QStringLiteral("iconShape"), pictures);
    ASSERT_EQ(pictures.size(), 2);
    for (QQuickItem *picture : pictures)
        ASSERT_TRUE(QTest::qWaitFor([picture] { return picture->property("status").toInt() != 2; }));
    for (QQuickItem *picture : pictures)
        EXPECT_EQ(picture->property("status").toInt(), 1) << "the picture is ready, not failed or empty";
    host.settle();
    const QImage shot = host.window.grabWindow();
    ASSERT_EQ(shot.width(), 200);

    // The arrow's head is its left half: in a right-to-left layout, the right half.
    const int ltrHead = redIn(shot, 26, 50), ltrTail = redIn(shot, 50, 74);
    const int rtlHead = redIn(shot, 150, 174), rtlTail = redIn(shot, 126, 150);
    EXPECT_GT(ltrHead + ltrTail, 100) << "the icon is drawn in its colour";
    EXPECT_GT(ltrHead, ltrTail);
    EXPECT_GT(rtlHead, rtlTail);
    EXPECT_EQ(redIn(shot, 0, 20), 0) << "nothing drawn outside the icon's square";
    EXPECT_TRUE(host.problems().isEmpty()) << qPrintable(host.problems().join('\n'));
}

} // namespace
