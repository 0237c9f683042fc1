// A store's own currency and clock, from the first frame: an owner signs a Saudi store
// up on a till whose app starts in India's settings, and finds riyals and Riyadh's time
// on the sales screen as it first shows, with a line on the order too; then signs a
// second store up, in India, and finds rupees and India's time there; then changes
// the till back to the Saudi store's number and finds riyals again.
#include "journeys/shop_journey.h"

#include "json/ordered_json.h"

#include <QQuickItem>
#include <QTimeZone>
#include <QUuid>

namespace orvek::journey {
namespace {

class StoreCurrencyJourney : public ShopJourney
{
protected:
    static constexpr NewStore riyadhStore{"9876543211", "+919876543211", "135791", "Riyadh Mart", "Saudi Arabia",
                                          "Ar Riyad"};
    static constexpr NewStore kochiStore{"9876543212", "+919876543212", "246802", "Kochi Mart", "India", "Kerala"};

    // One product on the store's shelf, to put a line on the order.
    void stockOneProduct(const char *storeName)
    {
        const auto stores = app->sql("SELECT id FROM stores WHERE name = ?", {storeName});
        if (stores.size() != 1)
            throw StepFailed(std::string("no store named ") + storeName);
        const std::string store = stores[0]["id"].get<std::string>();
        const std::string category = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        app->sql("INSERT INTO product_categories (id, store_id, name) VALUES (?, ?, 'Daily')", {category, store});
        app->sql("INSERT INTO products (id, store_id, category_id, name, price, barcode) VALUES (?, ?, ?, 'Masala Tea', 30, '101')",
                 {QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), store, category});
    }

    // The clock shows the time of that zone now (or of the minute just gone), as a
    // 12- or a 24-hour clock, in Latin or Arabic-Indic digits.
    static bool clockIn(QString clock, const char *zone)
    {
        for (QChar &c : clock)
            if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
                c = QChar(u'0' + (c.unicode() - 0x0660));
        const QDateTime now = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(zone));
        for (const QDateTime &at : {now, now.addSecs(-60)})
            for (const char *pattern : {"hh:mm AP", "HH:mm"})
                if (clock.contains(at.toString(QString::fromLatin1(pattern)).left(5)))
                    return true;
        return false;
    }

    QString figureOf(const char *row) { return screen.control(QString::fromLatin1(row))->property("value").toString(); }

    QString priceKeyFace()
    {
        if (!screen.shows(QStringLiteral("keypadKey₹")))
            screen.click("viewSwitchButton");
        return screen.control(QStringLiteral("keypadKey₹"))->property("face").toString();
    }

    // The sales page as home first shows it after the PIN: the clock in the store's
    // zone, every figure and the keypad's price key in the store's currency.
    void expectSalesPageIn(const QString &symbol, const char *zone)
    {
        screen.waitUntil([this] { return screen.shows("liveClock"); }, "the sales page's clock");
        const QString clock = textOf("liveClock");
        EXPECT_TRUE(clockIn(clock, zone)) << "the clock shows " << clock.toStdString() << ", not " << zone << " time";
        expectFiguresIn(symbol);
    }

    // Read as drawn: the marks that keep an amount left to right take no room.
    static QString shown(QString text) { return text.remove(QChar(0x200E)).remove(QChar(0x200F)); }

    void expectFiguresIn(const QString &symbol)
    {
        for (const QString &figure : {textOf("amountDue"), figureOf("subtotalRow"), figureOf("taxRow")})
            EXPECT_TRUE(shown(figure).startsWith(symbol)) << figure.toStdString() << " is not in " << symbol.toStdString();
        const QString discount = shown(figureOf("discountRow"));
        EXPECT_TRUE(discount.startsWith(QStringLiteral("- ") + symbol)) << discount.toStdString();
        EXPECT_EQ(priceKeyFace(), symbol);
    }

    // A line on the order: every figure still in the store's currency, the discount's
    // (which the line leaves at nothing) too.
    void expectOrderIn(const QString &symbol)
    {
        // The order takes lines once it has its number from the backend.
        screen.waitUntil([this] { return !textOf("orderTitle").endsWith(u'#'); }, "the order's number");
        const QString before = textOf("amountDue");
        tapProduct("Masala Tea");
        screen.waitUntil([&] { return textOf("amountDue") != before; }, "the amount due with the tea");
        expectFiguresIn(symbol);
    }

    void signOut()
    {
        goToMenu();
        screen.click("signOutButton");
        screen.click("dialogConfirmButton");
        screen.waitUntil([this] { return screen.route() == "/login"; }, "the sign-in screen");
    }

    // On the sign-in screen: the till changed to the store of that number, by the code sent to it.
    void changeToNumber(const NewStore &store)
    {
        screen.click("changePhoneButton");
        screen.type("phoneField", QString::fromLatin1(store.phone));
        screen.click("continueButton");
        screen.waitUntil([&] { return !app->otpFor(store.dialled, "sms").isEmpty(); },
                         "the sign-in code in the backend's outbox");
        screen.type("otpField", app->otpFor(store.dialled, "sms")); // the sixth digit sends it
        screen.waitUntil([this] { return !screen.shows("otpField"); }, "the number taken");
    }
};

TEST_P(StoreCurrencyJourney, EveryFigureInTheStoresCurrencyFromTheFirstFrame)
{
    const QString riyal = QStringLiteral("ر.س.");
    const QString rupee = QStringLiteral("₹");

    screen.click("createStoreButton");
    signUpFromAccountSetup(riyadhStore);
    stockOneProduct(riyadhStore.name);
    signIn(riyadhStore.pin);
    expectSalesPageIn(riyal, "Asia/Riyadh");
    shoot(QStringLiteral("currency-riyadh-first-frame"));
    expectOrderIn(riyal);

    // A second store on the same till, in India.
    signOut();
    screen.clickText(tr("sign_up"));
    signUpFromAccountSetup(kochiStore);
    stockOneProduct(kochiStore.name);
    signIn(kochiStore.pin);
    expectSalesPageIn(rupee, "Asia/Kolkata");
    expectOrderIn(rupee);

    // Back to the Saudi store by its number.
    signOut();
    changeToNumber(riyadhStore);
    signIn(riyadhStore.pin);
    expectSalesPageIn(riyal, "Asia/Riyadh");
    shoot(QStringLiteral("currency-riyadh-again"));
}

INSTANTIATE_JOURNEY_ALSO_RIGHT_TO_LEFT(StoreCurrencyJourney);

} // namespace
} // namespace orvek::journey
