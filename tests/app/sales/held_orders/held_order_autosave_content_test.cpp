// What the auto-save leaves in the local backend while a long order is rung up:
// after a burst of adds, edits and removes, and after changes made while a save
// is on the wire, the held order holds exactly the order on the screen, as the
// payload writes it when every line is written afresh.
#include "held_orders_fixture.h"

#include "sales/screens/billing/controllers/billing_controller.h"

using namespace orvek;
using namespace orvek::test;
using namespace std::chrono_literals;

namespace held_order_autosave_content_test {

class SilentSpeaker : public SoundPlayer
{
public:
    void play(const QString &) override { emit finished(); }
    void stop() override {}
};

constexpr int catalogueSize = 260;

class AutoSavedContent : public HeldOrdersFixture
{
protected:
    void SetUp() override
    {
        HeldOrdersFixture::SetUp();
        BillingController::Options options;
        // The store's owner at the counter: every right.
        options.allows = [](const QString &) { return true; };
        options.reads = CatalogueReads{};
        options.player = std::make_unique<SilentSpeaker>();
        options.clock = [] { return QDateTime::fromString(QStringLiteral("2026-03-01T09:30:00"), Qt::ISODate); };
        billing = std::make_unique<BillingController>(std::move(options));
        TaxsettingsModel five;
        five.id = QStringLiteral("t5");
        five.rate = 5;
        billing->catalogue()->applyTaxes(QList<TaxsettingsModel>{five});
        QList<ProductModel> catalogue;
        for (int i = 0; i < catalogueSize; ++i) {
            Json product{{"id", "p" + std::to_string(i)}, {"name", "Product \"" + std::to_string(i) + "\" ü"},
                         {"price", 10 + (i % 7) * 0.25}, {"barcode", code(i).toStdString()}, {"tax_id", "t5"}};
            if (i % 3 == 0)
                product["metadata"] = {{"unit", "kg"}};
            if (i % 4 != 0) // the others take their printers from the catalogue lookup
                product["product_printer_numbers"] = Json::array({{{"printer_no", 1 + i % 2}}});
            catalogue.append(ProductModel::fromJson(product));
        }
        billing->catalogue()->applyProducts(catalogue);
    }
    void TearDown() override
    {
        billing.reset();
        HeldOrdersFixture::TearDown();
    }

    static QString code(int i) { return QString::number(5000 + i); }
    void add(int i) { QCoro::waitFor(billing->entry()->addProductByCodeDirect(code(i))); }
    void setSelectedQuantity(int index, const char *keys)
    {
        billing->lines()->setSelectedIndex(index);
        for (const char key : std::string(keys))
            billing->onButtonPressed(QString(QChar::fromLatin1(key)));
    }
    void settle()
    {
        auto &saver = billing->held()->saver();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !saver.isAutoSaving() && !saver.isSaving(); }, 30000));
    }
    // The order on the screen as a payload written line by line, with no line kept from before.
    std::string freshPayloadText() const { return buildHeldOrderPayload(billing->held()->heldPayloadSource()).dump(); }
    std::string savedPayloadText()
    {
        const auto rows = heldRows();
        if (rows.size() != 1)
            return "rows: " + std::to_string(rows.size());
        return Json::parse(rows[0]["data"].get<std::string>()).dump();
    }

    std::unique_ptr<BillingController> billing;
};

TEST_F(AutoSavedContent, ABurstOfChangesOnALongOrderIsSavedAsTheOrderIs)
{
    for (int i = 0; i < 200; ++i)
        add(i);
    settle();
    ASSERT_EQ(billing->lines()->items().size(), 200);
    EXPECT_EQ(savedPayloadText(), freshPayloadText());

    // A burst, none of it waiting for a save: lines grow, quantities are typed,
    // notes written, lines removed and new ones added.
    for (int i = 0; i < 200; i += 17)
        add(i);
    setSelectedQuantity(42, "3*");
    setSelectedQuantity(7, "2.5*");
    billing->edits()->updateProductNote(11, QStringLiteral("less \"spicy\""));
    billing->edits()->removeItemAt(0);
    billing->edits()->removeItemAt(150);
    billing->edits()->removeItemAt(billing->lines()->items().size() - 1);
    for (int i = 200; i < 230; ++i)
        add(i);
    billing->edits()->updateKOTNote(QStringLiteral("parcel all"));
    settle();
    ASSERT_EQ(billing->lines()->items().size(), 227);
    EXPECT_EQ(savedPayloadText(), freshPayloadText());

    // Kitchen tickets on: every line's status enters the payload.
    billing->till()->setKOTEnable(true);
    add(5);
    settle();
    EXPECT_EQ(savedPayloadText(), freshPayloadText());
}

TEST_F(AutoSavedContent, AChangeDuringASaveIsSavedAfterIt)
{
    for (int i = 0; i < 50; ++i)
        add(i);
    settle();
    backend.setResponseDelay(300ms, QStringLiteral("/rest/v1/held_bills"));
    auto &saver = billing->held()->saver();

    add(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saver.isSaving(); }, 20000)) << "the save of the first change is on the wire";
    const std::string onTheWire = freshPayloadText();
    add(60);
    billing->edits()->removeItemAt(10);
    setSelectedQuantity(20, "4*");
    const std::string latest = freshPayloadText();
    ASSERT_NE(latest, onTheWire);
    EXPECT_TRUE(saver.autoSavePending()) << "the changes wait for the save in flight";

    settle();
    EXPECT_EQ(savedPayloadText(), latest);
}

} // namespace held_order_autosave_content_test
