// What reaches paper: the stored layouts never print a placeholder, whatever data a
// document lacks; a receipt shows what cash was handed over, weights with their unit
// and long names inside their column; every document tells the store's time; every
// kind of receipt prints its discount, and its lines add up to its total.
#include "backend/bills/bill_fixture.h"
#include "backend/schema/value_codec.h"
#include "printing/layout/escpos_layout_renderer.h"
#include "support/printed_figures.h"

#include <QDateTime>
#include <QTimeZone>

namespace orvek::test {
namespace {

class PrintedDocuments : public BillFixture
{
protected:
    std::string preview(const Json &answer) { return answer.value("preview", std::string()); }

    // The lines of the preview that hold `text`.
    static std::vector<std::string> linesWith(const std::string &preview, const std::string &text)
    {
        std::vector<std::string> found;
        std::string line;
        for (const char c : preview + "\n") {
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.find(text) != std::string::npos)
                found.push_back(line);
            line.clear();
        }
        return found;
    }
};

TEST_F(PrintedDocuments, NoStoredLayoutPrintsAPlaceholder)
{
    const auto layouts = backend.sql("SELECT key, default_layout FROM printer_templates ORDER BY key");
    ASSERT_GE(layouts.size(), 6u);
    for (const auto &row : layouts) {
        const Json layout = Json::parse(row["default_layout"].get<std::string>());
        const Json sample = layout["data"];
        // The sample, nothing at all, and the sample without each of its sections: a
        // document kind that carries fewer keys than its layout reads (a guest bill has
        // no payments, a ticket no totals) must still print clean.
        std::vector<std::pair<std::string, Json>> cases{{"sample", sample}, {"empty", Json::object()}};
        for (auto it = sample.begin(); it != sample.end(); ++it) {
            Json without = sample;
            without.erase(it.key());
            cases.emplace_back("without " + it.key(), without);
            if (it->is_object()) {
                for (auto field = it->begin(); field != it->end(); ++field) {
                    Json lacking = sample;
                    lacking[it.key()].erase(field.key());
                    cases.emplace_back("without " + it.key() + "." + field.key(), lacking);
                }
            }
        }
        for (const auto &[name, data] : cases) {
            SCOPED_TRACE(row["key"].get<std::string>() + ", " + name);
            const auto printed = printing::layout::renderEscPos(layout, data);
            EXPECT_FALSE(printed.preview.contains(QStringLiteral("{{"))) << printed.preview.toStdString();
            EXPECT_FALSE(printed.escpos.contains("{{"));
        }
    }
}

TEST_F(PrintedDocuments, CashReceiptShowsTenderedChangeUnitsAndWholeColumns)
{
    const std::string longName = "Chicken Biryani Family Pack Extra Spicy";
    const Json items = Json::array({item(kTea, longName, 1, 480.0), item(kRice, "Basmati Rice", 1.25, 120.0)});
    const Json answer = createOk(saleBody(items, 630.0, 0.0, Json::array({cash(630.0, 2000.0)})));
    const std::string printed = preview(answer);

    const auto tendered = linesWith(printed, "Tendered");
    ASSERT_EQ(tendered.size(), 1u) << printed;
    EXPECT_NE(tendered.front().find("2000.00"), std::string::npos) << tendered.front();
    const auto change = linesWith(printed, "Change");
    ASSERT_EQ(change.size(), 1u) << printed;
    EXPECT_NE(change.front().find("1370.00"), std::string::npos) << change.front();
    // The payment line ("Cashier:" names who rang the bill up).
    ASSERT_EQ(linesWith(printed, "Cash ").size(), 1u);
    EXPECT_NE(linesWith(printed, "Cash ").front().find("630.00"), std::string::npos);

    const auto rice = linesWith(printed, "Basmati Rice");
    ASSERT_EQ(rice.size(), 1u);
    EXPECT_NE(rice.front().find("1.25 kg"), std::string::npos) << rice.front();

    // The amount of the long line ends where every other amount ends, and its name
    // goes on below in its own column.
    const auto header = linesWith(printed, "Amount");
    ASSERT_EQ(header.size(), 1u);
    const auto amountEnd = [](const std::string &line, const std::string &amount) {
        const auto at = line.rfind(amount);
        return at == std::string::npos ? std::string::npos : at + amount.size();
    };
    const auto first = linesWith(printed, "Chicken");
    ASSERT_EQ(first.size(), 1u) << printed;
    EXPECT_EQ(amountEnd(first.front(), "480.00"), amountEnd(rice.front(), "150.00")) << printed;
    EXPECT_EQ(amountEnd(first.front(), "480.00"), header.front().size()) << printed;
    EXPECT_EQ(linesWith(printed, "Spicy").size(), 1u) << "the rest of the name wraps: " << printed;
    EXPECT_EQ(linesWith(printed, "Spicy").front().rfind("  ", 0), std::string::npos) << "it starts in the name column";

    // Printed again from the bill list, it still shows what was handed over.
    const HttpResult again = http->post("/functions/v1/render_bill_by_id", Json{{"bill_id", answer["result"]["bill_id"]}});
    ASSERT_EQ(again.status, 200) << again.body.toStdString();
    EXPECT_EQ(linesWith(preview(again.json()), "Tendered"), tendered);
}

// Every printout tells the time on the store's own clock, the zone its country gave it
// at sign-up, whatever offset the till wrote the bill date with.
TEST_F(PrintedDocuments, EveryDocumentPrintsTheStoresClock)
{
    struct Case
    {
        const char *country;
        const char *zone;
        const char *billTime; // of 2026-03-05T10:15+05:30
    };
    const Case cases[] = {
        {"IN", "Asia/Kolkata", "2026-03-05 10:15"},
        {"SA", "Asia/Riyadh", "2026-03-05 07:45"},
        {"US", "America/New_York", "2026-03-04 23:45"},
        {"GB", "Europe/London", "2026-03-05 04:45"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.country);
        const auto store = backend.createStoreWithMember(std::string("Shop ") + c.country);
        backend.addStoreDefaults(store.storeId, c.country);
        const auto settings = backend.sql("SELECT time_zone FROM store_settings WHERE store_id = ?", {store.storeId});
        ASSERT_EQ(settings.size(), 1u);
        EXPECT_EQ(settings.front()["time_zone"], c.zone);
        http->setToken(QString::fromStdString(store.accessToken));
        shop = store;

        const Json items = Json::array({item(kTea, "Tea", 2, 10.0)});
        const Json sale = createOk(saleBody(items, 20.0, 0.0));
        EXPECT_EQ(linesWith(preview(sale), c.billTime).size(), 1u) << preview(sale);
        const std::string billId = sale["result"]["bill_id"];

        Json edit = saleBody(items, 20.0, 0.0);
        edit["existing_bill_id"] = billId;
        const Json edited = createOk(edit);
        EXPECT_EQ(linesWith(preview(edited), c.billTime).size(), 1u) << preview(edited);

        const Json refund = createOk(refundBody(billId, Json::array({item(kTea, "Tea", 1, 10.0)}), 10.0, 0.0));
        EXPECT_EQ(linesWith(preview(refund), c.billTime).size(), 1u) << preview(refund);

        const HttpResult reprint = http->post("/functions/v1/render_bill_by_id", Json{{"bill_id", billId}});
        ASSERT_EQ(reprint.status, 200);
        EXPECT_EQ(linesWith(preview(reprint.json()), c.billTime).size(), 1u);

        // Printed now: the kitchen ticket and the guest bill.
        const QTimeZone zone(c.zone);
        const auto now = [&] {
            return QDateTime::currentDateTimeUtc().toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
        };
        const std::string heldId = backend::schema::newUuid();
        const Json held{{"order_number", "7"}, {"table_name", "T1"}, {"note", ""},
                        {"items", Json::array({{{"product_id", nullptr}, {"quantity", 1}, {"unit_price", 10.0},
                                                {"product_name", "Tea"}, {"printer_no", Json::array({1})},
                                                {"metadata", {{"unit", "qty"}}}, {"kot_send_status", "notSent"},
                                                {"line_id", "l1"}, {"send_to_kitchen", true}}})}};
        backend.sql("INSERT INTO held_bills (id, store_id, data, status, created_at, mode) "
                    "VALUES (?, ?, ?, 'active', ?, 'restaurant')",
                    {heldId, store.storeId, held.dump(), backend::schema::nowTimestamp()});
        const std::string before = now();
        const HttpResult kot = http->post("/functions/v1/kot_and_render", {{"held_bill_id", heldId}, {"print_type", "combined"}});
        const std::string after = now();
        ASSERT_EQ(kot.status, 200) << kot.body.toStdString();
        const std::string ticket = preview(kot.json()["jobs"][0]);
        EXPECT_TRUE(!linesWith(ticket, before).empty() || !linesWith(ticket, after).empty()) << ticket;
    }
}

TEST_F(PrintedDocuments, GuestBillPrintsTheStoreDateAndNoPlaceholder)
{
    backend.addStoreDefaults(shop.storeId, "SA");
    const Json identifiers{{"request", {{"display_no", "7"}}},
                           {"bill", {{"number", "7"}, {"table_name", "-"}, {"order_ref", "7"}, {"notes", ""}}},
                           {"customer", {{"name", "-"}, {"phone", "-"}}},
                           {"items", Json::array({{{"sno", 1}, {"name", "Tea"}, {"qty", 1.0}, {"rate", "10.00"},
                                                   {"tax", "0.00"}, {"amount", "10.00"}}})},
                           {"totals", {{"items_count", 1}, {"subtotal", "10.00"}, {"discount", "0.00"}, {"tax", "0.00"},
                                       {"grand_total", "10.00"}, {"sub_total", 10.0}, {"discount_total", 0.0},
                                       {"tax_total", 0.0}}}};
    const QTimeZone riyadh("Asia/Riyadh");
    const QString before = QDateTime::currentDateTimeUtc().toTimeZone(riyadh).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const HttpResult payload = http->post("/rest/v1/rpc/api_get_print_payload",
                                          {{"p_store_id", shop.storeId}, {"p_kind", "guest_bill"},
                                           {"p_identifiers", identifiers.dump()}});
    ASSERT_EQ(payload.status, 200) << payload.body.toStdString();
    const HttpResult rendered = http->post("/functions/v1/render_print_v2", payload.json());
    const QString after = QDateTime::currentDateTimeUtc().toTimeZone(riyadh).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    ASSERT_EQ(rendered.status, 200) << rendered.body.toStdString();
    const std::string printed = preview(rendered.json());
    EXPECT_EQ(printed.find("{{"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Refund of"), std::string::npos) << printed;
    EXPECT_TRUE(printed.find(before.toStdString()) != std::string::npos
                || printed.find(after.toStdString()) != std::string::npos)
        << printed;
}

// 45.00 of tea with 6.75 tax, 3.50 off: 48.25. The bill, its refund and the guest
// bill of the same order share one layout; each prints the discount, and its lines
// add up to the TOTAL it prints, also where the store keeps a copy of the layout
// saved before (its own live guest bill).
TEST_F(PrintedDocuments, EveryReceiptPrintsItsDiscountAndAddsUp)
{
    const Json items = Json::array({item(kTea, "Masala Tea", 1, 45.0, 6.75)});
    const Json sale = createOk(saleBody(items, 45.0, 6.75, nullptr, 3.5));
    const std::string billId = sale["result"]["bill_id"];
    const Json refund = createOk(refundFor(billId, items, 45.0, 6.75, 48.25));
    // A bill's answer carries its receipt as "print_escpos_b64", a rendered document as "payload_base64".
    const auto escpos = [](const Json &answer) {
        const std::string bytes = answer.value("print_escpos_b64", answer.value("payload_base64", std::string()));
        return QByteArray::fromBase64(QByteArray::fromStdString(bytes));
    };
    const auto guestBill = [&] {
        const Json identifiers{{"request", {{"display_no", "7"}}},
                               {"bill", {{"number", "7"}, {"table_name", "-"}, {"order_ref", "7"}, {"notes", ""}}},
                               {"customer", {{"name", "-"}, {"phone", "-"}}},
                               {"items", Json::array({{{"sno", 1}, {"name", "Masala Tea"}, {"qty", 1.0}, {"unit", "qty"},
                                                       {"rate", "45.00"}, {"tax", "6.75"}, {"amount", "45.00"}}})},
                               {"totals", {{"items_count", 1}, {"subtotal", "45.00"}, {"discount", "3.50"},
                                           {"tax", "6.75"}, {"grand_total", "48.25"}}}};
        const HttpResult payload = http->post("/rest/v1/rpc/api_get_print_payload",
                                              {{"p_store_id", shop.storeId}, {"p_kind", "guest_bill"},
                                               {"p_identifiers", identifiers.dump()}});
        EXPECT_EQ(payload.status, 200) << payload.body.toStdString();
        const HttpResult rendered = http->post("/functions/v1/render_print_v2", payload.json());
        EXPECT_EQ(rendered.status, 200) << rendered.body.toStdString();
        return escpos(rendered.json());
    };
    const QByteArray printedGuestBill = guestBill();
    // The store's own guest bill, copied from the shared one and made live before.
    const auto shared = backend.sql("SELECT default_layout FROM printer_templates WHERE key = 'guest_bill_default'");
    ASSERT_EQ(shared.size(), 1u);
    Json own = Json::parse(shared.front()["default_layout"].get<std::string>());
    own["blocks"][0]["text"] = "OUR GUEST BILL";
    backend.sql("INSERT INTO store_printer_templates (id, store_id, use_for, template_key, overrides, is_active) "
                "VALUES (?, ?, 'guest_bill', 'guest_bill_default', ?, 1)",
                {backend::schema::newUuid(), shop.storeId, own.dump()});
    const QByteArray printedOwnGuestBill = guestBill();
    ASSERT_TRUE(printedOwnGuestBill.contains("OUR GUEST BILL")) << "the store's own layout printed it";

    struct Case
    {
        const char *kind;
        QByteArray printed;
    };
    const Case cases[] = {
        {"the bill", escpos(sale)},
        {"its refund", escpos(refund)},
        {"the guest bill", printedGuestBill},
        {"the guest bill on the store's own layout", printedOwnGuestBill},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const PrintedTotals totals = PrintedTotals::of(c.printed);
        EXPECT_EQ(totals.subtotal, 4500) << c.printed.toStdString();
        EXPECT_EQ(totals.discount, -350) << c.printed.toStdString();
        EXPECT_EQ(totals.tax, 675) << c.printed.toStdString();
        EXPECT_EQ(totals.total, 4825) << c.printed.toStdString();
        EXPECT_TRUE(totals.addUp());
    }

    // No discount, no discount line; the lines still add up.
    const Json plain = createOk(saleBody(items, 45.0, 6.75));
    const PrintedTotals undiscounted = PrintedTotals::of(escpos(plain));
    EXPECT_FALSE(undiscounted.discount) << escpos(plain).toStdString();
    EXPECT_TRUE(undiscounted.addUp());
}

} // namespace
} // namespace orvek::test
