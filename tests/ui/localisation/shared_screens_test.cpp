/*
 * Checks that the localisation screen, its sheets and the shared widgets can be built from the QML
 * in the resources, and that ScreenLayout limits its width. load() builds one file, sizes it and
 * runs the event loop once. Engine warnings and component errors end up in the same list, which
 * the loading tests expect to be empty at their end. Controllers go through the shared registry,
 * cleared before and after each test so that none carries over.
 */
#include "store/controllers/localisation_controller.h"
#include "core/registry.h"
#include "store/country_picker/country_picker_helper.h"
#include "support/secure_store_fixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <memory>

namespace orvek {
namespace {

// Loads QML files of the module offscreen and collects every warning the engine gives.
class ScreenLoad : public test::SecureStoreFixture
{
protected:
    void SetUp() override
    {
        SecureStoreFixture::SetUp();
        ControllerRegistry::instance().clear();
        // The import path must be set before the first component is made, or the module's own
        // imports would not resolve.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &list) {
            for (const auto &warning : list) {
                // Flags are network images; a machine without network gets the
                // fallback icon, which is what a shop offline sees too.
                if (warning.description().contains(QLatin1String("QQuickImage: Host")))
                    continue;
                warnings.append(warning.toString());
            }
        });
    }
    // Drops the controllers before the base fixture takes down the storage they were made with.
    void TearDown() override
    {
        ControllerRegistry::instance().clear();
        SecureStoreFixture::TearDown();
    }

    // Returns null if the file does not compile, with the reason added to the warnings. Otherwise
    // the caller owns the object, and it is destroyed when the result is dropped.
    std::unique_ptr<QObject> load(const QString &file, const QVariantMap &properties = {})
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Orvek/") + file));
        if (!component.isReady()) {
            warnings.append(component.errorString());
            return nullptr;
        }
        // The properties are set during creation, so required ones are satisfied and bindings do
        // not first run against a missing controller.
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        if (auto *item = qobject_cast<QQuickItem *>(object.get())) {
            item->setWidth(1200);
            item->setHeight(800);
        }
        // Runs work that was put off during creation, so that its warnings are collected too.
        QCoreApplication::processEvents();
        return object;
    }

    QQmlEngine engine;
    QStringList warnings;
};

TEST_F(ScreenLoad, LocalisationScreenAndItsSheetsLoadWithoutWarnings)
{
    auto *controller = ControllerRegistry::instance().put(new LocalisationController, true);
    const QVariantMap withController{{"controller", QVariant::fromValue<QObject *>(controller)}};
    // Builds the screen both without and with the right to edit, since each may use different
    // bindings.
    for (const bool canEdit : {false, true}) {
        QVariantMap properties = withController;
        properties.insert("canEdit", canEdit);
        auto view = load("store/screens/localisation/views/LocalisationView.qml", properties);
        ASSERT_TRUE(view) << warnings.join(QLatin1Char(10)).toStdString();
    }
    QVariantMap sheet = withController;
    sheet.insert("title", "Select Country");
    // Each option is a code and a name joined by a bar, and the current value has to use the same
    // form to match one of them.
    sheet.insert("options", QStringList{"IN|India", "DE|Germany"});
    sheet.insert("current", "IN|India");
    sheet.insert("countryOptions", true);
    EXPECT_TRUE(load("store/screens/localisation/views/LocalisationSelectorSheet.qml", sheet));

    auto *picker = ControllerRegistry::instance().put(new CountryPickerController);
    EXPECT_TRUE(load("store/country_picker/CountryPickerSheet.qml",
                     {{"controller", QVariant::fromValue<QObject *>(picker)}}));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(ScreenLoad, SharedPartsLoadWithoutWarnings)
{
    for (const char *file : {"widgets/InternetConnectionError.qml", "widgets/QRScannerView.qml", "widgets/LiveClock.qml",
                             "widgets/PoweredByFooter.qml", "widgets/AppBackground.qml", "core/utils/ShimmerCard.qml",
                             "widgets/FlagImage.qml"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(load(QString::fromLatin1(file)));
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(ScreenLoad, ScreenLayoutFillsNarrowWindowsAndCentresWideOnes)
{
    QQmlComponent component(&engine);
    // The component is written inline so that the child simply fills the layout: its width and
    // position then show the space the layout gives.
    component.setData(R"(
        import QtQuick
        import Orvek
        ScreenLayout { Rectangle { objectName: "child"; anchors.fill: parent } }
    )", QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto *layout = qobject_cast<QQuickItem *>(object.get());
    auto *child = layout->findChild<QQuickItem *>("child");
    ASSERT_TRUE(child);
    layout->setHeight(500);
    // One pixel below the limit of 700, the child still takes the full width.
    layout->setWidth(699);
    EXPECT_EQ(child->width(), 699);
    layout->setWidth(1200);
    EXPECT_EQ(child->width(), 700);
    const QPointF topLeft = child->mapToItem(layout, QPointF(0, 0));
    // At 1200 wide the child stops at 700, which leaves 500 over, or 250 on each side.
    EXPECT_EQ(topLeft, QPointF(250, 0));
}

} // namespace
} // namespace orvek
