// A stored bill's receipt on the bill view, in Arabic, in the application's shell
// over a real local backend: the receipt is laid out as it is printed (left to right)
// and fits the room it is given at a desk's width and a phone's.
#include "ui/home/home_backend_fixture.h"

#include "core/router.h"
#include "core/utils/variant_json.h"
#include "support/test_http.h"
#include "support/untranslated_texts.h"

#include <QQuickItem>

namespace orvek::test {
namespace {

class BillViewReceipt : public HomeBackendFixture
{
protected:
    // A sale of two Arabic-named lines, stored and rendered as the till stores it;
    // answers the bill's row as the bills list hands it to the bill view.
    QVariant storeSale()
    {
        auto http = backend->clientFor(shop);
        const auto line = [](const char *name, double price) {
            return Json{{"product_id", "0b5e6a4c-1111-4a7e-9a0a-000000000001"}, {"quantity", 2}, {"unit_price", price},
                        {"tax", 0.0}, {"discount", 0.0}, {"product_name", name}, {"cost", price},
                        {"metadata", {{"unit", "qty"}, {"tax_id", ""}, {"table_name", "-"}}}};
        };
        const Json body{
            {"store_id", shop.storeId}, {"print_mode", {"print"}}, {"printer_kind", "bill"}, {"printer_version", 2},
            {"bill", {{"bill_date", "2026-03-05T10:15:00.000+03:00"}, {"grand_total", 130.0}, {"total_tax", 0.0},
                      {"bill_discount", 0.0}, {"total_discount", 0.0}, {"subtotal", 130.0}, {"notes", ""},
                      {"customer_name", "عبدالله"}}},
            {"items", Json::array({line("قهوة عربية بالهيل", 15.0), line("Chicken Shawarma Plate", 50.0)})},
            {"payments",
             {{"total_paid_amount", 130.0},
              {"lines", Json::array({{{"line_no", 1}, {"method_id", "m-cash"}, {"method_code", "cash"},
                                      {"method_name", "Cash"}, {"paid_amount", 130.0},
                                      {"details", {{"tendered_amount", 130.0}, {"change_amount", 0}}}}})}}}};
        const HttpResult answer = http->post("/functions/v1/create_bill_and_render", body);
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        const std::string id = answer.json()["result"].value("bill_id", std::string());
        EXPECT_FALSE(id.empty()) << answer.body.toStdString();
        const Json rows = http->get(QString::fromStdString("/rest/v1/bills?id=eq." + id)).json();
        return rows.is_array() && !rows.empty() ? jsonToVariant(rows.at(0)) : QVariant();
    }

    QQuickItem *inView(const char *name) const
    {
        auto *view = qobject_cast<QQuickItem *>(currentView());
        return view ? view->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
    }
};

TEST_F(BillViewReceipt, TheReceiptReadsLeftToRightAndFitsItsRoomInArabic)
{
    const QVariant bill = storeSale();
    ASSERT_TRUE(bill.isValid());
    const ScreensInLanguage arabic(QStringLiteral("ar"));
    for (const QSize size : {QSize(1280, 728), QSize(420, 860)}) {
        SCOPED_TRACE(size.width());
        window()->resize(size);
        Router::instance().offAll(QStringLiteral("/home"));
        settle();
        Router::instance().toNamed(QStringLiteral("/billhistory"), bill);
        settle();
        QQuickItem *text = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            text = inView("receiptText");
            return text && text->isVisible() && text->property("text").toString().contains(QLatin1String("Shawarma"));
        }));
        settle();
        const QQuickItem *room = inView("receiptView");
        ASSERT_NE(room, nullptr);
        EXPECT_LE(text->property("contentWidth").toReal(), room->width() + 0.5)
            << "the receipt is cut at " << room->width() << " of " << text->property("contentWidth").toReal();
        EXPECT_GE(text->property("font").value<QFont>().pixelSize(), 8);
        EXPECT_EQ(text->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignLeft));
        // Left to right from the first line: a line that starts in Arabic keeps its columns.
        EXPECT_TRUE(text->property("text").toString().startsWith(QChar(0x200E)));
    }
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join("\n").toStdString();
}

} // namespace
} // namespace orvek::test
