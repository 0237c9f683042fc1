// One set of bounds for every way a line's amount or price is set: the keypad,
// the line editor, the scale and a held order coming back. A value within them
// changes the line; one beyond them leaves the order as it was and says why.
#include "app/sales/held_orders/held_orders_fixture.h"

#include "sales/screens/billing/controllers/billing_controller.h"
#include "sales/screens/billing/controllers/line_editor_form.h"
#include "sales/screens/billing/models/line_bounds.h"
#include "sales/models/held_order_payload.h"

#include <cmath>

using namespace orvek;
using namespace orvek::test;

namespace {

// Sets an amount or a price by four routes, the keypad, the line editor, the scale and a restored
// held order, and checks that all of them accept and refuse at the same bounds. For each row of
// the table the test starts a new controller with startOver(), lets setAlong() carry the value
// through the row's route and compares the refusal it answers with the text linebounds gives.
// valueOf() then reads the line back, to show that it took the value or kept its old one.
enum class Path { keypad, editor, scale, restore };
// An amount is the weight on a weighed line and the quantity on a counted one.
enum class Field { amount, price };

struct Case
{
    const char *name;
    Path path;
    Field field;
    double value;
    bool accepted;
};

// The rows sit on both sides of each limit: an amount of 99999 passes and 100000 does not, a price
// of 10000000 passes and one cent more does not.
const Case cases[] = {
    {"keypad: the largest amount", Path::keypad, Field::amount, 99999, true},
    {"keypad: one piece more", Path::keypad, Field::amount, 100000, false},
    {"keypad: a barcode taken for an amount", Path::keypad, Field::amount, 99999999, false},
    {"keypad: the largest price", Path::keypad, Field::price, 10000000, true},
    {"keypad: a cent more", Path::keypad, Field::price, 10000000.01, false},
    {"editor: the largest amount", Path::editor, Field::amount, 99999, true},
    {"editor: a barcode taken for an amount", Path::editor, Field::amount, 99999999, false},
    {"editor: the largest price", Path::editor, Field::price, 10000000, true},
    {"editor: a cent more", Path::editor, Field::price, 10000000.01, false},
    {"scale: the largest weight", Path::scale, Field::amount, 99999, true},
    {"scale: a weight beyond it", Path::scale, Field::amount, 100000.5, false},
    {"restore: the largest amount", Path::restore, Field::amount, 99999, true},
    {"restore: an amount beyond it", Path::restore, Field::amount, 99999999, false},
    {"restore: the largest price", Path::restore, Field::price, 10000000, true},
    {"restore: a price beyond it", Path::restore, Field::price, 12345678, false},
};

// A counted line of tea at 10, or a weighed line of rice at 10 a kilogram.
ProductModel line(bool weighed)
{
    // Quantity and weight are both 1, and the unit decides which one counts, so an unchanged line
    // reads 1.0 whether it is weighed or not.
    return ProductModel::fromJson(Json{{"id", weighed ? "rice" : "tea"}, {"name", weighed ? "Rice" : "Tea"},
                                       {"price", 10}, {"quantity", 1}, {"weight", 1.0},
                                       {"metadata", {{"unit", weighed ? "kg" : "qty"}}}, {"line_id", "line-1"}});
}

QString keyed(double value)
{
    // Fixed notation gives the digits a cashier would type: 99999 becomes "99999" and 10000000.01
    // keeps its two decimals, where the default format would turn to an exponent.
    return QString::number(value, 'f', value == std::trunc(value) ? 0 : 2);
}

class LineBounds : public HeldOrdersFixture
{
protected:
    // A fresh order on a backend without held orders.
    void startOver()
    {
        Messenger::instance().setSheetAnswerer({});
        Messenger::instance().clearHistory();
        // The previous row's controller goes before its held orders are deleted, so it is no
        // longer there to save one afterwards.
        billing.reset();
        backend.sql("DELETE FROM held_bills");
        BillingController::Options options;
        options.reads = CatalogueReads{};
        // The controller gets a pointer to the fixture's scale, so the scale has to outlive it.
        // Declaring scale before billing ensures that at destruction.
        options.weight = &scale;
        billing = std::make_unique<BillingController>(std::move(options));
    }
    void TearDown() override
    {
        // The answerer set for the editor route refers to locals of setAlong(), so it must not
        // stay behind for a later test to call.
        Messenger::instance().setSheetAnswerer({});
        billing.reset();
        HeldOrdersFixture::TearDown();
    }

    // Sets the value along the path; answers the refusal the cashier was shown, if any.
    QString setAlong(const Case &c)
    {
        // Only the scale route needs a weighed line; the others work on the counted tea.
        const bool weighed = c.path == Path::scale;
        const ProductModel start = line(weighed);
        // A restored order brings its own line, so that route begins with an empty order.
        // Otherwise a refused restore could not be told by the order being empty.
        if (c.path != Path::restore)
            billing->loadOrderItems({start});
        switch (c.path) {
        case Path::keypad:
            // Sends the characters one at a time, the decimal point included, as separate keys.
            for (const QChar digit : keyed(c.value))
                billing->onButtonPressed(QString(digit));
            billing->onButtonPressed(c.field == Field::amount ? QStringLiteral("*") : QStringLiteral("\u20B9"));
            break;
        case Path::editor: {
            // The sheet as the cashier fills it: the form decides what it answers.
            QString refused;
            Messenger::instance().setSheetAnswerer([&](const QString &, const QVariantMap &properties) {
                LineEditorForm form;
                form.load(properties.value("product"), properties.value("taxRate").toDouble());
                if (c.field == Field::amount)
                    form.setAmountText(keyed(c.value));
                else
                    form.setPriceText(keyed(c.value));
                // Confirming comes first, because the problem read next is the outcome of that
                // attempt.
                const QVariant answer = form.confirm();
                refused = form.problem();
                return answer;
            });
            awaitTask(billing->edits()->showEditDialog(start, true, 0));
            // The editor refuses inside the sheet, so its text comes from the form and not from
            // the toasts read at the end.
            return refused;
        }
        case Path::scale:
            scale.publish(WeightReading{c.value, true, QString(), QDateTime::currentDateTime(), QStringLiteral("kg")});
            billing->edits()->reMesure(0);
            break;
        case Path::restore: {
            HeldPayloadSource source;
            ProductModel held = start;
            // Writes the value straight into the model, past the entry checks, so that a held
            // order beyond the bounds can exist at all and the restore has to judge it.
            if (c.field == Field::amount)
                held.quantity = Quantity::real(c.value);
            else
                held.price = Money::ofDouble(c.value);
            source.lines = {held};
            const auto id = awaitTask(services.createHeldOrder(buildHeldOrderPayload(source), "standard"));
            if (!id)
                return QStringLiteral("no held order");
            awaitTask(billing->held()->restoreHeldOrder(*id));
            break;
        }
        }
        // An accepted value may show a toast of its own, so the answer is the last text shown and
        // not necessarily a refusal.
        const QStringList shown = Messenger::instance().history();
        return shown.isEmpty() ? QString() : shown.last();
    }

    double valueOf(Field field) const
    {
        const ProductModel &l = billing->lines()->items().at(0);
        if (field == Field::price)
            return l.priceValue().toDouble();
        return l.isWeighed() ? l.weightValue() : l.quantityValue();
    }

    LiveWeightSource scale;
    std::unique_ptr<BillingController> billing;
};

TEST_F(LineBounds, EveryPathTakesTheSameBounds)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        const QString refusal = setAlong(c);
        // Takes the expected wording from linebounds itself by asking about a value surely beyond
        // the limit, 2 × 99999 for an amount. The test then does not depend on the language or on
        // the exact text.
        const QString expected = c.field == Field::amount ? *linebounds::amountProblem(2 * linebounds::largestAmount)
                                                          : *linebounds::priceProblem(linebounds::largestUnitPrice + linebounds::largestUnitPrice);
        if (c.accepted) {
            ASSERT_EQ(billing->lines()->items().size(), 1);
            EXPECT_DOUBLE_EQ(valueOf(c.field), c.value);
            EXPECT_NE(refusal, expected);
        } else {
            EXPECT_EQ(refusal, expected);
            if (c.path == Path::restore) {
                EXPECT_TRUE(billing->lines()->items().isEmpty()) << "nothing of the held order comes back";
                // startOver() emptied the table, so the one row counted is this case's own order,
                // still there to be dealt with later.
                EXPECT_EQ(heldRows().size(), 1u) << "and it stays held";
            } else {
                ASSERT_EQ(billing->lines()->items().size(), 1);
                // 10 and 1 are the values line() starts with.
                EXPECT_DOUBLE_EQ(valueOf(c.field), c.field == Field::price ? 10.0 : 1.0) << "the line is unchanged";
            }
        }
    }
}

} // namespace
