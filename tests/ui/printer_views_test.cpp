/*
 * Shows the printer screens, their device list and the bill preview in an offscreen host, and
 * checks that they raise no QML warning, leave no English in Arabic and centre the text of an
 * empty list. The set-up gives the shared PrinterService test doubles in place of real devices and
 * fills the secure storage that the controllers read. A screen test then loads the view with a
 * fresh controller, starts it with onInit where data is needed, and waits until the lists are
 * filled. At the end the controller is deleted before the view closes, and the collected problems
 * are read last.
 */
#include "app_startup.h"
#include "core/router.h"
#include "printers/services/printer_service.h"
#include "core/storages/secure_storage.h"
#include "sales/screens/bill_preview/controllers/bill_preview_controller.h"
#include "printers/screens/add_printer/controllers/add_printer_controller.h"
#include "printers/screens/printer/controllers/printer_controller.h"
#include "printers/screens/screen_printer/controllers/screen_printer_controller.h"
#include "support/await_task.h"
#include "support/orvek_qml_plugin.h"
#include "support/qml_view_host.h"
#include "support/recording_spooler.h"
#include "support/scripted_ble_scanner.h"
#include "support/scripted_bluetooth_link.h"
#include "support/secure_store_fixture.h"
#include "support/untranslated_texts.h"
#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvek;
using orvek::test::awaitTask;

namespace {

// Address comes before name, and the three trailing optional fields stay empty.
SavedPrinter printer(const QString &address, const QString &name, PrinterConnectionType type)
{
    return SavedPrinter{address, name, type, std::nullopt, std::nullopt, std::nullopt};
}

// Every printer screen loads offscreen, with data in its lists, without a single
// QML warning.
class PrinterViewsTest : public orvek::test::SecureStoreFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, because the saves below write to the secure storage it prepares.
        SecureStoreFixture::SetUp();
        // The names are set before the spooler is moved into the transport; after the move this
        // pointer is empty.
        auto spooler = std::make_unique<orvek::test::RecordingSpooler>();
        spooler->names = {QStringLiteral("EPSON TM-T20")};
        PrinterService::instance().setTransport(std::make_unique<ReceiptPrinterTransport>(
            std::move(spooler), std::make_unique<orvek::test::ScriptedBleScanner>()));
        PrinterService::instance().setBluetoothLink(std::make_unique<orvek::test::ScriptedBluetoothLink>());
        // The tests count on this data: three saved printers, one network entry kept in a list of
        // its own, and one preview. The preview's key, "till - 1", is the address of the second
        // saved printer.
        awaitTask(SecureStorage::savePrintersList({printer("10.0.0.1", "Counter", PrinterConnectionType::NETWORK),
            printer("till - 1", "Screen Printer", PrinterConnectionType::NETWORK),
            printer("EPSON", "EPSON", PrinterConnectionType::USB)}));
        awaitTask(SecureStorage::saveNetworkPrinters({{{"name", "Bar"}, {"ip", "10.0.0.5"}}}));
        awaitTask(SecureStorage::saveScreenPreview(
            QStringLiteral("till - 1"), QStringLiteral("      ORVEK CAFE\nTea x2        40.00\n")));
    }

    void TearDown() override
    {
        // The view goes before the store underneath it is taken down.
        host.close();
        SecureStoreFixture::TearDown();
    }

    QStringList problems() const { return host.problems(); }

    // Leaving a route releases its controller while the page is still on screen
    // (the pop transition); the page must take that quietly.
    void releaseControllerThenView(QObject *controller)
    {
        // Takes over the controller, which is why tests create it with new and must not touch it
        // afterwards. Settling between the delete and the close lets the bindings run again
        // without their controller while the page still exists; closing first would leave that
        // case untested.
        delete controller;
        host.settle();
        host.close();
    }

    void load(const QString &file, QObject *controller)
    {
        // The parameter is a plain QObject pointer, so one helper serves all the controllers. A
        // failed ASSERT ends this helper, not the test that called it.
        ASSERT_NE(host.show(file, {{QStringLiteral("controller"), QVariant::fromValue(controller)}}), nullptr)
            << host.error.toStdString();
    }

    orvek::test::QmlViewHost host;
};

TEST_F(PrinterViewsTest, PrinterViewLoadsCleanly)
{
    auto *controller = new PrinterController;
    load(QStringLiteral("printers/screens/printer/views/PrinterView.qml"), controller);
    controller->onInit();
    // All three printers from SetUp have to arrive. The limit is 20 seconds, where qWaitFor on its
    // own gives up after five.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isLoading() && controller->printers().size() == 3; }, 20000));
    host.settle();
    // Removes an entry while its card is on screen, so the list also has to lose an item without a
    // warning.
    awaitTask(controller->deletePrinter(controller->printers().first()));
    host.settle();
    releaseControllerThenView(controller);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// In Arabic the printers list, its hint lines and its cards, and the device list's
// hint lines read through the tables: no English text of theirs is left.
TEST_F(PrinterViewsTest, PrinterScreensShowNoEnglishInArabic)
{
    auto &translations = AppTranslations::instance();
    const QString before = translations.language();
    // Switched before any view is loaded, so the first texts a view shows are already the Arabic
    // ones. The earlier language is put back at the end because the translations are shared by the
    // whole process.
    translations.setLanguage(QStringLiteral("ar"));
    const QHash<QString, QString> faults = orvek::test::untranslatedTextsOf(QStringLiteral("ar"));
    // Uses the search for leftover texts to find a wanted one: with a table of the single entry
    // {text, text}, a non-empty answer means that the view shows it.
    const auto shows = [this](const QString &text) {
        return !orvek::test::untranslatedTextsShown(host.view, {{text, text}}).isEmpty();
    };

    auto *controller = new PrinterController;
    load(QStringLiteral("printers/screens/printer/views/PrinterView.qml"), controller);
    controller->onInit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isLoading() && controller->printers().size() == 3; }, 20000));
    host.settle();
    QStringList english = orvek::test::untranslatedTextsShown(host.view, faults);
    EXPECT_TRUE(shows(trKey("default_printer_hint")));
    // The first saved printer is number 1. Its name is stored data, so "Counter" stays as it is
    // inside the Arabic line, while the figure goes through shownFigure.
    EXPECT_TRUE(shows(trParams("printer_number_name", {{"number", shownFigure("1")}, {"name", "Counter"}})));
    releaseControllerThenView(controller);

    // The device list stays empty for each connection type, which brings up that type's own hint
    // lines.
    for (const char *type : {"NETWORK", "USB", "BLUETOOTH"}) {
        ASSERT_NE(host.show(QStringLiteral("printers/widgets/PrinterDeviceList.qml"),
                            {{QStringLiteral("devices"), QVariantList()}, {QStringLiteral("connectionType"), type}}),
                  nullptr)
            << host.error.toStdString();
        host.settle();
        english.append(orvek::test::untranslatedTextsShown(host.view, faults));
    }
    // BLUETOOTH is the last type of the loop, so its list is the one still on screen here.
    EXPECT_TRUE(shows(trKey("bluetooth_printer_on_hint")));
    // Closed before the language goes back, so that the switch does not reach a view still on
    // screen.
    host.close();
    translations.setLanguage(before);
    EXPECT_TRUE(english.isEmpty()) << english.join('\n').toStdString();
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(PrinterViewsTest, AddPrinterViewLoadsCleanly)
{
    auto *controller = new AddPrinterController;
    load(QStringLiteral("printers/screens/add_printer/views/AddPrinterView.qml"), controller);
    controller->onInit();
    // The saved network printer is loaded apart from the other lists, and edited next.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return controller->devices().size() >= 4 && !controller->networkPrinters().isEmpty();
    }, 20000));
    controller->startEditing(controller->networkPrinters().first());
    host.settle();
    controller->stopEditing();
    host.settle();
    // Has to come before the release, which deletes the controller.
    controller->onClose();
    releaseControllerThenView(controller);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(PrinterViewsTest, ScreenPrinterViewLoadsCleanly)
{
    auto *controller = new ScreenPrinterController;
    load(QStringLiteral("printers/screens/screen_printer/views/ScreenPrinterView.qml"), controller);
    controller->onInit();
    // Of the three saved printers only "till - 1" has a stored preview, hence one entry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isLoading() && controller->previews().size() == 1; }, 20000));
    host.settle();
    releaseControllerThenView(controller);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// In Arabic the add-printer screen's title and tabs, its screen printer tab, and the
// screen printer screen read through the tables: no English text of theirs is left.
TEST_F(PrinterViewsTest, AddingAndScreenPrintersShowNoEnglishInArabic)
{
    const orvek::test::ScreensInLanguage arabic(QStringLiteral("ar"));
    // A reference into the object above, which therefore has to live as long as the faults are
    // used.
    const auto &faults = arabic.faults;
    const auto shows = [this](const QString &text) { return orvek::test::showsText(host.view, text); };

    auto *adding = new AddPrinterController;
    load(QStringLiteral("printers/screens/add_printer/views/AddPrinterView.qml"), adding);
    adding->onInit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return adding->devices().size() >= 4; }, 20000));
    host.settle();
    QStringList english = orvek::test::untranslatedTextsShown(host.view, faults);
    EXPECT_TRUE(shows(trKey("printer_devices")));
    EXPECT_TRUE(shows(trKey("printer_tab_network")));
    QQuickItem *tabs = orvek::test::QmlViewHost::firstNamed(host.view, QStringLiteral("printerTabs"));
    ASSERT_NE(tabs, nullptr);
    // The network tab: the form's captions and example names, the saved entry, and
    // what is wrong with a typed address.
    tabs->setProperty("currentIndex", 1);
    host.settle();
    english.append(orvek::test::untranslatedTextsShown(host.view, faults));
    EXPECT_TRUE(shows(trKey("printer_name_optional")));
    EXPECT_TRUE(shows(trKey("printer_ip_address")));
    EXPECT_TRUE(shows(trKey("printer_name_examples")));
    // The first address has three numbers instead of four; the second has all four but a port
    // behind them. Each has to bring up its own message.
    for (const auto &[typed, problem] : {std::pair{"10.0.0", "printer_ip_four_numbers"}, std::pair{"10.0.0.9:9100", "printer_ip_without_port"}}) {
        SCOPED_TRACE(typed);
        // Looked up again in each round, so the test does not depend on the field outliving the
        // previous entry.
        QQuickItem *ip = orvek::test::QmlViewHost::firstNamed(host.view, QStringLiteral("ipField"));
        ASSERT_NE(ip, nullptr);
        ip->setProperty("text", QString::fromLatin1(typed));
        // Setting the property changes only the text; the signal is raised by hand in place of the
        // Enter key.
        QMetaObject::invokeMethod(ip, "accepted");
        host.settle();
        EXPECT_EQ(orvek::test::QmlViewHost::firstNamed(host.view, QStringLiteral("ipProblem"))->property("text").toString(),
                  trKey(problem));
        english.append(orvek::test::untranslatedTextsShown(host.view, faults));
    }
    tabs->setProperty("currentIndex", 2);
    host.settle();
    english.append(orvek::test::untranslatedTextsShown(host.view, faults));
    EXPECT_TRUE(shows(trKey("screen_printer_description")));
    adding->onClose();
    releaseControllerThenView(adding);

    auto *screens = new ScreenPrinterController;
    load(QStringLiteral("printers/screens/screen_printer/views/ScreenPrinterView.qml"), screens);
    screens->onInit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screens->isLoading() && screens->previews().size() == 1; }, 20000));
    host.settle();
    english.append(orvek::test::untranslatedTextsShown(host.view, faults));
    EXPECT_TRUE(shows(trKey("screen_printers")));
    // Number 2 although a single preview is listed: "till - 1" is the second of the printers saved
    // in SetUp.
    EXPECT_TRUE(shows(trParams("printer_number", {{"number", shownFigure("2")}})));
    EXPECT_TRUE(shows(trKey("screen_printer"))); // the stored English name is not shown
    releaseControllerThenView(screens);
    EXPECT_TRUE(english.isEmpty()) << english.join('\n').toStdString();
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(PrinterViewsTest, BillPreviewViewSaysItIsThere)
{
    // onInit is not called, as the test looks only at a fixed text.
    auto *controller = new BillPreviewController;
    load(QStringLiteral("sales/screens/bill_preview/views/BillPreviewView.qml"), controller);
    QObject *text = host.view->findChild<QObject *>(QStringLiteral("workingText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->property("text").toString(), "BillPreviewView is working");
    releaseControllerThenView(controller);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// A type without printers says so in the middle of the list, whichever way the
// screen reads.
TEST_F(PrinterViewsTest, AnEmptyListSaysSoInItsMiddle)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        // The direction belongs to the whole application, so it is set back after the loop for the
        // tests that follow.
        QGuiApplication::setLayoutDirection(direction);
        ASSERT_NE(host.show(QStringLiteral("printers/widgets/PrinterDeviceList.qml"),
                            {{QStringLiteral("devices"), QVariantList()}, {QStringLiteral("connectionType"), "NETWORK"}}),
                  nullptr)
            << host.error.toStdString();
        host.settle();
        for (const QString &text : {QStringLiteral("No Network printers found"),
                                    QStringLiteral("Add a printer using the IP address")}) {
            QQuickItem *label = nullptr;
            // Items with the right text that are hidden do not count; if several are visible, the
            // last one found is measured.
            for (QQuickItem *item : host.view->findChildren<QQuickItem *>())
                if (item->property("text").toString() == text && item->isVisible())
                    label = item;
            ASSERT_NE(label, nullptr) << text.toStdString();
            const QRectF shown = label->mapRectToItem(host.view, QRectF(0, 0, label->width(), label->height()));
            // The text is taken to be centred in its label. In a view 420 wide, a label at 60 with
            // width 300 and content 180 has its ink start at 60 + 60 = 120, and its middle at 120
            // + 90 = 210, half the view.
            const qreal inkStart = shown.left() + (label->width() - label->property("contentWidth").toReal()) / 2;
            EXPECT_NEAR(inkStart + label->property("contentWidth").toReal() / 2, host.view->width() / 2, 2)
                << text.toStdString();
            // Catches text too wide for the view, which the middle alone does not show: content of
            // 500 in a label of 420 at 0 starts at -40, yet its middle is still 210.
            EXPECT_GE(inkStart, 0) << text.toStdString();
        }
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

} // namespace
