// Product labels: rendered by the backend, printed by the saved label printer
// (a network printer simulated on 127.0.0.1).
#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "printers/services/printer_service.h"
#include "catalogue/screens/create_product/controllers/product_label_printer.h"
#include "support/printer_simulator.h"
#include "support/signed_in_member.h"

#include <QTest>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// Gives each test a signed-in member, a way to insert products through the backend, and a saved
// label printer that leads to the simulator.
class ProductLabels : public SignedInMemberFixture
{
protected:
    // The port and the saved printer outlive the fixture object. Left in place, they would point
    // the next test at a simulator that is gone, and WithoutALabelPrinterNothingIsSent needs no
    // printer to be saved.
    void TearDown() override
    {
        PrinterService::instance().setNetworkPort(PrinterService::kNetworkPort);
        awaitTask(SecureStorage::clearLabelPrinter());
        SignedInMemberFixture::TearDown();
    }

    QString product(const std::string &name)
    {
        const Json row = insert("products", Json::array({{{"name", name}, {"price", 3.5}, {"barcode", "ABC-1"}}}));
        return QString::fromStdString(row[0]["id"].get<std::string>());
    }

    // The saved record carries only the host, so the simulator's port has to be set on
    // PrinterService separately.
    void saveLabelPrinter(const PrinterSimulator &printer)
    {
        PrinterService::instance().setNetworkPort(printer.port());
        awaitTask(SecureStorage::saveLabelPrinter(SavedPrinter{printer.host(), QStringLiteral("Labels"),
                                                               PrinterConnectionType::NETWORK, std::nullopt,
                                                               std::nullopt, std::nullopt}));
    }
};

TEST_F(ProductLabels, TheLabelPrinterReceivesTheZplWithItsCopies)
{
    PrinterSimulator printer;
    ASSERT_TRUE(printer.start());
    saveLabelPrinter(printer);
    // The name is made of ZPL commands: ^XZ ends a label and ~JA cancels jobs. Sent raw, it would
    // cut the label short.
    const QString id = product("^XZ~JA");
    ProductLabelPrinter labels(ProductServices(*client), [id] { return std::optional<QString>(id); });
    Messenger::instance().clearHistory();
    // The spaces around the 3 must not matter. The call returns before the printing is over, hence
    // the two waits below.
    labels.printCount(QStringLiteral(" 3 "));
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    // The job can reach the printer before the controller has finished, so the message is read
    // only after the printing flag drops.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !labels.isPrintingLabel(); }, 10000));
    // The member is told the labels went out.
    EXPECT_EQ(Messenger::instance().history(), QStringList{trParams(QStringLiteral("labels_printed"), {{"count", "3"}})});
    const QByteArray zpl = printer.lastJob();
    EXPECT_TRUE(zpl.startsWith("^XA")) << zpl.toStdString();
    // The copies travel as ^PQ3 inside one job; the label is not sent three times.
    EXPECT_TRUE(zpl.contains("^PQ3^XZ")) << zpl.toStdString();
    // The name's commands stay field text.
    EXPECT_TRUE(zpl.contains("^FH^FD_5EXZ_7EJA^FS")) << zpl.toStdString();
    // The escaped name writes ^ as _5E and ~ as _7E, their hex codes, so the raw pair may not
    // occur anywhere in the job.
    EXPECT_FALSE(zpl.contains("^XZ~JA"));
    EXPECT_TRUE(zpl.contains("^BCN,70,Y,N,N^FDABC-1^FS")) << zpl.toStdString();
}

TEST_F(ProductLabels, CopiesAreCheckedBeforeAnythingIsPrinted)
{
    PrinterSimulator printer;
    ASSERT_TRUE(printer.start());
    saveLabelPrinter(printer);
    const QString id = product("Tea");
    ProductLabelPrinter labels(ProductServices(*client), [id] { return std::optional<QString>(id); });
    struct Case
    {
        QString typed;
        int copies;      // what copiesOf reads
        bool refused;    // the "at most" toast
    };
    // copiesOf does not clamp: -4 and 1000 come back as typed, and text that is no number, empty
    // included, counts as 1. Enforcing the range is left to printCount, tried below.
    const std::vector<Case> cases = {
        {"0", 0, false}, {"-4", -4, false}, {"1000", 1000, true}, {"abc", 1, false}, {"", 1, false}, {"999", 999, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(ProductLabelPrinter::copiesOf(c.typed), c.copies);
    }
    for (const QString typed : {QStringLiteral("0"), QStringLiteral("-4"), QStringLiteral("1000")}) {
        Messenger::instance().clearHistory();
        labels.printCount(typed);
        // Checked right after the call, without waiting: a refused count must not even start a
        // print.
        EXPECT_FALSE(labels.isPrintingLabel());
        if (typed == "1000") {
            ASSERT_EQ(Messenger::instance().history().size(), 1);
            EXPECT_TRUE(Messenger::instance().history().first().contains(ProductLabelPrinter::kTooManyCopies));
        }
    }
    // A reachable printer is saved in this test, so zero connections come from the check on the
    // count and not from a missing printer.
    EXPECT_EQ(printer.connectionCount(), 0);
}

TEST_F(ProductLabels, WithoutALabelPrinterNothingIsSent)
{
    const QString id = product("Tea");
    ProductLabelPrinter labels(ProductServices(*client), [id] { return std::optional<QString>(id); });
    awaitTask(labels.printProductLabel(1, id));
    ASSERT_FALSE(Messenger::instance().history().isEmpty());
    EXPECT_TRUE(Messenger::instance().history().last().contains(ProductLabelPrinter::kNoLabelPrinter));
    EXPECT_FALSE(labels.isPrintingLabel());

    // Another store's product renders nothing and shows nothing more.
    Messenger::instance().clearHistory();
    // The row goes in by SQL because it belongs to a store the signed-in member is not part of. No
    // printer is saved here either, yet no message about that appears, so a product that cannot be
    // rendered ends the attempt before the missing printer is reported.
    const TestBackend::Member other = backend.createStoreWithMember("Other");
    backend.sql("INSERT INTO products (id, store_id, name) VALUES ('p-other', ?, 'Theirs')", {other.storeId});
    awaitTask(labels.printProductLabel(1, QStringLiteral("p-other")));
    EXPECT_TRUE(Messenger::instance().history().isEmpty());
}

} // namespace
} // namespace orvek::test
