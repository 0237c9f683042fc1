#pragma once

#include "journeys/support/journey_test.h"
#include "support/printer_simulator.h"

#include <QDate>
#include <QStringList>

#include <initializer_list>

#include <string>

namespace orvek::journey {

// A shop's own steps that several journeys walk: the store signed up through the
// onboarding screens, a member's PIN on the dial pad, the catalogue on the shelves,
// and the sales screen's keypad and catalogue as the window lays them out.
class ShopJourney : public JourneyTest
{
protected:
    static constexpr auto ownerPhone = "9876543210";
    static constexpr auto ownerPin = "246810";
    static constexpr auto ownerDialled = "+919876543210"; // as the backend sends to it

    // What a new store is signed up with.
    struct NewStore
    {
        const char *phone;   // as typed after the dial code
        const char *dialled; // as the backend sends to it
        const char *pin;
        const char *name;
        const char *country;
        const char *state;
    };
    static constexpr NewStore cornerMart{ownerPhone, ownerDialled, ownerPin, "Corner Mart", "India", "Kerala"};

    // Welcome, the owner's number and the code sent to it, the store's details, the PIN.
    void signUpStore();
    // From the sign-up's first page on: the number, the code sent to it ("Verify &
    // Continue" pressed once, or twice in quick succession as a double press; the store
    // form then opens with no message under any field), the store's details, up to the
    // sign-in screen.
    enum class Press { Once, Double };
    void signUpFromAccountSetup(const NewStore &store, Press verify = Press::Once);
    // The PIN on the dial pad of the sign-in screen, up to the home page.
    void signIn(const char *pin);
    // The one store's id, as the backend keeps it.
    std::string storeId();

    // The shelves: one category, two products by the piece and one sold by weight
    // ("Basmati Rice", per kg). The owner's catalogue screens have journeys of their own.
    void stockShelves();

    // The product editor's fields filled for a new product: its category and tax picked
    // from their lists, its name and price typed. Saving is the journey's own step.
    void fillNewProduct(const QString &category, const QString &name, const QString &tax, const QString &price);

    // From the sales page: one product's tile, "=", all in cash, the bill.
    void sellForCash(const char *product);
    // A day picked in a date field's calendar, stepping to its month when the calendar opens on another.
    void pickDay(const char *field, QDate day);

    // A product of the sales screen's catalogue, as tile or list row, by its name; done
    // once the order shows it.
    void tapProduct(const QString &name);
    // What the order shows of its lines: their count and the amount due. Every tap on a
    // tile moves one of them (a weighed product with no weight adds a line of its own).
    QString orderFigures();
    // Keys of the sales keypad ("0.5*", "%"); "*", "+", "-" and "=" stand in the operator
    // column beside it.
    void pressKeys(const QString &keys);
    // The text a label or field shows now.
    QString textOf(const QString &objectName);
    // The texts of every shown item of that objectName (the messages under a form's fields).
    QStringList textsOf(const QString &objectName);

    // From the menu page: a category of the main menu unfolded unless it is already.
    void unfoldMenuCategory(const char *category);
    // From the menu page: a category of the main menu opened, then one of its screens.
    void openFromMenu(const char *category, const char *item);
    // The menu page of home, by the logo on the sales screen's top bar.
    void goToMenu();
    // The sales page of home, by the menu's quick action.
    void goToSales();

    // Restaurant billing is each till's own choice: Store Details, from the menu.
    void restaurantModeOn();
    // A floor "Terrace" with these tables side by side, as the floor plan (which has a
    // journey of its own) leaves them.
    void layOutTables(std::initializer_list<const char *> labels);
};

// A shop whose printers answer at a receipt-printer stand-in on this computer's
// loopback, at the port the application sends network printers' jobs to.
class ShopJourneyWithPrinter : public ShopJourney
{
protected:
    void SetUp() override;
    void TearDown() override;

    // From the sales page: Menu, Devices, Printers, "+", the Network tab: the printer's
    // name and address, then the entry itself, which makes it the store's printer 1;
    // back on the sales page.
    void addCounterPrinter();

    test::PrinterSimulator printer;
};

} // namespace orvek::journey
