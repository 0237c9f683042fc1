// The held-order payload and the cart lines rebuilt from it.
#include "modules/held_orders/models/held_order_payload.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace held_order_payload_test {

// Builds a cart line at a fixed price. A weighed line gets the kg unit and carries its quantity as
// the weight too, so 0.25 stands in both places.
ProductModel line(const char *id, Quantity quantity, bool weighed = false)
{
    ProductModel p;
    p.id = QString::fromLatin1(id);
    p.name = QStringLiteral("Item");
    p.price = 50;
    p.quantity = quantity;
    p.metadata = Metadata{weighed ? ProductUnit::kg : ProductUnit::qty, std::nullopt};
    if (weighed)
        p.weight = quantity.toDouble();
    return p;
}

TEST(HeldOrderPayload, LinesKeepUnitsPrintersAndUnsetKitchenFlag)
{
    HeldPayloadSource source;
    // The printer number is set on the catalogue's product and not on the cart lines. The payload
    // has to look it up by id: "tea" gets [2], while "gone" has no match and gets an empty list.
    ProductModel catalogued = line("tea", Quantity::whole(1));
    catalogued.printerNumbers = QList<qint64>{2};
    source.catalogue = {catalogued};
    source.lines = {line("rice", Quantity::real(0.25), true), line("tea", Quantity::whole(3)), line("gone", Quantity::whole(1))};
    source.lines[1].sendToKitchen = true;
    source.restaurant = false;
    source.tableId = QStringLiteral("t1");

    const Json payload = buildHeldOrderPayload(source);
    const auto &items = payload["items"];
    EXPECT_EQ(items[0]["quantity"], 0.25);
    EXPECT_EQ(items[0]["metadata"]["unit"], "kg");
    EXPECT_EQ(items[0]["metadata"]["is_scaled"], true);
    // Whole quantities are written as JSON integers, so 3 does not turn into 3.0; the weighed line
    // keeps its fraction.
    EXPECT_TRUE(items[1]["quantity"].is_number_integer());
    EXPECT_EQ(items[1]["printer_no"], Json::array({2}));
    EXPECT_EQ(items[2]["printer_no"], Json::array());
    EXPECT_TRUE(items[0]["send_to_kitchen"].is_null());
    EXPECT_FALSE(items[0].contains("kot_send_status"));
    EXPECT_FALSE(payload.contains("table_id")) << "standard orders carry no table";
    // These lines have no id of their own, so each build gives them a new one.
    EXPECT_NE(items[0]["line_id"], buildHeldOrderPayload(source)["items"][0]["line_id"]);

    // Without this callback the status key is left out of the items entirely.
    source.kotStatus = [](const ProductModel &) { return QStringLiteral("notApplicable"); };
    EXPECT_EQ(buildHeldOrderPayload(source)["items"][0]["kot_send_status"], "notApplicable");
}

TEST(HeldOrderPayload, RestoredLinesComeBackAsTheyWere)
{
    HeldPayloadSource source;
    source.lines = {line("rice", Quantity::real(1.5), true), line("tea", Quantity::whole(2))};
    // The flag is set to false here and left unset on the rice, because the two must stay distinct
    // after the round trip.
    source.lines[1].sendToKitchen = false;
    const Data data = Data::fromJson(buildHeldOrderPayload(source));

    const ProductModel rice = lineFromHeldItem(data.items[0], {});
    EXPECT_TRUE(rice.isWeighed());
    EXPECT_DOUBLE_EQ(rice.weightValue(), 1.5);
    EXPECT_FALSE(rice.sendToKitchen.has_value()) << "never set stays never set";

    const ProductModel tea = lineFromHeldItem(data.items[1], {});
    EXPECT_EQ(tea.currentQuantity(), Quantity::whole(2));
    EXPECT_EQ(tea.sendToKitchen, false);

    // An item with no quantity comes back as zero, and the line id it was stored with is kept.
    Item bare;
    bare.metadata = HeldMetadata{.unit = QStringLiteral("kg"), .lineId = QStringLiteral("old-line")};
    const ProductModel empty = lineFromHeldItem(bare, {});
    EXPECT_DOUBLE_EQ(empty.quantityValue(), 0.0);
    EXPECT_EQ(empty.lineId, QStringLiteral("old-line"));
}

} // namespace held_order_payload_test
