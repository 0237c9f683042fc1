/*
 * Feeds the paged list of one customer's bills and opens a tapped row in the detail screen. The
 * base class holds the customer and the list, and calls back into pageRows for each page. A tap
 * turns the row into a bill record, waits for the detail route's result and refreshes the list
 * only on true.
 */
#include "sales/screens/customer_bills_history/controllers/customer_bills_history_controller.h"

#include "core/router.h"
#include "sales/models/bills_model.h"

#include <QPointer>

namespace orvek {

CustomerBillsHistoryController::CustomerBillsHistoryController(CustomerBillsHistoryService service,
                                                               const QVariant &routeArguments, QObject *parent)
    : CustomerHistoryController(routeArguments, PagingController::fieldsOf<CustomerBillHistoryModel>(), parent),
      service_(service)
{
}

QCoro::Task<QVariantList> CustomerBillsHistoryController::pageRows(int offset)
{
    auto read = service_.fetchCustomerBillHistory(customerId(), offset);
    // Nothing from the service becomes an exception here, while an empty list passes through as a
    // valid page.
    auto rows = rowsOrThrow(std::move(read), QStringLiteral("Could not fetch bill history."));
    co_return co_await rows;
}

void CustomerBillsHistoryController::openBill(int row)
{
    const QVariant record = pagingController()->at(row);
    // The exact type is checked because value() would otherwise yield a default row, and a blank
    // bill would open.
    if (record.metaType() == QMetaType::fromType<CustomerBillHistoryModel>())
        openBillAndReload(record.value<CustomerBillHistoryModel>());
}

// The row is taken by value so that the coroutine owns its copy while the detail screen is open,
// whatever happens to the list meanwhile.
QCoro::Task<> CustomerBillsHistoryController::openBillAndReload(CustomerBillHistoryModel row)
{
    // The controller may be destroyed during the wait, so it is reached through this guard
    // afterwards.
    QPointer<CustomerBillsHistoryController> self(this);
    const QVariant bill = QVariant::fromValue(row.toBillsModel());
    auto detail = Router::instance().toNamed(QStringLiteral("/billhistory"), bill);
    const QVariant result = co_await detail;
    // The type is tested before the value, since a number or a text could also convert to true.
    if (self && result.typeId() == QMetaType::Bool && result.toBool())
        refresh();
}

} // namespace orvek
