#pragma once

#include "core/controller.h"
#include "core/paging_controller.h"
#include "core/record_variants.h"

#include <QList>
#include <QVariant>
#include <optional>
#include <stdexcept>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// What the two customer history screens share: the customer named by the route's
// arguments ("customerId", "customerName", "customerPhone") and the list read
// from offset 0 by pages of 20. A page the service could not read puts the list
// in its error state (Retry refreshes from the first page), never an empty one.
class CustomerHistoryController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Base of the customer history controllers")
    Q_PROPERTY(QString customerId READ customerId CONSTANT)
    Q_PROPERTY(QString customerName READ customerName CONSTANT)
    Q_PROPERTY(QString customerPhone READ customerPhone CONSTANT)
    Q_PROPERTY(orvek::PagingController *pagingController READ pagingController CONSTANT)
public:
    // `rowFields`: the fields of a row its tile shows, each a role of the list.
    CustomerHistoryController(const QVariant &routeArguments, QList<QByteArray> rowFields, QObject *parent = nullptr);

    QString customerId() const { return customerId_; }
    QString customerName() const { return customerName_; }
    QString customerPhone() const { return customerPhone_; }
    PagingController *pagingController() const { return paging_; }

    Q_INVOKABLE void refresh() { paging_->refresh(); }

protected:
    // One page of rows at the offset; throws when the service failed.
    virtual QCoro::Task<QVariantList> pageRows(int offset);

    // A service's page as the list's rows; a failed read (nothing) throws `failure`.
    template<class Row>
    static QCoro::Task<QVariantList> rowsOrThrow(QCoro::Task<std::optional<QList<Row>>> read, QString failure)
    {
        const std::optional<QList<Row>> page = co_await read;
        if (!page)
            throw std::runtime_error(failure.toStdString());
        co_return recordVariants(*page);
    }

private:
    QString customerId_;
    QString customerName_;
    QString customerPhone_;
    PagingController *paging_;
};

} // namespace orvek
