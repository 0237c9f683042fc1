#pragma once

#include "sales/screens/customer_bills_history/controllers/customer_history_controller.h"
#include "sales/screens/customer_bills_history/services/customer_bills_history_service.h"

namespace orvek {

// A customer's bills and refunds; a tapped bill opens in the bill detail screen,
// and the list reads again from the top when that screen comes back with true.
class CustomerBillsHistoryController : public orvek::CustomerHistoryController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CustomerBillsHistoryBinding")
public:
    CustomerBillsHistoryController(CustomerBillsHistoryService service, const QVariant &routeArguments,
                                   QObject *parent = nullptr);

    Q_INVOKABLE void openBill(int row);

protected:
    QCoro::Task<QVariantList> pageRows(int offset) override;

private:
    QCoro::Task<> openBillAndReload(CustomerBillHistoryModel row);

    CustomerBillsHistoryService service_;
};

} // namespace orvek
