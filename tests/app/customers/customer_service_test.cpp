// The customer service against a real local backend: searched pages, the lookup by
// id, and writes with the store's unique phone numbers.
#include "customers_fixture.h"

#include "customers/services/customer_service.h"
#include "support/signin_seed.h"

using namespace orvek;
using namespace orvek::test;

namespace {

class CustomerServiceTest : public CustomersFixture
{
protected:
    // A failed read and an empty page both give an empty list here. Tests that must tell them
    // apart look at the optional itself or at the reports.
    QStringList namesOf(const std::optional<QList<CustomerModel>> &page)
    {
        QStringList names;
        for (const auto &customer : page.value_or(QList<CustomerModel>{}))
            names << customer.name.value_or(QStringLiteral("<none>"));
        return names;
    }

    // Reads the first page of 20, which is more than the search test stores, so the answer holds
    // all the matches.
    QStringList search(std::optional<QString> text)
    {
        return namesOf(awaitTask(service().fetchPage(20, std::move(text), 0)));
    }

    // Reads the table directly, so the checks see what was stored and not what the service
    // answers. front() needs a row, so the id must exist.
    Json storedCustomer(const QString &id)
    {
        return backend.sql("SELECT * FROM customers WHERE id = ?", {id.toStdString()}).front();
    }

    // Makes a new service for each call on the same client, so no test leans on state kept in the
    // service.
    CustomerService service() const { return CustomerService(*client); }
};

// The search ignores letter case and the blanks around the text, and takes punctuation as plain
// characters. An empty text sets no filter, while blanks alone become a pattern that fits any
// value; the walk-in has no name, phone or email to match, so it drops out of that result.
TEST_F(CustomerServiceTest, SearchFindsNamePhoneOrEmailLiterally)
{
    addCustomer({{"name", "Asha Rao"}, {"phone", "+919800000001"}, {"email", "asha@example.com"}});
    addCustomer({{"name", "Bala (Cafe), Ltd."}, {"phone", "+919800000002"}});
    addCustomer({{"name", "chitra"}, {"email", "c.k@shop.in"}});
    addCustomer({{"notes", "walk-in without a name"}});

    struct Case
    {
        std::optional<QString> search;
        QStringList expected;
    };
    const Case cases[] = {
        {std::nullopt, {"Asha Rao", "Bala (Cafe), Ltd.", "chitra", "<none>"}}, // name order, no name last
        {QStringLiteral(""), {"Asha Rao", "Bala (Cafe), Ltd.", "chitra", "<none>"}},
        {QStringLiteral("   "), {"Asha Rao", "Bala (Cafe), Ltd.", "chitra"}}, // blanks: an empty pattern
        {QStringLiteral("ASHA"), {"Asha Rao"}},
        {QStringLiteral(" 0002 "), {"Bala (Cafe), Ltd."}},
        {QStringLiteral("shop.in"), {"chitra"}},
        {QStringLiteral("(Cafe),"), {"Bala (Cafe), Ltd."}},
        {QStringLiteral("a\"b\\c:d"), {}},
        {QStringLiteral("zz"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(search(c.search), c.expected) << "search: " << c.search.value_or(QStringLiteral("<null>")).toStdString();
    // Needed for the cases that expect nothing: a query refused because of its quotes or backslash
    // would also come out as an empty list, but would leave a report.
    EXPECT_TRUE(reports.empty());
}

// A page of 20 from offset 20 covers rows 20 to 39, both included; counting the end one too far
// would give 21. From 40 the five rows left come back, and from 60 an empty page, not a failure.
TEST_F(CustomerServiceTest, PagesAreInclusiveRowRanges)
{
    Json rows = Json::array();
    for (int i = 0; i < 45; ++i)
        rows.push_back({{"name", QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')).toStdString()}});
    insert("customers", rows);
    EXPECT_EQ(namesOf(awaitTask(service().fetchPage(20, std::nullopt, 40))),
              (QStringList{"C40", "C41", "C42", "C43", "C44"}));
    EXPECT_EQ(awaitTask(service().fetchPage(20, std::nullopt, 20))->size(), 20);
    EXPECT_EQ(awaitTask(service().fetchPage(20, std::nullopt, 60))->size(), 0);
}

TEST_F(CustomerServiceTest, LookupByIdGivesOneOrNone)
{
    const QString id = addCustomer({{"name", "Asha"}});
    const auto found = awaitTask(service().getCustomerDetailsById(id));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1);
    EXPECT_EQ(found->first().name, QStringLiteral("Asha"));
    // A well-formed id that belongs to no customer, so the lookup itself succeeds and finds
    // nothing.
    const auto none = awaitTask(service().getCustomerDetailsById(QStringLiteral("00000000-0000-4000-8000-000000000000")));
    ASSERT_TRUE(none.has_value()) << "no match is an empty list, not a failure";
    EXPECT_TRUE(none->isEmpty());
}

// Sets three kinds of empty value: a null text, an empty text and an address with no parts. The
// two texts end up as null in the table, but the address is still stored, as an object with six
// null parts.
TEST_F(CustomerServiceTest, CreateSendsOnlyWhatIsFilledAndAnswersTheStoredRow)
{
    CustomerModel record;
    record.name = QStringLiteral("Devi");
    record.phone = QString();
    record.email = QStringLiteral("");
    record.address = Address{};
    const CustomerCreation created = awaitTask(service().createCustomer(record));
    ASSERT_FALSE(created.errors);
    ASSERT_TRUE(created.customer && created.customer->id);
    const Json row = storedCustomer(*created.customer->id);
    // The record names no store; the row gets the one of the signed-in member.
    EXPECT_EQ(row["store_id"], member.storeId);
    EXPECT_EQ(row["name"], "Devi");
    EXPECT_TRUE(row["phone"].is_null());
    // Parsing both sides keeps the check free of key order and spacing.
    EXPECT_TRUE(row["email"].is_null());
    EXPECT_EQ(Json::parse(row["address"].get<std::string>()),
              Json::parse(R"({"address_line1":null,"address_line2":null,"postal_code":null,"city":null,"region":null,"country":null})"));
}

// The second record is a copy with another name, so the phone is the only thing that clashes. The
// refusal comes back under the "_general" key, as it belongs to the whole form and not to one
// field.
TEST_F(CustomerServiceTest, ASecondCustomerWithTheSamePhoneIsRefusedByName)
{
    CustomerModel first;
    first.name = QStringLiteral("Asha");
    first.phone = QStringLiteral("+919800000001");
    ASSERT_FALSE(awaitTask(service().createCustomer(first)).errors);

    CustomerModel second = first;
    second.name = QStringLiteral("Asha again");
    const CustomerCreation refused = awaitTask(service().createCustomer(second));
    ASSERT_TRUE(refused.errors);
    EXPECT_EQ(refused.errors->value("_general").toString(), QStringLiteral("This customer already exists"));
    EXPECT_FALSE(refused.customer);
    EXPECT_EQ(customerCount(), 1);
    EXPECT_TRUE(reports.empty()) << "a duplicate on create is not reported";

    // The same conflict on update answers the same and is reported.
    CustomerModel other;
    other.name = QStringLiteral("Bala");
    const CustomerCreation bala = awaitTask(service().createCustomer(other));
    ASSERT_TRUE(bala.customer);
    // Starts from the stored record, so the update carries Bala's id, and then takes over Asha's
    // phone.
    CustomerModel clash = *bala.customer;
    clash.phone = first.phone;
    const auto answer = awaitTask(service().updateCustomer(clash));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->value("_general").toString(), QStringLiteral("This customer already exists"));
    // The create above left no report, so this one comes from the update.
    EXPECT_EQ(reports.size(), 1u);
}

// The empty email and the notes that were not set are both left out of the update, so the old
// values stay. A caller cannot blank a field this way.
TEST_F(CustomerServiceTest, UpdateNeverClearsWhatTheRecordLeavesEmpty)
{
    const QString id = addCustomer({{"name", "Asha"}, {"email", "asha@example.com"}, {"notes", "regular"}});
    CustomerModel record;
    record.id = id;
    record.name = QStringLiteral("Asha Rao");
    record.email = QStringLiteral("");
    // updateCustomer() answers with errors or with nothing, so an empty answer means success.
    EXPECT_FALSE(awaitTask(service().updateCustomer(record)));
    const Json row = storedCustomer(id);
    EXPECT_EQ(row["name"], "Asha Rao");
    EXPECT_EQ(row["email"], "asha@example.com");
    EXPECT_EQ(row["notes"], "regular");
}

// The second call uses an id that is already gone and must still answer true, so repeating a
// delete does no harm.
TEST_F(CustomerServiceTest, DeleteOfAnyIdSucceeds)
{
    const QString id = addCustomer({{"name", "Asha"}});
    EXPECT_TRUE(awaitTask(service().deleteCustomer(id)));
    EXPECT_EQ(customerCount(), 0);
    EXPECT_TRUE(awaitTask(service().deleteCustomer(id))) << "nothing left to delete is still a success";
}

// A member whose role may not do a write gets the backend's reason, once: the
// refusal is no expired session, so nothing is renewed or repeated.
TEST_F(CustomerServiceTest, ARefusedWriteAnswersWithTheBackendsReason)
{
    const QString id = addCustomer({{"name", "Asha"}});
    const auto staff = backend.addMember(member, test::makeRole(backend, member.storeId, {"pos.sale"}));
    // From here on the client acts as the staff member, whose role holds nothing but "pos.sale".
    awaitTask(client->auth().setSession(QString::fromStdString(staff.refreshToken)));
    // Taken after the switch of user, so that the switch itself does not count as a renewal.
    const quint64 generation = client->auth().sessionGeneration();
    CustomerModel record;
    record.name = QStringLiteral("Bala");

    const CustomerCreation created = awaitTask(service().createCustomer(record));
    ASSERT_TRUE(created.errors);
    const QString createReason = created.errors->value("_general").toString();
    // The reason names two permissions because either one allows a create; the end of this test
    // shows that the second is enough.
    EXPECT_TRUE(createReason.contains("\"Customers: create\"") && createReason.contains("\"Sales: customer attach\""))
        << createReason.toStdString();

    record.id = id;
    const auto updated = awaitTask(service().updateCustomer(record));
    ASSERT_TRUE(updated);
    EXPECT_TRUE(updated->value("_general").toString().contains("\"Customers: edit\""));

    Messenger::instance().clearHistory();
    // A delete answers with just true or false, so its reason reaches the user as a toast. The
    // history was cleared above, and exactly one entry shows that the refusal was not repeated.
    EXPECT_FALSE(awaitTask(service().deleteCustomer(id)));
    ASSERT_EQ(Messenger::instance().history().size(), 1);
    EXPECT_TRUE(Messenger::instance().history().first().contains("\"Customers: delete\""));

    EXPECT_EQ(client->auth().sessionGeneration(), generation) << "a refusal is no reason to renew the session";
    EXPECT_EQ(customerCount(), 1);
    EXPECT_EQ(storedCustomer(id)["name"], "Asha");

    // Attaching customers at the till is enough to create one there.
    backend.sql("UPDATE store_members SET role_id = ? WHERE id = ?",
                {test::makeRole(backend, member.storeId, {"pos.customer.attach"}), staff.memberId});
    // The id was set for the update above and would make this record the existing customer, so it
    // is taken off before the create.
    record.id.reset();
    EXPECT_FALSE(awaitTask(service().createCustomer(record)).errors);
    EXPECT_EQ(customerCount(), 2);
}

// The three calls fail in their own ways: a page comes back without a value, a delete as false and
// a create with a text under "_general". Each adds one report, three in all.
TEST_F(CustomerServiceTest, AnUnreachableBackendIsReportedAndAnsweredEmpty)
{
    // Port 1 on the local machine, where no backend is expected to listen, so the calls fail at
    // the connection and not with an answer from a server.
    BackendClient unreachable(QStringLiteral("http://127.0.0.1:1"), backend.anonKey());
    CustomerService offline(unreachable);
    CustomerModel record;
    record.name = QStringLiteral("Asha");
    EXPECT_FALSE(awaitTask(offline.fetchPage(20, std::nullopt, 0)).has_value());
    EXPECT_FALSE(awaitTask(offline.deleteCustomer(QStringLiteral("x"))));
    const CustomerCreation failed = awaitTask(offline.createCustomer(record));
    ASSERT_TRUE(failed.errors);
    EXPECT_FALSE(failed.errors->value("_general").toString().isEmpty());
    EXPECT_EQ(reports.size(), 3u);
}

} // namespace
