#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// The current order number of each open restaurant table, in the same secure store
// as SecureStorage. No retry: a store failure reaches the caller at once.
class TableOrderStorage
{
public:
    static QCoro::Task<> setOrderNumber(QString tableId, QString orderNumber);
    static QCoro::Task<std::optional<QString>> getOrderNumber(QString tableId);
    static QCoro::Task<> clearOrderNumber(QString tableId);

    // "table_order_number_" and the table id encoded as a URI component; an empty
    // id counts as "default".
    static QString keyFor(const QString &tableId);
};

} // namespace orvek
