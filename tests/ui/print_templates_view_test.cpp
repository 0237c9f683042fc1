// The template list screen with real data from a local backend: the Live and Draft
// tabs, the draft badge and the empty text, without QML warnings. With
// ORVEK_SCREENSHOT_DIR set (a run under a real display) both tabs are kept as pictures.
#include "printers/screens/print_templates/controllers/print_templates_controller.h"
#include "support/qml_view_host.h"
#include "support/signed_in_member.h"
#include "support/untranslated_texts.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "support/orvek_qml_plugin.h"

namespace orvek::test {
namespace {

// What a test stores has to be in place before its controller's onInit loads it; the fixture
// itself holds no more than the view host.
class PrintTemplatesView : public SignedInMemberFixture
{
protected:
    void TearDown() override
    {
        // The view goes first, while what the base fixture tears down is still there.
        host.close();
        SignedInMemberFixture::TearDown();
    }

    void keepScreenshot(const QString &name)
    {
        // With the variable unset or empty nothing is drawn or waited for. With the folder
        // /tmp/shots the first picture becomes /tmp/shots/print-templates-live.png; the result of
        // save is not looked at, so it does not decide the test.
        const QString folder = qEnvironmentVariable("ORVEK_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        host.settle();
        QTest::qWait(50); // a drawn frame; only for the picture
        host.window.grabWindow().save(QStringLiteral("%1/%2.png").arg(folder, name));
    }

    QmlViewHost host;
};

TEST_F(PrintTemplatesView, BothTabsShowTheirCards)
{
    // These two rows can account for at most two of the six cards awaited below, five live and one
    // draft; the others do not come from this insert.
    insert("store_printer_templates",
           Json::array({{{"template_key", "bill_default"}, {"use_for", "bill"}, {"overrides", Json::object()}, {"is_active", true}},
                        {{"template_key", "kot_default"}, {"use_for", "kot"}, {"overrides", Json::object()}, {"is_active", false}}}));
    PrintTemplatesController controller{PrintTemplateService(*client)};
    controller.onInit();
    ASSERT_TRUE(host.show("printers/screens/print_templates/views/PrintTemplatesView.qml",
                          {{"controller", QVariant::fromValue(&controller)}}))
        << host.error.toStdString();
    host.window.resize(420, 800);
    host.view->setSize(QSize(420, 800));
    // The counts belong to the condition: loading being off is not enough while the lists are
    // still unfilled. qWaitFor runs the event loop meanwhile and returns false at its timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !controller.isLoading() && controller.liveTemplates()->count() == 5
               && controller.draftTemplates()->count() == 1;
    }));
    host.settle();
    // Three titles are enough although five live templates are loaded, so the test does not rely
    // on the list having built an item for each card.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.itemsNamed("templateTitle").size() >= 3; }));
    EXPECT_TRUE(host.shown("liveList"));
    keepScreenshot(QStringLiteral("print-templates-live"));

    // value(0) gives null when no item has the name, which the assert below catches before the
    // pointer is used.
    QQuickItem *tabs = host.itemsNamed("tabs").value(0);
    ASSERT_TRUE(tabs);
    tabs->setProperty("currentIndex", 1);
    host.settle();
    EXPECT_TRUE(host.shown("draftList"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto badges = host.itemsNamed("draftBadge");
        return std::any_of(badges.begin(), badges.end(), [](QQuickItem *badge) { return badge->isVisible(); });
    })) << "the draft card carries its badge";
    keepScreenshot(QStringLiteral("print-templates-draft"));
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// In Arabic the Draft tab, a draft's badge and an empty tab's text read through the
// tables: first a store without drafts, then one with a draft.
TEST_F(PrintTemplatesView, BothTabsReadInArabic)
{
    const ScreensInLanguage arabic(QStringLiteral("ar"));
    QStringList english;
    // The order matters: the row inserted in the second round stays in the store, so the round
    // that expects the empty text has to run first.
    for (const bool withDraft : {false, true}) {
        SCOPED_TRACE(withDraft ? "a draft" : "no draft");
        if (withDraft)
            insert("store_printer_templates", Json::array({{{"template_key", "kot_default"},
                                                            {"use_for", "kot"},
                                                            {"overrides", Json::object()},
                                                            {"is_active", false}}}));
        PrintTemplatesController controller{PrintTemplateService(*client)};
        controller.onInit();
        ASSERT_TRUE(host.show("printers/screens/print_templates/views/PrintTemplatesView.qml",
                              {{"controller", QVariant::fromValue(&controller)}}))
            << host.error.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isLoading(); }));
        host.settle();
        // Read on both tabs in both rounds and judged once after the loop, so one failure prints
        // the findings of all four readings.
        english.append(untranslatedTextsShown(host.view, arabic.faults));
        EXPECT_TRUE(showsText(host.view, trKey("template_name_bill"))) << "the bill's template";
        EXPECT_TRUE(showsText(host.view, trKey("draft"))) << "the Draft tab";
        host.itemsNamed("tabs").value(0)->setProperty("currentIndex", 1);
        host.settle();
        english.append(untranslatedTextsShown(host.view, arabic.faults));
        if (withDraft) {
            ASSERT_TRUE(QTest::qWaitFor([&] {
                const auto badges = host.itemsNamed("draftBadge");
                return std::any_of(badges.begin(), badges.end(), [](QQuickItem *badge) {
                    return badge->isVisible() && badge->property("text").toString() == trKey("draft");
                });
            })) << "the draft card's badge";
            keepScreenshot(QStringLiteral("print-templates-draft-arabic"));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(host.view, trKey("no_templates_found")); }));
        }
        // Closed while this round's controller still lives, since that local is destroyed at the
        // end of the loop body.
        host.close();
    }
    // The system's templates are named in Arabic too.
    EXPECT_TRUE(english.isEmpty()) << english.join('\n').toStdString();
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
