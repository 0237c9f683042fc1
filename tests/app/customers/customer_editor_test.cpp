// The customer editor against a real local backend: filling the form from the
// customer handed over, splitting its phone, saving what changed (and emptying
// what the user emptied), the loyalty tab and its buttons' route arguments.
#include "customers_fixture.h"

#include "core/router.h"
#include "core/registry.h"
#include "customers/screens/create_customer/bindings/create_customer_binding.h"
#include "customers/screens/create_customer/controllers/create_customer_controller.h"
#include "customers/screens/create_customer/controllers/stored_phone_split.h"
#include "customers/services/customer_service.h"

using namespace orvek;
using namespace orvek::test;

namespace {

// India has a flag and the United States has none, which lets the flag test see whether an old
// flag is cleared. Both prefixes carry the plus sign, as the form's dial codes do.
QList<CountyModel> someCountries()
{
    CountyModel india;
    india.name = QStringLiteral("India");
    india.phonePrefix = QStringLiteral("+91");
    india.flagUrl = QStringLiteral("https://flags.example/in.png");
    CountyModel us;
    us.name = QStringLiteral("United States");
    us.phonePrefix = QStringLiteral("+1");
    return {india, us};
}

class CustomerEditorTest : public CustomersFixture
{
protected:
    // Reads the customer through the application's own service, giving the model that a screen
    // would hand to the editor. The id must belong to an existing customer, because the first row
    // is taken without a check.
    CustomerModel stored(const QString &id)
    {
        const auto rows = awaitTask(CustomerService(*client).getCustomerDetailsById(id));
        return rows->first();
    }

    // Goes straight to the table, so the checks see the stored values, nulls included, and not
    // what a model makes of them.
    Json row(const QString &id)
    {
        return backend.sql("SELECT * FROM customers WHERE id = ?", {id.toStdString()}).front();
    }
};

TEST(StoredPhoneSplit, ByTheLeadingCallingCode)
{
    struct Case
    {
        const char *stored;
        const char *dialCode; // "" when it does not parse
        const char *national;
    };
    // A leading plus, a leading 00 and neither of them all lead to the same split, and brackets,
    // spaces and hyphens are dropped from the national part. An unknown calling code gives no
    // result at all, not a guess.
    const Case cases[] = {
        {"+919876543210", "+91", "9876543210"},
        {"00919876543210", "+91", "9876543210"},
        {"919876543210", "+91", "9876543210"}, // no plus: still split by its leading digits
        {"+1 (415) 555-0100", "+1", "4155550100"},
        {"+999123", "", ""}, // no such calling code
        {"abc", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const auto split = splitStoredPhone(QString::fromUtf8(c.stored));
        // An empty dial code in the table marks a number that must not split. The test for a value
        // below keeps such a row from reading an empty result.
        EXPECT_EQ(split.has_value(), *c.dialCode != '\0');
        if (split) {
            EXPECT_EQ(split->dialCode, QString::fromLatin1(c.dialCode));
            EXPECT_EQ(split->national, QString::fromLatin1(c.national));
        }
    }
}

TEST_F(CustomerEditorTest, FillsSplitsAndSavesAsTheUserLeftIt)
{
    // The dial code and phone input are what the form shows right after filling, before the edits
    // run. The two written values are what the row holds after saving.
    struct Case
    {
        const char *name;
        const char *storedPhone;   // nullptr: the customer has none
        bool countriesLoaded;
        std::function<void(CreateCustomerController &)> edits;
        const char *dialCode;      // shown after the fill
        const char *phoneInput;
        Json phoneWritten;         // the stored phone after saving
        Json emailWritten;
    };
    const auto none = [](CreateCustomerController &) {};
    // A number that cannot be split is shown whole beside the default +91, so saving writes "+91"
    // followed by "0123456789". Without countries the input stays blank, yet an untouched form
    // keeps the stored number; blank by itself does not mean cleared. Once the user empties a
    // field that was shown, the stored value becomes null, and an e-mail of spaces counts as
    // empty.
    const Case cases[] = {
        {"an Indian number splits and saves back unchanged", "+919876543210", true, none, "+91", "9876543210",
         "+919876543210", "asha@example.com"},
        {"an unparseable number shows whole, saved behind the dial code", "0123456789", true, none, "+91",
         "0123456789", "+910123456789", "asha@example.com"},
        {"without countries the number stays unsplit and is kept", "+919876543210", false, none, "+91", "",
         "+919876543210", "asha@example.com"},
        {"a cleared e-mail is emptied", "+919876543210", true,
         [](CreateCustomerController &form) { form.setEmail(QStringLiteral("  ")); }, "+91", "9876543210",
         "+919876543210", nullptr},
        {"a cleared phone is emptied", "+919876543210", true,
         [](CreateCustomerController &form) { form.phoneController()->setText(QString()); }, "+91", "9876543210",
         nullptr, "asha@example.com"},
        {"a new number with another dial code", nullptr, true,
         [](CreateCustomerController &form) {
             form.phoneController()->setCountry(QStringLiteral("+1"), QString());
             form.phoneController()->setText(QStringLiteral("4155550100"));
         },
         "+91", "", "+14155550100", "asha@example.com"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases store the same phone, and a phone already in use is refused, so the
        // customers of earlier cases have to go first.
        backend.sql("DELETE FROM customers");
        // No case edits the notes, so finding them unchanged afterwards shows that saving does not
        // wipe a field the user left alone.
        Json fields{{"name", "Asha"}, {"email", "asha@example.com"}, {"notes", "likes tea"}};
        if (c.storedPhone)
            fields["phone"] = c.storedPhone;
        const QString id = addCustomer(fields);

        CreateCustomerController form(*client);
        // The countries must be set before the fill, because splitting the phone depends on them.
        // The case without them shows the difference: its input stays blank.
        if (c.countriesLoaded)
            form.setCountries(someCountries());
        form.fillFrom(QVariant::fromValue(stored(id)));
        EXPECT_EQ(form.phoneController()->dialCode(), QString::fromLatin1(c.dialCode));
        EXPECT_EQ(form.phoneController()->text(), QString::fromLatin1(c.phoneInput));
        EXPECT_TRUE(form.isEditing());
        // The edits run after the fill has been checked and before the save, like a user changing
        // a form already on screen.
        c.edits(form);
        ASSERT_TRUE(awaitTask(form.save()));

        // Expected nulls are JSON nulls, so an emptied phone or e-mail must be stored as null and
        // not as an empty string.
        const Json written = row(id);
        EXPECT_EQ(written["phone"], c.phoneWritten);
        EXPECT_EQ(written["email"], c.emailWritten);
        EXPECT_EQ(written["notes"], "likes tea");
        EXPECT_EQ(written["name"], "Asha");
    }
}

TEST_F(CustomerEditorTest, TheFlagIsTheFirstCountryOfTheDialCode)
{
    CreateCustomerController form(*client);
    form.setCountries(someCountries());
    form.mobileNumberParsed(QStringLiteral("+919876543210"));
    EXPECT_EQ(form.phoneController()->flagUrl(), QStringLiteral("https://flags.example/in.png"));
    // The second country has no flag, so India's must disappear when the dial code changes.
    // Keeping it would show the wrong flag beside +1.
    form.mobileNumberParsed(QStringLiteral("+14155550100"));
    EXPECT_EQ(form.phoneController()->dialCode(), QStringLiteral("+1"));
    EXPECT_EQ(form.phoneController()->flagUrl(), QString());
}

TEST_F(CustomerEditorTest, ANewCustomerOfOnlyANameAndTheChecksThatStopASave)
{
    CreateCustomerController form(*client);
    // An empty variant means a new customer: the form is not in editing mode and starts at the
    // default dial code.
    form.fillFrom(QVariant());
    EXPECT_FALSE(form.isEditing());
    EXPECT_EQ(form.phoneController()->dialCode(), QStringLiteral("+91"));
    // save() runs the checks itself, so no separate validation call is needed. It returns false,
    // and the count of 0 shows that it stopped before writing.
    EXPECT_FALSE(awaitTask(form.save())); // no name
    EXPECT_EQ(form.nameError(), QStringLiteral("Name is required"));
    EXPECT_EQ(customerCount(), 0);

    form.setName(QStringLiteral("Asha"));
    ASSERT_TRUE(awaitTask(form.save()));
    const Json written = backend.sql("SELECT * FROM customers").front();
    EXPECT_EQ(written["name"], "Asha");
    // A phone left blank is stored as null; the default dial code alone does not count as a
    // number.
    EXPECT_TRUE(written["phone"].is_null());
    EXPECT_TRUE(written["email"].is_null());
    // The address is stored as JSON text with its six keys present and null, not left out. Parsing
    // it first keeps the comparison free of key order.
    EXPECT_EQ(Json::parse(written["address"].get<std::string>()),
              (Json{{"address_line1", nullptr}, {"address_line2", nullptr}, {"postal_code", nullptr},
                    {"city", nullptr}, {"region", nullptr}, {"country", nullptr}}));
}

TEST_F(CustomerEditorTest, ADuplicatePhoneKeepsTheForm)
{
    addCustomer({{"name", "Bala"}, {"phone", "+919800000001"}});
    CreateCustomerController form(*client);
    form.fillFrom(QVariant());
    form.setName(QStringLiteral("Asha"));
    // Joined to the default +91 this is exactly Bala's number, so the save is refused, the form
    // keeps its name and no second row appears.
    form.phoneController()->setText(QStringLiteral("9800000001"));
    EXPECT_FALSE(awaitTask(form.save()));
    EXPECT_EQ(toasts().last(), QStringLiteral("This customer already exists"));
    EXPECT_EQ(form.name(), QStringLiteral("Asha"));
    EXPECT_EQ(customerCount(), 1);
}

TEST_F(CustomerEditorTest, TheLoyaltyTabAndTheHistoryButtons)
{
    const QString id = addCustomer({{"name", "Asha"}, {"phone", "+919876543210"}});
    // The insert gives no last activity, which is why the view is expected to show "-" for it
    // further down.
    backend.sql("INSERT INTO loyalty_memberships (id, store_id, customer_id, member_code, points_balance, "
                "lifetime_points, created_at) VALUES ('m-1', ?, ?, 'GOLD-7', 120, 300, '2026-03-05T10:00:00.000+00:00')",
                {member.storeId, id.toStdString()});
    CreateCustomerController form(*client);
    form.setCountries(someCountries());
    form.fillFrom(QVariant::fromValue(stored(id)));
    // The membership arrives some time after fillFrom() returns, so the test lets the event loop
    // run until it is there before reading the view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.hasMembership(); }));
    EXPECT_EQ(form.membershipView().value("points").toString(), QStringLiteral("120"));
    EXPECT_EQ(form.membershipView().value("memberCode").toString(), QStringLiteral("GOLD-7"));
    EXPECT_EQ(form.membershipView().value("lifetimePoints").toString(), QStringLiteral("300"));
    EXPECT_EQ(form.membershipView().value("lastActivity").toString(), QStringLiteral("-"));

    struct Opened
    {
        QString path;
        QVariantMap arguments;
    };
    QList<Opened> opened;
    // The router is shared by the whole process. It is emptied and given two bare routes without
    // bindings, so opening a page changes the path and arguments but builds no controller.
    Router::instance().reset();
    Router::instance().setRoutes({RouteEntry{"/customer-bills-history", nullptr, "x.qml", {}, RouteTransition::Fade},
                                  RouteEntry{"/loyalty-history", nullptr, "x.qml", {}, RouteTransition::Fade}});
    // Each opening has to be recorded at once, because the next one replaces the router's current
    // path and arguments.
    const auto record = [&] { opened.append({Router::instance().currentPath(), Router::instance().arguments().toMap()}); };
    form.openBillsHistory();
    record();
    form.openLoyaltyHistory();
    record();
    // The reset comes before the ASSERT, which may leave the test early, so the routes do not stay
    // behind for later tests.
    Router::instance().reset();
    ASSERT_EQ(opened.size(), 2);
    // Both pages receive the same three arguments, with the phone whole as stored and not split as
    // the form shows it.
    const QVariantMap expected{{"customerId", id}, {"customerName", "Asha"}, {"customerPhone", "+919876543210"}};
    EXPECT_EQ(opened[0].path, QStringLiteral("/customer-bills-history"));
    EXPECT_EQ(opened[0].arguments, expected);
    EXPECT_EQ(opened[1].path, QStringLiteral("/loyalty-history"));
    EXPECT_EQ(opened[1].arguments, expected);

    // Without a membership the tab goes.
    CreateCustomerController fresh(*client);
    fresh.fillFrom(QVariant());
    EXPECT_FALSE(fresh.hasMembership());
}

// The sales screen keeps its customer picker's form registered for as long as it
// stands; the editor reached from the customers list still opens on the customer
// tapped, and leaves the picker's form as it was.
TEST_F(CustomerEditorTest, OpensOnTheTappedCustomerBesideThePickersForm)
{
    const QString id = addCustomer({{"name", "Asha"}, {"phone", "+919876543210"}});
    auto &registry = ControllerRegistry::instance();
    // The picker's form is registered before the editor opens, as on the sales screen. Its
    // half-typed name would change if the editor reused this instance.
    auto *pickerForm = registry.put(new CreateCustomerController(*client));
    pickerForm->setName(QStringLiteral("Half-typed"));

    QObject *shown = nullptr;
    auto &router = Router::instance();
    router.reset();
    router.setRoutes({RouteEntry{"/create-customer", createCustomerBinding, "x.qml", {}, RouteTransition::Fade}});
    // The controller is taken from the properties that the router sends along with its navigate
    // signal, so the test looks at the one the opened page would be given.
    const auto connection = QObject::connect(&router, &Router::navigate, [&](int, const QString &, const QVariantMap &properties, bool) {
        shown = properties.value(QStringLiteral("controller")).value<QObject *>();
    });
    router.push(QStringLiteral("/create-customer"), QVariant::fromValue(stored(id)));
    auto *editor = qobject_cast<CreateCustomerController *>(shown);
    // The pointer is null if no page was opened, if it came without a controller or if that
    // controller is of another type, so this is checked before the editor is used.
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor, pickerForm);
    EXPECT_TRUE(editor->isEditing());
    EXPECT_EQ(editor->name(), QStringLiteral("Asha"));
    EXPECT_EQ(pickerForm->name(), QStringLiteral("Half-typed"));
    // The connected lambda writes to the local variable shown, so it is disconnected before the
    // router is used again and before that variable goes away.
    QObject::disconnect(connection);
    router.reset();
    // The editor and the picker's form are registered under different types, so each has to be
    // removed by its own. The registry outlives the test and would otherwise still hold both.
    registry.remove<CustomerEditorController>();
    registry.remove<CreateCustomerController>();
}

} // namespace
