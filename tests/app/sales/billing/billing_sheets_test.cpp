// The order's two sheets load without QML errors and close with what was chosen.
#include "app_startup.h"
#include "core/router.h"
#include "sales/screens/billing/controllers/line_editor_form.h"
#include "catalogue/models/product_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// Loads one QML sheet with its starting properties and gathers in warnings whatever goes wrong,
// both while loading and later. If loading fails, item stays null, so a test asserts item first
// and prints the warnings as the reason.
struct Sheet
{
    // Members are destroyed in reverse order, so the sheet goes before the engine it runs in.
    QQmlEngine engine;
    std::unique_ptr<QObject> item;
    QStringList warnings;

    Sheet(const char *file, const QVariantMap &properties)
    {
        // The module's import path: a sheet uses the shared parts of other folders.
        prepareQmlEngine(engine);
        // Connected before the sheet is created, so that warnings from its first bindings are
        // caught too.
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &list) {
            for (const auto &w : list)
                warnings << w.toString();
        });
        QQmlComponent component(&engine, QUrl(moduleFileUrl(QString::fromLatin1(file))));
        item.reset(component.createWithInitialProperties(properties));
        for (const auto &e : component.errors())
            warnings << e.toString();
    }

    // Every visual item below the sheet, Repeater-made ones included.
    static void collect(QQuickItem *at, QList<QQuickItem *> &out)
    {
        // Follows visual children rather than QObject children, because a Repeater's delegates
        // hang below its visual parent. Each item is listed before its own children, which settles
        // what "first" means in button().
        for (QQuickItem *child : at->childItems()) {
            out << child;
            collect(child, out);
        }
    }
    QList<QQuickItem *> items() const
    {
        // Call this only once item is known to be a loaded visual item: collect() follows the
        // pointer without checking it.
        QList<QQuickItem *> all;
        collect(qobject_cast<QQuickItem *>(item.get()), all);
        return all;
    }

    // The first button whose text starts with the given text.
    QObject *button(const QString &text) const
    {
        // The class is matched by name, so no private Qt Quick header is needed. With no match the
        // result is null, so callers assert it before clicking.
        for (QQuickItem *child : items())
            if (child->inherits("QQuickAbstractButton") && child->property("text").toString().startsWith(text))
                return child;
        return nullptr;
    }
};

TEST(BillingSheets, PortionPickerAnswersTheChosenIndex)
{
    // The order hands the price over as the text the bill takes.
    const QVariantList choices{QVariantMap{{"label", "Small"}, {"price", "40.00"}},
                               QVariantMap{{"label", "Large"}, {"price", QVariant()}}};
    Sheet sheet("sales/screens/billing/views/PortionPickerSheet.qml",
                {{"title", "Select Portion"}, {"productName", "Tea"}, {"choices", choices}});
    ASSERT_TRUE(sheet.item) << sheet.warnings.join("\n").toStdString();
    // The signal is declared in QML and has no C++ member to point to, hence the string form.
    QSignalSpy done(sheet.item.get(), SIGNAL(done(QVariant)));
    ASSERT_TRUE(sheet.button("Small\n40.00"));
    ASSERT_TRUE(sheet.button("Large"));
    // Raises the button's signal directly, so the sheet needs no window or mouse event. Large is
    // chosen because its index is 1: toInt() also gives 0 for a missing answer, which would look
    // like Small.
    QMetaObject::invokeMethod(sheet.button("Large"), "clicked");
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0][0].value<QVariant>().toInt(), 1);
    // Checked last, so that warnings raised by the click count as well.
    EXPECT_TRUE(sheet.warnings.isEmpty()) << sheet.warnings.join("\n").toStdString();
}

TEST(BillingSheets, LineEditorOpensWithTheLineAndAnswersWhatWasTyped)
{
    const ProductModel tea = ProductModel::fromJson(Json{{"name", "Tea"}, {"price", 12.5}, {"quantity", 2}});
    Sheet sheet("sales/screens/billing/views/LineEditorSheet.qml",
                {{"title", "Edit Product"}, {"confirmLabel", "Update"}, {"product", QVariant::fromValue(tea)},
                 {"taxRate", 10.0}, {"currencySymbol", "$"}});
    ASSERT_TRUE(sheet.item) << sheet.warnings.join("\n").toStdString();
    QSignalSpy done(sheet.item.get(), SIGNAL(done(QVariant)));
    const auto field = [&](const char *name) { return sheet.item->findChild<QObject *>(name); };
    ASSERT_TRUE(field("priceField") && field("amountField") && field("grossField") && field("nameField"));
    EXPECT_EQ(field("nameField")->property("text").toString(), "Tea");
    EXPECT_EQ(field("amountField")->property("text").toString(), "2.0");
    // The price field holds the net price: 12.50 plus 10% tax is 13.75 gross, and two of them make
    // 27.50.
    EXPECT_EQ(field("priceField")->property("text").toString(), "12.50");
    EXPECT_EQ(field("grossField")->property("text").toString(), "13.75");
    EXPECT_EQ(field("totalRowValue")->property("text").toString(), "$27.50");

    // What the cashier types goes through the sheet's form, as the fields hand it on.
    auto *form = sheet.item->findChild<LineEditorForm *>();
    ASSERT_TRUE(form);
    // The total has to follow the form by itself: 3 x 13.75 = 41.25.
    form->setAmountText(QStringLiteral("3"));
    EXPECT_EQ(field("totalRowValue")->property("text").toString(), "$41.25");
    QObject *update = sheet.button("Update");
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->property("enabled").toBool());
    QMetaObject::invokeMethod(update, "clicked");
    ASSERT_EQ(done.size(), 1);
    const QVariantMap result = done[0][0].value<QVariant>().toMap();
    EXPECT_EQ(result.value("name").toString(), "Tea");
    // The answer carries the net price, not the 13.75 with tax, together with the newly typed
    // quantity.
    EXPECT_EQ(result.value("price").toDouble(), 12.5);
    EXPECT_EQ(result.value("quantity").toDouble(), 3.0);
    EXPECT_TRUE(sheet.warnings.isEmpty()) << sheet.warnings.join("\n").toStdString();
}

} // namespace
