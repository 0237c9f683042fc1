// The held-order payload and the cart lines rebuilt from it.
#include "sales/models/held_order_payload.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <ctime>
#include <functional>

using namespace orvek;

namespace held_order_payload_test {

// Builds held-order payloads from hand-made cart lines and checks three things: the JSON fields,
// the lines read back from them, and that a payload built with a line cache has the same text as
// one built without. This helper makes the lines, each priced at 50.00. A weighed one also gets
// its quantity as weight. It sets no line id and leaves the kitchen flag unset, and tests rely on
// both.
ProductModel line(const char *id, Quantity quantity, bool weighed = false)
{
    ProductModel p;
    p.id = QString::fromLatin1(id);
    p.name = QStringLiteral("Item");
    p.price = Money::fromCents(5000);
    p.quantity = quantity;
    p.metadata = Metadata{weighed ? ProductUnit::kg : ProductUnit::qty, std::nullopt};
    if (weighed)
        p.weight = quantity.toDouble();
    return p;
}

TEST(HeldOrderPayload, LinesKeepUnitsPrintersAndUnsetKitchenFlag)
{
    HeldPayloadSource source;
    ProductModel catalogued = line("tea", Quantity::whole(1));
    catalogued.printerNumbers = QList<qint64>{2};
    source.catalogue = {catalogued};
    // Three cases: a weighed line, a line whose product is in the catalogue, and one whose product
    // is not. None has printers of its own, so tea takes printer 2 from the catalogue and "gone"
    // gets an empty list.
    source.lines = {line("rice", Quantity::real(0.25), true), line("tea", Quantity::whole(3)), line("gone", Quantity::whole(1))};
    source.lines[1].sendToKitchen = true;
    source.restaurant = false;
    source.tableId = QStringLiteral("t1");

    const Json payload = buildHeldOrderPayload(source);
    const auto &items = payload["items"];
    EXPECT_EQ(items[0]["quantity"], 0.25);
    EXPECT_EQ(items[0]["metadata"]["unit"], "kg");
    EXPECT_EQ(items[0]["metadata"]["is_scaled"], true);
    // A whole quantity is written as the integer 3, not 3.0.
    EXPECT_TRUE(items[1]["quantity"].is_number_integer());
    EXPECT_EQ(items[1]["printer_no"], Json::array({2}));
    EXPECT_EQ(items[2]["printer_no"], Json::array());
    EXPECT_TRUE(items[0]["send_to_kitchen"].is_null());
    EXPECT_FALSE(items[0].contains("kot_send_status"));
    EXPECT_FALSE(payload.contains("table_id")) << "standard orders carry no table";
    // These lines have no id, so each build makes a new one.
    EXPECT_NE(items[0]["line_id"], buildHeldOrderPayload(source)["items"][0]["line_id"]);

    // With no kotStatus function the key is left out; once one is set, its answer is written on
    // the line.
    source.kotStatus = [](const ProductModel &) { return QStringLiteral("notApplicable"); };
    EXPECT_EQ(buildHeldOrderPayload(source)["items"][0]["kot_send_status"], "notApplicable");
}

TEST(HeldOrderPayload, RestoredLinesComeBackAsTheyWere)
{
    HeldPayloadSource source;
    source.lines = {line("rice", Quantity::real(1.5), true), line("tea", Quantity::whole(2))};
    source.lines[1].sendToKitchen = false;
    const Data data = Data::fromJson(buildHeldOrderPayload(source));

    const ProductModel rice = lineFromHeldItem(data.items[0], {});
    EXPECT_TRUE(rice.isWeighed());
    EXPECT_DOUBLE_EQ(rice.weightValue(), 1.5);
    EXPECT_FALSE(rice.sendToKitchen.has_value()) << "never set stays never set";

    const ProductModel tea = lineFromHeldItem(data.items[1], {});
    EXPECT_EQ(tea.currentQuantity(), Quantity::whole(2));
    EXPECT_EQ(tea.sendToKitchen, false);

    // An item with only metadata still loads: the missing quantity becomes zero and the line id is
    // taken from the metadata.
    Item bare;
    bare.metadata = HeldMetadata{.unit = QStringLiteral("kg"), .lineId = QStringLiteral("old-line")};
    const ProductModel empty = lineFromHeldItem(bare, {});
    EXPECT_DOUBLE_EQ(empty.quantityValue(), 0.0);
    EXPECT_EQ(empty.lineId, QStringLiteral("old-line"));
}

// A line's id in one payload; lines without one get a new id every time.
Json withoutLineIds(Json payload)
{
    // The payload is taken by value, so blanking the ids leaves the caller's copy as it was.
    for (auto &item : payload["items"])
        item["line_id"] = "";
    return payload;
}

// A change edits the source left by the steps before it, so the order of the steps is part of the
// test.
struct KeptLineStep
{
    const char *name;
    std::function<void(HeldPayloadSource &)> change;
};

TEST(HeldOrderPayload, KeptLinesGiveTheTextOfEveryLineWrittenAgain)
{
    HeldPayloadSource source;
    // A fixed time, so the clock can't make two payloads of the same order differ.
    source.now = QDateTime::fromString(QStringLiteral("2026-01-01T10:00:00"), Qt::ISODate);
    ProductModel catalogued = line("tea", Quantity::whole(1));
    catalogued.printerNumbers = QList<qint64>{2};
    source.catalogue = {catalogued};
    source.lines = {line("rice", Quantity::real(0.25), true), line("tea", Quantity::whole(3)),
                    line("bun", Quantity::whole(1))};
    // Without ids of their own the lines would get new ones in every build, and the two texts
    // could never match.
    for (int i = 0; i < source.lines.size(); ++i)
        source.lines[i].lineId = QStringLiteral("line-%1").arg(i);

    // Indexes follow the earlier steps. Removing rice leaves tea and bun, the swap puts bun first,
    // and cake is added third. The last step then copies bun with quantity 8, so two different
    // lines share the id line-2.
    const KeptLineStep steps[] = {
        {"first payload", [](auto &) {}},
        {"nothing changed", [](auto &) {}},
        {"a line grows", [](auto &s) { s.lines[1] = s.lines[1].copyWith({.quantity = Quantity::whole(4)}); }},
        {"a weighed line weighs more", [](auto &s) { s.lines[0] = s.lines[0].copyWith({.weight = 1.5}); }},
        {"a line's price, tax and note",
         [](auto &s) {
             s.lines[2] = s.lines[2].copyWith(
                 {.metadata = Metadata{ProductUnit::qty, QStringLiteral("no sugar")}, .price = Money::fromCents(750), .tax = Money::fromCents(38)});
         }},
        {"kitchen tickets on", [](auto &s) { s.kotStatus = [](const ProductModel &) { return QStringLiteral("notSent"); }; }},
        {"one line sent",
         [](auto &s) {
             // Only the function's answer for tea changes here, not the line itself, so a kept
             // line must not be reused on the strength of its own fields alone. The catalogue's
             // printers, changed two steps later, are another such outside input.
             s.kotStatus = [](const ProductModel &l) {
                 return l.lineId == QStringLiteral("line-1") ? QStringLiteral("sent") : QStringLiteral("notSent");
             };
         }},
        {"kitchen tickets off", [](auto &s) { s.kotStatus = nullptr; }},
        {"the catalogue's printers change", [](auto &s) { s.catalogue[0].printerNumbers = QList<qint64>{3, 4}; }},
        {"a line's own printers", [](auto &s) { s.lines[1].printerNumbers = QList<qint64>{5}; }},
        {"the order's figures", [](auto &s) { s.subtotal = Money::fromCents(1250); s.customerId = QStringLiteral("c-1"); }},
        {"a line removed", [](auto &s) { s.lines.removeAt(0); }},
        {"lines swap places", [](auto &s) { s.lines.swapItemsAt(0, 1); }},
        {"a line added", [](auto &s) { s.lines.append(line("cake", Quantity::whole(2))); s.lines.last().lineId = QStringLiteral("line-9"); }},
        {"two lines with one id", [](auto &s) { s.lines.append(s.lines[0].copyWith({.quantity = Quantity::whole(8)})); }},
    };
    // One cache lives through all the steps, so each build starts with the lines kept from the
    // step before.
    HeldLineJsonCache cache;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change(source);
        // The build without a cache writes every line afresh and serves as the reference.
        EXPECT_EQ(buildHeldOrderPayload(source, &cache).dump(), buildHeldOrderPayload(source).dump());
    }
    // Four lines remain after the last step, so at most four may be kept, although rice was cached
    // earlier.
    EXPECT_LE(cache.size(), source.lines.size()) << "lines no longer in the order are let go";

    source.lines.append(line("open", Quantity::whole(1))); // no line id
    const Json first = buildHeldOrderPayload(source, &cache);
    const Json second = buildHeldOrderPayload(source, &cache);
    EXPECT_NE(first["items"].back()["line_id"], second["items"].back()["line_id"])
        << "a line without an id gets a new one in every payload";
    // Apart from the new id, the cached build must still match a fresh one.
    EXPECT_EQ(withoutLineIds(first).dump(), withoutLineIds(buildHeldOrderPayload(source)).dump());
}

// A till off UTC: the written time names its offset, so a reader, or a timestamp
// column that takes a time without one for UTC, gets the same instant back.
TEST(HeldOrderPayload, TimesNameTheTillsOffset)
{
    // Tells an unset TZ from an empty one, so the environment can be put back exactly.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Asia/Kolkata");
    // The C library picks up a changed TZ through tzset, so it is called after setting the zone
    // and again after restoring it.
    tzset();
    // Half past five hours ahead, 19:29 becomes 00:59 on the next day, so the date has to roll
    // over too.
    const QDateTime instant(QDate(2026, 12, 16), QTime(19, 29, 5, 120), QTimeZone::utc());
    const QString text = localTimeText(instant);
    if (hadZone)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    // The zone belongs to the whole process; it is restored before the checks, so later tests
    // don't run in this one.
    tzset();
    EXPECT_EQ(text, QStringLiteral("2026-12-17T00:59:05.120+05:30"));
    EXPECT_EQ(QDateTime::fromString(text, Qt::ISODateWithMs).toUTC(), instant);
}

} // namespace held_order_payload_test
