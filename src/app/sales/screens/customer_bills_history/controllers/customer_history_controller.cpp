/*
 * Sets up what a customer history screen needs: the customer from the route's arguments and a
 * paging list that asks pageRows for its rows.
 */
#include "sales/screens/customer_bills_history/controllers/customer_history_controller.h"

#include "core/services/customer_history_read.h"
#include "core/translations/app_translations.h"

namespace orvek {

namespace {

QString customerHistoryArgument(const QVariantMap &arguments, const char *key, const QString &fallback)
{
    // Only a real string is accepted: a number, a null or a missing key gives the fallback, but an
    // empty string that was passed is kept.
    const QVariant value = arguments.value(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? value.toString() : fallback;
}

} // namespace

// The lambda calls the virtual pageRows, so a derived screen's override answers once that object
// is fully constructed. The list is a child of this controller, which keeps the captured pointer
// valid for the list's lifetime.
CustomerHistoryController::CustomerHistoryController(const QVariant &routeArguments, QList<QByteArray> rowFields,
                                                     QObject *parent)
    : Controller(parent),
      paging_(new PagingController(customerHistoryPageSize, std::move(rowFields),
                                   [this](int offset) { return pageRows(offset); }, this))
{
    // Arguments that are not a map convert to an empty one, and each field then takes its
    // fallback.
    const QVariantMap arguments = routeArguments.toMap();
    customerId_ = customerHistoryArgument(arguments, "customerId", QString());
    customerName_ = customerHistoryArgument(arguments, "customerName", trKey("customer"));
    customerPhone_ = customerHistoryArgument(arguments, "customerPhone", QString());
}

// Not pure, so a derived class without an override still compiles and gets an empty page.
QCoro::Task<QVariantList> CustomerHistoryController::pageRows(int)
{
    co_return QVariantList{}; // each screen reads its own rows
}

} // namespace orvek
