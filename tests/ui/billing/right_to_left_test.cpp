// The sales screen and the payment screen in Arabic, laid out right to left as the
// application's shell lays them out: nothing drawn outside the window at a desk
// size or a phone size, and the keypad's digits in their usual left-to-right order.
#include "ui/billing/sales_panels_fixture.h"

#include "app_startup.h"
#include "core/router.h"
#include "core/translations/app_translations.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

#include <algorithm>

namespace orvek::test {
namespace {

// Material's shadows: a shader effect, or the item that holds the shadow's effects,
// drawn beyond its owner's edges by design (the blur reaches out from the card).
bool isShadow(const QQuickItem *item)
{
    const auto isEffect = [](const QQuickItem *i) {
        return i->inherits("QQuickShaderEffectSource") || i->inherits("QQuickShaderEffect");
    };
    if (isEffect(item))
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), isEffect);
}

// Items whose rectangle, in window coordinates, is not inside the window. The
// contents of lists and other scrolling or clipping items are their own business:
// they move in and out of their view by design.
void collectOutside(QQuickItem *item, const QRectF &window, QStringList &outside)
{
    if (!item->isVisible() || item->opacity() == 0 || isShadow(item))
        return;
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (item->width() > 0 && item->height() > 0 && !window.adjusted(-1, -1, 1, 1).contains(rect)) {
        outside << QStringLiteral("%1 \"%2\" %3 at %4,%5 %6x%7")
                       .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(),
                            item->property("text").toString())
                       .arg(rect.x())
                       .arg(rect.y())
                       .arg(rect.width())
                       .arg(rect.height());
        return; // one report per branch
    }
    if (item->clip() || item->inherits("QQuickFlickable"))
        return;
    for (QQuickItem *child : item->childItems())
        collectOutside(child, window, outside);
}

// The x of each key of the keypad by its key string, in window coordinates.
void collectKeys(QQuickItem *item, QHash<QString, qreal> &keys)
{
    const QVariant key = item->property("keyString");
    if (key.isValid() && item->isVisible())
        keys.insert(key.toString(), item->mapToScene(QPointF(0, 0)).x());
    for (QQuickItem *child : item->childItems())
        collectKeys(child, keys);
}

// The shown texts of the screen that hold an ASCII digit.
void collectLatinFigures(QQuickItem *item, QStringList &found)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    const QString text = item->property("text").toString();
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        found << QStringLiteral("%1 \"%2\" in %3 \"%4\"")
                     .arg(text, item->objectName(), QString::fromLatin1(item->parentItem()->metaObject()->className()),
                          item->parentItem()->objectName());
    for (QQuickItem *child : item->childItems())
        collectLatinFigures(child, found);
}

struct Screen
{
    const char *name;
    const char *file;
    QSize size;
};

class RightToLeft : public SalesPanelsFixture, public ::testing::WithParamInterface<Screen>
{
protected:
    void SetUp() override
    {
        SalesPanelsFixture::SetUp();
        AppTranslations::instance().setLanguage(QStringLiteral("ar"));
    }
    void TearDown() override
    {
        AppTranslations::instance().setLanguage(QStringLiteral("en"));
        SalesPanelsFixture::TearDown();
    }

    // The screen inside an item mirrored as the shell mirrors it for Arabic.
    QQuickItem *loadMirrored(const char *file, QSize size)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "Item {\n"
                          "    property QtObject order\n"
                          "    property url file\n"
                          "    LayoutMirroring.enabled: true\n"
                          "    LayoutMirroring.childrenInherit: true\n"
                          "    Loader { objectName: \"screen\"; anchors.fill: parent\n"
                          "             Component.onCompleted: setSource(parent.file, { controller: parent.order }) }\n"
                          "}\n",
                          QUrl());
        const QVariantMap properties{
            {QStringLiteral("order"), QVariant::fromValue(static_cast<QObject *>(billing.get()))},
            {QStringLiteral("file"), QUrl(moduleFileUrl(QString::fromLatin1(file)))}};
        QObject *object = component.createWithInitialProperties(properties);
        panel = qobject_cast<QQuickItem *>(object);
        if (!panel) {
            ADD_FAILURE() << component.errorString().toStdString();
            delete object;
            return nullptr;
        }
        panel->setParentItem(window.contentItem());
        window.resize(size);
        window.show();
        resize(QSizeF(size));
        settle();
        return panel;
    }
};

TEST_P(RightToLeft, NothingLeavesTheWindowAndDigitsReadLeftToRight)
{
    const Screen screen = GetParam();
    addByCode("2001"); // the long croissant name
    addByCode("100");
    addByCode("12");
    ASSERT_NE(loadMirrored(screen.file, screen.size), nullptr);

    QStringList outside;
    collectOutside(panel, QRectF(QPointF(0, 0), QSizeF(screen.size)), outside);
    EXPECT_TRUE(outside.isEmpty()) << outside.join(u'\n').toStdString();

    QHash<QString, qreal> keys;
    collectKeys(panel, keys);
    if (!keys.isEmpty()) {
        for (const QStringList &row : {QStringList{"7", "8", "9"}, QStringList{"4", "5", "6"}, QStringList{"1", "2", "3"},
                                       QStringList{"ESCAPE", "\u20B9", "%"}}) {
            ASSERT_TRUE(keys.contains(row[0]) && keys.contains(row[2])) << row.join(u' ').toStdString();
            EXPECT_LT(keys[row[0]], keys[row[1]]) << row.join(u' ').toStdString();
            EXPECT_LT(keys[row[1]], keys[row[2]]) << row.join(u' ').toStdString();
        }
    } else {
        EXPECT_STREQ(screen.file, BillCheckout::paymentViewFile().toLatin1().constData())
            << "the sales screen shows its keypad at this size";
    }
    EXPECT_TRUE(problems().isEmpty()) << problems().join(u'\n').toStdString();
}

// Arabic screens write their figures in one kind of digit: the order's lines, its
// totals, the tiles' prices and the keypad alike. Product codes stay as they are scanned.
TEST_P(RightToLeft, FiguresAreWrittenInOneKindOfDigit)
{
    const Screen screen = GetParam();
    addByCode("2001");
    addByCode("100");
    addByCode("100");
    ASSERT_NE(loadMirrored(screen.file, screen.size), nullptr);

    QStringList latin;
    collectLatinFigures(panel, latin);
    latin.removeIf([](const QString &shown) { return shown.contains(QLatin1String("in CatalogueCodePill")); });
    EXPECT_TRUE(latin.isEmpty()) << latin.join(u'\n').toStdString();
}

// The order's title keeps its number at every width: "الطلب ..." says nothing of which order it is.
TEST_P(RightToLeft, TheOrderTitleShowsItsNumberWhole)
{
    const Screen screen = GetParam();
    addByCode("100");
    ASSERT_NE(loadMirrored(screen.file, screen.size), nullptr);

    const QQuickItem *title = panel->findChild<QQuickItem *>(QStringLiteral("orderTitle"));
    if (!title) {
        EXPECT_STREQ(screen.file, BillCheckout::paymentViewFile().toLatin1().constData()) << "the sales screen has a title";
        return;
    }
    EXPECT_TRUE(title->isVisible());
    // The order's number arrives after the screen is first laid out.
    EXPECT_TRUE(QTest::qWaitFor([title] { return title->property("text").toString().contains(QChar(0x0661)); }))
        << title->property("text").toString().toStdString();
    settle();
    EXPECT_FALSE(title->property("truncated").toBool())
        << title->property("text").toString().toStdString() << " is cut to " << title->width() << " of "
        << title->implicitWidth();
}

INSTANTIATE_TEST_SUITE_P(
    ArabicScreens, RightToLeft,
    ::testing::Values(Screen{"SalesDesk", "sales/screens/billing/views/BillingView.qml", {1366, 768}},
                      Screen{"SalesPhone", "sales/screens/billing/views/BillingView.qml", {420, 860}},
                      Screen{"PaymentDesk", "sales/screens/billing/views/PaymentView.qml", {1366, 768}},
                      Screen{"PaymentPhone", "sales/screens/billing/views/PaymentView.qml", {420, 860}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvek::test
