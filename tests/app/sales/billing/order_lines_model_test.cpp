// The sales screen's list of cart lines: a change of the order reaches the view
// as the rows that changed (one dataChanged, one inserted or removed row), never
// as a reset, so the list keeps its delegates, scroll position and selection.
#include "billing_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace order_lines_model_test {

// What a model told its views, in order: "+2" rows inserted at 2, "-3" removed
// at 3, "~4..6" rows 4 to 6 changed, "reset".
class ModelEvents : public QObject
{
public:
    // Both ends of a range are written even for a single row, so one row inserted at 2 reads
    // "+2..2". Passing this as the context object ends the connections when the recorder is
    // destroyed.
    explicit ModelEvents(QAbstractItemModel *model)
    {
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            seen << QStringLiteral("+%1..%2").arg(first).arg(last);
        });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
            seen << QStringLiteral("-%1..%2").arg(first).arg(last);
        });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to) {
                    seen << QStringLiteral("~%1..%2").arg(from.row()).arg(to.row());
                });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { seen << QStringLiteral("reset"); });
    }
    // Hands over what was seen and leaves the list empty, so each check covers just the events
    // since the previous one.
    QStringList take() { return std::exchange(seen, {}); }
    QStringList seen;
};

// The line id is derived from the product id, so two lines built from the same letter count as the
// same line. With another quantity they become that line after a change, not a different line.
ProductModel cartLine(const QString &id, double quantity)
{
    ProductModel line;
    line.id = id;
    line.name = id.toUpper();
    line.lineId = QStringLiteral("line-") + id;
    line.price = Money::fromCents(1000);
    line.quantity = Quantity::real(quantity);
    return line;
}

// One line of quantity 1 per character: "abc" gives three lines with the ids a, b and c.
QList<ProductModel> cartLines(const char *ids)
{
    QList<ProductModel> lines;
    for (const QChar id : QString::fromLatin1(ids))
        lines.append(cartLine(id, 1));
    return lines;
}

// Reads the ids through the model's own rows, for comparison with the order the controller holds.
QStringList rowIds(const OrderLinesModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.lineAt(row).idText();
    return ids;
}

// The change receives a copy of the lines before and returns the lines after; events is what the
// model must announce for going from one to the other, in that order.
struct FollowCase
{
    const char *name;
    const char *before;
    std::function<QList<ProductModel>(QList<ProductModel>)> change;
    QStringList events;
};

TEST(OrderLinesModelTest, AnnouncesOnlyTheRowsThatChanged)
{
    // Row numbers in later events count from the state after the earlier ones: when a leaves abcd
    // and d changes, d is announced as row 2. Changed rows that touch are joined into one range,
    // while rows 0 and 3 are told apart. For ab replaced by xyz nothing matches, so the one extra
    // line is inserted at row 0 and rows 1 to 2 are announced as changed.
    const FollowCase cases[] = {
        {"first line", "", [](auto) { return cartLines("a"); }, {"+0..0"}},
        {"a line appended", "abc", [](auto l) { l.append(cartLine("d", 1)); return l; }, {"+3..3"}},
        {"a line grows", "abcd", [](auto l) { l[2] = cartLine("c", 2); return l; }, {"~2..2"}},
        {"the first and last lines change", "abcd",
         [](auto l) { l[0] = cartLine("a", 3); l[3] = cartLine("d", 3); return l; }, {"~0..0", "~3..3"}},
        {"neighbouring lines change together", "abcd",
         [](auto l) { l[1] = cartLine("b", 3); l[2] = cartLine("c", 3); return l; }, {"~1..2"}},
        {"a middle line removed", "abcd", [](auto l) { l.removeAt(1); return l; }, {"-1..1"}},
        {"the last line removed", "abcd", [](auto l) { l.removeLast(); return l; }, {"-3..3"}},
        {"a line removed and a later one changed", "abcd",
         [](auto l) { l.removeAt(0); l[2] = cartLine("d", 5); return l; }, {"-0..0", "~2..2"}},
        {"a line inserted in the middle", "abd", [](auto l) { l.insert(2, cartLine("c", 1)); return l; }, {"+2..2"}},
        {"nothing changed (a selection)", "abc", [](auto l) { return l; }, {}},
        {"the order emptied", "abc", [](auto) { return QList<ProductModel>(); }, {"-0..2"}},
        {"another order loaded", "ab", [](auto) { return cartLines("xyz"); }, {"+0..0", "~1..2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OrderLinesModel model;
        // Checks the model's signals against its rows while it changes, and with Fatal reporting a
        // wrong announcement ends the run at the point where it happens.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const QList<ProductModel> before = cartLines(c.before);
        model.follow(before);
        // Recorder and spy are attached after the first follow, so filling the model with the
        // starting lines is not counted.
        ModelEvents events(&model);
        QSignalSpy counts(&model, &OrderLinesModel::countChanged);
        const QList<ProductModel> after = c.change(before);
        model.follow(after);
        EXPECT_EQ(events.take(), c.events);
        // The count signal is due once when the number of rows differs, and not at all when lines
        // merely changed in place.
        EXPECT_EQ(counts.size(), after.size() == before.size() ? 0 : 1);
        ASSERT_EQ(model.rowCount(), after.size());
        // Right events are not enough: the rows must also hold the new lines, or a view would
        // redraw the correct row with old data.
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_TRUE(model.lineAt(row) == after[row])
                << "row " << row;
    }
}

// Runs the same model behind the real controller, where one action of the cashier may touch the
// order several times before it is done.
class OrderLinesOfTheController : public BillingFixture
{
protected:
    void SetUp() override
    {
        BillingFixture::SetUp();
        billing->catalogue()->applyTaxes(QList<TaxsettingsModel>{tax("t5", 5)});
        QList<ProductModel> catalogue;
        for (int i = 0; i < 30; ++i)
            catalogue.append(ProductModel::fromJson(Json{{"id", "p" + std::to_string(i)},
                                                         {"name", "Product " + std::to_string(i)},
                                                         {"price", 10 + i},
                                                         {"barcode", std::to_string(1000 + i)},
                                                         {"tax_id", "t5"}}));
        billing->catalogue()->applyProducts(catalogue);
        model = billing->lines()->model();
        tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Just the first 20 of the 30 products go into the order; the other codes remain for a
        // test that needs a product not yet in it.
        for (int i = 0; i < 20; ++i)
            addByCode(QString::number(1000 + i));
        // Created after the lines are added, so the tests start with an empty record.
        events = std::make_unique<ModelEvents>(model);
    }

    QStringList controllerIds() const
    {
        QStringList ids;
        for (const auto &line : billing->lines()->items())
            ids << line.idText();
        return ids;
    }

    OrderLinesModel *model = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<ModelEvents> events;
};

// The steps build on one another: after 1025 is added there are 21 lines, and row numbers further
// down refer to that order.
TEST_F(OrderLinesOfTheController, AddsEditsAndRemovesReachTheListAsSingleRows)
{
    ASSERT_EQ(model->rowCount(), 20);

    addByCode("1005"); // grows line 5
    EXPECT_EQ(events->take(), QStringList{"~5..5"});
    EXPECT_EQ(model->lineAt(5).quantityValue(), 2.0);

    addByCode("1025"); // a new product: one row at the end
    EXPECT_EQ(events->take(), QStringList{"+20..20"});

    // The selection must be in place before the keys are pressed, because "4" and "*" act on the
    // selected line.
    billing->lines()->setSelectedIndex(7);
    EXPECT_EQ(events->take(), QStringList{}) << "a selection changes no line";
    for (const char *key : {"4", "*"})
        billing->onButtonPressed(QString::fromLatin1(key)); // the selected line's quantity becomes 4
    // The quantity, then its line tax: row 7 may be told twice, no other row is.
    const QStringList typed = events->take();
    EXPECT_FALSE(typed.isEmpty());
    EXPECT_EQ(typed.count(QStringLiteral("~7..7")), typed.size()) << typed.join(' ').toStdString();

    billing->edits()->updateProductNote(3, QStringLiteral("no sugar"));
    EXPECT_EQ(events->take(), QStringList{"~3..3"});

    // Row 10 lies after the selected row 7, so the selected index must not shift.
    billing->edits()->removeItemAt(10);
    EXPECT_EQ(events->take(), QStringList{"-10..10"});
    EXPECT_EQ(billing->lines()->selectedIndex(), 7) << "the selection stays on its line";

    // After the whole sequence the model and the controller must agree line by line, which would
    // show an event that was announced but wrongly applied.
    EXPECT_EQ(rowIds(*model), controllerIds());
    for (int row = 0; row < model->rowCount(); ++row)
        EXPECT_TRUE(model->lineAt(row)
                    == billing->lines()->items()[row]);
}

TEST_F(OrderLinesOfTheController, ANewTaxRateChangesEveryTaxedRowButAddsNone)
{
    billing->catalogue()->applyTaxes(QList<TaxsettingsModel>{tax("t5", 12)});
    billing->recalculateTotals();
    EXPECT_EQ(events->take(), QStringList{"~0..19"});
    EXPECT_EQ(model->lineAt(0).taxValue(), Money::fromCents(120));
}

// Clearing is announced as the removal of one range, with no reset even when nothing remains.
TEST_F(OrderLinesOfTheController, ClearingTheOrderRemovesEveryRow)
{
    billing->resetLocalOrderState();
    EXPECT_EQ(events->take(), QStringList{"-0..19"});
    EXPECT_EQ(model->rowCount(), 0);
}

} // namespace order_lines_model_test
