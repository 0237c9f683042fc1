/*
 * Drives the shop's window through the steps that journeys share, finding controls by object name
 * or by the text they show. Shelves and restaurant tables skip the screens: their rows go straight
 * into the backend's database, under the id of the one store, so a store must be signed up first.
 * Many steps finish by waiting for the page or figure that proves them done, which lets a journey
 * chain them without waits of its own. An unexpected state is thrown as StepFailed. The printer
 * fixture sets the printer service's port before the common set-up and puts it back after the
 * common teardown.
 */
#include "journeys/shop_journey.h"

#include "core/utils/date_time_utils.h"
#include "printers/services/printer_service.h"

#include "json/ordered_json.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QUuid>

#include <algorithm>
#include <functional>

namespace orvek::journey {

namespace {

std::string newRowId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

} // namespace

void ShopJourney::signUpStore()
{
    screen.click("createStoreButton");
    signUpFromAccountSetup(cornerMart);
}

// Begins on the page that holds phoneField and ends with the press on getStartedButton, without
// waiting for what follows; signIn goes on from there.
void ShopJourney::signUpFromAccountSetup(const NewStore &store, Press verify)
{
    screen.type("phoneField", QString::fromLatin1(store.phone));
    screen.click("termsCheckBox");
    screen.click("continueButton");
    // The wait ends as soon as any sign-up code for this number is found, so a number should be
    // signed up once per backend. The currency journey gives each of its stores a number of its
    // own.
    screen.waitUntil([&] { return !app->otpFor(store.dialled, "signup").isEmpty(); },
                     "the sign-up code in the backend's outbox");
    // The number the code went to reads left to right in a sentence of any language.
    if (!textOf("codeSentTo").contains(QChar(0x2066)))
        throw StepFailed("the code page's number is not kept left to right: " + textOf("codeSentTo").toStdString());
    // typeKeys names no field, so the boxes are clicked first to take the keys.
    screen.click("otpBoxes");
    screen.typeKeys(app->otpFor(store.dialled, "signup"));
    // The store form that takes its place opens untouched, however the code page was pressed.
    if (verify == Press::Double) {
        // The second press lands once the code is checked, on the form it opened. However
        // long the check takes here, both presses stay one double press for the window.
        QStyleHints *hints = QGuiApplication::styleHints();
        // The interval belongs to the whole application, so the old value is kept here and put
        // back after the second press.
        const int interval = hints->mouseDoubleClickInterval();
        // The wait between the presses may last up to one step timeout. Twice that leaves room:
        // with a timeout of 5000 the interval is 10000, and a form that opens after 4000 still
        // gets the second half of a double press.
        hints->setMouseDoubleClickInterval(int(Screen::stepTimeout().count()) * 2);
        screen.click("verifyButton");
        // The second press must meet the form at rest. Sent sooner, it could land on the code page
        // and prove nothing about the form.
        screen.waitUntil([this] { return screen.route() == "/storedetails" && screen.standsStill(); }, "the store form");
        // No control is named, because the button of the first press has given way to the form.
        screen.clickAgain();
        hints->setMouseDoubleClickInterval(interval);
    } else {
        screen.click("verifyButton");
    }
    screen.waitUntil([this] { return screen.route() == "/storedetails" && screen.standsStill(); }, "the store form");
    // A shown message item without text adds an empty string, so the list may have entries while
    // nothing is wrong. Joining them settles it: three empty messages join to nothing, and a
    // single filled one does not.
    const QStringList messages = textsOf("fieldError");
    if (!messages.join(QString()).isEmpty())
        throw StepFailed("the store form opened with messages: " + messages.join(" | ").toStdString());

    screen.type("storeNameField", QString::fromLatin1(store.name));
    screen.type("pinField", QString::fromLatin1(store.pin));
    screen.type("confirmPinField", QString::fromLatin1(store.pin));
    screen.type("addressField", "12 Market Road");
    // The country and the state are found by their English names in any language, and
    // shown in the screens' language.
    screen.click("countryField");
    screen.type("sheetSearch", QString::fromLatin1(store.country));
    // Entries go by object name, such as "sheetEntry:India", which stays in English; the store
    // type below goes by its shown text and so has to be translated.
    screen.click(QStringLiteral("sheetEntry:") + QString::fromLatin1(store.country));
    screen.click("stateField");
    screen.type("sheetSearch", QString::fromLatin1(store.state));
    screen.click(QStringLiteral("sheetEntry:") + QString::fromLatin1(store.state));
    screen.click("storeTypeField");
    screen.clickText(tr("store_type_supermarket"));
    screen.click("finishButton");
    screen.click("getStartedButton");
}

void ShopJourney::signIn(const char *pin)
{
    // Each digit is looked up as the dial pad shows it in the current language, and only within
    // the pad, so the same digit elsewhere on the screen is not pressed. "246810" makes six
    // presses, with no confirming press after them.
    for (const char digit : std::string(pin))
        screen.clickText(tr(std::string(1, digit).c_str()), "dialPad");
    screen.waitUntil([this] { return screen.route() == "/home"; }, "home after the PIN");
}

// Throws for no store as well as for two, so stockShelves and layOutTables suit journeys with
// exactly one store. A journey with more has to find its store by name, as the currency journey
// does.
std::string ShopJourney::storeId()
{
    const auto stores = app->sql("SELECT id FROM stores");
    if (stores.size() != 1)
        throw StepFailed("the backend keeps " + std::to_string(stores.size()) + " stores, not one");
    return stores[0]["id"].get<std::string>();
}

void ShopJourney::stockShelves()
{
    const std::string store = storeId();
    const std::string category = newRowId();
    app->sql("INSERT INTO product_categories (id, store_id, name) VALUES (?, ?, 'Daily')", {category, store});
    const struct
    {
        const char *name;
        double price;
        const char *barcode;
        // Null for what is sold by the piece; otherwise JSON kept as text.
        const char *metadata;
    } shelves[] = {{"Masala Tea", 30, "101", nullptr},
                   {"Butter Bun", 12.5, "102", nullptr},
                   {"Basmati Rice", 80, "103", R"({"unit":"kg"})"}};
    // The metadata text is wrapped as a JSON string, not parsed into an object; a null pointer
    // becomes a JSON null, since building a string from it would be undefined.
    for (const auto &product : shelves)
        app->sql("INSERT INTO products (id, store_id, category_id, name, price, barcode, metadata) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {newRowId(), store, category, product.name, product.price, product.barcode,
                  product.metadata ? nlohmann::ordered_json(product.metadata) : nlohmann::ordered_json()});
}

// Category and tax are picked by their shown text, so the caller passes them in the language of
// the screens.
void ShopJourney::fillNewProduct(const QString &category, const QString &name, const QString &tax, const QString &price)
{
    screen.click("categoryFieldInput");
    screen.clickText(category);
    screen.type("nameFieldInput", name);
    screen.click("taxFieldInput");
    screen.clickText(tax);
    screen.type("priceFieldInput", price);
}

void ShopJourney::tapProduct(const QString &name)
{
    // A window too narrow for both shows the keypad or the catalogue: the view button
    // beside the keypad switches.
    // The catalogue shows once loaded (a member's first sale loads it).
    const auto catalogueShown = [this] { return screen.shows("catalogueGrid") || screen.shows("catalogueList"); };
    screen.waitUntil([&] { return catalogueShown() || screen.shows("viewSwitchButton"); },
                     "the catalogue, or the button that shows it");
    // The branch below is decided once, so the window comes to rest before it is asked which view
    // it shows.
    screen.settle();
    if (!catalogueShown()) {
        screen.click("viewSwitchButton");
        // The switch can take a frame to show the catalogue: which list holds the tile is
        // only known once it shows.
        screen.waitUntil(catalogueShown, "the catalogue after the view switch");
    }
    // The tap is done once the order shows it, as the cashier waits to see the line
    // before holding or paying the order.
    const QString before = orderFigures();
    // The search is kept to the catalogue, so the same name shown elsewhere, on an order line for
    // instance, is not pressed instead.
    screen.clickText(name, screen.shows("catalogueGrid") ? "catalogueGrid" : "catalogueList");
    // Either figure ends the wait. A weighed product without a weight may leave the amount alone,
    // but "1|30" turning into "2|30" still counts as a change.
    screen.waitUntil([&] { return orderFigures() != before; }, QStringLiteral("the order with ") + name);
}

QString ShopJourney::orderFigures()
{
    // A control that is not on show gives an empty string, so the figures can be read in a narrow
    // window too.
    const auto shown = [this](const char *name, const char *property) {
        return screen.shows(QString::fromLatin1(name)) ? screen.control(QString::fromLatin1(name))->property(property).toString()
                                                       : QString();
    };
    // The bar keeps the parts distinct: 1 and 20 would otherwise read the same as 12 and 0.
    return shown("itemsRow", "value") + u'|' + shown("amountDue", "text");
}

void ShopJourney::pressKeys(const QString &keys)
{
    for (const QChar key : keys) {
        // "0.5*" becomes keypadKey0, keypadKey., keypadKey5 and operatorKey*.
        const QString name = QString::fromLatin1(QString(QStringLiteral("*+-=")).contains(key) ? "operatorKey" : "keypadKey") + key;
        // A key out of sight means that the catalogue has the window, so the view is switched
        // before the press. This is checked for each key.
        if (!screen.shows(name))
            screen.click("viewSwitchButton");
        screen.click(name);
    }
}

// An item without a text property gives an empty string, not an error.
QString ShopJourney::textOf(const QString &objectName)
{
    return screen.control(objectName)->property("text").toString();
}

QStringList ShopJourney::textsOf(const QString &objectName)
{
    QStringList texts;
    // The walk calls itself, which a lambda held in auto could not do by name; hence
    // std::function.
    std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        // isVisible also takes in the parents, so an item inside a hidden page is left out
        // although its own flag is set.
        if (item->isVisible() && item->objectName() == objectName)
            texts.append(item->property("text").toString());
        for (QQuickItem *child : item->childItems())
            visit(child);
    };
    visit(screen.window()->contentItem());
    return texts;
}

void ShopJourney::sellForCash(const char *product)
{
    tapProduct(QString::fromLatin1(product));
    pressKeys("=");
    screen.click("paymentMethod:cash");
    // The bill waits for the cash line, so it is not pressed before the payment is on the order.
    screen.waitUntil([this] { return screen.shows("paymentLine0"); }, "the cash line");
    screen.click("billNowButton");
    // Ending on the sales screen lets another sale follow directly.
    screen.waitUntil([this] { return screen.shows("salesTopBar"); }, "the sales screen after the bill");
}

void ShopJourney::pickDay(const char *field, QDate day)
{
    screen.click(field);
    const QString cell = QStringLiteral("day:") + day.toString(Qt::ISODate);
    screen.waitUntil([this] { return screen.shows("monthGrid"); }, "the calendar");
    // One step forward at most: the day must lie in the month the calendar opens on or in the next
    // one.
    if (!screen.shows(cell))
        screen.click("nextMonth");
    screen.click(cell);
    // An open calendar could take the press meant for the form beneath it.
    screen.waitUntil([this] { return !screen.shows("monthGrid"); }, "the calendar to close");
}

void ShopJourney::unfoldMenuCategory(const char *category)
{
    // The card stays as it was left (an entry of an unfolded card may be off the window):
    // its grid tells whether it is unfolded.
    QQuickItem *header = screen.control(QStringLiteral("menuCategory:") + QString::fromLatin1(category));
    const auto siblings = header->parentItem()->childItems();
    // The grid is a sibling of the header. None found, or a hidden one, counts as folded.
    const bool unfolded = std::any_of(siblings.cbegin(), siblings.cend(), [](const QQuickItem *sibling) {
        return sibling->objectName() == QLatin1String("menuGrid") && sibling->isVisible();
    });
    // The header toggles, so pressing it on an unfolded card would fold it.
    if (!unfolded)
        screen.click(header);
}

void ShopJourney::openFromMenu(const char *category, const char *item)
{
    unfoldMenuCategory(category);
    screen.click(QStringLiteral("menuItem:") + QString::fromLatin1(item));
}

void ShopJourney::goToMenu()
{
    screen.click("topBarLogo");
    // Either item will do, as a scrolled page may have the other out of sight.
    screen.waitUntil([this] { return screen.shows("signOutButton") || screen.shows("quickActions"); },
                     "the menu page");
}

void ShopJourney::goToSales()
{
    screen.click("quickAction:New Sale");
    screen.waitUntil([this] { return screen.shows("salesTopBar"); }, "the sales page");
}

void ShopJourney::restaurantModeOn()
{
    // The menu page may stand scrolled down, its quick actions out of sight.
    if (!screen.shows("quickActions") && !screen.shows("menuScroller"))
        goToMenu();
    openFromMenu("settings_cat", "Store Details");
    // The press toggles the box, so the mode must be off beforehand; were it on, this would switch
    // it off and the wait below would run out.
    screen.click("restaurantModeBox");
    screen.waitUntil([this] { return screen.control("restaurantModeBox")->property("checked").toBool(); },
                     "restaurant mode switched on");
    screen.click("backButton");
}

void ShopJourney::layOutTables(std::initializer_list<const char *> labels)
{
    const std::string floor = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    app->sql("INSERT INTO restaurant_floors (id, store_id, name) VALUES (?, ?, 'Terrace')", {floor, storeId()});
    // Tables are 120 wide and start 200 apart: three of them stand at 40, 240 and 440, with gaps
    // of 80. Each label also serves as the table's code.
    int x = 40;
    for (const char *label : labels) {
        app->sql("INSERT INTO restaurant_tables (id, store_id, floor_id, code, label, seat_count, x, y, w, h) "
                 "VALUES (?, ?, ?, ?, ?, 4, ?, 40, 120, 90)",
                 {QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), storeId(), floor, label, label, x});
        x += 200;
    }
}

void ShopJourneyWithPrinter::SetUp()
{
    ASSERT_TRUE(printer.start());
    PrinterService::instance().setNetworkPort(printer.port());
    ShopJourney::SetUp();
}

void ShopJourneyWithPrinter::addCounterPrinter()
{
    goToMenu();
    openFromMenu("devices_cat", "Printers");
    // Expects a store without printers, so this step can run once per store. It also fits the card
    // looked for below, which carries the number 1.
    screen.waitForText(tr("no_printers_added"));
    screen.click("openAddPrinterButton");
    screen.clickText(tr("printer_tab_network"));
    screen.type("printerNameField", "Counter");
    screen.type("ipField", "127.0.0.1");
    // Added by its address, the printer is saved at once: the printers screen lists it.
    screen.click("addPrinterButton");
    // The number goes through shownFigure, so the card's text is matched in the digits of the
    // screen's language.
    const QString counterCard = trParams(QStringLiteral("printer_number_name"),
                                         {{QStringLiteral("number"), shownFigure(QStringLiteral("1"))},
                                          {QStringLiteral("name"), QStringLiteral("Counter")}});
    screen.waitUntil([&] { return screen.route() == "/printer" && screen.showsText(counterCard); },
                     "the printers list with the counter's printer");
    screen.click("backButton");
    goToSales();
}

void ShopJourneyWithPrinter::TearDown()
{
    ShopJourney::TearDown();
    PrinterService::instance().setNetworkPort(PrinterService::kNetworkPort);
}

} // namespace orvek::journey
