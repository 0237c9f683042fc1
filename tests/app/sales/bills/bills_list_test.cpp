// The bills list against a real local backend: the bill query's conditions,
// pages of ten, and what each entry shows of its payment and customer.
#include "core/translations/app_translations.h"
#include "core/utils/text_direction.h"
#include "sales/screens/bills/controllers/bills_controller.h"
#include "sales/services/bills_services.h"
#include "support/scoped_time_zone.h"
#include "support/signed_in_member.h"
#include "support/untranslated_texts.h"

#include <QTest>
#include <QUuid>

using namespace orvek;
using namespace orvek::test;

namespace {

// A bill to insert. The defaults describe a plain sale without a customer; a null customer is
// stored as SQL NULL, not as an empty name.
struct SeedBill
{
    QString invoice;
    double total;
    std::string createdAt; // UTC
    const char *type = "sale";
    const char *customer = nullptr;
};

class BillsList : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        // A second store in the same backend. Its bills must stay out of the results of the
        // signed-in member's queries.
        other = backend.createStoreWithMember("Other Shop");
    }

    // Inserts a bill straight into the table, so a test can choose its creation time, type and
    // invoice number, and returns the new id. metadataMethod goes into the bill's metadata only; a
    // row in payments has to be inserted separately.
    std::string seed(const std::string &storeId, const SeedBill &bill, const char *customerId = nullptr,
                     const char *metadataMethod = nullptr)
    {
        const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        // Without a method the metadata is an empty object, not null.
        const Json metadata = metadataMethod ? Json{{"payment_method", metadataMethod}} : Json::object();
        backend.sql("INSERT INTO bills (id, store_id, invoice_number, grand_total, created_at, metadata, "
                    "transaction_type, customer_name, customer_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {id, storeId, bill.invoice.toStdString(), bill.total, bill.createdAt, metadata.dump(), bill.type,
                     bill.customer ? Json(bill.customer) : Json(), customerId ? Json(customerId) : Json()});
        return id;
    }

    // 25 bills of this store, INV-001 to INV-025, i * 10.00 each, an hour apart from
    // 1 March; and 5 of another store whose numbers would match every search.
    void seedStores()
    {
        // Kolkata is 5 h 30 min ahead of UTC, so its 3 to 5 March run from 2 March 18:30 to 5
        // March 18:29:59 UTC. That takes in bills 8, 9 and 10. Days cut in UTC would give 9, 10
        // and 11, so a zone mistake shows in the result.
        static const char *times[] = {
            "2026-03-01T01:00:00.000+00:00", "2026-03-01T02:00:00.000+00:00", "2026-03-01T03:00:00.000+00:00",
            "2026-03-01T04:00:00.000+00:00", "2026-03-01T05:00:00.000+00:00", "2026-03-01T06:00:00.000+00:00",
            "2026-03-02T18:00:00.000+00:00", // 2 March 23:30 in Kolkata
            "2026-03-02T19:00:00.000+00:00", // 3 March 00:30 in Kolkata
            "2026-03-04T10:00:00.000+00:00", "2026-03-05T18:00:00.000+00:00", // 5 March 23:30 in Kolkata
            "2026-03-05T18:45:00.000+00:00",                                   // 6 March 00:15 in Kolkata
        };
        for (int i = 1; i <= 25; ++i) {
            // Bills 12 to 25 fall on 10 March from 01:00 to 14:00 UTC. A higher number is
            // therefore also a newer bill, which the tests of page order rely on.
            SeedBill bill{QStringLiteral("INV-%1").arg(i, 3, 10, QLatin1Char('0')), i * 10.0,
                          i <= 11 ? std::string(times[i - 1])
                                  : QStringLiteral("2026-03-10T%1:00:00.000+00:00").arg(i - 11, 2, 10, QLatin1Char('0')).toStdString()};
            if (i == 20 || i == 21)
                bill.type = "refund";
            // This name holds both "ann" and "12". The bill is found by a search for 12 through
            // its customer and not its number, and it is the one that meets both conditions when
            // search and customer are combined.
            if (i == 3)
                bill.customer = "Joann 12";
            if (i == 4)
                bill.customer = "Ann";
            if (i == 12)
                bill.customer = "Bob";
            ids[bill.invoice] = seed(member.storeId, bill);
        }
        for (int i = 1; i <= 5; ++i)
            seed(other.storeId, {QStringLiteral("OTH-%1").arg(i + 10), 50.0, "2026-03-04T10:00:00.000+00:00", "sale",
                                 "Ann 12"});
    }

    // Runs one query and returns the invoice numbers sorted, so the comparison does not depend on
    // the order of the answer. A failed fetch is recorded as a test failure and then reads as an
    // empty list.
    QStringList invoices(const BillQuery &query)
    {
        QStringList out;
        const auto bills = awaitTask(BillsServices(*client).fetchBills(query));
        EXPECT_TRUE(bills.has_value());
        for (const auto &bill : bills.value_or(QList<BillsModel>{}))
            out << bill.invoiceNumber.value_or(QString());
        out.sort();
        return out;
    }

    // Both ends are included. The number is padded to three digits as in seedStores.
    static QStringList range(int first, int last)
    {
        QStringList out;
        for (int i = first; i <= last; ++i)
            out << QStringLiteral("INV-%1").arg(i, 3, 10, QLatin1Char('0'));
        return out;
    }

    TestBackend::Member other;
    QHash<QString, std::string> ids;
};

TEST_F(BillsList, ConditionsNarrowTheCallersStoreOnly)
{
    // Has to be set before the local times below are built and stay in force while the queries
    // run, since Qt converts Qt::LocalTime through the process's current zone.
    ScopedTimeZone kolkata("Asia/Kolkata");
    seedStores();
    const auto local = [](int day, int h, int m, int s) {
        return QDateTime(QDate(2026, 3, day), QTime(h, m, s), Qt::LocalTime);
    };
    struct Case
    {
        const char *name;
        BillQuery query;
        QStringList expected;
    };
    // Conditions in one query must all hold, texts are trimmed (" 12 " finds what "12" does), and
    // both ends of the amounts count: 100 and 150 are bills 10 and 15. The last case adds no
    // condition and so gets the newest page of ten, 16 to 25. maxAmount stands before minAmount
    // because designated initialisers must follow the order of declaration.
    const std::vector<Case> cases = {
        {"search 12 in number or customer", {.searchQuery = QStringLiteral(" 12 ")},
         {"INV-003", "INV-012"}},
        {"search 12 with customer ann", {.customerName = QStringLiteral("ann"), .searchQuery = QStringLiteral("12")},
         {"INV-003"}},
        {"customer in any case", {.customerName = QStringLiteral("ANN")}, {"INV-003", "INV-004"}},
        {"invoice number exactly", {.invoiceNumber = QStringLiteral("INV-007")}, {"INV-007"}},
        {"refunds", {.transactionType = QStringLiteral("refund")}, {"INV-020", "INV-021"}},
        {"amounts from 100 to 150", {.maxAmount = Money::fromCents(15000), .minAmount = Money::fromCents(10000)},
         range(10, 15)},
        {"3 to 5 March in the shop's zone", {.from = local(3, 0, 0, 0), .to = local(5, 23, 59, 59)},
         {"INV-008", "INV-009", "INV-010"}},
        {"quotes, commas, brackets and backslashes are plain text",
         {.searchQuery = QStringLiteral("a\"b,c(d)\\e")}, {}},
        {"a percent sign is no wildcard", {.searchQuery = QStringLiteral("%")}, {}},
        {"blank texts add nothing",
         {.customerName = QStringLiteral("  "), .invoiceNumber = QString(), .searchQuery = QStringLiteral(" ")},
         range(16, 25)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(invoices(c.query), c.expected);
    }
    // Shows that the texts with quotes and brackets found nothing because nothing matched, and not
    // because a query failed and was reported.
    EXPECT_TRUE(reports.empty());
}

TEST_F(BillsList, TenBillsEndOnAnEmptySecondPage)
{
    seedStores();
    BillsController controller(*client);
    controller.onInit();
    // Limits of 10.00 and 100.00 select bills 1 to 10, exactly one full page. They are set before
    // refresh so that the first page is already filtered.
    controller.setMinAmount(Money::fromCents(1000));
    controller.setMaxAmount(Money::fromCents(10000));
    PagingController &paging = *controller.pagingController();
    paging.refresh();
    // qWaitFor keeps the event loop running, which the asynchronous load needs in order to finish.
    // The count is part of the condition because "not loading" alone could also hold before
    // anything has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !paging.isLoadingFirstPage() && paging.count() == 10; }));
    // A full page cannot tell whether more bills follow, so the next offset is 10 even though no
    // eleventh bill matches.
    EXPECT_EQ(paging.nextPageKey(), 10);
    // Showing the last entry is what asks for the next page.
    paging.itemShown(9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paging.pageKeys().size() == 2 && !paging.isLoadingNextPage(); }));
    EXPECT_EQ(paging.count(), 10);
    // The empty second page adds a page key but no entries, and it clears the next key so that
    // paging stops.
    EXPECT_EQ(paging.nextPageKey(), std::nullopt);
    // Newest first.
    EXPECT_TRUE(paging.at(0).toMap().value("title").toString().endsWith(QStringLiteral(" #") + leftToRight(QStringLiteral("INV-010"))));
    controller.onClose();
}

TEST_F(BillsList, EntriesShowTheFirstPaymentAndTheCustomersName)
{
    const Json customers = insert("customers", Json::array({{{"name", "Asha Rao"}}}));
    const std::string customerId = customers[0]["id"];
    // The metadata says Cash, but the first payment inserted below is Card. An entry showing Card
    // must therefore have taken it from the payments.
    const std::string paid = seed(member.storeId, {"INV-1", 91.5, "2026-03-01T01:00:00.000+00:00"},
                                  customerId.c_str(), "Cash");
    // The customer id matches no customer and the bill has no name either, so the entry falls back
    // to showing the id itself.
    seed(member.storeId, {"INV-2", 20.0, "2026-03-01T02:00:00.000+00:00"}, "no-such-customer", "UPI");
    seed(member.storeId, {"INV-3", 30.0, "2026-03-01T03:00:00.000+00:00", "Refund"});
    // Two halves of 45.75 make up the 91.50. They share one creation time, so time does not decide
    // between them.
    for (const char *method : {"Card", "Cash"})
        backend.sql("INSERT INTO payments (id, bill_id, method, amount, store_id, created_at) VALUES (?, ?, ?, 45.75, ?, ?)",
                    {QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), paid, method, member.storeId,
                     "2026-03-01T01:00:00.000+00:00"});

    BillsController controller(*client);
    controller.onInit();
    const QVariantList rows = awaitTask(controller.fetchPage(0));
    ASSERT_EQ(rows.size(), 3);
    // Newest first, so the rows come back in the reverse of the order they were seeded in.
    const QVariantMap refund = rows[0].toMap(), unknown = rows[1].toMap(), sale = rows[2].toMap();
    EXPECT_EQ(refund.value("isRefund"), true);
    EXPECT_TRUE(refund.value("title").toString().endsWith(QStringLiteral(" #") + leftToRight(QStringLiteral("INV-3"))));
    // With neither a payment nor a method in the metadata, the mode is a dash.
    EXPECT_EQ(refund.value("mode").toString(), "-");
    EXPECT_EQ(unknown.value("mode").toString(), "UPI");
    EXPECT_EQ(unknown.value("customer").toString(), "no-such-customer");
    EXPECT_EQ(sale.value("mode").toString(), "Card");
    EXPECT_EQ(sale.value("customer").toString(), "Asha Rao");
    // Only the customer that was found is kept; the unknown id leaves no empty entry behind.
    EXPECT_EQ(controller.customersById().size(), 1);

    // In Arabic the number still reads as the receipt prints it: its own digits, left to right.
    {
        // Lives in its own block to limit how long the language applies. The page is fetched again
        // because the entries carry finished texts.
        const test::ScreensInLanguage arabic(QStringLiteral("ar"));
        const QVariantList shown = awaitTask(controller.fetchPage(0));
        ASSERT_EQ(shown.size(), 3);
        EXPECT_EQ(shown[0].toMap().value("title").toString(),
                  trKey(QStringLiteral("refund")) + QStringLiteral(" #") + leftToRight(QStringLiteral("INV-3")));
        // The payment's method is named in the screens' language; the bill keeps "Card".
        EXPECT_EQ(shown[1].toMap().value("mode").toString(), trKey(QStringLiteral("payment_method_upi")));
        EXPECT_EQ(shown[2].toMap().value("mode").toString(), trKey(QStringLiteral("payment_method_card")));
        // Guards the check above it: if the Arabic text were simply "Card", that check would pass
        // without showing any translation.
        EXPECT_NE(shown[2].toMap().value("mode").toString(), QStringLiteral("Card"));
    }
    controller.onClose();
}

TEST_F(BillsList, TheSheetsAmountsAreReadInTheStoresLocale)
{
    BillsController controller(*client);
    controller.onInit();
    // The values arrive as typed. The grouping comma is accepted, the spaces around the invoice
    // number are dropped, and a text that is no number leaves that limit unset instead of making
    // it zero.
    controller.applyFilters({{"min", "1,234.50"}, {"max", "abc"}, {"invoice", "  INV-1 "}, {"type", "sale"}});
    EXPECT_EQ(controller.minAmount(), Money::fromCents(123450));
    EXPECT_EQ(controller.maxAmount(), std::nullopt);
    EXPECT_EQ(controller.minAmountCents(), QVariant(qint64(123450)));
    EXPECT_TRUE(controller.maxAmountCents().isNull());
    EXPECT_EQ(controller.invoiceNumberFilter(), "INV-1");
    const QVariantMap range = controller.dayRange(QStringLiteral("2026-03-03"), QStringLiteral("2026-03-05"));
    // The day range covers whole local days, from midnight of the first to the last second of the
    // second.
    EXPECT_EQ(range.value("from").toDateTime(), QDateTime(QDate(2026, 3, 3), QTime(0, 0, 0)));
    EXPECT_EQ(range.value("to").toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59)));
    const QVariantMap copies = controller.filterCopies();
    // The texts handed back to the sheet have two decimals and no grouping, and an unset limit is
    // an empty text.
    EXPECT_EQ(copies.value("min").toString(), "1234.50");
    EXPECT_EQ(copies.value("max").toString(), "");
    controller.onClose();
}

// An amount typed to a third decimal is the cent it rounds to, half-up, as the
// bills' totals are kept: 99.995 is 100.00 and takes in the bill of 100.00.
TEST_F(BillsList, ATypedAmountIsReadToTheCent)
{
    seedStores();
    BillsController controller(*client);
    controller.onInit();
    // The limits become 90.00 and 100.00, which leaves bills 9 and 10. Were 99.995 kept as typed,
    // the bill of 100.00 would fall outside.
    controller.applyFilters({{"min", "89.995"}, {"max", "99.995"}});
    EXPECT_EQ(controller.minAmount(), Money::fromCents(9000));
    EXPECT_EQ(controller.maxAmount(), Money::fromCents(10000));
    EXPECT_EQ(controller.filterCopies().value("max").toString(), "100.00");
    PagingController &paging = *controller.pagingController();
    paging.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !paging.isLoadingFirstPage() && paging.count() == 2; }));
    EXPECT_TRUE(paging.at(0).toMap().value("title").toString().endsWith(QStringLiteral(" #") + leftToRight(QStringLiteral("INV-010"))));
    EXPECT_TRUE(paging.at(1).toMap().value("title").toString().endsWith(QStringLiteral(" #") + leftToRight(QStringLiteral("INV-009"))));
    controller.onClose();
}

} // namespace
