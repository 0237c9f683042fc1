// Taxes against a real local backend: the service's writes and their refusals,
// the list's search and the editor's save, as the owner and as a member
// whose role lacks the tax rights.
#include "store/screens/taxsettings/controllers/create_tax_settings_controller.h"
#include "core/session/session.h"
#include "core/translations/app_translations.h"
#include "core/messenger.h"
#include "store/screens/taxsettings/controllers/taxsettings_controller.h"
#include "core/router.h"
#include "support/signed_in_member.h"
#include "support/signin_seed.h"

#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// Tests write through the service or the editor and then read the table with plain SQL, so a wrong
// write cannot be hidden by the code that made it. The client's session decides whose rights
// apply, and a test may swap or close it midway.
class TaxesAgainstBackend : public SignedInMemberFixture
{
protected:
    TaxsettingsService service() const { return TaxsettingsService(*client); }

    // The order by name is what lets tests address rows by index: Cess comes before GST whichever
    // was added first. The query does not go through the client, so it still answers after the
    // session is closed.
    std::vector<Json> storedTaxes()
    {
        return backend.sql("SELECT id, name, rate, is_default FROM tax_configurations WHERE store_id = ? ORDER BY name",
                           {member.storeId});
    }

    // Puts the row in without the service under test and returns the id it was stored with.
    QString addTax(const std::string &name, Json rate, bool isDefault = false)
    {
        const Json stored =
            insert("tax_configurations", Json::array({{{"name", name}, {"rate", rate}, {"is_default", isDefault}}}));
        return QString::fromStdString(stored[0]["id"].get<std::string>());
    }

    // A failed fetch is treated as an empty list and ends in the same failure as a missing id.
    // ADD_FAILURE is used because ASSERT cannot stand in a function that returns a value, so the
    // calling test goes on with an empty model.
    TaxsettingsModel storedModel(const QString &id)
    {
        const auto taxes = awaitTask(service().fetchTaxes());
        for (const TaxsettingsModel &tax : taxes.value_or(QList<TaxsettingsModel>{}))
            if (tax.idText() == id)
                return tax;
        ADD_FAILURE() << "no tax " << id.toStdString();
        return {};
    }

    // Signs the client in as a new member of the store whose role grants only `granted`.
    void signInWithRights(const std::vector<std::string> &granted)
    {
        const auto other = backend.addMember(member, makeRole(backend, member.storeId, granted));
        // Only the client's session changes. The fixture's member stays as it was, so storedTaxes
        // keeps reading the same store.
        awaitTask(client->auth().setSession(QString::fromStdString(other.refreshToken)));
    }

    // Runs the editor's save on its route: true when it closed the route.
    bool savedAndClosed(const QVariant &argument, const QString &name, const QString &rate)
    {
        Router &router = Router::instance();
        router.setRoutes({RouteEntry{"/taxsettings", nullptr, "widgets/PlaceholderView.qml", {}},
                          RouteEntry{"/create-tax-settings", nullptr, "widgets/PlaceholderView.qml", {}}});
        // The list lies under the editor, so closing the editor leads back to /taxsettings and the
        // current path tells whether it closed.
        router.offAll("/taxsettings");
        router.push("/create-tax-settings", argument);
        CreateTaxSettingsController editor(service(), argument);
        editor.setName(name);
        editor.setRateText(rate);
        // The messenger is one shared instance. Clearing it right before the save means a
        // tax_saved message found afterwards comes from this save.
        Messenger::instance().clearHistory();
        awaitTask(editor.saveTax());
        // Kept in the fixture because the editor is gone once this function returns.
        lastNameError = editor.nameError();
        const bool closed = router.currentPath() == "/taxsettings";
        // A save that closes the editor says so; one that keeps it open does not.
        EXPECT_EQ(Messenger::instance().history().contains(trKey("tax_saved")), closed);
        // The router is shared as well, so it is reset, but only after the path has been read into
        // closed.
        router.reset();
        return closed;
    }

    QString lastNameError;
};

TEST_F(TaxesAgainstBackend, CreateUpdateAndDeleteWriteTheStoresRows)
{
    // Create and update answer with the field errors, so an empty result is success. Delete
    // answers true for success, which is why the expectations below have opposite senses.
    EXPECT_FALSE(awaitTask(service().createTax(QStringLiteral("GST"), QVariant(qlonglong(5)), false)));
    EXPECT_FALSE(awaitTask(service().createTax(QStringLiteral("Cess"), QVariant(2.5), true)));
    auto rows = storedTaxes();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["name"], "Cess");
    EXPECT_DOUBLE_EQ(rows[0]["rate"].get<double>(), 2.5);
    EXPECT_EQ(rows[0]["is_default"], 1);
    EXPECT_EQ(rows[1]["rate"], 5);

    // Row 1 is GST, since the rows come sorted by name.
    const QString id = QString::fromStdString(rows[1]["id"].get<std::string>());
    EXPECT_FALSE(awaitTask(service().updateTax(id, QStringLiteral("GST 18"), QVariant(qlonglong(18)), false)));
    EXPECT_EQ(storedModel(id).nameText(), "GST 18");
    EXPECT_TRUE(awaitTask(service().deleteTax(id)));
    EXPECT_EQ(storedTaxes().size(), 1u);
    EXPECT_TRUE(reports.empty());
}

TEST_F(TaxesAgainstBackend, RefusedWritesAnswerWhatTheEditorShows)
{
    addTax("GST", 5);
    const QString cess = addTax("Cess", 1);
    struct Case
    {
        const char *what;
        // Held as a function so that a write starts only when the loop reaches it. A task stored
        // in the table would start while the table is being built.
        std::function<QCoro::Task<std::optional<TaxFieldErrors>>()> write;
        // The key is either the form field the message belongs under or "_general" for a refusal
        // tied to no field.
        const char *field;
        const char *message;
    };
    const Case cases[] = {
        {"a second tax of one name", [&] { return service().createTax("GST", 3, false); }, "name",
         TaxsettingsService::kNameInUse},
        {"renamed onto another", [&] { return service().updateTax(cess, "GST", 1, false); }, "name",
         TaxsettingsService::kNameInUse},
        {"a negative rate", [&] { return service().createTax("Minus", -1.0, false); }, "_general",
         "Duplicate value violates unique constraint."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto errors = awaitTask(c.write());
        ASSERT_TRUE(errors);
        EXPECT_EQ(errors->value(QString::fromLatin1(c.field)).toString(), QString::fromUtf8(c.message));
    }
    // Just the two seeded taxes remain, so none of the three writes added a row.
    EXPECT_EQ(storedTaxes().size(), 2u);
    // Only the fault that is no name clash reaches the error reports.
    EXPECT_EQ(reportedContexts(), std::vector<std::string>{"createTax"});
}

TEST_F(TaxesAgainstBackend, WithoutTheRightsNothingChangesAndTheRefusalIsShown)
{
    // The tax is added before the session changes to a member who may only view.
    const QString gst = addTax("GST", 5);
    signInWithRights({"tax.settings.view"});
    Messenger::instance().clearHistory();

    const auto created = awaitTask(service().createTax("VAT", 20, false));
    ASSERT_TRUE(created);
    // The refusal names the missing right in quotes, as a person would read it.
    EXPECT_TRUE(created->value("_general").toString().contains("\"Tax settings: create\""));
    EXPECT_TRUE(awaitTask(service().updateTax(gst, "GST", 6, false)));
    EXPECT_FALSE(awaitTask(service().deleteTax(gst)));
    // Three refused writes leave three messages. For the delete this matters most, as its plain
    // false carries no reason.
    EXPECT_EQ(Messenger::instance().history().size(), 3);
    ASSERT_EQ(storedTaxes().size(), 1u);
    EXPECT_EQ(storedTaxes()[0]["rate"], 5);
    // The list is still readable.
    EXPECT_EQ(awaitTask(service().fetchTaxes()).value_or(QList<TaxsettingsModel>{}).size(), 1);
}

TEST_F(TaxesAgainstBackend, DeleteWithoutASignedInStoreSendsNothing)
{
    addTax("GST", 5);
    // The id is real and its row exists, so the missing session is the only thing that can stop
    // the delete.
    const QString id = QString::fromStdString(storedTaxes()[0]["id"].get<std::string>());
    Session::close(*client);
    EXPECT_FALSE(awaitTask(service().deleteTax(id)));
    EXPECT_EQ(storedTaxes().size(), 1u);
    EXPECT_EQ(reportedContexts(), std::vector<std::string>{"deleteTax"});
}

TEST_F(TaxesAgainstBackend, SearchFiltersByNameAnyCase)
{
    addTax("GST 5", 5);
    addTax("VAT", 20);
    addTax("Service gst", 2);
    TaxsettingsController list(service());
    awaitTask(list.fetchTaxs());
    struct Case
    {
        const char *search;
        int shown;
    };
    // The search text is not trimmed: " gst" finds just "Service gst", where a blank stands before
    // the letters, while "gst" also finds "GST 5". The last empty search brings back all three,
    // which shows that each search starts from the full list and not from the previous result.
    const Case cases[] = {{"", 3}, {"gst", 2}, {"VAT", 1}, {"zz", 0}, {" gst", 1}, {"", 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        // The list was fetched once before the loop. Filtering is done when this call returns, so
        // the count is read without awaiting anything.
        list.setSearchText(QString::fromUtf8(c.search));
        EXPECT_EQ(list.filteredTaxList()->rowCount(), c.shown);
    }
}

TEST_F(TaxesAgainstBackend, EditorSavesTrimmedAndKeepsTheDefaultFlag)
{
    const QString id = addTax("GST", 5, true);
    const TaxsettingsModel stored = storedModel(id);
    // This editor only shows how a stored tax fills the form. The save below runs in a second
    // editor that savedAndClosed makes from the same model.
    CreateTaxSettingsController editor(service(), QVariant::fromValue(stored));
    EXPECT_TRUE(editor.isEditing());
    EXPECT_EQ(editor.name(), "GST");
    EXPECT_EQ(editor.rateText(), "5.0");

    EXPECT_TRUE(savedAndClosed(QVariant::fromValue(stored), "  GST 12  ", "12.5"));
    const auto rows = storedTaxes();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["name"], "GST 12");
    EXPECT_DOUBLE_EQ(rows[0]["rate"].get<double>(), 12.5);
    // The save passed no flag, so the 1 must have been carried over from the model being edited.
    EXPECT_EQ(rows[0]["is_default"], 1);

    // A new tax is never the default.
    EXPECT_TRUE(savedAndClosed({}, "VAT", "20"));
    // "GST 12" sorts before "VAT", so index 1 is the new tax.
    EXPECT_EQ(storedTaxes()[1]["is_default"], 0);
}

TEST_F(TaxesAgainstBackend, NameClashStaysUnderTheFieldUntilTheNameIsEdited)
{
    addTax("GST", 5);
    EXPECT_FALSE(savedAndClosed({}, "GST", "3"));
    EXPECT_EQ(lastNameError, TaxsettingsService::kNameInUse);

    // The editor inside savedAndClosed no longer exists, so the clash is repeated on one that can
    // be edited further.
    CreateTaxSettingsController editor(service());
    editor.setName("GST");
    editor.setRateText("3");
    awaitTask(editor.saveTax());
    EXPECT_EQ(editor.nameError(), TaxsettingsService::kNameInUse);
    // A refused save leaves the typed name and rate as they were, so the person corrects them
    // instead of starting again.
    EXPECT_EQ(editor.name(), "GST");
    EXPECT_EQ(editor.rateText(), "3");
    // Editing the name alone clears its message, before any further save.
    editor.setName("GST2");
    EXPECT_TRUE(editor.nameError().isEmpty());
}

// One save reports both fields, so a bad name does not hide a bad rate.
TEST_F(TaxesAgainstBackend, FailedChecksSendNothing)
{
    CreateTaxSettingsController editor(service());
    editor.setName("   ");
    editor.setRateText("nan");
    awaitTask(editor.saveTax());
    EXPECT_EQ(editor.nameError(), "Please enter tax name");
    EXPECT_EQ(editor.rateError(), "Enter a valid non-negative number");
    EXPECT_TRUE(storedTaxes().empty());
}

} // namespace
} // namespace orvek::test
