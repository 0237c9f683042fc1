// The template list against the local backend: the Live and Draft tabs, deleting a
// store template, renewed sessions and refusals.
#include "print_templates_fixture.h"

#include "core/messenger.h"
#include "printers/screens/print_templates/controllers/print_templates_controller.h"
#include "printers/models/template_tabs.h"
#include "support/granted_member.h"

#include <QUuid>

#include <QAbstractItemModelTester>

using namespace orvek;
using namespace orvek::test;

namespace {

using Json = nlohmann::ordered_json;

// Adds one list controller at a time to the backend fixture. Rows go in through addStoreTemplate
// before loadList is called, because the controller reads them when it is initialised.
class TemplateList : public PrintTemplatesFixture
{
protected:
    void TearDown() override
    {
        // The controller is destroyed before the base TearDown runs. Left to the member's own
        // destructor, it would outlive that call.
        list.reset();
        // Messenger is one instance for the whole process, and an answerer may capture a test's
        // locals by reference. Left in place, it could be called in a later test after those
        // locals are gone.
        Messenger::instance().setDialogAnswerer({});
        ControllerRegistry::instance().remove<PermissionController>();
        PrintTemplatesFixture::TearDown();
    }

    // A store template written as the owner; its id.
    std::string addStoreTemplate(const std::string &key, std::optional<bool> live, const std::string &useFor = "bill")
    {
        // An empty block list is a well-formed override, so such a row loads as a store template
        // without changing anything.
        Json row{{"template_key", key}, {"use_for", useFor}, {"overrides", {{"blocks", Json::array()}}}};
        if (live)
            row["is_active"] = *live;
        const Json stored = insert("store_printer_templates", Json::array({row}));
        // The explicit UPDATE makes is_active NULL, whatever value the insert gave the column when
        // the field was left out.
        if (!live)
            backend.sql("UPDATE store_printer_templates SET is_active = NULL WHERE id = ?", {stored[0]["id"]});
        return stored[0]["id"].get<std::string>();
    }

    // Replaces the former controller, so a reference from an earlier call dangles after the next
    // one. Tests that need the store's rows also wait for storeTemplates() themselves.
    PrintTemplatesController &loadList()
    {
        list = std::make_unique<PrintTemplatesController>(service());
        // Attached before onInit so that it watches the first fill of the Live model too; a broken
        // model signal then aborts the run. The controller is its parent and deletes it.
        new QAbstractItemModelTester(list->liveTemplates(), QAbstractItemModelTester::FailureReportingMode::Fatal,
                                     list.get());
        list->onInit();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }));
        return *list;
    }

    // The prefix shows which source a card came from, since a store card and the global it hides
    // share a title: "store:Bill" against "global:Bill". A card without a title leaves the bare
    // prefix.
    static QStringList titles(const TemplateCardListModel *cards)
    {
        QStringList out;
        for (const auto &card : cards->cards())
            out << (card.isGlobal ? "global:" : "store:") + card.title;
        return out;
    }

    std::unique_ptr<PrintTemplatesController> list;
};

TEST_F(TemplateList, TabsSplitLiveAndDraft)
{
    // Global names by name: Bill, Guest bill, Kitchen order ticket, Refund.
    struct Case
    {
        const char *name;
        // Pairs of template key and is_active, where nullopt stores NULL.
        std::vector<std::pair<std::string, std::optional<bool>>> store;
        QStringList live;
        QStringList draft;
    };
    // A store row hides the global of the same key from Live whether it is live or not. With
    // kot_default as a draft, Live falls from six cards to five and the kitchen ticket appears in
    // Draft alone. The key "nowhere" matches no global, so all six stay.
    const std::vector<Case> cases{
        {"no store templates", {},
         {"global:Bill", "global:Guest bill", "global:Kitchen order ticket", "global:Refund", "global:X report",
          "global:Z report"}, {}},
        {"a live one hides its global", {{"bill_default", true}},
         {"store:Bill", "global:Guest bill", "global:Kitchen order ticket", "global:Refund", "global:X report",
          "global:Z report"}, {}},
        {"a draft hides its global from Live", {{"kot_default", false}},
         {"global:Bill", "global:Guest bill", "global:Refund", "global:X report", "global:Z report"}, {"store:Kitchen order ticket"}},
        {"no is_active is a draft, an unknown key has no title", {{"nowhere", std::nullopt}},
         {"global:Bill", "global:Guest bill", "global:Kitchen order ticket", "global:Refund", "global:X report",
          "global:Z report"}, {"store:"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the rows of the case before must go first.
        backend.sql("DELETE FROM store_printer_templates");
        for (const auto &[key, live] : c.store)
            addStoreTemplate(key, live);
        auto &controller = loadList();
        ASSERT_TRUE(QTest::qWaitFor([&] { return int(controller.storeTemplates().size()) == int(c.store.size()); }));
        EXPECT_EQ(titles(controller.liveTemplates()), c.live);
        EXPECT_EQ(titles(controller.draftTemplates()), c.draft);
    }
    // Neither a NULL is_active nor an unknown key counts as an error.
    EXPECT_TRUE(reports.empty());
}

TEST_F(TemplateList, DeletingBringsTheGlobalBack)
{
    addStoreTemplate("bill_default", true);
    auto &controller = loadList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.storeTemplates().size() == 1; }));
    // value(0) yields an empty string on an empty list, so a missing card fails the comparison
    // instead of reading out of range.
    ASSERT_EQ(titles(controller.liveTemplates()).value(0), "store:Bill");

    QString asked;
    Messenger::instance().setDialogAnswerer([&](const QString &title, const QString &message) {
        asked = title + " | " + message;
        return true;
    });
    // Index 0 is the first Live card, which is the store's Bill as just checked.
    controller.confirmDelete(false, 0);
    // Deleting and reloading run on after confirmDelete returns, so both the emptied list and the
    // end of loading are awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.storeTemplates().isEmpty() && !controller.isLoading(); }));
    EXPECT_EQ(asked, "Set Default Template? | Are you sure you want to use \"bill\" as default?");
    EXPECT_EQ(titles(controller.liveTemplates()).value(0), "global:Bill");
    // Read from the table itself: the row is gone, not merely missing from the controller's list.
    EXPECT_TRUE(storeRows().empty());

    // Cleared so that any second dialog would leave its text here.
    asked.clear();
    controller.confirmDelete(false, 0); // a global card: nothing to delete, nothing asked
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(TemplateList, UnreadableRowsEmptyTheirListOnly)
{
    addStoreTemplate("bill_default", true);
    // Valid JSON of the wrong shape, an array, written straight to the table so that the service
    // meets it only when reading.
    backend.sql("UPDATE store_printer_templates SET overrides = '[1]'");
    auto &controller = loadList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }));
    EXPECT_TRUE(controller.storeTemplates().isEmpty());
    EXPECT_EQ(controller.globalTemplates().size(), 6);
    // Exactly one report, from the store's fetch; the fetch of the globals succeeded on its own.
    EXPECT_EQ(reportedContexts(), std::vector<std::string>{"fetchTemplatesForStore"});

    // The same for the catalogues: a schema that is a JSON string fails the block catalogue, while
    // the field catalogue still loads.
    backend.sql("UPDATE printer_block_catalog SET schema = '\"text\"' WHERE key = 'text'");
    EXPECT_FALSE(awaitTask(service().fetchBlockCatalog()).has_value());
    EXPECT_TRUE(awaitTask(service().fetchFieldCatalog()).has_value());
}

TEST_F(TemplateList, AnExpiredTokenIsRenewedOnce)
{
    // The argument decides whether the refresh succeeds. With true, the refused call is repeated
    // under the new token and the caller sees only the result.
    expireSession(true);
    const auto globals = awaitTask(service().fetchGlobalTemplates());
    ASSERT_TRUE(globals.has_value());
    EXPECT_EQ(globals->size(), 6);
    EXPECT_TRUE(reports.empty());

    // A refresh that fails: the first refusal is the answer.
    expireSession(false);
    EXPECT_FALSE(awaitTask(service().updateTemplatesForStore(storeTemplate(R"({"blocks": []})"), true)));
    // The refused write left no row behind.
    EXPECT_TRUE(storeRows().empty());
}

TEST_F(TemplateList, WritesStayInTheStoreAndNeedTheRight)
{
    // Another store's template: its id cannot be merged into.
    const auto other = backend.createStoreWithMember("Other Shop");
    // Made here rather than by the database, so that the record below can name the other store's
    // row.
    const std::string theirs = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    backend.sql("INSERT INTO store_printer_templates (id, store_id, use_for, template_key, overrides, is_active, "
                "created_at, updated_at) VALUES (?, ?, 'bill', 'bill_default', '{}', 1, '2026-01-01', '2026-01-01')",
                {theirs, other.storeId});
    PrintTemplateModel record = storeTemplate(R"({"blocks": [{"text": "mine"}]})", theirs.c_str());
    EXPECT_FALSE(awaitTask(service().updateTemplatesForStore(record, true)));
    // The refusal alone would not show that the row was untouched, so its overrides are read back.
    EXPECT_EQ(backend.sql("SELECT overrides FROM store_printer_templates WHERE id = ?", {theirs}).front()["overrides"], "{}");

    // The store's id is the signed-in store's, whatever the record says.
    record.id.reset();
    record.storeId = QString::fromStdString(other.storeId);
    EXPECT_TRUE(awaitTask(service().updateTemplatesForStore(record, false)));
    // The other shop's row is in the table as well, so a count of one means the new row went to
    // the signed-in store.
    ASSERT_EQ(storeRows().size(), 1u);

    // A cashier may read but not write.
    signInGranted(backend, *client, member, {"pos.sale"});
    reports.clear();
    EXPECT_TRUE(awaitTask(service().fetchGlobalTemplates()).has_value());
    record.id.reset();
    EXPECT_FALSE(awaitTask(service().updateTemplatesForStore(record, true)));
    // The id is that of an existing row of the cashier's own store, so the refusal is about the
    // missing right and not about a missing row.
    EXPECT_FALSE(awaitTask(service().deleteTemplatesForStore(QString::fromStdString(storeRows()[0]["id"]))));
    EXPECT_EQ(storeRows().size(), 1u);
}

} // namespace
