// The customer form's checks and its inline create against a real local backend.
#include "customers_fixture.h"

#include "customers/screens/create_customer/controllers/create_customer_controller.h"

using namespace orvek;
using namespace orvek::test;

namespace {

// The three checks are static and return a message key, empty when the text passes, so they run
// without a form or a backend.
TEST(CreateCustomerFormChecks, EachFieldAsTheCashierTypesIt)
{
    struct Case
    {
        const char *field;
        const char *dialCode;
        const char *text;
        const char *expectedKey;
    };
    // Phone length counts the dial code with its plus sign: "+91" and five digits make 8 and are
    // refused, thirteen digits make 16 and pass, fourteen make 17 and are refused. Spaces and
    // hyphens between digits are accepted, letters are not. E-mail is optional; a quoted local
    // part and a bracketed address pass, but a plain domain needs a dot.
    const Case cases[] = {
        {"name", "", "Asha", ""},
        {"name", "", "   ", "name_is_required"},
        {"name", "", "", "name_is_required"},
        {"phone", "+91", "", ""},                  // no number is fine
        {"phone", "+91", "   ", ""},
        {"phone", "+91", "9800000001", ""},
        {"phone", "+91", "98 000-001", ""},
        {"phone", "+91", "98000", "enter_valid_phone"},          // 8 characters in all
        {"phone", "+91", "9800000000001", ""},                   // 16 characters
        {"phone", "+91", "98000000000012", "enter_valid_phone"}, // 17 characters
        {"phone", "+91", "98000abc01", "enter_valid_phone"},
        {"email", "", "", ""},
        {"email", "", "  ", ""},
        {"email", "", " asha@example.com ", ""},
        {"email", "", "a.b@shop.co.in", ""},
        {"email", "", "\"a b\"@example.com", ""},
        {"email", "", "asha@[10.0.0.1]", ""},
        {"email", "", "asha@example", "enter_valid_email"},
        {"email", "", "asha.example.com", "enter_valid_email"},
        {"email", "", "a,b@example.com", "enter_valid_email"},
    };
    for (const Case &c : cases) {
        const QString field = QString::fromLatin1(c.field);
        const QString text = QString::fromUtf8(c.text);
        // Any field other than "name" and "phone" falls through to the e-mail check, so a new kind
        // of row needs its own branch here.
        const QString key = field == "name"    ? CreateCustomerController::nameMessageKey(text)
                          : field == "phone" ? CreateCustomerController::phoneMessageKey(QString::fromLatin1(c.dialCode), text)
                                             : CreateCustomerController::emailMessageKey(text);
        EXPECT_EQ(key, QString::fromLatin1(c.expectedKey)) << c.field << ": \"" << c.text << '"';
    }
}

class CreateCustomerFormTest : public CustomersFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the form is built on the client it provides.
        CustomersFixture::SetUp();
        form = std::make_unique<CreateCustomerController>(*client);
    }

    // Sets the national part of the phone only; the dial code stays as it was. Leaving out the
    // e-mail empties it, so a second fill does not keep the earlier address.
    void fill(const QString &name, const QString &national, const QString &email = {})
    {
        form->setName(name);
        form->phoneController()->setText(national);
        form->setEmail(email);
    }

    std::unique_ptr<CreateCustomerController> form;
};

TEST_F(CreateCustomerFormTest, TheCreatedCustomerIsTheOneWrittenNotANamesake)
{
    // "Asha" is contained in "Aasha Rao", which sorts first by name.
    const QString namesake = addCustomer({{"name", "Aasha Rao"}});
    // The spaces around each value must not reach the customer: the name comes back as "Asha", and
    // the phone as the dial code joined to the trimmed digits, "+919800000001".
    fill(QStringLiteral(" Asha "), QStringLiteral(" 9800000001 "));
    form->setAddressLine1(QStringLiteral("  MG Road "));
    ASSERT_TRUE(form->validateForm());
    // Despite its name, canCreate() does the writing: when it succeeds the new customer is stored
    // and loaded in the form.
    ASSERT_TRUE(awaitTask(form->canCreate()));
    ASSERT_TRUE(form->customer());
    // Finding the new customer again by a name search could return "Aasha Rao", so the id is what
    // tells the two apart.
    EXPECT_NE(form->customer()->id, namesake);
    EXPECT_EQ(form->customer()->name, QStringLiteral("Asha"));
    EXPECT_EQ(form->customer()->phone, QStringLiteral("+919800000001"));
    EXPECT_EQ(form->customer()->address->addressLine1, QStringLiteral("MG Road"));
    EXPECT_FALSE(form->isLoading());
}

TEST_F(CreateCustomerFormTest, APhoneAlreadyUsedSavesNothingAndKeepsTheForm)
{
    addCustomer({{"name", "Asha"}, {"phone", "+919800000001"}});
    // The typed number has no dial code while the stored one does, so the clash shows only once
    // +91 has been put in front.
    fill(QStringLiteral("Someone else"), QStringLiteral("9800000001"));
    EXPECT_FALSE(awaitTask(form->canCreate()));
    EXPECT_EQ(toasts().last(), QStringLiteral("This customer already exists"));
    EXPECT_EQ(customerCount(), 1);
    EXPECT_FALSE(form->customer());
    // A refusal leaves the typed values in place, so the cashier can correct the number without
    // starting again.
    EXPECT_EQ(form->name(), QStringLiteral("Someone else"));
    EXPECT_EQ(form->phoneController()->text(), QStringLiteral("9800000001"));
    EXPECT_FALSE(form->isLoading());
}

TEST_F(CreateCustomerFormTest, WithACustomerLoadedNothingIsWritten)
{
    fill(QStringLiteral("Asha"), {});
    // The first call writes the customer and leaves it loaded. The second is refused for that
    // reason, and the count of 1 shows that no second row was written.
    ASSERT_TRUE(awaitTask(form->canCreate()));
    EXPECT_FALSE(awaitTask(form->canCreate())) << "the created customer is still loaded";
    EXPECT_EQ(customerCount(), 1);

    // Clearing unloads the customer along with the typed fields and puts the dial code back to
    // +91.
    form->clearData();
    EXPECT_FALSE(form->customer());
    EXPECT_TRUE(form->name().isEmpty());
    EXPECT_EQ(form->phoneController()->dialCode(), QStringLiteral("+91"));
}

TEST_F(CreateCustomerFormTest, ValidationShowsEachFieldsMessage)
{
    // fill() leaves the dial code alone, so the number checked is "+1" with "12", far too short.
    // All three fields fail in one pass, and each must show its own message rather than only the
    // first.
    form->phoneController()->setCountry(QStringLiteral("+1"), QString());
    fill(QStringLiteral(" "), QStringLiteral("12"), QStringLiteral("nope"));
    EXPECT_FALSE(form->validateForm());
    EXPECT_EQ(form->nameError(), QStringLiteral("Name is required"));
    EXPECT_EQ(form->emailError(), QStringLiteral("Enter valid email"));
    EXPECT_EQ(form->phoneController()->error(), QStringLiteral("Enter valid phone number"));
    // Phone and e-mail may be empty, so a name alone is enough. Passing also removes the message
    // left by the failed check.
    fill(QStringLiteral("Asha"), {}, {});
    EXPECT_TRUE(form->validateForm());
    EXPECT_TRUE(form->nameError().isEmpty());
}

} // namespace
