// The owner deletes the account: the policy, the number this device recorded, the
// code from the backend's outbox; afterwards nothing of the store is left, on the
// backend or on the device.
#include "e2e/signup/signup_e2e_fixture.h"

#include "backend/schema/schema.h"
#include "core/messenger.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "people/screens/delete_account/controllers/delete_account_controller.h"
#include "support/await_task.h"
#include "support/outbox.h"

namespace orvek::test {
namespace {

// A test that needs a recorded number stores it before openAtPhoneStep(), because the screen reads
// it while opening.
class AccountDeletionTest : public SignupE2ETest
{
protected:
    // The deletion screen over the menu's stack, at the phone step.
    DeleteAccountController *openAtPhoneStep()
    {
        Router::instance().offAll("/login");
        Router::instance().push("/delete-account");
        auto *screen = current<DeleteAccountController>();
        // The ASSERT macros need a function returning void, so this helper records the failure,
        // returns null and leaves it to the caller to stop.
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        // Awaited so that the recorded number is loaded before a test submits one to be compared
        // with it.
        awaitTask(screen->getBusinessMob()); // as the start does, but waited for
        screen->setPolicyAccepted(true);
        screen->proceedToPhoneStep();
        EXPECT_EQ(screen->step(), DeleteAccountController::PhoneStep);
        return screen;
    }

    // Walks the backend's own schema, so a table added later with store access and a store column
    // is covered without a change here. Table and column names are joined into the text because
    // SQL can't bind identifiers; the store id is bound. The stores row is checked separately by
    // the deletion test.
    std::vector<std::string> tablesHoldingRowsOf(const std::string &storeId)
    {
        std::vector<std::string> tables;
        for (const auto &table : backend::schema::tables()) {
            if (table.access != backend::schema::Access::Store || !table.hasColumn(table.storeColumn))
                continue;
            if (!backend->sql("SELECT 1 FROM \"" + table.name + "\" WHERE \"" + table.storeColumn + "\" = ?",
                              {storeId})
                     .empty())
                tables.push_back(table.name);
        }
        return tables;
    }

    void recordMobile(const QString &mobile) { awaitTask(SecureStorage::saveMobile(mobile)); }
    // Gives the latest code sent to the phone for the purpose "sms", or an empty text if none was
    // sent, which the tests use as proof that no code went out.
    std::string smsCode(const std::string &phone) const { return test::lastOutboxCode(backend->dataDir(), phone, "sms"); }
};

TEST_F(AccountDeletionTest, DeletionLeavesNoRowOfTheStoreAndAnEmptyDevice)
{
    const std::string storeId = signUpNewStore();
    ASSERT_FALSE(storeId.empty());
    // Without rows to begin with, the empty result after the deletion would prove nothing.
    ASSERT_FALSE(tablesHoldingRowsOf(storeId).empty());

    auto *screen = openAtPhoneStep();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->businessMobile(), kNewPhone);
    // Typed with a dash on purpose: the submitted number must still come out equal to the recorded
    // one.
    screen->phone()->setText("90000-12345");
    awaitTask(screen->submitPhone());
    EXPECT_EQ(screen->submittedPhone(), kNewPhone);
    EXPECT_EQ(screen->step(), DeleteAccountController::CodeStep);
    // A code that was sent starts the wait before a resend at 30 seconds; a refused request leaves
    // it at 0.
    EXPECT_EQ(screen->countdown()->seconds(), 30);
    ASSERT_FALSE(smsCode(kNewPhone).empty());

    screen->setCode(QString::fromStdString(smsCode(kNewPhone)));
    awaitTask(screen->submitOtpAndDelete());
    EXPECT_EQ(Router::instance().paths(), QStringList{"/login"});
    EXPECT_TRUE(Messenger::instance().history().contains("Store deleted successfully"));
    EXPECT_EQ(tablesHoldingRowsOf(storeId), std::vector<std::string>{});
    EXPECT_TRUE(backend->sql("SELECT id FROM stores WHERE id = ?", {storeId}).empty());
    // On failure the message lists the keys that were left behind.
    EXPECT_TRUE(storedValues().isEmpty()) << storedValues().keys().join(", ").toStdString();
    // The other store keeps everything.
    EXPECT_EQ(backend->sql("SELECT id FROM store_members WHERE store_id = ?", {member.storeId}).size(), 1u);
}

TEST_F(AccountDeletionTest, OnlyTheRecordedNumberGetsACode)
{
    struct Case
    {
        const char *name;
        std::optional<QString> recorded;
        QString typed;
    };
    // The second case differs from the recorded number in its last digit only. In the third the
    // digits agree, but "+91 98765 43210" is compared as stored, blanks included, and so doesn't
    // match "+919876543210".
    const Case cases[] = {
        {"nothing recorded", std::nullopt, "9876543210"},
        {"another number", QString(kPhone), "9876543211"},
        {"recorded with blanks", QString("+91 98765 43210"), "9876543210"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the number of the previous case, which would otherwise still be recorded when
        // the next screen opens.
        awaitTask(SecureStorage::clearAll());
        if (c.recorded)
            recordMobile(*c.recorded);
        auto *screen = openAtPhoneStep();
        ASSERT_NE(screen, nullptr);
        screen->phone()->setText(c.typed);
        awaitTask(screen->submitPhone());
        EXPECT_EQ(screen->step(), DeleteAccountController::PhoneStep);
        EXPECT_EQ(screen->phone()->error(), "Phone number does not match business mobile");
        // The seeded member owns this number, so the backend could have sent a code; none in the
        // outbox means the request was stopped on the device.
        EXPECT_TRUE(smsCode(kPhone).empty());
    }
}

TEST_F(AccountDeletionTest, LocalPhoneCheckUsesTheScreensMessages)
{
    recordMobile(kPhone);
    auto *screen = openAtPhoneStep();
    ASSERT_NE(screen, nullptr);
    const std::pair<QString, QString> cases[] = {
        {"", "Please enter phone number"},
        {"12345", "Enter valid phone number"},
    };
    for (const auto &[typed, error] : cases) {
        screen->phone()->setText(typed);
        awaitTask(screen->submitPhone());
        EXPECT_EQ(screen->phone()->error(), error);
        // Still empty, so the number was turned down before it was taken as submitted.
        EXPECT_TRUE(screen->submittedPhone().isEmpty());
    }
}

TEST_F(AccountDeletionTest, WrongCodeDeletesNothingAndKeepsTheSession)
{
    recordMobile(kPhone);
    // Taken after the number is recorded, so the comparison at the end covers that number as well
    // as the session.
    const QMap<QString, QString> before = storedValues();
    auto *screen = openAtPhoneStep();
    ASSERT_NE(screen, nullptr);
    screen->phone()->setText("9876543210");
    awaitTask(screen->submitPhone());
    ASSERT_EQ(screen->step(), DeleteAccountController::CodeStep);

    QString wrong = QString::fromStdString(smsCode(kPhone));
    // Changes the sixth digit only, so the code keeps its form and is certain to be wrong:
    // "123456" becomes "123450", and "123450" becomes "123451".
    wrong[5] = wrong[5] == u'0' ? u'1' : u'0';
    // Drops whatever the earlier steps reported, so the exact comparison below sees only the
    // answer to the wrong code.
    Messenger::instance().clearHistory();
    screen->setCode(wrong);
    awaitTask(screen->submitOtpAndDelete());
    EXPECT_EQ(Messenger::instance().history(), QStringList{"Invalid OTP"});
    EXPECT_EQ(screen->step(), DeleteAccountController::CodeStep);
    EXPECT_EQ(screen->code(), wrong);
    EXPECT_FALSE(screen->isBusy());
    EXPECT_EQ(backend->sql("SELECT id FROM stores WHERE id = ?", {member.storeId}).size(), 1u);
    EXPECT_EQ(storedValues(), before);
}

TEST_F(AccountDeletionTest, RefusedCodeRequestStillOpensTheCodeStepWithResendReady)
{
    // A number recorded on this device that no store member uses.
    recordMobile("+919111111111");
    // The typed number equals the recorded one and passes the check on the device, so the refusal
    // comes from the backend.
    auto *screen = openAtPhoneStep();
    ASSERT_NE(screen, nullptr);
    screen->phone()->setText("9111111111");
    Messenger::instance().clearHistory();
    awaitTask(screen->submitPhone());
    EXPECT_EQ(Messenger::instance().history(), QStringList{"Failed to send OTP"});
    EXPECT_EQ(screen->step(), DeleteAccountController::CodeStep);
    // At 0 there is no wait, so the user can ask again right away.
    EXPECT_EQ(screen->countdown()->seconds(), 0);
    EXPECT_FALSE(screen->isSending());
}

TEST_F(AccountDeletionTest, EditPutsBackTheNationalPart)
{
    recordMobile(kPhone);
    auto *screen = openAtPhoneStep();
    ASSERT_NE(screen, nullptr);
    screen->phone()->setText("98765 43210");
    awaitTask(screen->submitPhone());
    ASSERT_EQ(screen->step(), DeleteAccountController::CodeStep);
    // The submitted "+919876543210" is split again into the dial code "+91" and "9876543210"; the
    // blank that was typed doesn't come back.
    screen->editPhoneNumber();
    EXPECT_EQ(screen->step(), DeleteAccountController::PhoneStep);
    EXPECT_EQ(screen->phone()->text(), "9876543210");
    EXPECT_EQ(screen->phone()->dialCode(), "+91");
}

} // namespace
} // namespace orvek::test
