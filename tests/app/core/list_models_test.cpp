// Every list of records a screen shows, under Qt's model checker: filled with
// rows, refilled with fewer, emptied. Each row answers every role it names; the
// checker aborts on an index, a signal or a count that does not add up.
#include "cash/models/cash_drawer_list_model.h"
#include "cash/models/declaration_rows_model.h"
#include "catalogue/controllers/catalogue_row_list_model.h"
#include "catalogue/models/category_list_model.h"
#include "catalogue/models/product_list_model.h"
#include "core/paging_controller.h"
#include "customers/models/customer_model.h"
#include "devices/models/console_lines.h"
#include "devices/screens/devices/models/scan_result_list.h"
#include "json/ordered_json.h"
#include "people/models/permission_choice_list_model.h"
#include "people/models/role_grant_selection.h"
#include "people/models/role_list_model.h"
#include "people/screens/users/models/user_list_model.h"
#include "printers/models/template_tabs.h"
#include "printers/screens/create_print_template/models/catalog_rows_model.h"
#include "printers/screens/create_print_template/models/layout_preview_model.h"
#include "printers/screens/create_print_template/views/create_print_template_widgets/block_edit_sheet.h"
#include "reports/models/report_template_list.h"
#include "restaurant/models/floor_list_model.h"
#include "restaurant/models/table_list_model.h"
#include "sales/screens/billing/models/catalogue_tiles_model.h"
#include "sales/screens/billing/models/order_lines_model.h"
#include "store/models/tax_list_model.h"
#include "store/screens/paymentsettings/models/payment_method_choice_list_model.h"
#include "store/screens/paymentsettings/models/store_payment_method_list_model.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>

using namespace orvek;

namespace list_models_test {

// A list under test: made empty, then filled with the first `rows` of its records,
// for each count in turn (a list that only grows goes through growing counts).
struct ListCase
{
    // Also becomes the test's name once everything but letters and digits is dropped, so two cases
    // must still differ after that: "cash drawers" turns into cashdrawers.
    const char *name;
    // A factory and not a model, because gtest keeps the cases as values and a QAbstractItemModel
    // can't be copied.
    std::function<std::unique_ptr<QAbstractItemModel>()> make;
    // Must leave exactly `rows` rows by the time it returns, since the test reads rowCount()
    // straight after. A model that loads through the event loop has to be waited for in here.
    std::function<void(QAbstractItemModel &model, int rows)> fill;
    // By default the model is filled from empty with 3 rows, shrinks to 1, grows back to 3 and
    // ends with none, so both growing and shrinking are covered.
    std::vector<int> counts{3, 1, 3, 0};
};

// The first `rows` records read from the rows as the backend answers them.
template<class Record>
QList<Record> recordsOf(const Json &rows, int count)
{
    // A count above the number of rows gives all of them, and a count of 0 gives an empty list.
    QList<Record> records;
    for (int i = 0; i < count && i < int(rows.size()); ++i)
        records.append(Record::fromJson(rows[i]));
    return records;
}

// A case whose model takes its records through one setter.
template<class Model, class Record>
ListCase listOf(const char *name, Json rows, void (Model::*set)(QList<Record>))
{
    // Model and Record are both deduced from the setter, so a caller passes only the member
    // pointer. The setter has to take its QList by value to match, and the model needs a default
    // constructor. The static cast holds because `make` builds that same Model.
    return {name, [] { return std::make_unique<Model>(); },
            [rows, set](QAbstractItemModel &model, int count) {
                (static_cast<Model &>(model).*set)(recordsOf<Record>(rows, count));
            }};
}

Json threeRows(const std::function<Json(int)> &row)
{
    // The rows are numbered from 1, and there are three of them, which is the highest count a case
    // may ask for.
    return Json::array({row(1), row(2), row(3)});
}

std::string text(const char *prefix, int i)
{
    // Joins text and never adds: text("100", 2) is "1002".
    return prefix + std::to_string(i);
}

// Shared by the product list, the catalogue tiles and the cart lines. Row 2 is sold by "kg" and
// the others by "qty", so both units pass through the models. It stands above the suite's
// instantiation, because globals in one source file are initialised from top to bottom.
const Json productRows = threeRows([](int i) {
    return Json{{"id", text("p", i)},      {"name", text("Tea ", i)}, {"price", 10 * i},
                {"category_id", "c1"},     {"unit", i == 2 ? "kg" : "qty"}, {"image_url", "product-assets/s/tea.png"},
                {"barcode", text("100", i)}, {"is_active", true}};
});

// Serves as the role list's own records and as the roles that the members refer to: r1 to r3 here
// match the members' role_id values.
const Json roleRows = threeRows([](int i) {
    return Json{{"id", text("r", i)}, {"name", text("Role ", i)}, {"description", "serves"}, {"code", text("role", i)},
                {"is_default", i == 1}};
});

// A layout of one text block per line.
Json layoutOfLines(int count)
{
    // Starts as an array, so that a count of 0 still gives a list of blocks, only with nothing in
    // it.
    Json blocks = Json::array();
    for (int i = 0; i < count; ++i)
        blocks.push_back(Json{{"type", "text"}, {"text", text("Line ", i)}});
    return Json{{"blocks", blocks}};
}

// A row block of that many columns, as the block sheet opens it.
blocksheets::ColumnsState rowColumns(int count)
{
    Json columns = Json::array();
    for (int i = 0; i < count; ++i)
        columns.push_back(Json{{"text", text("Col ", i)}});
    // The dereference relies on openRowColumns giving a state for this block, also with no columns
    // at all, which is what the last count of the case asks for.
    return *blocksheets::openRowColumns(Json{{"type", "row"}, {"cols", columns}});
}

// The records go into a selection that the model was built on, not into the model itself, so this
// case can't be made by listOf.
ListCase permissionChoices()
{
    // The selection the list shows lives as long as the case.
    auto selection = std::make_shared<RoleGrantSelection>();
    const Json permissions = threeRows([](int i) {
        return Json{{"id", text("perm", i)}, {"code", text("pos.code", i)}, {"name", text("Right ", i)},
                    {"description", "may"}};
    });
    // Both functions hold the same shared pointer, so what `fill` changes is the selection that
    // the model made here was given.
    return {"permission choices", [selection] { return std::make_unique<PermissionChoiceListModel>(*selection); },
            [selection, permissions](QAbstractItemModel &model, int count) {
                selection->setCatalogue(recordsOf<AuthPermissionModel>(permissions, count));
                // At a count of 1 the catalogue holds only perm1, so this blocks a permission that
                // isn't in it. At 0 the same goes for the toggle of perm1 below. Neither may add a
                // row.
                selection->setBlocks({{QStringLiteral("perm2"), QStringLiteral("not yours to grant")}});
                selection->toggle(QStringLiteral("perm1"), true);
                // Comes last, so that the list is worked out from the finished selection and not
                // from a state between the three calls above.
                static_cast<PermissionChoiceListModel &>(model).refilter();
            }};
}

// Rows read page by page, each made by `rowAt` and read by `fields`.
ListCase pagedRows(const char *name, QList<QByteArray> fields, std::function<QVariant(int)> rowAt)
{
    // How many rows the loader's first page holds; every later page is empty.
    auto firstPage = std::make_shared<int>(0);
    // The loader inside the model and `fill` share firstPage: `fill` writes the count, and the
    // loader reads it when the refresh asks for the first page.
    return {name,
            [firstPage, fields, rowAt] {
                // A coroutine lambda reaches its captures through the lambda object, which must
                // therefore live until co_return. Nothing in the body suspends before that.
                return std::make_unique<PagingController>(5, fields, [firstPage, rowAt](int key) -> QCoro::Task<QVariantList> {
                    QVariantList rows;
                    // The key is tested in the loop condition, so any key but 0 gives an empty
                    // page. With a count of 3, key 0 answers three rows and key 1 none, which
                    // keeps the total at 3.
                    for (int i = 0; key == 0 && i < *firstPage; ++i)
                        rows.append(rowAt(i));
                    co_return rows;
                });
            },
            [firstPage](QAbstractItemModel &model, int count) {
                *firstPage = count;
                auto &paging = static_cast<PagingController &>(model);
                // Starts the loading again from the first page, now that the new count is in
                // place; in the other order the loader could still read the old one.
                paging.refresh();
                // Without this wait the test could count the rows before the page has arrived. A
                // failed ASSERT leaves only this lambda, and the test then goes on to its own
                // check of the row count.
                ASSERT_TRUE(QTest::qWaitFor([&] { return !paging.isLoadingFirstPage(); }));
            }};
}

// Models filled through a single setter mostly go through listOf. The other entries write out
// `make` and `fill`, for example where a constructor or a setter needs a further argument.
std::vector<ListCase> everyList()
{
    return {
        listOf("cash drawers",
               threeRows([](int i) { return Json{{"id", text("d", i)}, {"name", text("Drawer ", i)}, {"is_active", i != 2}}; }),
               &CashDrawerListModel::setDrawers),
        listOf("floors",
               threeRows([](int i) {
                   return Json{{"id", text("f", i)}, {"name", text("Floor ", i)}, {"plan_image_url", "store-assets/s/f.png"},
                               {"is_active", true}};
               }),
               &FloorListModel::setFloors),
        listOf("tables",
               threeRows([](int i) {
                   return Json{{"id", text("t", i)}, {"floor_id", "f1"}, {"name", text("T", i)},   {"seats", 2 + i},
                               {"status", "FREE"},   {"pos_x", 10 * i},   {"pos_y", 20},           {"width", 60},
                               {"height", 60},       {"shape", "round"},  {"is_active", true}};
               }),
               &TableListModel::setTables),
        listOf("taxes",
               threeRows([](int i) { return Json{{"id", text("x", i)}, {"name", text("GST ", i)}, {"rate", 5 * i}}; }),
               &TaxListModel::setTaxes),
        listOf("payment method choices",
               threeRows([](int i) {
                   return Json{{"id", text("m", i)}, {"code", text("code", i)}, {"label", text("Method ", i)},
                               {"is_active", true}};
               }),
               &PaymentMethodChoiceListModel::setChoices),
        listOf("store payment methods",
               threeRows([](int i) {
                   // The flags differ between rows: only the third refuses refunds and only the
                   // first allows a split, so both values of these two flags are read back.
                   return Json{{"store_id", "s"},         {"method_id", text("m", i)}, {"is_enabled", true},
                               {"display_order", i},      {"enabled_for_sale", true},  {"enabled_for_refund", i != 3},
                               {"allow_split", i == 1},   {"allow_declare", false}};
               }),
               &StorePaymentMethodListModel::setMethods),
        listOf("categories",
               threeRows([](int i) { return Json{{"id", text("c", i)}, {"name", text("Drinks ", i)}, {"is_active", true}}; }),
               &CategoryListModel::setCategories),
        listOf("products", productRows, &ProductListModel::setProducts),
        listOf("roles", roleRows, &RoleListModel::setRoles),
        listOf("print blocks",
               threeRows([](int i) { return Json{{"key", text("block", i)}, {"label", text("Block ", i)}, {"category", "body"}}; }),
               &CatalogRowsModel::setBlocks),
        {"report templates", [] { return std::make_unique<ReportTemplateList>(QStringLiteral("Report")); },
         [](QAbstractItemModel &model, int count) {
             // The model's constructor takes a title, which listOf, with its default construction,
             // couldn't pass.
             const Json rows = threeRows([](int i) { return Json{{"key", text("report", i)}, {"name", text("Sales ", i)}}; });
             static_cast<ReportTemplateList &>(model).setTemplates(recordsOf<ReportTemplateModel>(rows, count));
         }},
        {"template cards", [] { return std::make_unique<TemplateCardListModel>(); },
         [](QAbstractItemModel &model, int count) {
             QList<TemplateCard> cards;
             // Counted from 0: card 0 is the global one and card 2 the draft, so a count of 1
             // leaves just the global card.
             for (int i = 0; i < count; ++i)
                 cards.append({.isGlobal = i == 0, .index = i, .title = QStringLiteral("Receipt %1").arg(i), .isDraft = i == 2});
             static_cast<TemplateCardListModel &>(model).setCards(cards);
         }},
        {"catalogue rows", [] { return std::make_unique<CatalogueRowListModel>(); },
         [](QAbstractItemModel &model, int count) {
             QList<CatalogueRow> rows;
             // Designated initialisers have to follow the order in which CatalogueRow declares its
             // fields.
             for (int i = 0; i < count; ++i)
                 rows.append({.id = QStringLiteral("row%1").arg(i),
                              .title = QStringLiteral("Row %1").arg(i),
                              .subtitle = QStringLiteral("sub"),
                              .record = QVariantMap{{QStringLiteral("id"), i}}});
             static_cast<CatalogueRowListModel &>(model).setRows(rows);
         }},
        {"members", [] { return std::make_unique<UserListModel>(); },
         [](QAbstractItemModel &model, int count) {
             const Json members = threeRows([](int i) {
                 // The first member is the owner, and member i has role r followed by i, so each
                 // of the three points to a different role.
                 return Json{{"id", text("u", i)},   {"store_id", "s"},     {"code", text("10", i)},
                             {"display_name", text("Member ", i)}, {"role_id", text("r", i)}, {"is_active", true},
                             {"is_owner", i == 1}};
             });
             // All three roles are passed at every count, so a member's role is there to be found
             // even when the list shrinks.
             static_cast<UserListModel &>(model).setMembers(recordsOf<UsersModel>(members, count),
                                                            recordsOf<StoreRolesModel>(roleRows, 3));
         }},
        {"catalogue tiles", [] { return std::make_unique<CatalogueTilesModel>(); },
         [](QAbstractItemModel &model, int count) {
             static_cast<CatalogueTilesModel &>(model).setProducts(recordsOf<ProductModel>(productRows, count));
         }},
        permissionChoices(),
        pagedRows("paged maps", {"id", "title"},
                  [](int i) { return QVariantMap{{QStringLiteral("id"), i}, {QStringLiteral("title"), QStringLiteral("Bill")}}; }),
        pagedRows("paged customers", PagingController::fieldsOf<CustomerModel>(),
                  [](int i) {
                      // The row is a QVariant holding the CustomerModel itself, with role names
                      // taken from fieldsOf, whereas the case above uses maps with the names
                      // written out. Rows count from 0 here, so the first id is cu0.
                      return QVariant::fromValue(CustomerModel::fromJson(
                          Json{{"id", text("cu", i)}, {"name", text("Asha ", i)}, {"phone", "+919800000001"}}));
                  }),
        {"cart lines", [] { return std::make_unique<OrderLinesModel>(); },
         [](QAbstractItemModel &model, int count) {
             static_cast<OrderLinesModel &>(model).follow(recordsOf<ProductModel>(productRows, count));
         }},
        {"cash declaration", [] { return std::make_unique<DeclarationRowsModel>(); },
         [](QAbstractItemModel &model, int count) {
             const Json methods = threeRows([](int i) {
                 return Json{{"method_id", text("m", i)}, {"code", text("code", i)}, {"method", text("Method ", i)},
                             {"expected", 10.5 * i},      {"allow_declare", true}};
             });
             Json byMethod = Json::array();
             // Indexes `methods` directly, so a count above 3 would read past its end, unlike
             // recordsOf, which stops at the last row.
             for (int i = 0; i < count; ++i)
                 byMethod.push_back(methods[i]);
             static_cast<DeclarationRowsModel &>(model).setSheet(
                 LatestOpenSheetModel::fromJson(Json{{"sequence_id", "seq-1"}, {"by_method", byMethod}}),
                 QStringLiteral("en_US"));
         }},
        {"terminal console", [] { return std::make_unique<ConsoleLines>(); },
         [](QAbstractItemModel &model, int count) {
             auto &console = static_cast<ConsoleLines &>(model);
             while (console.rowCount() < count)
                 console.add(QStringLiteral("line %1").arg(console.rowCount()));
         },
         {1, 3}},
        {"bluetooth scan results", [] { return std::make_unique<ScanResultList>(); },
         [](QAbstractItemModel &model, int count) {
             QList<platform::LeScanResult> results;
             // Result 1 has no name, so the list must show a nameless device as well. The signal
             // falls with each row: -40, -41, -42.
             for (int i = 0; i < count; ++i)
                 results.append({.remoteId = QStringLiteral("AA:BB:%1").arg(i),
                                 .name = i == 1 ? QString() : QStringLiteral("Scale"),
                                 .rssi = -40 - i});
             static_cast<ScanResultList &>(model).setResults(results);
         }},
        {"print preview lines", [] { return std::make_unique<LayoutPreviewModel>(); },
         [](QAbstractItemModel &model, int count) {
             // The case counts on one preview row for each text block, so the lines are kept
             // short.
             static_cast<LayoutPreviewModel &>(model).render(layoutOfLines(count), Json::object(), 32);
         }},
        {"block sheet columns", [] { return std::make_unique<SheetColumnsModel>(); },
         [](QAbstractItemModel &model, int count) { static_cast<SheetColumnsModel &>(model).load(rowColumns(count)); }},
    };
}

// Empty, because a case brings all it needs; the class only ties the parameter type to the suite's
// name.
class EveryListModel : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(EveryListModel, PassesTheModelCheckerFilledRefilledAndEmptied)
{
    const ListCase &list = GetParam();
    std::unique_ptr<QAbstractItemModel> model = list.make();
    // Attached while the model is still empty, so the checker also sees the signals of the first
    // fill. Declared after the model, it is destroyed before it.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const int rows : list.counts) {
        SCOPED_TRACE(rows);
        list.fill(*model, rows);
        // An ASSERT, because the loop below asks for rows up to this count.
        ASSERT_EQ(model->rowCount(), rows);
        // property() gives an invalid QVariant when the model declares no `count`, and the
        // comparison is then skipped.
        if (const QVariant count = model->property("count"); count.isValid())
            EXPECT_EQ(count.toInt(), rows) << "the count a view binds to";
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model->index(row, 0);
            // roleNames() returns a temporary hash; called on a temporary, asKeyValueRange() takes
            // the hash over, so it lives as long as the loop.
            for (const auto &[role, name] : model->roleNames().asKeyValueRange()) {
                // Roles below Qt::UserRole are Qt's own, such as the display role, and aren't
                // required to answer here.
                if (role < Qt::UserRole)
                    continue;
                // Only a QVariant without a value fails: an empty string is valid, so a field may
                // be blank but not unanswered.
                EXPECT_TRUE(model->data(index, role).isValid()) << "row " << row << ", role " << name.toStdString();
            }
        }
        // Rows run from 0 to rows - 1, so `rows` is the first one past the end. After the emptying
        // fill that is row 0 itself.
        EXPECT_FALSE(model->data(model->index(rows, 0), Qt::UserRole + 1).isValid()) << "a row past the end";
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, EveryListModel, ::testing::ValuesIn(everyList()),
                         [](const ::testing::TestParamInfo<ListCase> &info) {
                             // gtest accepts no blanks in a test name, so "paged maps" becomes
                             // pagedmaps. The cast to unsigned char is needed because isalnum is
                             // undefined for negative values.
                             std::string name;
                             for (const char *c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace list_models_test
