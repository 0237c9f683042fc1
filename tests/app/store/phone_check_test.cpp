// The four phone fields (sign-up, PIN reset and account deletion; the sign-in phone
// change; a customer; the store's contact number) take and refuse the same numbers.
// What differs is only whether a field may stay empty and what its messages say.
#include "store/phone/phone_entry.h"
#include "customers/screens/create_customer/controllers/create_customer_controller.h"
#include "people/screens/login/controllers/phone_change_flow.h"
#include "store/models/store_form.h"

#include <gtest/gtest.h>

namespace orvek::test {
namespace {

TEST(PhoneCheckTable, EveryPhoneFieldTakesTheSameNumbers)
{
    enum Verdict { Missing, Refused, Taken };
    struct Case
    {
        const char *what;
        const char *dialCode;
        const char *number;
        Verdict verdict;
    };
    const Case cases[] = {
        {"nothing", "+91", "", Missing},
        {"blanks only", "+91", "   ", Missing},
        {"blanks only, no dial code", "", " ", Missing},
        {"ten digits", "+91", "9876543210", Taken},
        {"five digits, eight characters in all", "+91", "98765", Refused},
        {"six digits, nine characters", "+91", "987654", Taken},
        {"thirteen digits, sixteen characters", "+91", "9876543210123", Taken},
        {"fourteen digits, seventeen characters", "+91", "98765432101234", Refused},
        {"blanks, hyphens, dots and slashes between digits", "+91", "98 76.5-43/21", Taken},
        {"a letter", "+91", "98765abc10", Refused},
        {"a plus sign inside", "+91", "98765+43210", Refused},
        {"dial code in brackets", "(+1)", "5550100", Refused},
        {"four-digit dial code", "+1246", "4250100", Taken},
        {"no dial code, a whole number", "", "+91 98765 43210", Taken},
        {"no dial code, too short", "", "98765432", Refused},
        // Blanks around the number count towards the sixteen characters on every
        // field: the sign-in phone change used to trim them first (its field takes
        // only digits, so nobody could type them there).
        {"a trailing blank makes a short number long enough", "+91", "98765 ", Taken},
        {"trailing blanks make a long number too long", "+91", "9876543210123  ", Refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString dialCode = QString::fromLatin1(c.dialCode);
        const QString number = QString::fromLatin1(c.number);
        const char *const signUp[] = {"please_enter_phone_number", "enter_valid_phone", ""};
        const char *const customer[] = {"", "enter_valid_phone", ""};
        const char *const store[] = {"contact_number_required", "invalid_contact_number", ""};
        EXPECT_EQ(PhoneEntry::checkMessageKey(dialCode, number), QLatin1String(signUp[c.verdict]));
        EXPECT_EQ(PhoneChangeFlow::phoneMessageKey(dialCode, number), QLatin1String(signUp[c.verdict]));
        EXPECT_EQ(CreateCustomerController::phoneMessageKey(dialCode, number), QLatin1String(customer[c.verdict]));
        // The store's field has no dial code of its own: it takes the whole number.
        if (c.verdict != Missing || dialCode.isEmpty()) {
            EXPECT_EQ(storeform::phoneError(dialCode + number), QLatin1String(store[c.verdict]));
        }
    }
}

} // namespace
} // namespace orvek::test
