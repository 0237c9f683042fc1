// The order header as the cashier sees it in each mode and width: which actions
// stand where, and the title line. Loaded offscreen on a real order controller.
#include "app/sales/billing/sales_screen_fixture.h"
#include "app_startup.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "support/granted_member.h"
#include "support/layout_faults.h"
#include "support/orvek_qml_plugin.h"
#include "support/settle_window.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

using namespace orvek;
using namespace orvek::test;

namespace {

// One row of the table at the end of the parameterised cases: how the till and route are set up,
// and the object names expected to be visible or not. A name in neither list is not checked.
struct HeaderCase
{
    const char *name;
    int width;
    bool kot;
    QVariantMap arguments;
    QStringList shown, hidden;
    QString title; // translation key of the title's first word
};

// Route arguments for a stored bill. isRefund is the opposite of edit: (true, false) edits a bill,
// (true, true) edits a refund, and (false, false) starts a new refund.
QVariantMap refundOf(const char *invoice, bool edit, bool refundEdit)
{
    return {{"isEdit", edit}, {"isRefund", !edit}, {"isRefundEdit", refundEdit},
            {"bill", QVariantMap{{"id", "b1"}, {"invoice_number", QString::fromLatin1(invoice)}}}};
}

// Loads the header alone in a bare window, on the fixture's billing controller. Tests set the till
// and enter the route first and call load after that, so the header is built in its final mode.
// The TEST_F cases share this class but have no parameter, so they must not call GetParam.
class OrderHeaderView : public SalesScreenFixture, public ::testing::WithParamInterface<HeaderCase>
{
protected:
    void SetUp() override
    {
        SalesScreenFixture::SetUp();
        prepareQmlEngine(engine);
        // Connected before anything is loaded, so warnings raised while the header is being
        // created are collected too.
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &list) {
            for (const auto &warning : list)
                warnings << warning.toString();
        });
    }
    void TearDown() override
    {
        // Deleted before the base teardown, since the header is bound to the billing controller. A
        // test that deleted it already must have set it to null, or this would free it twice.
        delete header;
        SalesScreenFixture::TearDown();
    }

    void load(int width)
    {
        QQmlComponent component(&engine, QUrl(moduleFileUrl("sales/screens/billing/views/OrderHeaderSection.qml")));
        ASSERT_TRUE(component.errors().isEmpty()) << component.errorString().toStdString();
        // The controller goes in as an initial property so that it is there when the bindings
        // first run; set afterwards, they would start on a null controller and could warn.
        header = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{"controller", QVariant::fromValue(billing.get())}}));
        ASSERT_NE(header, nullptr) << component.errorString().toStdString();
        window.resize(width, 300);
        // This sets only the visual parent, not the owner, so the window does not delete the
        // header. Nothing lays it out here either, hence the explicit width.
        header->setParentItem(window.contentItem());
        header->setWidth(width);
        window.show();
        settleWindow(window);
    }

    // isVisible also counts hidden ancestors, so a button in a collapsed row is not shown. An item
    // that does not exist counts as hidden too, so names must match the QML's object names
    // exactly.
    bool shown(const char *objectName) const
    {
        auto *item = header->findChild<QQuickItem *>(QString::fromLatin1(objectName));
        return item && item->isVisible();
    }

    QQmlEngine engine;
    QQuickWindow window;
    // Owned by the test: made in load, and deleted in TearDown or by the test itself.
    QQuickItem *header = nullptr;
    QStringList warnings;
};

TEST_P(OrderHeaderView, ShowsTheActionsOfItsModeAndWidth)
{
    const HeaderCase &c = GetParam();
    billing->till()->setKOTEnable(c.kot);
    enter(3, c.arguments, true);
    billing->loadOrderItems({tea(1)});
    settle();
    load(c.width);

    for (const QString &name : c.shown)
        EXPECT_TRUE(shown(qPrintable(name))) << name.toStdString() << " should be shown";
    for (const QString &name : c.hidden)
        EXPECT_FALSE(shown(qPrintable(name))) << name.toStdString() << " should be hidden";
    const QString title = header->findChild<QQuickItem *>("orderTitle")->property("text").toString();
    // Checks the word and the "#" after it, not the number that follows.
    EXPECT_TRUE(title.startsWith(trKey(c.title) + " #")) << title.toStdString();
    // However little room the actions leave, no line is drawn under them.
    const QStringList faults = layoutFaults(header);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A phone-wide till, just wide enough to keep a table's kitchen actions on the first
// row, with every one of them the member may use: the order's lines give way.
TEST_F(OrderHeaderView, OnAPhoneTheOrderLinesGiveWayToATablesActions)
{
    billing->till()->setKOTEnable(true);
    billing->till()->setTableTransferEnable(true);
    enter(2, {{"mode", "restaurant"}, {"table", QVariantMap{{"id", "t1"}, {"label", "T1"}}}}, true);
    billing->loadOrderItems({tea(1)});
    settle();
    signInGranted(backend, *client, member, {"pos.customer.attach", "pos.table_transfer"});
    // At 380 the kitchen case in the table below folds these actions behind toggleActionsButton;
    // at 408 they must all still stand on the row.
    load(408);

    for (const char *action : {"kotNoteButton", "customerButton", "transferButton", "removeOrderButton"})
        EXPECT_TRUE(shown(action)) << action;
    EXPECT_FALSE(shown("toggleActionsButton"));
    const QStringList faults = layoutFaults(header);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    // The header goes first because its bindings may use the permission controller. The registry
    // is shared by the whole process, so what is left in it would reach the next test.
    delete header;
    header = nullptr;
    ControllerRegistry::instance().remove<PermissionController>();
}

// A cashier whose role lacks a header action's right sees it greyed, with the right
// it needs as its tooltip, and her tap does nothing.
TEST_F(OrderHeaderView, ActionsTheRoleDoesNotAllowAreGreyedWithTheRight)
{
    struct Case
    {
        const char *what;
        QVariantMap arguments;
        const char *button, *code;
    };
    const QVariantMap table{{"mode", "restaurant"}, {"table", QVariantMap{{"id", "t1"}, {"label", "T1"}}}};
    const Case cases[] = {
        {"customer", {}, "customerButton", "pos.customer.attach"},
        {"hold", {}, "holdButton", "pos.hold_resume"},
        {"held orders", {}, "heldOrdersButton", "pos.hold_resume"},
        {"table transfer", table, "transferButton", "pos.table_transfer"},
    };
    int routeEntry = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        billing->till()->setTableTransferEnable(true);
        enter(routeEntry++, c.arguments, true); // each case is a route of its own
        billing->loadOrderItems({tea(1)});
        settle();
        // pos.sale is none of the codes in the table, so the button under test is refused in each
        // case.
        signInGranted(backend, *client, member, {"pos.sale"});
        load(900);
        // (A narrow header has a second transfer button, in its kitchen row.)
        const auto named = header->findChildren<QQuickItem *>(QString::fromLatin1(c.button));
        // Takes the first visible match; findChild could return the hidden twin.
        const auto shown = std::find_if(named.cbegin(), named.cend(), [](QQuickItem *item) { return item->isVisible(); });
        ASSERT_NE(shown, named.cend()) << "on screen";
        QQuickItem *button = *shown;
        EXPECT_FALSE(button->property("allowed").toBool());
        // The expected text comes from the session for the same code, so the test does not fix its
        // wording or language.
        const QString reason = Session::of(*client)->missingRight(QString::fromLatin1(c.code));
        EXPECT_EQ(button->property("refusal").toString(), reason);
        QObject *sheet = header->findChild<QObject *>(QStringLiteral("heldOrdersSheet"));
        ASSERT_NE(sheet, nullptr);
        // Invoked by name, past any mouse handling, so the button's own method has to refuse.
        QMetaObject::invokeMethod(button, "activate");
        settle();
        EXPECT_FALSE(sheet->property("visible").toBool()) << "the held orders do not open";
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        // Each round loads a header of its own; load overwrites the pointer, so the old one must
        // be freed first.
        delete header;
        header = nullptr;
        ControllerRegistry::instance().remove<PermissionController>();
    }
}

// The 380 pair shows what the kitchen changes: with it the actions fold behind the arrow, without
// it the remove button stays and there is no arrow. The first field becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, OrderHeaderView,
    ::testing::Values(
        HeaderCase{"WideSale", 900, false, {}, {"orderActions", "removeOrderButton"},
                   {"toggleActionsButton", "kotNoteButton", "restaurantLogo", "tableLine", "refundableChip"}, "order"},
        HeaderCase{"WideSaleWithKitchen", 900, true, {}, {"kotNoteButton", "removeOrderButton"},
                   {"toggleActionsButton", "extraActions"}, "order"},
        HeaderCase{"NarrowSaleWithKitchen", 380, true, {}, {"toggleActionsButton"},
                   {"kotNoteButton", "removeOrderButton", "extraActions"}, "order"},
        HeaderCase{"NarrowSaleWithoutKitchen", 380, false, {}, {"removeOrderButton"}, {"toggleActionsButton"}, "order"},
        HeaderCase{"TableOrder", 900, true, {{"mode", "restaurant"}, {"table", QVariantMap{{"id", "t1"}, {"label", "T1"}}}},
                   {"restaurantLogo", "tableLine", "kotNoteButton", "removeOrderButton"}, {"holdButton"}, "order"},
        HeaderCase{"EditOfABill", 900, true, refundOf("INV-4", true, false), {"removeOrderButton"},
                   {"kotNoteButton", "toggleActionsButton", "refundableChip"}, "bill"},
        HeaderCase{"EditOfARefund", 900, false, refundOf("INV-5", true, true), {"removeOrderButton"}, {}, "refund"},
        HeaderCase{"Refund", 900, true, refundOf("INV-6", false, false), {"refundableChip"}, {"orderActions"}, "bill"}),
    [](const ::testing::TestParamInfo<HeaderCase> &info) { return std::string(info.param.name); });

// A refund names the bill it gives money back on, not the till's next order, and
// says when earlier refunds left nothing of it.
TEST_F(OrderHeaderView, ARefundNamesItsBillAndWhetherAnythingIsLeft)
{
    // A till number unlike the bill's, so a title that followed the till would read #9 instead of
    // #INV-000007.
    billing->context()->setOrderNumber("9");
    QVariantMap arguments = refundOf("INV-000007", false, false);
    arguments["orderNo"] = QVariant();
    enter(3, arguments, true);
    billing->loadOrderItems({tea(2)});
    billing->refund()->setRefundedBefore({});
    settle();
    load(900);
    const auto text = [this](const char *name) {
        return header->findChild<QQuickItem *>(QString::fromLatin1(name))->property("text").toString();
    };
    EXPECT_EQ(text("orderTitle"), trKey("bill") + " #INV-000007");
    EXPECT_EQ(text("refundableChip"), trKey("refundable"));

    // One of the two teas went back before: some is left.
    const ProductModel &sold = billing->lines()->items().first();
    // Built with the same function that names refund lines; a key made any other way might not
    // match the sold line.
    const QString key = OrderRefund::lineKey(sold.id.value_or(QString()), sold.name.value_or(QString()));
    // Quantities count in thousandths: two teas were sold, so 1000 is one of them and leaves one
    // to refund.
    billing->refund()->setRefundedBefore({{key, 1000}});
    settleWindow(window);
    EXPECT_EQ(text("refundableChip"), trKey("refundable"));
    // 2000 covers both teas, so nothing is left and the chip changes.
    billing->refund()->setRefundedBefore({{key, 2000}});
    settleWindow(window);
    EXPECT_EQ(text("refundableChip"), trKey("refunded"));
    EXPECT_EQ(text("orderTitle"), trKey("bill") + " #INV-000007");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(OrderHeaderView, TheArrowOfANarrowHeaderOpensTheKitchenActions)
{
    billing->till()->setKOTEnable(true);
    enter(1, {});
    load(380);
    EXPECT_FALSE(shown("extraActions"));
    // The state is flipped on the controller, and the header has to follow it.
    billing->frame()->toggleActionsExpanded();
    settleWindow(window);
    EXPECT_TRUE(shown("extraActions"));
}

// The kitchen note typed in its sheet becomes the order's.
TEST_F(OrderHeaderView, TheKitchenNoteSheetSavesTheOrdersNote)
{
    billing->till()->setKOTEnable(true);
    enter(1, {});
    load(900);
    QObject *sheet = header->findChild<QObject *>(QStringLiteral("orderNoteDialog"));
    ASSERT_NE(sheet, nullptr);
    // An untyped parameter of a QML function is a QVariant, so the controller is wrapped in one;
    // passed as a plain pointer, the call would not match.
    QMetaObject::invokeMethod(sheet, "openFor", Q_ARG(QVariant, QVariant::fromValue<QObject *>(billing.get())));
    auto *field = sheet->findChild<QQuickItem *>(QStringLiteral("orderNoteField"));
    ASSERT_NE(field, nullptr);
    field->setProperty("text", QStringLiteral("parcel all "));
    QMetaObject::invokeMethod(sheet, "accept");
    // The trailing space is expected back: the note is stored as typed, not trimmed.
    EXPECT_TRUE(QTest::qWaitFor([this] { return billing->lines()->kotNote() == QStringLiteral("parcel all "); }))
        << billing->lines()->kotNote().toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// The held orders sheet goes away as a sheet does: a tap above it, the Escape key,
// or its handle dragged down; nothing is restored by any of them.
TEST_F(OrderHeaderView, TheHeldOrdersSheetCanBeDismissed)
{
    enter(1, {});
    load(1280);
    // load makes the window only 300 high; the sheet needs a desk's height, with room above it for
    // the tap.
    window.resize(1280, 728);
    settleWindow(window);
    QObject *sheet = header->findChild<QObject *>(QStringLiteral("heldOrdersSheet"));
    ASSERT_NE(sheet, nullptr);
    // Waits for opened rather than visible, so the input that follows does not meet a sheet still
    // on its way in.
    const auto open = [&] {
        QMetaObject::invokeMethod(sheet, "openFor", Q_ARG(QVariant, QVariant::fromValue<QObject *>(billing.get())));
        return QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }, 10000);
    };
    const auto closed = [&] { return QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }, 10000); };

    ASSERT_TRUE(open());
    // Half of the 1280 width and 60 below the top edge, which is above the sheet.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(640, 60));
    EXPECT_TRUE(closed()) << "a tap above the sheet";

    ASSERT_TRUE(open());
    window.requestActivate(); // keys reach the shortcuts of the active window only
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(closed()) << "Escape";

    ASSERT_TRUE(open());
    auto *handle = sheet->findChild<QQuickItem *>(QStringLiteral("sheetHandle"));
    ASSERT_NE(handle, nullptr);
    // The middle of the handle in scene coordinates, which are the ones the window's mouse events
    // use.
    const QPoint grip = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    QTest::mousePress(&window, Qt::LeftButton, {}, grip);
    // Moves in steps of 20 so that the handle sees a drag and not a single jump. From a grip at y
    // = 300 the moves run 320, 340 and so on to 700, and the release comes at 720, still inside
    // the 728 high window.
    for (int y = grip.y() + 20; y < 720; y += 20)
        QTest::mouseMove(&window, QPoint(grip.x(), y));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(grip.x(), 720));
    EXPECT_TRUE(closed()) << "the handle dragged down";
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

} // namespace
